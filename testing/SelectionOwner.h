// The user's own selection on an X server: a client of its own that owns
// PRIMARY and CLIPBOARD with one text, as a program the user selected and
// copied in would, hands that text to whoever asks, and notes when another
// client takes either selection.  It answers on a thread of its own, so a
// test may wait in any way.
#pragma once

#include <atomic>
#include <string>
#include <thread>

typedef struct _XDisplay Display;
union _XEvent;

namespace marvolt::test {

class TSelectionOwner {
public:
    TSelectionOwner(const std::string& display, std::string text);
    ~TSelectionOwner();
    TSelectionOwner(const TSelectionOwner&) = delete;
    TSelectionOwner& operator=(const TSelectionOwner&) = delete;

    // Whether no other client has taken PRIMARY or CLIPBOARD since.
    bool OwnsBoth() const { return !Lost; }

private:
    void Run();
    void Answer(const _XEvent& request);

    const std::string Text;
    Display* Connection;
    unsigned long Holder = 0;  // the window that owns the selections
    std::atomic<bool> Lost = false;
    std::atomic<bool> Stopping = false;
    std::thread Worker;
};

}  // namespace marvolt::test

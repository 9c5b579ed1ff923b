// One calculator per display.  The first calculator on an X display holds a
// selection named for the calculator; a later start finds it held, asks the
// holder to bring its window to the front, and ends.  Claim and request are
// a few requests on the display the toolkit has already opened: no bus to
// connect to, no file, and nothing left behind when a calculator ends (the
// X server drops the selection with its holder).  The holder keeps the
// selection: another client that takes it loses it again at once.
#pragma once

#include <gdk/gdk.h>

#include <functional>

namespace marvolt {

class TSingleInstance {
public:
    // Claims the display for this calculator, or, where another one holds
    // it, asks that one to come to the front.  On a display that is not an
    // X server every calculator runs on its own.
    explicit TSingleInstance(GdkDisplay* display);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // Whether this calculator is the display's; false when it has handed
    // its start to the running one and should end.
    bool First() const { return IsFirst; }

    // What the first calculator does at every later start: bring its window
    // to the front.  The later start's startup notification (its launcher's
    // busy cursor, its user time) is taken over around the call.
    void OnLaterStart(std::function<void()> present);

private:
    static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent* event, gpointer self);
    void LaterStart();
    void Reclaim();

    GdkDisplay* Display;
    bool IsFirst = true;
    bool Filtering = false;
    unsigned long Holder = 0;  // the window holding the selection: the display's group leader
    unsigned long Selection = 0, Request = 0, StartupId = 0;  // atoms
    std::function<void()> Present;
};

}  // namespace marvolt

// A private Xvfb without a window manager, with a connection that watches
// the top-level windows programs map on it.  The server ends with the
// object.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <string>

#include "Xvfb.h"

namespace marvolt::probe {

using Clock = std::chrono::steady_clock;

class TVirtualDisplay {
public:
    explicit TVirtualDisplay(const std::string& screen = "1024x768x24");
    ~TVirtualDisplay();
    TVirtualDisplay(const TVirtualDisplay&) = delete;
    TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& Name() const { return Server.DisplayName; }
    Display* Connection() const { return X; }

    // Forgets the window events seen so far.
    void Drain();

    // Waits for the next top-level window to be mapped, ignoring pop-ups
    // (override-redirect) and, unless `owner` is 0, windows whose
    // _NET_WM_PID names another process; None at the deadline.  `mappedAt` gets the
    // moment the event was read.
    Window WaitForTopLevel(pid_t owner, Clock::time_point deadline, Clock::time_point& mappedAt);

    // The window's top-left corner on the screen.
    void Origin(Window window, int& x, int& y) const;

    // The title of a top-level window, or "".
    std::string Title(Window window) const;

private:
    TXvfb Server;
    Display* X = nullptr;
};

}  // namespace marvolt::probe

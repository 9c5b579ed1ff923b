/*
 * Connects to a private X server and reports the windows mapped on it. The constructor selects
 * events on the root window, and from then on they queue up on the connection; WaitForTopLevel
 * consumes that queue, so a caller that wants only later windows calls Drain first. The error
 * handler set here applies to the whole process, not only to this connection.
 */
#include "VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace marvolt::probe {

namespace {

// The window's _NET_WM_PID, or 0 when it has none.
pid_t WindowPid(Display* x, Window window) {
    const Atom property = XInternAtom(x, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    // Success is also returned for a missing property, so the count and format are checked too.
    // Xlib delivers items of format 32 as longs, whatever the size of a long, hence the cast
    // below.
    if (XGetWindowProperty(x, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &left, &data) == Success &&
        data && items == 1 && format == 32)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// Windows come and go while they are looked at; a request about one that
// has gone is no error here.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

TVirtualDisplay::TVirtualDisplay(const std::string& screen) : Server(StartXvfb(screen)) {
    X = XOpenDisplay(Name().c_str());
    if (!X) throw std::runtime_error("cannot connect to Xvfb on " + Name());
    XSetErrorHandler(IgnoreError);
    XSelectInput(X, DefaultRootWindow(X), SubstructureNotifyMask);
    // Waits until the server has handled the selection, so no window mapped after the constructor
    // returns goes unreported.
    XSync(X, False);
}

TVirtualDisplay::~TVirtualDisplay() {
    // Closed while the server still runs, as Xlib by default ends the process when it finds the
    // connection lost.
    if (X) XCloseDisplay(X);
    kill(Server.Process, SIGTERM);
    // Allows 20 waits of 100 ms, about 2 s, before SIGKILL; waitpid on either path leaves no
    // zombie.
    for (int i = 0; i < 20; ++i) {
        if (waitpid(Server.Process, nullptr, WNOHANG) == Server.Process) return;
        usleep(100'000);
    }
    kill(Server.Process, SIGKILL);
    waitpid(Server.Process, nullptr, 0);
}

void TVirtualDisplay::Drain() {
    XSync(X, False);
    XEvent event;
    while (XPending(X)) XNextEvent(X, &event);
}

Window TVirtualDisplay::WaitForTopLevel(pid_t owner, Clock::time_point deadline,
                                        Clock::time_point& mappedAt) {
    for (;;) {
        // The queue is emptied before poll, which sees only the socket: the round trip in
        // WindowPid may already have moved further events into Xlib's queue.
        while (XPending(X)) {
            XEvent event;
            XNextEvent(X, &event);
            // Read before the property request, so that its round trip does not count. Skipped
            // events set it too; the returned window's event sets it last.
            mappedAt = Clock::now();
            if (event.type != MapNotify || event.xmap.override_redirect) continue;
            const Window window = event.xmap.window;
            const pid_t pid = WindowPid(X, window);
            // A window that names no process is accepted: for owner 500, pids 500 and 0 match, 501
            // does not.
            if (owner == 0 || pid == 0 || pid == owner) return window;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Less than a millisecond truncates to 0 and ends the wait; a negative timeout would make
        // poll wait without limit.
        if (left.count() <= 0) return None;
        pollfd connection{ConnectionNumber(X), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
}

void TVirtualDisplay::Origin(Window window, int& x, int& y) const {
    Window child = None;
    XTranslateCoordinates(X, window, DefaultRootWindow(X), 0, 0, &x, &y, &child);
}

std::string TVirtualDisplay::Title(Window window) const {
    XTextProperty name{};
    if (!XGetWMName(X, window, &name) || !name.value) return "";
    std::string title(reinterpret_cast<char*>(name.value), name.nitems);
    XFree(name.value);
    return title;
}

}  // namespace marvolt::probe

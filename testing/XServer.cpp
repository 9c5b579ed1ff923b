/*
 * Brings up Xvfb and, when asked, openbox and a compositor, each as a child program, and returns
 * from the constructor only once each has shown that it is ready. Xvfb reports through a pipe,
 * while the other two are recognised by what they leave on the display, polled over a short-lived
 * connection of the constructor's own. A compositor is started only beside the window manager.
 */
#include "XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

#include "Wait.h"

namespace marvolt::test {

namespace {

// Whether a window manager has announced itself on the display's root.
bool WindowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    // A missing property, or one of another type than WINDOW, leaves items at 0.
    XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                       &format, &items, &left, &data);
    if (data) XFree(data);
    return items == 1;
}

// Whether a compositor holds the screen's compositing manager selection.
bool CompositorRuns(Display* display) {
    // The suffix S0 stands for screen 0, the one screen Xvfb is given below.
    return XGetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False)) != None;
}

// A command line's words.
std::vector<std::string> Words(const std::string& line) {
    // Splits at white space only, so quotes do not group: "xcompmgr -c" gives two words.
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

TXServer::TXServer(bool withWindowManager, const std::string& screen,
                   const std::string& compositor) {
    // Xvfb writes its display number and a newline once it takes connections.
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    Server = std::make_unique<TProgram>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                 screen, "-nolisten", "tcp", "-noreset"});
    // With this copy of the write end open, the read below would never see end of file if Xvfb
    // died, and would block.
    close(ready[1]);
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start (is the package xvfb installed?)");
    // "99\n" on the pipe gives ":99".
    DisplayName = ":" + number;
    if (!withWindowManager) return;

    WindowManager = std::make_unique<TProgram>(std::vector<std::string>{"openbox", "--sm-disable"},
                                               TEnvironment{{"DISPLAY", DisplayName}});
    Display* display = XOpenDisplay(DisplayName.c_str());
    if (!display) throw std::runtime_error("cannot open the test display " + DisplayName);
    const bool started =
        WaitUntil([&] { return WindowManagerRuns(display) || !WindowManager->Running(); },
                  std::chrono::seconds(20));
    // The wait also ends when openbox exits, so the property is asked for once more.
    const bool runs = started && WindowManagerRuns(display);
    if (!runs) {
        XCloseDisplay(display);
        throw std::runtime_error("openbox did not start (is the package openbox installed?)");
    }
    if (compositor.empty()) {
        XCloseDisplay(display);
        return;
    }
    Compositor =
        std::make_unique<TProgram>(Words(compositor), TEnvironment{{"DISPLAY", DisplayName}});
    const bool composited =
        WaitUntil([&] { return CompositorRuns(display) || !Compositor->Running(); },
                  std::chrono::seconds(20)) &&
        CompositorRuns(display);
    XCloseDisplay(display);
    if (!composited)
        throw std::runtime_error(compositor + " did not start (is its package installed?)");
}

TXServer::~TXServer() {
    // Clients go before the server they are connected to.
    Compositor.reset();
    WindowManager.reset();
    Server.reset();
}

}  // namespace marvolt::test

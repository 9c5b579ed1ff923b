// Real input for the window tests: pointer and keyboard events made by the
// X server's XTest extension, and a look at the windows as the server and
// the window manager see them.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace marvolt::test {

class TXInput {
public:
    explicit TXInput(const std::string& display);
    ~TXInput();
    TXInput(const TXInput&) = delete;
    TXInput& operator=(const TXInput&) = delete;

    // Pointer, in screen coordinates.
    void MoveTo(int x, int y);
    void Press(unsigned button);
    void Release(unsigned button);
    void Click(int x, int y, unsigned button = 1);

    // One key press and release; Shift is held when the key symbol needs
    // it, Ctrl when asked.
    void Key(KeySym symbol, bool withControl = false);

    // Waits until the server has handled every request made so far.
    void Sync();

    // The names of the atoms in a window's _NET_WM_STATE.
    std::vector<std::string> WindowState(Window window);

    // The window's WM_STATE: 1 normal, 3 iconic, 0 none.
    long WmState(Window window);

    // Where the window's top-left corner lies on the screen.
    void Origin(Window window, int& x, int& y);

    Display* Connection;
};

}  // namespace marvolt::test

// Real input on an X server, made by its XTest extension, and a look at the
// windows as the server and the window manager see them.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace marvolt::test {

class TXInput {
public:
    explicit TXInput(const std::string& display);
    ~TXInput();
    TXInput(const TXInput&) = delete;
    TXInput& operator=(const TXInput&) = delete;

    // Makes requests about windows that have gone no error, for the whole
    // process.  Not where the toolkit runs in the same process: it keeps
    // its own error handler.
    static void IgnoreErrors();

    // Pointer, in screen coordinates.
    void MoveTo(int x, int y);
    void Press(unsigned button);
    void Release(unsigned button);
    void Click(int x, int y, unsigned button = 1);

    // One key press and release; Shift is held when the key symbol needs
    // it or when asked, Ctrl when asked.
    void Key(KeySym symbol, bool withControl = false, bool withShift = false);
    // A key pressed and left down (the server repeats it), and its release.
    void KeyDown(KeySym symbol);
    void KeyUp(KeySym symbol);

    // Waits until the server has handled every request made so far.
    void Sync();

    // Whether no client holds the pointer grabbed (a window manager's or a
    // toolkit's move of a window holds it until the button's release).
    bool PointerFree();

    // The names of the atoms in a window's _NET_WM_STATE.
    std::vector<std::string> WindowState(Window window);
    // The window's WM_STATE: 1 normal, 3 iconic, 0 none.
    long WmState(Window window);
    // Where the window's top-left corner lies on the screen.
    void Origin(Window window, int& x, int& y);
    // The window's title, its class and the process of its _NET_WM_PID ("", "", 0 for none).
    std::string Title(Window window);
    std::string Class(Window window);
    pid_t Pid(Window window);

    // The rectangles of a window's shape of a kind (ShapeBounding or
    // ShapeInput of the X shape extension), in the window's own pixels.
    std::vector<XRectangle> Shape(Window window, int kind);

    // The window's _NET_WM_ICON: width, height and 0xAARRGGBB pixels of each size.
    std::vector<unsigned long> Icon(Window window);

    // The viewable top-level windows that are wanted, the windows inside a
    // window manager's frames among them; those of a class, and the first of
    // those or None.
    std::vector<Window> TopLevels(const std::function<bool(Window)>& wanted);
    std::vector<Window> TopLevels(const std::string& windowClass);
    Window FindTopLevel(const std::string& windowClass);

    // The pixels of a rectangle of the screen, 0xRRGGBB, row by row.
    std::vector<std::uint32_t> Pixels(int x, int y, int width, int height);

    // Top-level windows as programs map them: Watch starts noting them,
    // Drain forgets those noted so far, and WaitForTopLevel waits for the
    // next one, ignoring pop-ups (override-redirect) and, unless `owner` is
    // 0, windows whose _NET_WM_PID names another process; None at the
    // deadline.  `mappedAt` gets the moment the map was read.
    void Watch();
    void Drain();
    Window WaitForTopLevel(pid_t owner, std::chrono::steady_clock::time_point deadline,
                           std::chrono::steady_clock::time_point& mappedAt);

    Display* Connection;
};

}  // namespace marvolt::test

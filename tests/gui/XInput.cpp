/*
 * Drives an X display over one Xlib connection: XTest requests put in pointer and key events, and
 * other calls read back window properties and positions. Every input method ends in Sync, directly
 * or through the methods it calls, so the server has processed the events on return, though a
 * client may still have them unread in its own queue.
 */
#include "XInput.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>

namespace marvolt::test {

TXInput::TXInput(const std::string& display) : Connection(XOpenDisplay(display.c_str())) {
    if (!Connection) throw std::runtime_error("cannot open the test display " + display);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(Connection, &event, &error, &major, &minor))
        throw std::runtime_error("the test display has no XTest extension");
}

TXInput::~TXInput() {
    XCloseDisplay(Connection);
}

void TXInput::MoveTo(int x, int y) {
    XTestFakeMotionEvent(Connection, 0, x, y, CurrentTime);
    Sync();
}

void TXInput::Press(unsigned button) {
    XTestFakeButtonEvent(Connection, button, True, CurrentTime);
    Sync();
}

void TXInput::Release(unsigned button) {
    XTestFakeButtonEvent(Connection, button, False, CurrentTime);
    Sync();
}

void TXInput::Click(int x, int y, unsigned button) {
    MoveTo(x, y);
    Press(button);
    Release(button);
}

void TXInput::Key(KeySym symbol, bool withControl) {
    const KeyCode code = XKeysymToKeycode(Connection, symbol);
    if (code == 0) throw std::runtime_error("no key types " + std::string(XKeysymToString(symbol)));
    // Level 0 of group 0 is what the key gives without Shift. On a US layout the key for XK_plus
    // gives XK_equal there, so Shift is held; for XK_a it gives XK_a itself and Shift stays up.
    const bool shifted = XkbKeycodeToKeysym(Connection, code, 0, 0) != symbol;
    const KeyCode shift = XKeysymToKeycode(Connection, XK_Shift_L);
    const KeyCode control = XKeysymToKeycode(Connection, XK_Control_L);
    // The modifiers go down before the key and come up after it, so the key event carries them and
    // none stays held for the next call.
    if (withControl) XTestFakeKeyEvent(Connection, control, True, CurrentTime);
    if (shifted) XTestFakeKeyEvent(Connection, shift, True, CurrentTime);
    XTestFakeKeyEvent(Connection, code, True, CurrentTime);
    XTestFakeKeyEvent(Connection, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(Connection, shift, False, CurrentTime);
    if (withControl) XTestFakeKeyEvent(Connection, control, False, CurrentTime);
    Sync();
}

void TXInput::Sync() {
    XSync(Connection, False);
}

std::vector<std::string> TXInput::WindowState(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 64 atoms are read. A window without the property
    // gives no items, and the list stays empty.
    XGetWindowProperty(Connection, window, XInternAtom(Connection, "_NET_WM_STATE", False), 0, 64,
                       False, XA_ATOM, &type, &format, &items, &left, &data);
    std::vector<std::string> names;
    for (unsigned long i = 0; i < items; ++i) {
        // Xlib delivers 32-bit property items as an array of long, so the data must be indexed as
        // Atom, even where that is 8 bytes wide.
        char* name = XGetAtomName(Connection, reinterpret_cast<Atom*>(data)[i]);
        names.emplace_back(name);
        XFree(name);
    }
    if (data) XFree(data);
    return names;
}

long TXInput::WmState(Window window) {
    const Atom wmState = XInternAtom(Connection, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(Connection, window, wmState, 0, 2, False, wmState, &type, &format, &items,
                       &left, &data);
    // The state is the first item of the property, whose type is WM_STATE too.
    const long state = items > 0 ? reinterpret_cast<long*>(data)[0] : 0;
    if (data) XFree(data);
    return state;
}

void TXInput::Origin(Window window, int& x, int& y) {
    Window child = None;
    XTranslateCoordinates(Connection, window, DefaultRootWindow(Connection), 0, 0, &x, &y, &child);
}

}  // namespace marvolt::test

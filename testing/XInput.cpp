#include "XInput.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <poll.h>

#include <stdexcept>

namespace marvolt::test {

namespace {

// One property of a window: its items (at most `length`), or none.
template <class T>
std::vector<T> Property(Display* display, Window window, const char* name, Atom type,
                        long length = 1024) {
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::vector<T> values;
    // The length counts 32-bit units, which here equals items. Xlib hands format-32 items over as
    // unsigned longs, 64 bits wide on 64-bit Linux, so they are read as such and then narrowed to
    // T. A property of another type gives no items.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False,
                           type, &actualType, &format, &items, &left, &data) == Success &&
        data && format == 32)
        for (unsigned long i = 0; i < items; ++i)
            values.push_back(static_cast<T>(reinterpret_cast<unsigned long*>(data)[i]));
    // Xlib may allocate data even for an empty property, so this stands outside the condition
    // above.
    if (data) XFree(data);
    return values;
}

// Xlib's default handler ends the process; with this one the failed request just reports failure
// to its caller. Xlib ignores the value returned.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

TXInput::TXInput(const std::string& display) : Connection(XOpenDisplay(display.c_str())) {
    if (!Connection) throw std::runtime_error("cannot open the test display " + display);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(Connection, &event, &error, &major, &minor))
        throw std::runtime_error("the test display has no XTest extension");
}

TXInput::~TXInput() {
    XCloseDisplay(Connection);
}

void TXInput::IgnoreErrors() {
    XSetErrorHandler(IgnoreError);
}

void TXInput::MoveTo(int x, int y) {
    // Screen -1 means the one the pointer is on. The last argument is a delay in milliseconds, and
    // CurrentTime is 0, so the motion happens at once.
    XTestFakeMotionEvent(Connection, -1, x, y, CurrentTime);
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

void TXInput::Key(KeySym symbol, bool withControl, bool withShift) {
    const KeyCode code = XKeysymToKeycode(Connection, symbol);
    if (code == 0) throw std::runtime_error("no key types " + std::string(XKeysymToString(symbol)));
    // Index 0 of group 0 is what the key types without Shift. For XK_A that is XK_a, which
    // differs, so Shift is held; for XK_a it is not.
    const bool shifted = withShift || XkbKeycodeToKeysym(Connection, code, 0, 0) != symbol;
    const KeyCode shift = XKeysymToKeycode(Connection, XK_Shift_L);
    const KeyCode control = XKeysymToKeycode(Connection, XK_Control_L);
    // The modifiers go down before the key and come up after it, in reverse order, so none stays
    // held for the next input.
    if (withControl) XTestFakeKeyEvent(Connection, control, True, CurrentTime);
    if (shifted) XTestFakeKeyEvent(Connection, shift, True, CurrentTime);
    XTestFakeKeyEvent(Connection, code, True, CurrentTime);
    XTestFakeKeyEvent(Connection, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(Connection, shift, False, CurrentTime);
    if (withControl) XTestFakeKeyEvent(Connection, control, False, CurrentTime);
    Sync();
}

void TXInput::KeyDown(KeySym symbol) {
    XTestFakeKeyEvent(Connection, XKeysymToKeycode(Connection, symbol), True, CurrentTime);
    Sync();
}

void TXInput::KeyUp(KeySym symbol) {
    XTestFakeKeyEvent(Connection, XKeysymToKeycode(Connection, symbol), False, CurrentTime);
    Sync();
}

void TXInput::Sync() {
    // False keeps the queued events; True would throw away the maps that WaitForTopLevel has yet
    // to read.
    XSync(Connection, False);
}

bool TXInput::PointerFree() {
    // The server offers no query for a grab, so one is tried: it fails while another client holds
    // the pointer. A grab won is given back at once, and the sync makes sure of that before the
    // caller's next step.
    const int status = XGrabPointer(Connection, DefaultRootWindow(Connection), False, 0,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (status == GrabSuccess) XUngrabPointer(Connection, CurrentTime);
    Sync();
    return status == GrabSuccess;
}

std::vector<std::string> TXInput::WindowState(Window window) {
    std::vector<std::string> names;
    for (const Atom atom : Property<Atom>(Connection, window, "_NET_WM_STATE", XA_ATOM)) {
        char* name = XGetAtomName(Connection, atom);
        names.emplace_back(name);
        XFree(name);
    }
    return names;
}

long TXInput::WmState(Window window) {
    // The property's type is the atom WM_STATE itself, and its first item is the state.
    const auto state =
        Property<long>(Connection, window, "WM_STATE", XInternAtom(Connection, "WM_STATE", False));
    return state.empty() ? 0 : state.front();
}

void TXInput::Origin(Window window, int& x, int& y) {
    Window child = None;
    // Translating the window's own 0,0 to the root gives the right place even inside a window
    // manager's frame, where the window's own position is relative to that frame.
    XTranslateCoordinates(Connection, window, DefaultRootWindow(Connection), 0, 0, &x, &y, &child);
}

std::string TXInput::Title(Window window) {
    XTextProperty name{};
    if (!XGetWMName(Connection, window, &name) || !name.value) return "";
    // The bytes are taken as the property stores them, with no conversion of their encoding.
    std::string title(reinterpret_cast<char*>(name.value), name.nitems);
    XFree(name.value);
    return title;
}

std::string TXInput::Class(Window window) {
    XClassHint hint{};
    if (!XGetClassHint(Connection, window, &hint)) return "";
    std::string name = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

pid_t TXInput::Pid(Window window) {
    const auto pid = Property<pid_t>(Connection, window, "_NET_WM_PID", XA_CARDINAL);
    return pid.empty() ? 0 : pid.front();
}

std::vector<unsigned long> TXInput::Icon(Window window) {
    // Each size takes two items besides its pixels, so a 32 by 32 picture needs 2 + 1024 = 1026,
    // already more than the default limit.
    return Property<unsigned long>(Connection, window, "_NET_WM_ICON", XA_CARDINAL, 1 << 16);
}

// A window manager puts each top-level window into a frame of its own, so
// the windows of the root and their children are looked at.
std::vector<Window> TXInput::TopLevels(const std::function<bool(Window)>& wanted) {
    std::vector<Window> found;
    // A lambda cannot name itself, so it is passed along as `self`. Depth 1 at the root covers its
    // children and their children. A window that is taken is not searched further.
    const auto find = [&](Window parentWindow, int depth, auto& self) -> void {
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(Connection, parentWindow, &root, &parent, &children, &count)) return;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (wanted(children[i]) && XGetWindowAttributes(Connection, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found.push_back(children[i]);
            else if (depth > 0)
                self(children[i], depth - 1, self);
        }
        if (children) XFree(children);
    };
    // A window may go while it is looked at: that request fails quietly.
    const auto previous = XSetErrorHandler(IgnoreError);
    find(DefaultRootWindow(Connection), 1, find);
    // Errors of requests still under way must arrive while the quiet handler is set, since the
    // handler belongs to the whole process.
    XSync(Connection, False);
    XSetErrorHandler(previous);
    return found;
}

std::vector<Window> TXInput::TopLevels(const std::string& windowClass) {
    return TopLevels([&](Window window) { return Class(window) == windowClass; });
}

Window TXInput::FindTopLevel(const std::string& windowClass) {
    const auto windows = TopLevels(windowClass);
    // XQueryTree lists siblings from the bottom of the stack up, so with several matches the
    // lowest comes first.
    return windows.empty() ? None : windows.front();
}

std::vector<XRectangle> TXInput::Shape(Window window, int kind) {
    int count = 0, ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(Connection, window, kind, &count, &ordering);
    std::vector<XRectangle> shape(rectangles, rectangles + (rectangles ? count : 0));
    if (rectangles) XFree(rectangles);
    return shape;
}

std::vector<std::uint32_t> TXInput::Pixels(int x, int y, int width, int height) {
    XImage* image =
        XGetImage(Connection, DefaultRootWindow(Connection), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::vector<std::uint32_t> pixels;
    if (!image) return pixels;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
    XDestroyImage(image);
    return pixels;
}

void TXInput::Watch() {
    // On the root this mask reports maps of its direct children only. After the sync the server
    // has the selection, so a program started next cannot map unnoticed.
    XSelectInput(Connection, DefaultRootWindow(Connection), SubstructureNotifyMask);
    Sync();
}

void TXInput::Drain() {
    // The sync brings in events the server has already sent, so they are dropped too.
    Sync();
    XEvent event;
    while (XPending(Connection)) XNextEvent(Connection, &event);
}

Window TXInput::WaitForTopLevel(pid_t owner, std::chrono::steady_clock::time_point deadline,
                                std::chrono::steady_clock::time_point& mappedAt) {
    for (;;) {
        while (XPending(Connection)) {
            XEvent event;
            XNextEvent(Connection, &event);
            // Taken before the Pid request below, so that round trip does not count in the
            // measured time.
            mappedAt = std::chrono::steady_clock::now();
            if (event.type != MapNotify || event.xmap.override_redirect) continue;
            const Window window = event.xmap.window;
            const pid_t pid = Pid(window);
            // A window without _NET_WM_PID is accepted for any owner, as nothing tells whose it
            // is.
            if (owner == 0 || pid == 0 || pid == owner) return window;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return None;
        pollfd connection{ConnectionNumber(Connection), POLLIN, 0};
        // Poll sees only the socket, not events Xlib has already queued, so the queue is emptied
        // first. Its result does not matter: the loop looks at the queue and the deadline again
        // either way.
        poll(&connection, 1, static_cast<int>(left.count()));
    }
}

}  // namespace marvolt::test

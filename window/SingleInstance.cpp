#include "SingleInstance.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <string>

namespace marvolt {

namespace {

// The selection the display's calculator holds, the message a later start
// sends its holder, and the property on the holder's window that carries the
// later start's startup notification id.
char SelectionName[] = "_SK_MARVOLT_CALCULATOR";
char RequestName[] = "_SK_MARVOLT_PRESENT";
char StartupIdName[] = "_SK_MARVOLT_STARTUP_ID";
char Utf8Name[] = "UTF8_STRING";

}  // namespace

TSingleInstance::TSingleInstance(GdkDisplay* display) : Display(display) {
    if (!GDK_IS_X11_DISPLAY(display)) return;
    ::Display* x = GDK_DISPLAY_XDISPLAY(display);
    char* names[] = {SelectionName, RequestName, StartupIdName, Utf8Name};
    Atom atoms[4] = {};
    XInternAtoms(x, names, 4, False, atoms);
    Selection = atoms[0];
    Request = atoms[1];
    StartupId = atoms[2];
    Holder = GDK_WINDOW_XID(gdk_display_get_default_group(display));
    // Looking for a holder and becoming it are one step: of two calculators
    // started at once, one holds the selection and the other finds it held.
    gdk_x11_display_grab(display);
    const Window holder = XGetSelectionOwner(x, atoms[0]);
    if (holder == None) XSetSelectionOwner(x, atoms[0], Holder, CurrentTime);
    gdk_x11_display_ungrab(display);
    if (holder == None) {
        XFlush(x);
        return;
    }
    IsFirst = false;
    // The holder may end meanwhile; then the request goes nowhere.
    gdk_x11_display_error_trap_push(display);
    const char* id = gdk_x11_display_get_startup_notification_id(display);
    const std::string startupId = id ? id : "";
    XChangeProperty(x, holder, StartupId, atoms[3], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(startupId.data()),
                    static_cast<int>(startupId.size()));
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = holder;
    event.xclient.message_type = Request;
    event.xclient.format = 32;
    XSendEvent(x, holder, False, NoEventMask, &event);
    XSync(x, False);
    gdk_x11_display_error_trap_pop_ignored(display);
}

TSingleInstance::~TSingleInstance() {
    if (Filtering) gdk_window_remove_filter(nullptr, Filter, this);
}

void TSingleInstance::OnLaterStart(std::function<void()> present) {
    Present = std::move(present);
    if (!IsFirst || !Holder || Filtering) return;
    gdk_window_add_filter(nullptr, Filter, this);
    Filtering = true;
}

GdkFilterReturn TSingleInstance::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
    auto& instance = *static_cast<TSingleInstance*>(self);
    const auto& event = *static_cast<XEvent*>(xevent);
    if (event.type == SelectionClear && event.xselectionclear.window == instance.Holder &&
        event.xselectionclear.selection == instance.Selection) {
        instance.Reclaim();
        return GDK_FILTER_REMOVE;
    }
    if (event.type != ClientMessage || event.xclient.window != instance.Holder ||
        event.xclient.message_type != instance.Request)
        return GDK_FILTER_CONTINUE;
    instance.LaterStart();
    return GDK_FILTER_REMOVE;
}

// Another client took the selection: no calculator does that, as one takes
// it only where none holds it.  Left with the other client, the selection
// would send later starts to a window that ignores them, and once that
// client ends, let them run calculators of their own.
void TSingleInstance::Reclaim() {
    ::Display* x = GDK_DISPLAY_XDISPLAY(Display);
    XSetSelectionOwner(x, Selection, Holder, CurrentTime);
    XFlush(x);
}

// The later start's startup notification id gives the window manager the
// moment of the user's request, so that the window may take the focus, and
// ends the launcher's busy cursor once the window is in front.
void TSingleInstance::LaterStart() {
    ::Display* x = GDK_DISPLAY_XDISPLAY(Display);
    Atom type = None;
    int format = 0;
    unsigned long length = 0, left = 0;
    unsigned char* data = nullptr;
    std::string startupId;
    if (XGetWindowProperty(x, Holder, StartupId, 0, 1024, True, AnyPropertyType, &type, &format,
                           &length, &left, &data) == Success &&
        data && format == 8)
        startupId.assign(reinterpret_cast<const char*>(data), length);
    if (data) XFree(data);
    if (!startupId.empty()) gdk_x11_display_set_startup_notification_id(Display, startupId.c_str());
    if (Present) Present();
    if (!startupId.empty()) gdk_notify_startup_complete();
}

}  // namespace marvolt

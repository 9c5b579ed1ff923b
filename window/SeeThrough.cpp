#include "SeeThrough.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "Skin.h"

namespace marvolt {

namespace {

// Where the screen is composited, a visual with an alpha channel.
GdkVisual* AlphaVisual(GtkWindow* window) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    return gdk_screen_is_composited(screen) ? gdk_screen_get_rgba_visual(screen) : nullptr;
}

// How long after the window is mapped it says again that it is opaque: a
// compositor starts watching the window manager's frame around it only once
// it has handled the frame's mapping, which may come after the toolkit has
// told the window that it is mapped.
constexpr guint OpaqueAgainMs = 200;

// The window as the compositor sees it: the window manager's frame around
// it, or the window itself where there is none.
::Window Toplevel(Display* display, ::Window window) {
    for (;;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
        if (children) XFree(children);
        if (parent == root || !parent) return window;
        window = parent;
    }
}

// Says, on a window on the screen, that the window as a whole is opaque (its
// alpha channel says where it is not).  A compositor that draws a shadow
// under every window without an alpha channel (xcompmgr -c) may build one
// for this window, or its frame, as it is placed, before it has looked at
// its visual; it drops the shadow when this property changes while it
// watches the window.  The property goes on the frame too, so that the
// compositor learns it before what this window asks of it next; the window
// manager would copy it there only later.  The toolkit would delete the
// property for an opaque window, not set it.
void AnnounceOpaque(GtkWindow* window) {
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    if (!gdkWindow) return;
    GdkDisplay* gdkDisplay = gdk_window_get_display(gdkWindow);
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    const Atom opacity =
        gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_WM_WINDOW_OPACITY");
    const long opaque = 0xFFFFFFFF;
    // The frame may go at any time, with the window manager.
    gdk_x11_display_error_trap_push(gdkDisplay);
    const ::Window own = GDK_WINDOW_XID(gdkWindow);
    for (const ::Window target : {own, Toplevel(display, own)})
        XChangeProperty(display, target, opacity, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&opaque), 1);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
}

}  // namespace

// The window paints its own background: a toolkit-painted one would be
// announced to the compositor as opaque over the whole rectangle, and the
// compositor would not repaint what lies beneath.
TSeeThrough::TSeeThrough(GtkWindow* window) : Window(window), Alpha(AlphaVisual(window)) {
    GtkWidget* widget = GTK_WIDGET(window);
    if (Alpha) gtk_widget_set_visual(widget, Alpha);
    gtk_widget_set_app_paintable(widget, TRUE);
    const auto shape = skin::Shape();
    gtk_widget_shape_combine_region(widget, Alpha ? nullptr : shape.get());
    gtk_widget_input_shape_combine_region(widget, shape.get());
    g_signal_connect(widget, "draw", G_CALLBACK(Drawn), this);
    g_signal_connect_swapped(widget, "map-event", G_CALLBACK(Mapped), this);
    g_signal_connect_swapped(widget, "notify::scale-factor", G_CALLBACK(Changed), this);
    g_signal_connect_swapped(gtk_widget_get_screen(widget), "composited-changed",
                             G_CALLBACK(Changed), this);
}

TSeeThrough::~TSeeThrough() {
    g_signal_handlers_disconnect_by_data(Window, this);
    g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(GTK_WIDGET(Window)), this);
}

bool TSeeThrough::Composited() const {
    return Alpha && gdk_screen_is_composited(gtk_widget_get_screen(GTK_WIDGET(Window)));
}

TSurface TSeeThrough::Shown(cairo_surface_t* picture) const {
    if (!Alpha) return TSurface(cairo_surface_reference(picture));
    TSurface shown(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                              cairo_image_surface_get_width(picture),
                                              cairo_image_surface_get_height(picture)));
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(picture, &scaleX, &scaleY);
    cairo_surface_set_device_scale(shown.get(), scaleX, scaleY);
    cairo_t* cr = cairo_create(shown.get());
    gdk_cairo_region(cr, skin::Shape().get());
    cairo_clip(cr);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return shown;
}

void TSeeThrough::ApplyShapes() const {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(Window));
    if (!window) return;
    const auto shape = skin::Shape();
    gdk_window_input_shape_combine_region(window, shape.get(), 0, 0);
    // A window whose alpha channel no compositor reads shows its
    // transparent pixels black: the shape cuts them away again.
    gdk_window_shape_combine_region(window, Composited() ? nullptr : shape.get(), 0, 0);
}

// Before the children draw: transparent where there is an alpha channel,
// the key colour elsewhere.
gboolean TSeeThrough::Drawn(GtkWidget*, cairo_t* cr, gpointer self) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (static_cast<TSeeThrough*>(self)->Alpha)
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
    else
        cairo_set_source_rgb(cr, (skin::KeyColour >> 16) / 255.0,
                             (skin::KeyColour >> 8 & 0xFF) / 255.0,
                             (skin::KeyColour & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_restore(cr);
    return FALSE;
}

// Once the window is on the screen, the window manager that put a frame
// around it watches its shapes: it gives the frame the input shape only as
// the shape changes.  A window with an alpha channel says that it is opaque,
// now and again a moment later.
gboolean TSeeThrough::Mapped(gpointer self) {
    auto* seeThrough = static_cast<TSeeThrough*>(self);
    seeThrough->ApplyShapes();
    if (seeThrough->Alpha) {
        AnnounceOpaque(seeThrough->Window);
        seeThrough->OpaqueAgain = g_timeout_add(OpaqueAgainMs, Settled, self);
    }
    return FALSE;
}

// A shadow dropped late may be left on the desktop around the window, where
// the compositor no longer counts it as the window's: the desktop is
// exposed, which has the compositor paint it anew.
gboolean TSeeThrough::Settled(gpointer self) {
    auto* seeThrough = static_cast<TSeeThrough*>(self);
    seeThrough->OpaqueAgain.Ended();
    AnnounceOpaque(seeThrough->Window);
    GdkWindow* root =
        gdk_screen_get_root_window(gtk_widget_get_screen(GTK_WIDGET(seeThrough->Window)));
    XClearArea(GDK_WINDOW_XDISPLAY(root), GDK_WINDOW_XID(root), 0, 0, 0, 0, True);
    return G_SOURCE_REMOVE;
}

void TSeeThrough::Changed(gpointer self) {
    static_cast<TSeeThrough*>(self)->ApplyShapes();
}

}  // namespace marvolt

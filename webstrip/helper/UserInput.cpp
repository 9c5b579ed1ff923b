// The user's input and the page.
//
// The page gets the keyboard only when the user clicks into it: the view
// can take the focus only then, and its grab makes the plug ask the
// calculator for the focus.  When the calculator takes the focus back, the
// view cannot take it again until the next click, so neither the page
// (autofocus, focus()) nor the calculator handing the focus to the socket
// gives the page the keyboard.
#include "UserInput.h"

namespace marvolt::strip {

namespace {

TStrip& Of(gpointer data) {
    return *static_cast<TStrip*>(data);
}

gboolean PressInView(GtkWidget* view, GdkEventButton*, gpointer) {
    gtk_widget_set_can_focus(view, TRUE);
    gtk_widget_grab_focus(view);
    return FALSE;
}

void PlugFocusChanged(GtkWindow* plug, GParamSpec*, gpointer data) {
    TStrip& strip = Of(data);
    if (gtk_window_has_toplevel_focus(plug) || !strip.View) return;
    gtk_window_set_focus(plug, nullptr);
    gtk_widget_set_can_focus(GTK_WIDGET(strip.View), FALSE);
}

}  // namespace

void ConnectUserInput(WebKitWebView* view, TStrip& strip) {
    g_signal_connect(view, "button-press-event", G_CALLBACK(PressInView), &strip);
}

void KeepKeyboardUntilClicked(GtkWidget* plug, TStrip& strip) {
    g_signal_connect(plug, "notify::has-toplevel-focus", G_CALLBACK(PlugFocusChanged), &strip);
}

}  // namespace marvolt::strip

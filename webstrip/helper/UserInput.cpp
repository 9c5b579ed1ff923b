// The user's input and the page.
//
// The page gets the keyboard only when the user clicks into it: the view
// can take the focus only then, and its grab makes the plug ask the
// calculator for the focus.  When the calculator takes the focus back, the
// view cannot take it again until the next click, so neither the page
// (autofocus, focus()) nor the calculator handing the focus to the socket
// gives the page the keyboard.
//
// A click or a key press is one gesture of the user's, however long the
// key or the button is held and however many links the page's handlers
// click during it: it may open one address in the browser.  The engine's own flag for a navigation
// made during a gesture says only that some gesture is under way.
#include "UserInput.h"

namespace marvolt::strip {

namespace {

TStrip& Of(gpointer data) {
    return *static_cast<TStrip*>(data);
}

// A double click comes as two presses and a third event for the pair:
// the pair is no gesture of its own.
gboolean PressInView(GtkWidget* view, GdkEventButton* event, gpointer data) {
    if (event->type == GDK_BUTTON_PRESS) Of(data).GestureUnused = true;
    gtk_widget_set_can_focus(view, TRUE);
    gtk_widget_grab_focus(view);
    return FALSE;
}

// A key held down repeats its press (the X server's autorepeat, without
// releases between): only the first press of a key that is not down yet is
// a gesture.  The keys down are forgotten when the plug loses the keyboard,
// which takes their releases elsewhere.
gboolean KeyInView(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (Of(data).KeysDown.insert(event->hardware_keycode).second) Of(data).GestureUnused = true;
    return FALSE;
}

gboolean KeyReleasedInView(GtkWidget*, GdkEventKey* event, gpointer data) {
    Of(data).KeysDown.erase(event->hardware_keycode);
    return FALSE;
}

void PlugFocusChanged(GtkWindow* plug, GParamSpec*, gpointer data) {
    TStrip& strip = Of(data);
    if (gtk_window_has_toplevel_focus(plug)) return;
    strip.KeysDown.clear();
    if (!strip.View) return;
    gtk_window_set_focus(plug, nullptr);
    gtk_widget_set_can_focus(GTK_WIDGET(strip.View), FALSE);
}

}  // namespace

void ConnectUserInput(WebKitWebView* view, TStrip& strip) {
    g_signal_connect(view, "button-press-event", G_CALLBACK(PressInView), &strip);
    g_signal_connect(view, "key-press-event", G_CALLBACK(KeyInView), &strip);
    g_signal_connect(view, "key-release-event", G_CALLBACK(KeyReleasedInView), &strip);
}

void KeepKeyboardUntilClicked(GtkWidget* plug, TStrip& strip) {
    g_signal_connect(plug, "notify::has-toplevel-focus", G_CALLBACK(PlugFocusChanged), &strip);
}

bool TakeUserGesture(TStrip& strip) {
    const bool unused = strip.GestureUnused;
    strip.GestureUnused = false;
    return unused;
}

}  // namespace marvolt::strip

// The web engine's part of the strip: a module of its own, loaded only when
// the strip starts, so that the program starts without the web engine's
// libraries.  The strip itself knows GTK only.
#pragma once

#include <gtk/gtk.h>

extern "C" {

// Called when the page cannot be shown, with the data given to
// marvolt_web_view_create; possibly more than once for one view.
typedef void (*TWebViewUnavailable)(gpointer strip);

// Adds a web view for the address to the container, shows it and starts
// loading the page.  The view takes the keyboard only when it is clicked.
// Every signal handler the view gets has `strip` as its data, so
// g_signal_handlers_disconnect_by_data(view, strip) silences it.  Returns
// the view, or nullptr when the web engine does not start.
GtkWidget* marvolt_web_view_create(GtkContainer* container, const char* address,
                                   TWebViewUnavailable unavailable, gpointer strip);
}

namespace marvolt {

using TWebViewCreate = decltype(&marvolt_web_view_create);
inline constexpr char WebViewCreateName[] = "marvolt_web_view_create";

}  // namespace marvolt

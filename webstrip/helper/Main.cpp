// marvolt-strip's program block: the plug, its embedding, and the end.
//
//   marvolt-strip SOCKET-WINDOW-ID ADDRESS
//
// Exit status: see TExitStatus in Strip.h.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include <glib-unix.h>
#include <gtk/gtkx.h>

#include "EngineWatch.h"
#include "Navigation.h"
#include "NetworkProxy.h"
#include "PagePolicy.h"
#include "Strip.h"
#include "UserInput.h"
#include "WebEngine.h"

namespace marvolt::strip {

namespace {

// How long the calculator has to take the plug in.
constexpr guint EmbedTimeoutSeconds = 5;

TStrip& Of(gpointer data) {
    return *static_cast<TStrip*>(data);
}

// White until the page draws, as the calculator's own strip (the plug is
// app-paintable, so the theme's window background stays out).
gboolean DrawBackground(GtkWidget* plug, cairo_t* cr, gpointer) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(plug),
                    gtk_widget_get_allocated_height(plug));
    cairo_fill(cr);
    return FALSE;
}

// The plug's holder keeps it until main() lets it go; the view goes with it.
void PlugDestroyed(GtkWidget*, gpointer data) {
    TStrip& strip = Of(data);
    strip.View = nullptr;
    Finish(strip, ExitGone);
}

// GTK unembeds a plug whose socket went away (the calculator closed or
// died): the plug is then a window of its own and must not stay on screen.
void EmbeddedChanged(GtkPlug* plug, GParamSpec*, gpointer data) {
    TStrip& strip = Of(data);
    if (gtk_plug_get_embedded(plug)) return;
    gtk_widget_hide(strip.Plug.get());
    Finish(strip, ExitGone);
}

gboolean EmbedTimeout(gpointer data) {
    TStrip& strip = Of(data);
    if (!gtk_plug_get_embedded(GTK_PLUG(strip.Plug.get()))) {
        g_message("The strip was not embedded");
        Finish(strip, ExitNotEmbedded);
    }
    return G_SOURCE_REMOVE;
}

gboolean Terminate(gpointer data) {
    Finish(Of(data), ExitGone);
    return G_SOURCE_REMOVE;
}

// Runs once the plug is on its way to the screen: starting the engine takes
// a while, and the calculator should have its strip in place meanwhile.
gboolean StartView(gpointer data) {
    TStrip& strip = Of(data);
    if (strip.Finishing) return G_SOURCE_REMOVE;
    const std::string proxy = StartNetworkProxy(strip.Address, [&strip](const char* why) {
        EndEngineProcesses();
        ReportUnavailable(strip, why);
    });
    if (proxy.empty()) {
        Unavailable(strip, "the network proxy cannot start");
        return G_SOURCE_REMOVE;
    }
    strip.View = NewView(strip, proxy);
    gtk_container_add(GTK_CONTAINER(strip.Plug.get()), GTK_WIDGET(strip.View));
    gtk_widget_show(GTK_WIDGET(strip.View));
    LoadPage(strip.View, strip.Address);
    StartEngineWatch(strip);
    return G_SOURCE_REMOVE;
}

bool ParseWindowId(const char* text, Window& id) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno || end == text || *end || value == 0 || value > 0xffffffffULL) return false;
    id = static_cast<Window>(value);
    return true;
}

}  // namespace

void Finish(TStrip& strip, int status) {
    if (strip.Finishing) return;
    strip.Finishing = true;
    strip.ExitCode = status;
    gtk_main_quit();
}

void Unavailable(TStrip& strip, const char* why) {
    if (!strip.Finishing) g_message("Page unavailable: %s", why);
    Finish(strip, ExitUnavailable);
}

bool IsWebAddress(const char* uri) {
    const char* scheme = uri ? g_uri_peek_scheme(uri) : nullptr;
    return scheme && (g_str_equal(scheme, "http") || g_str_equal(scheme, "https"));
}

}  // namespace marvolt::strip

int main(int argc, char** argv) {
    using namespace marvolt::strip;
    // The calculator starts the strip with the same setting; a strip started
    // some other way still ends with whatever started it.  A parent that is
    // already gone (the strip now belongs to init) wants no strip.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1) return ExitGone;

    TStrip strip;
    Window socketId = 0;
    if (argc != 3 || !ParseWindowId(argv[1], socketId) || !IsWebAddress(argv[2])) {
        std::fprintf(stderr, "Usage: %s SOCKET-WINDOW-ID http(s)://ADDRESS\n", argv[0]);
        return ExitUsage;
    }
    strip.Address = argv[2];
    KeepLinksFromTheEngine();

    // Never an unconfined page: without its sandbox the engine does not start.
    if (std::string why; !SandboxCanStart(why)) {
        g_message("Page unavailable: %s", why.c_str());
        return ExitUnavailable;
    }
    SetEngineEnvironment();
    // The strip is an X11 window inside the calculator's, whatever the session.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return ExitUsage;
    }
    g_set_prgname("marvolt-strip");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, Terminate, &strip);

    // The plug goes in at once; the view follows once the plug is shown.  A
    // socket that does not exist gives a plug that is not embedded: it is
    // never shown, as it would be a window of its own.
    strip.Plug = marvolt::HoldWidget(gtk_plug_new(socketId));
    GtkWidget* plug = strip.Plug.get();
    g_signal_connect(plug, "destroy", G_CALLBACK(PlugDestroyed), &strip);
    g_signal_connect(plug, "notify::embedded", G_CALLBACK(EmbeddedChanged), &strip);
    KeepKeyboardUntilClicked(plug, strip);
    gtk_widget_set_app_paintable(plug, TRUE);
    g_signal_connect(plug, "draw", G_CALLBACK(DrawBackground), nullptr);
    g_timeout_add_seconds(EmbedTimeoutSeconds, EmbedTimeout, &strip);
    if (gtk_plug_get_embedded(GTK_PLUG(plug))) {
        gtk_widget_show(plug);
        gdk_display_flush(gdk_display_get_default());
        g_idle_add(StartView, &strip);
    }

    gtk_main();

    strip.Plug.reset();
    EndEngineProcesses();
    return strip.ExitCode;
}

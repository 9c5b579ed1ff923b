#include "WebBrowser.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtk/gtkx.h>

#include "Fonts.h"
#include "HelperProcess.h"
#include "Translation.h"

namespace marvolt {

const char StripUnavailableText[] = N_("Page unavailable");

namespace {

// How long the helper has to embed its plug once it has started.
constexpr unsigned EmbedPatienceSeconds = 5;

// The helper's environment with its own runtime folder, where it has one.
// The session bus stays where the user's runtime folder has it.
GStrv WithOwnRuntime(GStrv environment, const std::string& runtime) {
    if (runtime.empty()) return environment;
    const auto bus = std::filesystem::path(g_get_user_runtime_dir()) / "bus";
    if (!g_environ_getenv(environment, "DBUS_SESSION_BUS_ADDRESS") && std::filesystem::exists(bus))
        environment = g_environ_setenv(environment, "DBUS_SESSION_BUS_ADDRESS",
                                       ("unix:path=" + bus.string()).c_str(), TRUE);
    return g_environ_setenv(environment, "XDG_RUNTIME_DIR", runtime.c_str(), TRUE);
}

TWebBrowser& Of(gpointer strip) {
    return *static_cast<TWebBrowser*>(strip);
}

}  // namespace

TWebBrowser::TWebBrowser(GtkEventBox* box)
    : StripBox(AddRef(box)),
      Socket(HoldWidget(gtk_socket_new())),
      Unavailable(HoldWidget(gtk_label_new(nullptr))),
      Links(GTK_WIDGET(box)) {
    gtk_widget_set_size_request(Box(), Width, Height);
    g_signal_connect(box, "draw", G_CALLBACK(DrawWhite), this);
    g_signal_connect(box, "map", G_CALLBACK(Mapped), this);
    g_signal_connect(box, "key-press-event", G_CALLBACK(KeepKey), this);
    g_signal_connect(box, "key-release-event", G_CALLBACK(KeepKey), this);
    gtk_widget_set_size_request(Socket.get(), Width, Height);
    g_signal_connect(Socket.get(), "focus", G_CALLBACK(SocketFocus), this);
    g_signal_connect(Socket.get(), "plug-added", G_CALLBACK(PlugAdded), this);
    g_signal_connect(Socket.get(), "plug-removed", G_CALLBACK(PlugRemoved), this);
    // In the calculator's own face, which the calculator's own font
    // configuration holds (SwapToMessage).
    g_autofree gchar* message = g_markup_printf_escaped(
        "<span font_family=\"%s\" weight=\"bold\" size=\"small\" foreground=\"#808080\">%s</span>",
        fonts::Family, _(StripUnavailableText));
    gtk_label_set_markup(GTK_LABEL(Unavailable.get()), message);
}

TWebBrowser::~TWebBrowser() {
    g_signal_handlers_disconnect_by_data(StripBox.get(), this);
    EndHelper();
}

void TWebBrowser::Navigate(const std::string& url) {
    if (!Address.empty() || Started) throw std::logic_error("The web strip loads one page per run");
    try {
        CheckStripAddress(url);
    } catch (const EStripAddressError&) {
        Started = true;
        ShowUnavailable();
        throw;
    }
    Address = url;
    ScheduleStart();
}

void TWebBrowser::GiveBackFocus() {
    if (!gtk_widget_is_focus(Socket.get())) return;
    GtkWidget* window = gtk_widget_get_toplevel(Box());
    if (GTK_IS_WINDOW(window)) gtk_window_set_focus(GTK_WINDOW(window), nullptr);
}

// White under the socket or the message, which draw over it.
gboolean TWebBrowser::DrawWhite(GtkWidget* box, cairo_t* cr, gpointer) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(box),
                    gtk_widget_get_allocated_height(box));
    cairo_fill(cr);
    return FALSE;
}

void TWebBrowser::Mapped(GtkWidget*, gpointer strip) {
    Of(strip).ScheduleStart();
}

// A key reaches the strip only from the page's socket: it goes no further,
// so the window never sees keys typed into the page.
gboolean TWebBrowser::KeepKey(GtkWidget*, GdkEventKey*, gpointer) {
    return TRUE;
}

// The socket is no stop for the keyboard: the window would give it the
// first focus, and Tab would move into it, and keys would go to a page
// nobody clicked.  It takes the focus only when the plug asks for it,
// after a click into the page.
gboolean TWebBrowser::SocketFocus(GtkWidget* socket, GtkDirectionType, gpointer) {
    g_signal_stop_emission_by_name(socket, "focus");
    return FALSE;
}

void TWebBrowser::PlugAdded(GtkWidget*, gpointer strip) {
    Of(strip).EmbedTimeout.Remove();
}

gboolean TWebBrowser::PlugRemoved(GtkWidget*, gpointer strip) {
    Of(strip).ShowUnavailable();
    return TRUE;  // the socket goes with the message
}

void TWebBrowser::ScheduleStart() {
    if (Address.empty() || Started || StartIdle.Active() || !gtk_widget_get_mapped(Box())) return;
    StartIdle = g_idle_add_full(G_PRIORITY_LOW, StartWhenIdle, this, nullptr);
}

gboolean TWebBrowser::StartWhenIdle(gpointer strip) {
    Of(strip).StartIdle.Ended();
    Of(strip).Start();
    return G_SOURCE_REMOVE;
}

void TWebBrowser::Start() {
    Started = true;
    const std::string helper = HelperPath();
    if (helper.empty()) {
        g_warning("The web strip has no helper %s", HelperName);
        return ShowUnavailable();
    }
    gtk_container_add(GTK_CONTAINER(StripBox.get()), Socket.get());
    gtk_widget_show(Socket.get());
    const std::string socket = std::to_string(gtk_socket_get_id(GTK_SOCKET(Socket.get())));
    char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(socket.c_str()),
                    const_cast<char*>(Address.c_str()), nullptr};
    THelperSetup setup;
    // The helper's plug goes on the display the calculator opened, also
    // when that is not the one the environment names (--display).
    g_auto(GStrv) environment = g_environ_setenv(
        g_get_environ(), "DISPLAY", gdk_display_get_name(gtk_widget_get_display(Box())), TRUE);
    environment = WithOwnRuntime(environment, Runtime.Make());
    const gint links[] = {Links.Open()}, helperLinks[] = {TStripLinks::HelperDescriptor};
    g_autoptr(GError) error = nullptr;
    const bool spawned = g_spawn_async_with_pipes_and_fds(
        nullptr, argv, environment, G_SPAWN_DO_NOT_REAP_CHILD, HelperChildSetup, &setup, -1, -1, -1,
        links, helperLinks, links[0] >= 0 ? 1 : 0, &Helper, nullptr, nullptr, nullptr, &error);
    Links.HelperStarted();
    if (!spawned) {
        g_warning("The web strip's helper did not start: %s", error->message);
        Helper = 0;
        return ShowUnavailable();
    }
    HelperWatch = g_child_watch_add(Helper, HelperEnded, this);
    EmbedTimeout = g_timeout_add_seconds(EmbedPatienceSeconds, EmbedTimedOut, this);
}

gboolean TWebBrowser::EmbedTimedOut(gpointer strip) {
    Of(strip).EmbedTimeout.Ended();
    Of(strip).ShowUnavailable();
    return G_SOURCE_REMOVE;
}

// However the helper ended, the page is not shown any more.
void TWebBrowser::HelperEnded(GPid process, gint, gpointer strip) {
    g_spawn_close_pid(process);
    Of(strip).HelperWatch.Ended();
    Of(strip).ShowUnavailable();
}

// The socket goes outside its own signal handlers, and with the helper's
// process group the web engine's processes and their memory.
void TWebBrowser::ShowUnavailable() {
    EmbedTimeout.Remove();
    if (SwapIdle.Active() || gtk_widget_get_parent(Unavailable.get())) return;
    SwapIdle = g_idle_add(SwapWhenIdle, this);
}

gboolean TWebBrowser::SwapWhenIdle(gpointer strip) {
    Of(strip).SwapIdle.Ended();
    Of(strip).SwapToMessage();
    return G_SOURCE_REMOVE;
}

void TWebBrowser::SwapToMessage() {
    EndHelper();
    if (gtk_widget_get_parent(Socket.get()))
        gtk_container_remove(GTK_CONTAINER(StripBox.get()), Socket.get());
    // The message draws from the calculator's own font configuration,
    // whose face has every letter of its translations: the system's whole
    // configuration would grow the calculator with every font installed.
    gtk_container_add(GTK_CONTAINER(StripBox.get()), Unavailable.get());
    gtk_widget_show(Unavailable.get());
}

// The helper's process group goes at once; a helper not yet reaped is
// reaped here, where nothing will watch it any more.
void TWebBrowser::EndHelper() {
    Links.Close();
    if (Helper > 0) kill(-Helper, SIGKILL);
    if (HelperWatch.Active()) {
        HelperWatch.Remove();
        waitpid(Helper, nullptr, 0);
        g_spawn_close_pid(Helper);
    }
    Helper = 0;
    Runtime.Remove();
}

}  // namespace marvolt

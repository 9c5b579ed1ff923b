#include "WebBrowser.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <glibmm/main.h>
#include <glibmm/markup.h>
#include <gtkmm/socket.h>
#include <gtkmm/window.h>

#include "Fonts.h"
#include "Translation.h"

namespace marvolt {

const char StripUnavailableText[] = N_("Page unavailable");

namespace {

// How long the helper has to embed its plug once it has started.
constexpr unsigned EmbedPatienceSeconds = 5;

constexpr char HelperName[] = "marvolt-strip";

// The helper beside the running program (the build tree), or where it is
// installed relative to the program; empty when there is none.
std::string HelperPath() {
    std::error_code error;
    const auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    for (const auto& candidate :
         {folder / HelperName, folder / MARVOLT_STRIP_FROM_PROGRAM / HelperName})
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    return {};
}

// What the helper's process needs before it runs, prepared beforehand: in
// the forked child only async-signal-safe calls are allowed.
struct THelperSetup {
    pid_t Calculator = getpid();
    bool Root = geteuid() == 0;
    std::string UserMap = "1000 " + std::to_string(geteuid()) + " 1";
    std::string GroupMap = "1000 " + std::to_string(getegid()) + " 1";
};

bool WriteProcFile(const char* path, const std::string& text) {
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    const bool written =
        file >= 0 && write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (file >= 0) close(file);
    return written;
}

// The engine's sandbox (bubblewrap) leaves uid 0 all its capabilities, and
// the engine gives no way to tell it otherwise.  A calculator run as root
// therefore starts the helper as uid 1000 of a user namespace of its own,
// mapped to root outside: the helper keeps root's files and its connections
// to the display and the session bus, but holds no capability, and the
// sandbox confines the web process as it does for any user.  Where no user
// namespace can be made, the helper starts as root and shows no page.
void LeaveRoot(const THelperSetup& setup) {
    if (!setup.Root || unshare(CLONE_NEWUSER) != 0) return;
    if (!WriteProcFile("/proc/self/uid_map", setup.UserMap) ||
        !WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/gid_map", setup.GroupMap))
        _exit(127);
}

// In the helper's process before it runs: it leads a process group of its
// own, which the web engine's processes join, and it dies with the
// calculator, also when the calculator is killed.  A calculator that died
// before this took hold wants no strip.
void HelperChildSetup(gpointer data) {
    const auto& setup = *static_cast<const THelperSetup*>(data);
    setpgid(0, 0);
    LeaveRoot(setup);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != setup.Calculator) _exit(127);
}

}  // namespace

TWebBrowser::TWebBrowser() {
    Init();
}

TWebBrowser::TWebBrowser(BaseObjectType* object, const Glib::RefPtr<Gtk::Builder>&)
    : Gtk::EventBox(object) {
    Init();
}

void TWebBrowser::Init() {
    set_size_request(Width, Height);
    Socket = std::make_unique<Gtk::Socket>();
    Socket->set_size_request(Width, Height);
    // The socket is no stop for the keyboard: the window would give it the
    // first focus, and Tab would move into it, and keys would go to a page
    // nobody clicked.  It takes the focus only when the plug asks for it,
    // after a click into the page.
    Socket->signal_focus().connect(
        [this](Gtk::DirectionType) {
            g_signal_stop_emission_by_name(Socket->gobj(), "focus");
            return false;
        },
        false);
    Socket->signal_plug_added().connect([this] { EmbedTimeout.disconnect(); });
    Socket->signal_plug_removed().connect([this] {
        ShowUnavailable();
        return true;  // the socket goes with the message
    });
    Unavailable.set_markup("<span size=\"small\" foreground=\"#808080\">" +
                           Glib::Markup::escape_text(_(StripUnavailableText)) + "</span>");
}

TWebBrowser::~TWebBrowser() {
    StartIdle.disconnect();
    EmbedTimeout.disconnect();
    SwapIdle.disconnect();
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
    if (!Socket->is_focus()) return;
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) window->unset_focus();
}

bool TWebBrowser::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->set_source_rgb(1, 1, 1);
    cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
    cr->fill();
    return Gtk::EventBox::on_draw(cr);
}

void TWebBrowser::on_map() {
    Gtk::EventBox::on_map();
    ScheduleStart();
}

// A key reaches the strip only from the page's socket: it goes no further,
// so the window never sees keys typed into the page.
bool TWebBrowser::on_key_press_event(GdkEventKey*) {
    return true;
}

bool TWebBrowser::on_key_release_event(GdkEventKey*) {
    return true;
}

void TWebBrowser::ScheduleStart() {
    if (Address.empty() || Started || StartIdle.connected() || !get_mapped()) return;
    StartIdle = Glib::signal_idle().connect(
        [this] {
            Start();
            return false;
        },
        Glib::PRIORITY_LOW);
}

void TWebBrowser::Start() {
    Started = true;
    const std::string helper = HelperPath();
    if (helper.empty()) {
        g_warning("The web strip has no helper %s", HelperName);
        return ShowUnavailable();
    }
    add(*Socket);
    Socket->show();
    const std::string socket = std::to_string(Socket->get_id());
    char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(socket.c_str()),
                    const_cast<char*>(Address.c_str()), nullptr};
    THelperSetup setup;
    // The helper's plug goes on the display the calculator opened, also
    // when that is not the one the environment names (--display).
    char** environment = g_environ_setenv(g_get_environ(), "DISPLAY",
                                          gdk_display_get_name(get_display()->gobj()), TRUE);
    GError* error = nullptr;
    const bool spawned = g_spawn_async(nullptr, argv, environment, G_SPAWN_DO_NOT_REAP_CHILD,
                                       HelperChildSetup, &setup, &Helper, &error);
    g_strfreev(environment);
    if (!spawned) {
        g_warning("The web strip's helper did not start: %s", error->message);
        g_error_free(error);
        Helper = 0;
        return ShowUnavailable();
    }
    HelperWatch = g_child_watch_add(Helper, &TWebBrowser::HelperEnded, this);
    EmbedTimeout = Glib::signal_timeout().connect_seconds(
        [this] {
            ShowUnavailable();
            return false;
        },
        EmbedPatienceSeconds);
}

// However the helper ended, the page is not shown any more.
void TWebBrowser::HelperEnded(GPid process, gint, gpointer strip) {
    auto& self = *static_cast<TWebBrowser*>(strip);
    g_spawn_close_pid(process);
    self.HelperWatch = 0;
    self.ShowUnavailable();
}

// The socket goes outside its own signal handlers, and with the helper's
// process group the web engine's processes and their memory.
void TWebBrowser::ShowUnavailable() {
    EmbedTimeout.disconnect();
    if (SwapIdle.connected() || Unavailable.get_parent()) return;
    SwapIdle = Glib::signal_idle().connect([this] {
        EndHelper();
        if (Socket->get_parent()) remove();
        // The message speaks in the desktop's own font, whose configuration
        // is read only now.
        gtk_widget_set_font_map(GTK_WIDGET(Unavailable.gobj()), fonts::SystemFontMap());
        add(Unavailable);
        Unavailable.show();
        return false;
    });
}

// The helper's process group goes at once; a helper not yet reaped is
// reaped here, where nothing will watch it any more.
void TWebBrowser::EndHelper() {
    if (Helper > 0) kill(-Helper, SIGKILL);
    if (HelperWatch) {
        g_source_remove(HelperWatch);
        HelperWatch = 0;
        waitpid(Helper, nullptr, 0);
        g_spawn_close_pid(Helper);
    }
    Helper = 0;
}

}  // namespace marvolt

#include "WebBrowser.h"

#include <cstdlib>
#include <stdexcept>

#include <glibmm/main.h>

#include "WebViewModule.h"

namespace marvolt {

namespace {

// The web engine's settings from the environment, set before any thread
// runs; a value the user set stays.  The engine's web process starts the
// system's graphics driver even without hardware acceleration, and Mesa
// then keeps a shader cache in the home folder: the program writes nothing,
// so the cache is off.  The strip never draws with the GPU, so the engine's
// DMA-BUF renderer would only cost memory, and it is given no render device:
// to look one up, the engine would start the graphics driver in this process
// too (with Mesa's software driver, over 20 MB).
const struct {
    const char* name;
    const char* value;
} EngineEnvironment[] = {
    {"MESA_SHADER_CACHE_DISABLE", "true"},
    {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
    {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null"},
};
[[maybe_unused]] const bool EngineEnvironmentSet = [] {
    for (const auto& [name, value] : EngineEnvironment) setenv(name, value, 0);
    return true;
}();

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
    Unavailable.set_markup(std::string("<span size=\"small\" foreground=\"#808080\">") +
                           StripUnavailableText + "</span>");
}

TWebBrowser::~TWebBrowser() {
    StartIdle.disconnect();
    SwapIdle.disconnect();
    if (View) {
        g_object_remove_weak_pointer(G_OBJECT(View), reinterpret_cast<gpointer*>(&View));
        g_signal_handlers_disconnect_by_data(View, this);
    }
}

void TWebBrowser::Navigate(const std::string& url) {
    if (!Address.empty()) throw std::logic_error("The web strip loads one page per run");
    CheckStripAddress(url);
    Address = url;
    ScheduleStart();
}

void TWebBrowser::GiveBackFocus() {
    if (!View) return;
    if (gtk_widget_has_focus(View))
        if (GtkWidget* top = gtk_widget_get_toplevel(View); GTK_IS_WINDOW(top))
            gtk_window_set_focus(GTK_WINDOW(top), nullptr);
    gtk_widget_set_can_focus(View, FALSE);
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

// A key reaches the strip only from the page, which has had its go at it:
// it goes no further, so the window never sees keys typed into the page.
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
    const TWebViewCreate create = LoadWebViewModule();
    View = create
               ? create(GTK_CONTAINER(gobj()), Address.c_str(), &TWebBrowser::OnUnavailable, this)
               : nullptr;
    if (!View) {
        ShowUnavailable();
        return;
    }
    // A window that is destroyed as a whole ends the view before the strip.
    g_object_add_weak_pointer(G_OBJECT(View), reinterpret_cast<gpointer*>(&View));
}

void TWebBrowser::OnUnavailable(gpointer strip) {
    static_cast<TWebBrowser*>(strip)->ShowUnavailable();
}

// The view goes away outside its own signal handlers, and with it the web
// processes and their memory.
void TWebBrowser::ShowUnavailable() {
    if (SwapIdle.connected() || Unavailable.get_parent()) return;
    SwapIdle = Glib::signal_idle().connect([this] {
        DropView();
        add(Unavailable);
        Unavailable.show();
        return false;
    });
}

void TWebBrowser::DropView() {
    if (!View) return;
    g_object_remove_weak_pointer(G_OBJECT(View), reinterpret_cast<gpointer*>(&View));
    g_signal_handlers_disconnect_by_data(View, this);
    gtk_container_remove(GTK_CONTAINER(gobj()), View);
    View = nullptr;
}

}  // namespace marvolt

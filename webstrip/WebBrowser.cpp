#include "WebBrowser.h"

#include <cstdlib>
#include <stdexcept>

#include <glibmm/main.h>
#include <webkit2/webkit2.h>

namespace marvolt {

namespace {

// The web engine starts the system's graphics driver even without hardware
// acceleration, and Mesa then keeps a shader cache in the home folder.  The
// program writes nothing, so the cache is off, set before any thread runs;
// a value the user set stays.
[[maybe_unused]] const bool ShaderCacheOff = setenv("MESA_SHADER_CACHE_DISABLE", "true", 0) == 0;

bool IsWebAddress(const char* uri)
{
    const char* scheme = uri ? g_uri_peek_scheme(uri) : nullptr;
    return scheme && (g_str_equal(scheme, "http") || g_str_equal(scheme, "https"));
}

// Hands a link to the user's default browser; a failure stays quiet.
void OpenInBrowser(GtkWidget* view, const char* uri)
{
    if (!IsWebAddress(uri))
        return;
    GtkWidget* top = gtk_widget_get_toplevel(view);
    gtk_show_uri_on_window(GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr, uri, GDK_CURRENT_TIME, nullptr);
}

// One small page, nothing kept on disk, no GPU, nothing beyond the page.
// This WebKit has no plugin support at all, so there is nothing to switch off.
WebKitWebView* NewView()
{
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    if (!context)
        return nullptr;
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-developer-extras", FALSE,
        "allow-file-access-from-file-urls", FALSE,
        "allow-universal-access-from-file-urls", FALSE,
        "javascript-can-open-windows-automatically", FALSE,
        "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER,
        nullptr);
    GObject* view = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_unref(context);
    return WEBKIT_IS_WEB_VIEW(view) ? WEBKIT_WEB_VIEW(view) : nullptr;
}

}  // namespace

struct TWebBrowser::TViewSignals {
    // The first load of the main frame (with its redirects and the frames
    // it brings) goes ahead; a clicked link opens in the user's browser,
    // also one aimed at a new window; every other navigation is refused, as
    // is any response the strip cannot show or an HTTP error for the page.
    static gboolean DecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, TWebBrowser* self)
    {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            const bool errorPage = webkit_response_policy_decision_is_main_frame_main_resource(response)
                && webkit_uri_response_get_status_code(webkit_response_policy_decision_get_response(response)) >= 400;
            if (!errorPage && webkit_response_policy_decision_is_mime_type_supported(response))
                return FALSE;
        } else {
            WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
                WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
                if (webkit_navigation_action_is_user_gesture(action))
                    OpenInBrowser(GTK_WIDGET(view),
                                  webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
            } else if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !self->FirstLoadDone) {
                return FALSE;
            }
        }
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, TWebBrowser* self)
    {
        if (event == WEBKIT_LOAD_FINISHED)
            self->FirstLoadDone = true;
    }

    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, TWebBrowser* self)
    {
        if (!self->FirstLoadDone && !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
            self->ShowUnavailable();
        return TRUE;
    }

    static gboolean TlsErrors(WebKitWebView*, gchar*, GTlsCertificate*, GTlsCertificateFlags, TWebBrowser* self)
    {
        self->ShowUnavailable();
        return TRUE;
    }

    static void WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, TWebBrowser* self)
    {
        self->ShowUnavailable();
    }

    // The page gets the keyboard only when the user clicks into it.
    static gboolean ButtonPress(GtkWidget* view, GdkEventButton*, TWebBrowser*)
    {
        gtk_widget_set_can_focus(view, TRUE);
        gtk_widget_grab_focus(view);
        return FALSE;
    }

    // No menu with reload, back or inspect in the strip.
    static gboolean ContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, TWebBrowser*)
    {
        return TRUE;
    }

    static void Connect(WebKitWebView* view, TWebBrowser* self)
    {
        const struct {
            const char* name;
            GCallback handler;
        } table[] = {
            {"decide-policy", G_CALLBACK(DecidePolicy)},
            {"load-changed", G_CALLBACK(LoadChanged)},
            {"load-failed", G_CALLBACK(LoadFailed)},
            {"load-failed-with-tls-errors", G_CALLBACK(TlsErrors)},
            {"web-process-terminated", G_CALLBACK(WebProcessTerminated)},
            {"button-press-event", G_CALLBACK(ButtonPress)},
            {"context-menu", G_CALLBACK(ContextMenu)},
        };
        for (const auto& signal : table)
            g_signal_connect(view, signal.name, signal.handler, self);
    }
};

TWebBrowser::TWebBrowser()
{
    Init();
}

TWebBrowser::TWebBrowser(BaseObjectType* object, const Glib::RefPtr<Gtk::Builder>&)
    : Gtk::EventBox(object)
{
    Init();
}

void TWebBrowser::Init()
{
    set_size_request(Width, Height);
    Unavailable.set_markup(std::string("<span size=\"small\" foreground=\"#808080\">") + StripUnavailableText + "</span>");
}

TWebBrowser::~TWebBrowser()
{
    StartIdle.disconnect();
    SwapIdle.disconnect();
    if (View) {
        g_object_remove_weak_pointer(G_OBJECT(View), reinterpret_cast<gpointer*>(&View));
        g_signal_handlers_disconnect_by_data(View, this);
    }
}

void TWebBrowser::Navigate(const std::string& url)
{
    if (!Address.empty())
        throw std::logic_error("The web strip loads one page per run");
    CheckStripAddress(url);
    Address = url;
    ScheduleStart();
}

void TWebBrowser::GiveBackFocus()
{
    if (!View)
        return;
    GtkWidget* view = GTK_WIDGET(View);
    if (gtk_widget_has_focus(view))
        if (GtkWidget* top = gtk_widget_get_toplevel(view); GTK_IS_WINDOW(top))
            gtk_window_set_focus(GTK_WINDOW(top), nullptr);
    gtk_widget_set_can_focus(view, FALSE);
}

bool TWebBrowser::on_draw(const Cairo::RefPtr<Cairo::Context>& cr)
{
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    return Gtk::EventBox::on_draw(cr);
}

void TWebBrowser::on_map()
{
    Gtk::EventBox::on_map();
    ScheduleStart();
}

// A key reaches the strip only from the page, which has had its go at it:
// it goes no further, so the window never sees keys typed into the page.
bool TWebBrowser::on_key_press_event(GdkEventKey*)
{
    return true;
}

bool TWebBrowser::on_key_release_event(GdkEventKey*)
{
    return true;
}

void TWebBrowser::ScheduleStart()
{
    if (Address.empty() || Started || StartIdle.connected() || !get_mapped())
        return;
    StartIdle = Glib::signal_idle().connect(
        [this] {
            Start();
            return false;
        },
        Glib::PRIORITY_LOW);
}

void TWebBrowser::Start()
{
    Started = true;
    View = NewView();
    if (!View) {
        ShowUnavailable();
        return;
    }
    // A window that is destroyed as a whole ends the view before the strip.
    g_object_add_weak_pointer(G_OBJECT(View), reinterpret_cast<gpointer*>(&View));
    GtkWidget* view = GTK_WIDGET(View);
    gtk_widget_set_can_focus(view, FALSE);
    TViewSignals::Connect(View, this);
    gtk_container_add(GTK_CONTAINER(gobj()), view);
    gtk_widget_show(view);
    webkit_web_view_load_uri(View, Address.c_str());
}

// The view goes away outside its own signal handlers, and with it the web
// processes and their memory.
void TWebBrowser::ShowUnavailable()
{
    if (SwapIdle.connected() || Unavailable.get_parent())
        return;
    SwapIdle = Glib::signal_idle().connect([this] {
        DropView();
        add(Unavailable);
        Unavailable.show();
        return false;
    });
}

void TWebBrowser::DropView()
{
    if (!View)
        return;
    g_object_remove_weak_pointer(G_OBJECT(View), reinterpret_cast<gpointer*>(&View));
    g_signal_handlers_disconnect_by_data(View, this);
    gtk_container_remove(GTK_CONTAINER(gobj()), GTK_WIDGET(View));
    View = nullptr;
}

}  // namespace marvolt

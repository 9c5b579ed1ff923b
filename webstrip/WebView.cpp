// The strip's web view, built into the module marvolt-webview.
#include "WebView.h"

#include <gmodule.h>
#include <webkit2/webkit2.h>

namespace {

// What a view knows of its strip besides the strip's data.
struct TViewState {
    TWebViewUnavailable Unavailable;
    bool FirstLoadDone = false;
};

constexpr char StateKey[] = "marvolt-web-view-state";

TViewState& State(gpointer view) {
    return *static_cast<TViewState*>(g_object_get_data(G_OBJECT(view), StateKey));
}

void ShowUnavailable(gpointer view, gpointer strip) {
    State(view).Unavailable(strip);
}

bool IsWebAddress(const char* uri) {
    const char* scheme = uri ? g_uri_peek_scheme(uri) : nullptr;
    return scheme && (g_str_equal(scheme, "http") || g_str_equal(scheme, "https"));
}

// Hands a link to the user's default browser; a failure stays quiet.
void OpenInBrowser(GtkWidget* view, const char* uri) {
    if (!IsWebAddress(uri)) return;
    GtkWidget* top = gtk_widget_get_toplevel(view);
    gtk_show_uri_on_window(GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr, uri, GDK_CURRENT_TIME,
                           nullptr);
}

// One small page, nothing kept on disk, no GPU, nothing beyond the page.
// This WebKit has no plugin support at all, so there is nothing to switch off.
WebKitWebView* NewView() {
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    if (!context) return nullptr;
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-developer-extras", FALSE, "allow-file-access-from-file-urls", FALSE,
        "allow-universal-access-from-file-urls", FALSE, "javascript-can-open-windows-automatically",
        FALSE, "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);
    GObject* view = G_OBJECT(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_unref(context);
    return WEBKIT_IS_WEB_VIEW(view) ? WEBKIT_WEB_VIEW(view) : nullptr;
}

// The first load of the main frame (with its redirects and the frames it
// brings) goes ahead; a clicked link opens in the user's browser, also one
// aimed at a new window; every other navigation is refused, as is any
// response the strip cannot show or an HTTP error for the page.
gboolean DecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                      WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        const bool errorPage =
            webkit_response_policy_decision_is_main_frame_main_resource(response) &&
            webkit_uri_response_get_status_code(
                webkit_response_policy_decision_get_response(response)) >= 400;
        if (!errorPage && webkit_response_policy_decision_is_mime_type_supported(response))
            return FALSE;
    } else {
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        if (webkit_navigation_action_get_navigation_type(action) ==
            WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
            if (webkit_navigation_action_is_user_gesture(action))
                OpenInBrowser(GTK_WIDGET(view), webkit_uri_request_get_uri(
                                                    webkit_navigation_action_get_request(action)));
        } else if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                   !State(view).FirstLoadDone) {
            return FALSE;
        }
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void LoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_FINISHED) State(view).FirstLoadDone = true;
}

gboolean LoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar*, GError* error, gpointer strip) {
    if (!State(view).FirstLoadDone &&
        !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
        ShowUnavailable(view, strip);
    return TRUE;
}

gboolean TlsErrors(WebKitWebView* view, gchar*, GTlsCertificate*, GTlsCertificateFlags,
                   gpointer strip) {
    ShowUnavailable(view, strip);
    return TRUE;
}

void WebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer strip) {
    ShowUnavailable(view, strip);
}

// The page gets the keyboard only when the user clicks into it.
gboolean ButtonPress(GtkWidget* view, GdkEventButton*, gpointer) {
    gtk_widget_set_can_focus(view, TRUE);
    gtk_widget_grab_focus(view);
    return FALSE;
}

// No menu with reload, back or inspect in the strip.
gboolean ContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                     gpointer) {
    return TRUE;
}

void Connect(WebKitWebView* view, gpointer strip) {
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
    for (const auto& signal : table) g_signal_connect(view, signal.name, signal.handler, strip);
}

}  // namespace

extern "C" G_MODULE_EXPORT GtkWidget* marvolt_web_view_create(GtkContainer* container,
                                                              const char* address,
                                                              TWebViewUnavailable unavailable,
                                                              gpointer strip) {
    WebKitWebView* view = NewView();
    if (!view) return nullptr;
    g_object_set_data_full(G_OBJECT(view), StateKey, new TViewState{unavailable},
                           [](gpointer state) { delete static_cast<TViewState*>(state); });
    GtkWidget* widget = GTK_WIDGET(view);
    gtk_widget_set_can_focus(widget, FALSE);
    Connect(view, strip);
    gtk_container_add(container, widget);
    gtk_widget_show(widget);
    webkit_web_view_load_uri(view, address);
    return widget;
}

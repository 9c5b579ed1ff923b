// What the page may do: show itself in the strip, nothing else.
#include "PagePolicy.h"

#include <libsoup/soup.h>

#include <string>
#include <string_view>

namespace marvolt::strip {

namespace {

// A page whose web process does not answer for this long is given up.  The
// engine notices an unresponsive web process only when it asks it something
// (an input event, a load), after about 3 seconds.
constexpr guint UnresponsiveTimeoutSeconds = 10;

// What the strip shows as a document of a frame.  Anything else (a PDF, an
// archive, audio or video) would be a download or start a media player.
bool IsShownType(const char* mime) {
    if (!mime) return false;
    const std::string_view type(mime);
    return type == "text/html" || type == "application/xhtml+xml" || type == "text/plain" ||
           (type.starts_with("image/") && type.size() > 6);
}

// Hands a link to the user's default browser; a failure stays quiet.
void OpenInBrowser(const char* uri) {
    if (!IsWebAddress(uri)) return;
    GError* error = nullptr;
    if (!gtk_show_uri_on_window(nullptr, uri, GDK_CURRENT_TIME, &error)) {
        g_message("Cannot open %s: %s", uri, error->message);
        g_error_free(error);
    }
}

// True when the response is to be saved rather than shown: its
// Content-Disposition names anything but "inline".  The engine turns such a
// response into a download whatever its type.
bool IsAttachment(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if (!headers) return false;
    const char* value = soup_message_headers_get_list(headers, "Content-Disposition");
    if (!value) return false;
    std::string_view type(value);
    type = type.substr(0, type.find(';'));
    while (!type.empty() && g_ascii_isspace(type.front())) type.remove_prefix(1);
    while (!type.empty() && g_ascii_isspace(type.back())) type.remove_suffix(1);
    return !type.empty() &&
           !(type.size() == 6 && g_ascii_strncasecmp(type.data(), "inline", 6) == 0);
}

// ---- What the page may do ----------------------------------------------

// The page's one load goes ahead, with its redirects and the frames it
// brings, until it has finished.  A link the user clicks (also one aimed at
// a new window) opens in the user's browser.  Every other navigation is
// refused, as is a response the strip does not show: a download, a type it
// does not show, an HTTP error for the page.  A response the page itself
// cannot do without makes the page unavailable.
gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer data) {
    TStrip& strip = *static_cast<TStrip*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        WebKitURIResponse* response =
            webkit_response_policy_decision_get_response(responseDecision);
        const bool page =
            webkit_response_policy_decision_is_main_frame_main_resource(responseDecision);
        const char* refused = nullptr;
        if (strip.FirstLoadDone)
            refused = "a response after the page had loaded";
        else if (IsAttachment(response))
            refused = "a download";
        else if (!IsShownType(webkit_uri_response_get_mime_type(response)))
            refused = "a type the strip does not show";
        else if (page && webkit_uri_response_get_status_code(response) >= 400)
            refused = "an HTTP error";
        if (!refused) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        webkit_policy_decision_ignore(decision);
        g_debug("Refused %s: %s", webkit_uri_response_get_uri(response), refused);
        if (page) Unavailable(strip, refused);
        return TRUE;
    }

    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (webkit_navigation_action_get_navigation_type(action) ==
            WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
        webkit_navigation_action_is_user_gesture(action)) {
        g_debug("Link to %s opens in the browser", uri);
        OpenInBrowser(uri);
    } else if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !strip.FirstLoadDone) {
        webkit_policy_decision_use(decision);
        return TRUE;
    } else {
        g_debug("Refused navigation to %s", uri);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// A second load of the page's frame while the first is still going is the
// page moving itself elsewhere (a script or a refresh); navigations the
// policy refuses never start.
void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    TStrip& strip = *static_cast<TStrip*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
        if (strip.LoadStarted) Unavailable(strip, "the page navigated itself");
        strip.LoadStarted = true;
    } else if (event == WEBKIT_LOAD_FINISHED) {
        strip.FirstLoadDone = true;
    }
}

// Returns TRUE: never the engine's own error page.
gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    TStrip& strip = *static_cast<TStrip*>(data);
    if (!strip.FirstLoadDone &&
        !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
        g_message("Cannot load %s: %s", uri, error->message);
        Unavailable(strip, "the load failed");
    }
    return TRUE;
}

gboolean TlsErrors(WebKitWebView*, gchar*, GTlsCertificate*, GTlsCertificateFlags, gpointer data) {
    TStrip& strip = *static_cast<TStrip*>(data);
    Unavailable(strip, "a TLS error");
    return TRUE;
}

void WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    TStrip& strip = *static_cast<TStrip*>(data);
    Unavailable(strip, reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                           ? "the page used too much memory"
                           : "the web process ended");
}

gboolean GiveUpUnresponsive(gpointer data) {
    TStrip& strip = *static_cast<TStrip*>(data);
    strip.UnresponsiveTimer = 0;
    Unavailable(strip, "the web process stopped responding");
    return G_SOURCE_REMOVE;
}

void ResponsiveChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
    TStrip& strip = *static_cast<TStrip*>(data);
    const bool responsive = webkit_web_view_get_is_web_process_responsive(view);
    if (!responsive && !strip.UnresponsiveTimer) {
        strip.UnresponsiveTimer =
            g_timeout_add_seconds(UnresponsiveTimeoutSeconds, GiveUpUnresponsive, &strip);
    } else if (responsive && strip.UnresponsiveTimer) {
        g_source_remove(strip.UnresponsiveTimer);
        strip.UnresponsiveTimer = 0;
    }
}

// Returns TRUE: handled, nothing shown.  Confirm and prompt answer as if
// dismissed; a page is never left because of its beforeunload.
gboolean ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
    g_debug("Script dialog %d not shown", webkit_script_dialog_get_dialog_type(dialog));
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            break;
    }
    return TRUE;
}

gboolean PermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    g_debug("Denied %s", G_OBJECT_TYPE_NAME(request));
    webkit_permission_request_deny(request);
    return TRUE;
}

gboolean QueryPermissionState(WebKitWebView*, WebKitPermissionStateQuery* query, gpointer) {
    webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_DENIED);
    return TRUE;
}

// No print dialog.
gboolean Print(WebKitWebView*, WebKitPrintOperation*, gpointer) {
    g_debug("Refused to print");
    return TRUE;
}

// No menu with reload, back, save or inspect.
gboolean ContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                     gpointer) {
    return TRUE;
}

// No new windows.
GtkWidget* Create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;
}

// No file, colour or password dialogs, no pop-up menus, notifications or
// tooltips: nothing of the page's outside the strip.
gboolean FileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer) {
    webkit_file_chooser_request_cancel(request);
    return TRUE;
}

gboolean ColorChooser(WebKitWebView*, WebKitColorChooserRequest* request, gpointer) {
    webkit_color_chooser_request_cancel(request);
    return TRUE;
}

gboolean Authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) {
    webkit_authentication_request_cancel(request);
    return TRUE;
}

gboolean OptionMenu(WebKitWebView*, WebKitOptionMenu* menu, GdkEvent*, GdkRectangle*, gpointer) {
    webkit_option_menu_close(menu);
    return TRUE;
}

gboolean Notification(WebKitWebView*, WebKitNotification*, gpointer) {
    return TRUE;
}

gboolean Fullscreen(WebKitWebView*, gpointer) {
    return TRUE;
}

// The view's own handler would still show the page's tooltip after one that
// returns FALSE.
gboolean NoTooltip(GtkWidget* view, gint, gint, gboolean, GtkTooltip*, gpointer) {
    g_signal_stop_emission_by_name(view, "query-tooltip");
    return FALSE;
}

// ---- Downloads ----------------------------------------------------------
//
// The policy above refuses every response that would be saved; a download
// the engine starts by other ways (a link with a download attribute, a
// blob) is cancelled before it has a file.

gboolean DecideDestination(WebKitDownload* download, gchar* name, gpointer) {
    g_debug("Download of %s asks for a file (%s): cancelled",
            webkit_uri_request_get_uri(webkit_download_get_request(download)), name);
    webkit_download_cancel(download);
    return TRUE;  // handled: the engine picks no file of its own
}

void DownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
    g_debug("Cancelled a download of %s",
            webkit_uri_request_get_uri(webkit_download_get_request(download)));
    g_signal_connect(download, "decide-destination", G_CALLBACK(DecideDestination), nullptr);
    webkit_download_cancel(download);
}

// ---- The keyboard -------------------------------------------------------
//
// The page gets the keyboard only when the user clicks into it: the view
// can take the focus only then, and its grab makes the plug ask the
// calculator for the focus.  When the calculator takes the focus back, the
// view cannot take it again until the next click, so neither the page
// (autofocus, focus()) nor the calculator handing the focus to the socket
// gives the page the keyboard.

gboolean PressInView(GtkWidget* view, GdkEventButton*, gpointer) {
    gtk_widget_set_can_focus(view, TRUE);
    gtk_widget_grab_focus(view);
    return FALSE;
}

void PlugFocusChanged(GtkWindow* plug, GParamSpec*, gpointer data) {
    TStrip& strip = *static_cast<TStrip*>(data);
    if (gtk_window_has_toplevel_focus(plug) || !strip.View) return;
    gtk_window_set_focus(plug, nullptr);
    gtk_widget_set_can_focus(GTK_WIDGET(strip.View), FALSE);
}
}  // namespace

void ConnectPagePolicy(WebKitWebView* view, TStrip& strip) {
    const struct {
        const char* name;
        GCallback handler;
    } table[] = {
        {"decide-policy", G_CALLBACK(DecidePolicy)},
        {"load-changed", G_CALLBACK(LoadChanged)},
        {"load-failed", G_CALLBACK(LoadFailed)},
        {"load-failed-with-tls-errors", G_CALLBACK(TlsErrors)},
        {"web-process-terminated", G_CALLBACK(WebProcessTerminated)},
        {"notify::is-web-process-responsive", G_CALLBACK(ResponsiveChanged)},
        {"script-dialog", G_CALLBACK(ScriptDialog)},
        {"permission-request", G_CALLBACK(PermissionRequest)},
        {"query-permission-state", G_CALLBACK(QueryPermissionState)},
        {"print", G_CALLBACK(Print)},
        {"context-menu", G_CALLBACK(ContextMenu)},
        {"create", G_CALLBACK(Create)},
        {"run-file-chooser", G_CALLBACK(FileChooser)},
        {"run-color-chooser", G_CALLBACK(ColorChooser)},
        {"authenticate", G_CALLBACK(Authenticate)},
        {"show-option-menu", G_CALLBACK(OptionMenu)},
        {"show-notification", G_CALLBACK(Notification)},
        {"enter-fullscreen", G_CALLBACK(Fullscreen)},
        {"query-tooltip", G_CALLBACK(NoTooltip)},
        {"button-press-event", G_CALLBACK(PressInView)},
    };
    for (const auto& signal : table) g_signal_connect(view, signal.name, signal.handler, &strip);
}

void RefuseDownloads(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(DownloadStarted), nullptr);
}

void KeepKeyboardUntilClicked(GtkWidget* plug, TStrip& strip) {
    g_signal_connect(plug, "notify::has-toplevel-focus", G_CALLBACK(PlugFocusChanged), &strip);
}

}  // namespace marvolt::strip

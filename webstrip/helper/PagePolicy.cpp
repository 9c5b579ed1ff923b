// What the page may do: show itself in the strip, nothing else.
#include "PagePolicy.h"

#include "Navigation.h"
#include "Selections.h"
#include "UserInput.h"

namespace marvolt::strip {

namespace {

// A page whose web process does not answer for this long is given up.  The
// engine notices an unresponsive web process only when it asks it something
// (an input event, a load), after about 3 seconds.
constexpr guint UnresponsiveTimeoutSeconds = 10;

// ---- What the page may do ----------------------------------------------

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
    strip.UnresponsiveTimer.Ended();
    Unavailable(strip, "the web process stopped responding");
    return G_SOURCE_REMOVE;
}

void ResponsiveChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
    TStrip& strip = *static_cast<TStrip*>(data);
    const bool responsive = webkit_web_view_get_is_web_process_responsive(view);
    if (!responsive && !strip.UnresponsiveTimer.Active()) {
        strip.UnresponsiveTimer =
            g_timeout_add_seconds(UnresponsiveTimeoutSeconds, GiveUpUnresponsive, &strip);
    } else if (responsive) {
        strip.UnresponsiveTimer.Remove();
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
// The response policy (Navigation.cpp) refuses every response that would be
// saved; a download the engine starts by other ways (a link with a download
// attribute, a blob) is cancelled before it has a file.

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

}  // namespace

void ConnectPagePolicy(WebKitWebView* view, TStrip& strip) {
    const struct {
        const char* name;
        GCallback handler;
    } table[] = {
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
    };
    for (const auto& signal : table) g_signal_connect(view, signal.name, signal.handler, &strip);
    ConnectNavigationPolicy(view, strip);
    ConnectUserInput(view, strip);
    KeepDragsInside(view);
}

void RefuseDownloads(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(DownloadStarted), nullptr);
}

}  // namespace marvolt::strip

// Where the page may go.
//
// The page's one load goes ahead, with its redirects (never from https to
// http) and the frames its markup declares, each of those once, until the
// load has finished.  A link the user clicks (also one aimed at a new
// window) opens in the user's browser, one per click or key.  Everything
// else is refused before a request leaves: a script's navigation of the
// page or of its frames, a form, back, forward and reload, and a response
// the strip does not show (a download, a type it does not show, an HTTP
// error for the page).  A response the page itself cannot do without makes
// the page unavailable.
//
// The engine does not say which frame a navigation is for, nor whether a
// script or the markup asked for it: a frame's first load and a script
// moving it elsewhere look the same.  So a frame's load waits until the
// page's markup has arrived, and goes ahead only to an address the markup
// declares for a frame that has not loaded yet.
#include "Navigation.h"

#include <fcntl.h>
#include <libsoup/soup.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "../StripLinks.h"
#include "FrameMarkup.h"
#include "UserInput.h"

namespace marvolt::strip {

namespace {

// The frames' loads that may wait for the markup at one time; a page that
// asks for more is refused the rest.
constexpr std::size_t MaxWaitingFrameLoads = 64;

TStrip& Of(gpointer data) {
    return *static_cast<TStrip*>(data);
}

// What the strip shows as a document of a frame.  Anything else (a PDF, an
// archive, audio or video) would be a download or start a media player.
bool IsShownType(const char* mime) {
    if (!mime) return false;
    const std::string_view type(mime);
    return type == "text/html" || type == "application/xhtml+xml" || type == "text/plain" ||
           (type.starts_with("image/") && type.size() > 6);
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

void Decide(WebKitPolicyDecision* decision, bool allowed) {
    if (allowed)
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
}

WebKitNavigationAction* ActionOf(WebKitPolicyDecision* decision) {
    return webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

const char* AddressOf(WebKitNavigationAction* action) {
    return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

// A link the user clicked, as the engine sees it: some gesture is under way.
bool IsClickedLink(WebKitNavigationAction* action) {
    return webkit_navigation_action_get_navigation_type(action) ==
               WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
           webkit_navigation_action_is_user_gesture(action);
}

// Hands the link to the calculator, which opens it in the user's browser:
// the first link of the user's click or key only.  A link too long to hand
// over, or one the calculator is not there to take, stays quiet.
void OpenClickedLink(TStrip& strip, const char* uri) {
    if (!IsWebAddress(uri)) return;
    if (!TakeUserGesture(strip)) {
        g_debug("Link to %s refused: its click or key has opened one", uri);
        return;
    }
    const std::size_t length = std::strlen(uri) + 1;  // with its NUL
    if (length > TStripLinks::MaxAddressBytes + 1 ||
        write(TStripLinks::HelperDescriptor, uri, length) != static_cast<ssize_t>(length)) {
        g_message("Cannot hand %s to the calculator", uri);
        return;
    }
    g_debug("Link to %s opens in the browser", uri);
}

// ---- Frames -------------------------------------------------------------

// Once the markup is known: whether a frame may load the address, which it
// then has.
bool FrameMayLoad(TFrames& frames, const char* uri) {
    const auto found = std::find(frames.Unloaded.begin(), frames.Unloaded.end(), Comparable(uri));
    if (found == frames.Unloaded.end()) return false;
    frames.Unloaded.erase(found);
    return true;
}

void DecideFrameLoad(TStrip& strip, WebKitPolicyDecision* decision) {
    TFrames& frames = strip.Frames;
    const char* uri = AddressOf(ActionOf(decision));
    if (!frames.MarkupRead && frames.Waiting.size() < MaxWaitingFrameLoads) {
        frames.Waiting.push_back(AddRef(decision));
        return;
    }
    const bool allowed = frames.MarkupRead && FrameMayLoad(frames, uri);
    g_debug("Frame load of %s %s", uri, allowed ? "goes ahead" : "refused");
    Decide(decision, allowed);
}

void MarkupRead(GObject* resource, GAsyncResult* result, gpointer data) {
    TStrip& strip = Of(data);
    gsize length = 0;
    g_autofree guchar* markup = webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(resource),
                                                                    result, &length, nullptr);
    if (markup)
        strip.Frames.Unloaded =
            FrameAddresses(std::string_view(reinterpret_cast<const char*>(markup), length),
                           webkit_web_resource_get_uri(WEBKIT_WEB_RESOURCE(resource)));
    strip.Frames.MarkupRead = true;
    for (const auto& decision : std::exchange(strip.Frames.Waiting, {}))
        DecideFrameLoad(strip, decision.get());
}

void PageArrived(WebKitWebResource* page, gpointer data) {
    webkit_web_resource_get_data(page, nullptr, MarkupRead, data);
}

// The page's own resource comes first; its markup is read once it has all
// arrived.
void ResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*,
                         gpointer data) {
    if (resource != webkit_web_view_get_main_resource(view)) return;
    g_signal_connect(resource, "finished", G_CALLBACK(PageArrived), data);
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(ResourceLoadStarted),
                                         data);
}

// ---- Redirects ------------------------------------------------------------

bool IsSecure(const char* uri) {
    const char* scheme = g_uri_peek_scheme(uri);
    return scheme && g_str_equal(scheme, "https");
}

// A load on https stays on it: a redirect to plain http would let anyone on
// the way show their own page in the strip.  Until the page's markup has
// arrived, every redirect is the page's own (the frames' loads wait for the
// markup).  A frame's redirect to http on a page on https ends the page
// too: the engine would block the frame as mixed content anyway.
void DecideRedirect(TStrip& strip, WebKitPolicyDecision* decision, const char* uri) {
    if (strip.Secure && !IsSecure(uri)) {
        webkit_policy_decision_ignore(decision);
        Unavailable(strip, "a redirect from https to http");
        return;
    }
    if (!strip.Frames.MarkupRead) strip.Secure = IsSecure(uri);
    webkit_policy_decision_use(decision);
}

// ---- One function per kind of decision --------------------------------

gboolean DecideNavigation(TStrip& strip, WebKitPolicyDecision* decision) {
    WebKitNavigationAction* action = ActionOf(decision);
    const char* uri = AddressOf(action);
    const bool loading = !strip.FirstLoadDone;
    if (IsClickedLink(action)) {
        OpenClickedLink(strip, uri);
        webkit_policy_decision_ignore(decision);
    } else if (!strip.PageRequested) {
        strip.PageRequested = true;  // the view's one load, of the strip's address
        strip.Secure = IsSecure(uri);
        webkit_policy_decision_use(decision);
    } else if (loading && webkit_navigation_action_is_redirect(action)) {
        DecideRedirect(strip, decision, uri);  // a load let through goes on elsewhere
    } else if (loading && webkit_navigation_action_get_navigation_type(action) ==
                              WEBKIT_NAVIGATION_TYPE_OTHER) {
        DecideFrameLoad(strip, decision);  // a frame's load, or a script's navigation
    } else {
        g_debug("Refused navigation to %s", uri);
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

gboolean DecideNewWindow(TStrip& strip, WebKitPolicyDecision* decision) {
    WebKitNavigationAction* action = ActionOf(decision);
    if (IsClickedLink(action))
        OpenClickedLink(strip, AddressOf(action));
    else
        g_debug("Refused a new window for %s", AddressOf(action));
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

gboolean DecideResponse(TStrip& strip, WebKitPolicyDecision* decision) {
    auto* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(responseDecision);
    const bool page = webkit_response_policy_decision_is_main_frame_main_resource(responseDecision);
    const char* refused = nullptr;
    if (strip.FirstLoadDone)
        refused = "a response after the page had loaded";
    else if (IsAttachment(response))
        refused = "a download";
    else if (!IsShownType(webkit_uri_response_get_mime_type(response)))
        refused = "a type the strip does not show";
    else if (page && webkit_uri_response_get_status_code(response) >= 400)
        refused = "an HTTP error";
    Decide(decision, !refused);
    if (refused) {
        g_debug("Refused %s: %s", webkit_uri_response_get_uri(response), refused);
        if (page) Unavailable(strip, refused);
    }
    return TRUE;
}

gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer data) {
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
            return DecideNavigation(Of(data), decision);
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            return DecideNewWindow(Of(data), decision);
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
            return DecideResponse(Of(data), decision);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

}  // namespace

void KeepLinksFromTheEngine() {
    fcntl(TStripLinks::HelperDescriptor, F_SETFD, FD_CLOEXEC);
    fcntl(TStripLinks::HelperDescriptor, F_SETFL,
          fcntl(TStripLinks::HelperDescriptor, F_GETFL) | O_NONBLOCK);
}

void ConnectNavigationPolicy(WebKitWebView* view, TStrip& strip) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(DecidePolicy), &strip);
    g_signal_connect(view, "resource-load-started", G_CALLBACK(ResourceLoadStarted), &strip);
}

}  // namespace marvolt::strip

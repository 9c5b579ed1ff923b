// The web strip: one page of the publisher's site, loaded once per run.
//
// The page comes from a server the user does not control, so the web
// engine never runs in the calculator: the strip's helper program,
// marvolt-strip, shows the page in a plug that it embeds into the strip's
// socket (XEmbed), and it lets the page do nothing but show itself.  The
// helper starts once the strip is on screen and the main loop is idle, so
// the calculator is up and working first; it ends with the calculator.
//
// The strip is plain white until the page arrives.  Whatever keeps the page
// from the strip (no network, no server, an HTTP error, a helper that cannot
// be found, does not start, never embeds, ends or dies) gives a small grey
// message in the strip, never an error, and never a second request.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "Owned.h"
#include "StripAddress.h"
#include "StripLinks.h"
#include "StripRuntime.h"

namespace marvolt {

// What the strip says when it shows no page, before it is translated.
extern const char StripUnavailableText[];

// The strip in the main window: an event box of the window's layout
// description, which shows the page's socket or the message.  The strip
// holds the box, whichever of the window and the strip goes first, and its
// handlers on the box go with it.
class TWebBrowser {
public:
    static constexpr int Width = 393;
    static constexpr int Height = 38;

    explicit TWebBrowser(GtkEventBox* box);
    ~TWebBrowser();
    TWebBrowser(const TWebBrowser&) = delete;
    TWebBrowser& operator=(const TWebBrowser&) = delete;

    // Takes the page address and loads it once the strip is shown.  Throws
    // EStripAddressError for an address the strip cannot load (the strip
    // then shows its message); std::logic_error when called a second time.
    void Navigate(const std::string& url);

    // Takes the keyboard from the page: the window's own keys work again
    // until the user clicks into the page.
    void GiveBackFocus();

    // The event box, which holds the socket or the message.
    GtkWidget* Box() const { return GTK_WIDGET(StripBox.get()); }

    // The helper's process, 0 while none runs.
    GPid HelperProcess() const { return Helper; }

private:
    // The signals' and sources' handlers: each forwards to the strip's member.
    static gboolean DrawWhite(GtkWidget* box, cairo_t* cr, gpointer strip);
    static void Mapped(GtkWidget* box, gpointer strip);
    static gboolean KeepKey(GtkWidget* box, GdkEventKey* event, gpointer strip);
    static gboolean SocketFocus(GtkWidget* socket, GtkDirectionType direction, gpointer strip);
    static void PlugAdded(GtkWidget* socket, gpointer strip);
    static gboolean PlugRemoved(GtkWidget* socket, gpointer strip);
    static gboolean StartWhenIdle(gpointer strip);
    static gboolean EmbedTimedOut(gpointer strip);
    static gboolean SwapWhenIdle(gpointer strip);
    static void HelperEnded(GPid process, gint status, gpointer strip);

    void ScheduleStart();
    void Start();
    void ShowUnavailable();
    void SwapToMessage();
    void EndHelper();

    const TRef<GtkEventBox> StripBox;
    TWidget<GtkWidget> Socket;       // in the box while the page may come
    TWidget<GtkWidget> Unavailable;  // in the box once it cannot
    TStripLinks Links;               // the helper's links for the user's browser
    TStripRuntime Runtime;           // the helper's runtime folder while it runs
    std::string Address;
    bool Started = false;
    GPid Helper = 0;
    TSource HelperWatch;
    TSource StartIdle;
    TSource EmbedTimeout;
    TSource SwapIdle;
};

}  // namespace marvolt

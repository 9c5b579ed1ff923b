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

#include <glib.h>
#include <gtkmm/builder.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>

#include "StripAddress.h"

// The socket's header brings Xlib's macros along; it stays in the strip's own unit.
namespace Gtk {
class Socket;
}

namespace marvolt {

// What the strip says when it shows no page, before it is translated.
extern const char StripUnavailableText[];

class TWebBrowser : public Gtk::EventBox {
public:
    static constexpr int Width = 393;
    static constexpr int Height = 38;

    TWebBrowser();
    // The strip in a window's layout description: an event box.
    TWebBrowser(BaseObjectType* object, const Glib::RefPtr<Gtk::Builder>& builder);
    ~TWebBrowser() override;

    // Takes the page address and loads it once the strip is shown.  Throws
    // EStripAddressError for an address the strip cannot load (the strip
    // then shows its message); std::logic_error when called a second time.
    void Navigate(const std::string& url);

    // Takes the keyboard from the page: the window's own keys work again
    // until the user clicks into the page.
    void GiveBackFocus();

    // The helper's process, 0 while none runs.
    GPid HelperProcess() const { return Helper; }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    void on_map() override;
    bool on_key_press_event(GdkEventKey* event) override;
    bool on_key_release_event(GdkEventKey* event) override;

private:
    void Init();
    void ScheduleStart();
    void Start();
    static void HelperEnded(GPid process, gint status, gpointer strip);
    void ShowUnavailable();
    void EndHelper();

    std::string Address;
    bool Started = false;
    std::unique_ptr<Gtk::Socket> Socket;
    Gtk::Label Unavailable;
    GPid Helper = 0;
    guint HelperWatch = 0;
    sigc::connection StartIdle;
    sigc::connection EmbedTimeout;
    sigc::connection SwapIdle;
};

}  // namespace marvolt

// The web strip: one page of the publisher's site, loaded once per run.
//
// The strip is plain white until the page arrives.  The web engine (a
// module of its own) is loaded and started only when the strip is on screen
// and the main loop is idle, so the calculator is up and working first.  A
// page that cannot be shown (no network, no server, an HTTP error, a crashed
// web process, an engine that does not start or cannot be loaded) gives a
// small grey message in the strip, never an error.
#pragma once

#include <string>

#include <gtkmm/builder.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include "StripAddress.h"

namespace marvolt {

inline constexpr char StripUnavailableText[] = "Page unavailable";

class TWebBrowser : public Gtk::EventBox {
public:
    static constexpr int Width = 393;
    static constexpr int Height = 38;

    TWebBrowser();
    // The strip in a window's layout description: an event box.
    TWebBrowser(BaseObjectType* object, const Glib::RefPtr<Gtk::Builder>& builder);
    ~TWebBrowser() override;

    // Takes the page address and loads it once the strip is shown.  Throws
    // EStripAddressError for an address that is not an http(s) URL with a
    // host; std::logic_error when called a second time.
    void Navigate(const std::string& url);

    // Takes the keyboard from the page: the window's own keys work again
    // until the user clicks into the page.
    void GiveBackFocus();

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    void on_map() override;
    bool on_key_press_event(GdkEventKey* event) override;
    bool on_key_release_event(GdkEventKey* event) override;

private:
    void Init();
    void ScheduleStart();
    void Start();
    void ShowUnavailable();
    static void OnUnavailable(gpointer strip);
    void DropView();

    std::string Address;
    bool Started = false;
    GtkWidget* View = nullptr;  // the web view, owned by the strip as its child
    Gtk::Label Unavailable;
    sigc::connection StartIdle;
    sigc::connection SwapIdle;
};

}  // namespace marvolt

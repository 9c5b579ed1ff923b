// The test host: a plain 416 x 499 window with the strip at 10, 452, that
// asks the strip for its page while it is being built, as the calculator
// window does, and records the keys that reach its own key handler.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtkmm/fixed.h>
#include <gtkmm/window.h>
#include <webkit2/webkit2.h>

#include "ScratchHome.h"
#include "WebBrowser.h"
#include "XInput.h"

struct TRgb {
    int Red, Green, Blue;
    bool operator==(const TRgb&) const = default;
};

class TStripHost : public Gtk::Window {
public:
    explicit TStripHost(const std::string& address);

    void ShowAndWait();

    marvolt::TWebBrowser Strip;
    std::string NavigateError;
    std::vector<std::string> Keys;  // key names, in order

protected:
    bool on_key_press_event(GdkEventKey* event) override;

private:
    Gtk::Fixed Layout;
};

// Runs the main loop until done() holds or the limit passes; returns done().
bool RunUntil(const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::seconds(15));

// Runs the main loop for a while.
void RunFor(std::chrono::milliseconds span);

// The strip's web view, or nullptr while it has none.
WebKitWebView* StripView(marvolt::TWebBrowser& strip);

// True when the strip shows its own quiet message.
bool ShowsUnavailable(marvolt::TWebBrowser& strip);

// The strip's top-left corner on the screen.
std::pair<int, int> StripOrigin(marvolt::TWebBrowser& strip);

// The screen's pixels in the strip's rectangle, row by row.
std::vector<TRgb> StripPixels(marvolt::TWebBrowser& strip);

// True when every pixel of the strip's rectangle has the colour.
bool StripIs(marvolt::TWebBrowser& strip, TRgb colour);

// The string value of a script run in the page.
std::string Evaluate(WebKitWebView* view, const std::string& script);

// The test program's scratch home folder and its input on the test display.
const marvolt::test::TScratchHome& Home();
marvolt::test::TXInput& Input();

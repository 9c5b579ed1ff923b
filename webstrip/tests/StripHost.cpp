/*
 * Puts the strip into a real window and lets tests wait for it, look at it and run scripts in its
 * page. Everything happens on the test's own thread: RunUntil turns the default main loop, and the
 * toolkit's and engine's callbacks run only during such turns. Pixels are read from the screen's
 * root window, so the strip must be shown first, with ShowAndWait, and nothing may cover it.
 */
#include "StripHost.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>

#include <gdk/gdk.h>
#include <glibmm/main.h>
#include <gtkmm/label.h>

TStripHost::TStripHost(const std::string& address) {
    set_decorated(false);
    set_size_request(416, 499);
    set_resizable(false);
    move(0, 0);
    Layout.put(Strip, 10, 452);
    add(Layout);
    show_all_children();
    try {
        Strip.Navigate(address);
    } catch (const std::exception& error) {
        // Kept as text instead of thrown on, so the window still exists and a test can check both
        // the message and what the strip shows.
        NavigateError = error.what();
    }
}

void TStripHost::ShowAndWait() {
    show();
    // show only asks for the window; it is mapped while the main loop runs. The wait can also end
    // at its time limit, with the strip still unmapped.
    RunUntil([this] { return get_mapped() && Strip.get_mapped(); });
}

// The window's own keys come after the focused widget had them, as in the
// calculator window.
bool TStripHost::on_key_press_event(GdkEventKey* event) {
    // True means that the focused widget or the window itself used the key, so Keys holds just the
    // keys that nothing took.
    if (Gtk::Window::on_key_press_event(event)) return true;
    Keys.emplace_back(gdk_keyval_name(event->keyval));
    return true;
}

bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The iteration below blocks until something happens. This timer wakes it every 10 ms, so the
    // condition and the deadline are looked at even when nothing else is going on.
    auto wake = Glib::signal_timeout().connect([] { return true; }, 10);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    wake.disconnect();
    // Asked once more, so a condition met in the last turn before the deadline still counts. The
    // function is called many times and must bear that.
    return done();
}

void RunFor(std::chrono::milliseconds span) {
    // The condition is never met, so the loop turns for the whole span.
    RunUntil([] { return false; }, span);
}

WebKitWebView* StripView(marvolt::TWebBrowser& strip) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(strip.gobj()));
    // Null when the strip holds no page, for instance while it shows the label that
    // ShowsUnavailable looks for.
    return child && WEBKIT_IS_WEB_VIEW(child) ? WEBKIT_WEB_VIEW(child) : nullptr;
}

bool ShowsUnavailable(marvolt::TWebBrowser& strip) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(strip.gobj()));
    return child && GTK_IS_LABEL(child) && gtk_widget_get_mapped(child) &&
           std::string(gtk_label_get_text(GTK_LABEL(child))) == marvolt::StripUnavailableText;
}

std::pair<int, int> StripOrigin(marvolt::TWebBrowser& strip) {
    int x = 0, y = 0;
    strip.get_window()->get_origin(x, y);
    // A widget without a window of its own reports its parent's, so its place inside that must be
    // added: with the parent at (0, 0) and the strip at (10, 452) the result is (10, 452). With
    // its own window the origin is already right.
    if (!strip.get_has_window()) {
        x += strip.get_allocation().get_x();
        y += strip.get_allocation().get_y();
    }
    return {x, y};
}

std::vector<TRgb> StripPixels(marvolt::TWebBrowser& strip) {
    const auto [x, y] = StripOrigin(strip);
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, marvolt::TWebBrowser::Width,
                                   marvolt::TWebBrowser::Height);
    std::vector<TRgb> pixels;
    // A failed shot gives an empty list, which StripIs counts as no match.
    if (!shot) return pixels;
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* data = gdk_pixbuf_get_pixels(shot);
    for (int row = 0; row < gdk_pixbuf_get_height(shot); ++row)
        for (int column = 0; column < gdk_pixbuf_get_width(shot); ++column) {
            // Rows may be padded, so a row starts at a multiple of the stride, not of the width:
            // with stride 100 and 3 channels, row 2, column 5 starts at byte 215. A fourth
            // channel, alpha, is skipped.
            const guchar* pixel = data + row * stride + column * channels;
            pixels.push_back({pixel[0], pixel[1], pixel[2]});
        }
    g_object_unref(shot);
    return pixels;
}

bool StripIs(marvolt::TWebBrowser& strip, TRgb colour) {
    const auto pixels = StripPixels(strip);
    // The size is checked first because all_of is true for an empty list, and a failed shot would
    // pass for any colour.
    return pixels.size() ==
               std::size_t(marvolt::TWebBrowser::Width) * marvolt::TWebBrowser::Height &&
           std::all_of(pixels.begin(), pixels.end(),
                       [&](const TRgb& pixel) { return pixel == colour; });
}

std::string Evaluate(WebKitWebView* view, const std::string& script) {
    using TAnswer = std::shared_ptr<std::optional<std::string>>;
    // Shared with the callback, which has its own reference on the heap: if the wait below runs
    // out and this function returns, a late answer still writes to live memory. The optional tells
    // "no answer yet" from an empty answer.
    const auto value = std::make_shared<std::optional<std::string>>();
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Takes over the reference allocated for the call and frees it when the callback ends.
            const std::unique_ptr<TAnswer> value(static_cast<TAnswer*>(data));
            JSCValue* answer = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source),
                                                                          result, nullptr);
            // The answer is null when the script fails; the value is then set to the empty string,
            // which ends the wait at once instead of at its limit.
            char* text = answer ? jsc_value_to_string(answer) : nullptr;
            **value = text ? text : "";
            g_free(text);
            if (answer) g_object_unref(answer);
        },
        new TAnswer(value));
    RunUntil([&] { return value->has_value(); });
    // A timeout also gives the empty string, so a caller cannot tell it from a failed script or an
    // empty result.
    return value->value_or("");
}

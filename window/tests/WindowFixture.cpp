/*
 * Drives the real window for the tests: synthetic input goes out through Input(), and the
 * toolkit's main loop runs on the test's own thread until the effect shows. Nothing is dispatched
 * between those runs, so each wait goes through PumpUntil, which calls Settle. Clicks end by
 * watching the release counter that the event handler feeds, so OpenForm must have installed that
 * handler first.
 */
#include "WindowFixture.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "Wait.h"

namespace marvolt::test {

namespace {

// Button releases that reached the toolkit.  The window manager holds each
// press until it has seen it, so a test waits for the release before it
// moves the pointer on.
unsigned Releases = 0;

// Takes the place of GTK's own event handler, so every event must be passed on or no widget would
// get it.
void CountReleases(GdkEvent* event, gpointer) {
    if (event->type == GDK_BUTTON_RELEASE) ++Releases;
    gtk_main_do_event(event);
}

}  // namespace

GtkMessageDialog* ShownErrorBox() {
    GList* windows = gtk_window_list_toplevels();
    GtkMessageDialog* shown = nullptr;
    for (GList* window = windows; window; window = window->next)
        if (GTK_IS_MESSAGE_DIALOG(window->data) && gtk_widget_get_mapped(GTK_WIDGET(window->data)))
            shown = GTK_MESSAGE_DIALOG(window->data);
    g_list_free(windows);
    return shown;
}

void WindowTest::SetUp() {
    OpenForm();
    // The null check comes first because Xid() needs a realised window.
    ASSERT_TRUE(PumpUntil([this] {
        return GdkWindowOf(FormWindow()) && Input().WmState(Xid()) == 1 && FormIsActive();
    })) << "the window was not shown and focused";
}

void WindowTest::OpenForm() {
    gdk_event_handler_set(CountReleases, nullptr, nullptr);
    Form = TMarvoltForm::Create();
    gtk_widget_show(GTK_WIDGET(FormWindow()));
}

void WindowTest::TearDown() {
    Form.reset();
    Settle();
}

void WindowTest::Settle() {
    Input().Sync();
    gdk_display_sync(gdk_display_get_default());
    while (gtk_events_pending()) gtk_main_iteration_do(false);
}

bool WindowTest::PumpUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit) {
    return WaitUntil(condition, limit, [this] { Settle(); });
}

void WindowTest::ClickArea(const std::string& name, unsigned button) {
    const TComponent& area = Component(name);
    ClickAt(area.CentreX(), area.CentreY(), button);
}

void WindowTest::ClickAt(int x, int y, unsigned button) {
    // Uses the starting corner, so (150, 120) becomes (454, 254); once the window has moved, use
    // ClickOnScreen.
    ClickOnScreen(WindowLeft + x, WindowTop + y, button);
}

void WindowTest::ClickOnScreen(int x, int y, unsigned button) {
    Input().MoveTo(x, y);
    Input().Press(button);
    ReleaseOnScreen(x, y, button);
}

void WindowTest::ReleaseOnScreen(int x, int y, unsigned button) {
    // The counter is never reset between tests, so only a rise above this value counts.
    const unsigned before = Releases;
    Input().MoveTo(x, y);
    Input().Release(button);
    ASSERT_TRUE(PumpUntil([before] { return Releases > before; }))
        << "no release at " << x << "," << y;
}

void WindowTest::DragOnScreen(int x, int y, int dx, int dy, int motions) {
    Input().MoveTo(x, y);
    Input().Press(1);
    for (int step = 1; step <= motions; ++step) {
        // Multiplying before dividing keeps short drags moving: with dx 5 and 10 motions, step 2
        // gives 1, where 5 / 10 would give 0. The last step lands exactly on the target.
        Input().MoveTo(x + dx * step / motions, y + dy * step / motions);
        Settle();
        // The hand's pace between two motions.
        if (step < motions) std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    Input().Release(1);
    EXPECT_TRUE(PumpUntil([] { return Input().PointerFree(); })) << "the move did not end";
}

void WindowTest::ExpectMain(const std::string& text) {
    // The result is dropped because the check below reports the text on a timeout.
    PumpUntil([&] { return Form->MainText() == text; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Settle();
    EXPECT_EQ(Form->MainText(), text);
}

bool WindowTest::HasAbove(::Window window) {
    const auto state = Input().WindowState(window);
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
}

}  // namespace marvolt::test

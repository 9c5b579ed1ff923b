// The window tests run the real main window in this process on a private
// X server with a window manager, work it with XTest input at screen
// coordinates and read what its widgets show.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "Layout.h"
#include "MainDlg.h"
#include "ScratchHome.h"

// Xlib after every other header: its macros (None, Status ...) clash with
// names there.
#include <gdk/gdkx.h>

#include "XInput.h"

namespace marvolt::test {

// A widget's window on the display; null while the widget is not realised.
inline GdkWindow* GdkWindowOf(auto* widget) {
    return gtk_widget_get_window(GTK_WIDGET(widget));
}

// The text a label shows.
inline std::string TextOf(GtkLabel* label) {
    return gtk_label_get_text(label);
}

// A string property of a toolkit object; empty where it has none.
inline std::string StringProperty(gpointer object, const char* name) {
    g_autofree gchar* value = nullptr;
    g_object_get(object, name, &value, nullptr);
    return value ? value : "";
}

// The error box on screen, or null.
GtkMessageDialog* ShownErrorBox();

// The window's corner on a 1024 x 768 screen.
constexpr int WindowLeft = 304, WindowTop = 134;

// The test display's input connection and the test program's scratch home
// folder; set up by the test program's main.
TXInput& Input();
const TScratchHome& Home();

// The theme the test program's user has chosen for other programs.
constexpr char UserTheme[] = "Desktop:dark";

// Names each case of a parameterised test after the Name its table gives it.
inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.Name); };

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window and asks for it to be shown; SetUp then waits
    // until it is on screen and holds the focus.
    void OpenForm();

    // The form's window, its X window, and whether it has the keyboard.
    GtkWindow* FormWindow() const { return Form->Window(); }
    ::Window Xid() const { return gdk_x11_window_get_xid(GdkWindowOf(FormWindow())); }
    bool FormIsActive() const { return gtk_window_is_active(FormWindow()); }

    // Runs the main loop until nothing more is waiting.
    void Settle();
    // Runs the main loop until the condition holds; false if it does not
    // within the limit.
    bool PumpUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = std::chrono::seconds(10));

    // A click at the centre of a click area, or at a window pixel, that
    // returns when the window has got the button's release.
    void ClickArea(const std::string& name, unsigned button = 1);
    void ClickAt(int x, int y, unsigned button = 1);
    // The same at a screen position, for any window.
    void ClickOnScreen(int x, int y, unsigned button = 1);
    // Moves the pointer and releases the button there, then waits as above.
    void ReleaseOnScreen(int x, int y, unsigned button = 1);

    // Presses at a screen position and drags by (dx, dy) in a number of
    // motions at a hand's pace, then releases at once; returns when no
    // move holds the pointer any more.
    void DragOnScreen(int x, int y, int dx, int dy, int motions = 10);

    // Waits for the main display to show the text, then lets every input
    // sent so far arrive and checks the text again.
    void ExpectMain(const std::string& text);

    bool HasAbove(::Window window);

    std::unique_ptr<TMarvoltForm> Form;
};

}  // namespace marvolt::test

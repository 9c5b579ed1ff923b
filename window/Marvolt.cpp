// Marvolt: a koruna-euro calculator in one skinned window.
//
// The program block: starts the toolkit, builds the main window and runs
// the message loop until the window closes.  One calculator runs per
// display: a second start brings the running one to the front and ends.
// Exit code 0 after a normal end, 1 when there is no display or the
// start-up fails.

#include <glibmm/miscutils.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <iostream>
#include <memory>
#include <string_view>

#include "AppTitle.h"
#include "ErrorBox.h"
#include "Fonts.h"
#include "MainDlg.h"
#include "NumberText.h"
#include "SingleInstance.h"
#include "Theme.h"

namespace {

constexpr std::string_view Usage =
    "usage: marvolt [--help | --version]\n"
    "\n"
    "A calculator in Slovak koruna and euro, in one window above the others.\n"
    "The second display shows the amount in the other currency at 30.126 SKK\n"
    "per EUR; the key drawn with EUR above SKK swaps the currencies.\n"
    "\n"
    "Click the drawn keys or type: digits, the decimal separator, + - * / %,\n"
    "= or Enter, Backspace, C to clear.  Ctrl+C copies the main display,\n"
    "Ctrl+V pastes into it.  Drag the picture to move the calculator.\n"
    "Started again, it brings the running calculator to the front.\n";

// Answers --help and --version, which need no display; true when it did.
bool AnswerOption(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            std::cout << Usage;
            return true;
        }
        if (option == "--version") {
            std::cout << "marvolt " << MARVOLT_VERSION << "\n";
            return true;
        }
    }
    return false;
}

// The last-resort box for an error that escapes the start-up.
int ApplicationError(const std::string& message) {
    marvolt::NewErrorBox(nullptr, "Application Error", message)->run();
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (AnswerOption(argc, argv)) return 0;
    // Keep-above, the window's shape and its placement need X11; on a
    // Wayland session the program runs through XWayland.
    gdk_set_allowed_backends("x11,*");
    const std::string title = marvolt::ApplicationTitle(argc > 0 ? argv[0] : "marvolt");
    // Before any text is laid out: the toolkit's font map takes the process's
    // font configuration when it starts.
    marvolt::fonts::UseOwnConfiguration();
    // The window draws nothing with OpenGL.  Without this the toolkit
    // probes the X server's GL visuals, which with Mesa's software driver
    // loads LLVM: over 100 ms and 50 MB, on the first start after the X
    // server starts or on every start where it resets.  A value the user
    // set stays, and programs started from here get their environment as
    // it was.
    const bool userGl = g_getenv("GDK_GL") != nullptr;
    if (!userGl) g_setenv("GDK_GL", "disable", TRUE);
    const bool initialised = gtk_init_check(&argc, &argv);
    if (!userGl) g_unsetenv("GDK_GL");
    if (!initialised) {
        std::cerr << title << ": cannot open a display; "
                  << "run it on a graphical desktop or set DISPLAY.\n";
        return 1;
    }
    marvolt::TSingleInstance instance(gdk_display_get_default());
    if (!instance.First()) return 0;
    Glib::set_application_name(title);
    gdk_set_program_class(title.c_str());
    Gtk::Main::init_gtkmm_internals();
    std::unique_ptr<TMarvoltForm> form;
    try {
        // The theme changes the environment for a moment: while the process
        // has a single thread, before the window's first text starts the
        // font map's.
        marvolt::UseOwnTheme();
        marvolt::InitDecimalMark();
        form = TMarvoltForm::Create();
    } catch (const std::exception& error) {
        return ApplicationError(error.what());
    } catch (const Glib::Exception& error) {
        return ApplicationError(error.what());
    }
    instance.OnLaterStart([&form] { form->PresentOnScreen(); });
    form->signal_hide().connect([] { gtk_main_quit(); });
    form->show();
    gtk_main();
    return 0;
}

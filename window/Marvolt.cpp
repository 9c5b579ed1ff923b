// Marvolt: a koruna-euro calculator in one skinned window.
//
// The program block: starts the toolkit, builds the main window and runs
// the message loop until the window closes.  Exit code 0 after a normal
// end, 1 when there is no display or the start-up fails.

#include <glibmm/miscutils.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <iostream>

#include "AppTitle.h"
#include "ErrorBox.h"
#include "MainDlg.h"
#include "NumberText.h"
#include "Theme.h"

namespace {

// The last-resort box for an error that escapes the start-up.
int ApplicationError(const std::string& message) {
    marvolt::NewErrorBox(nullptr, "Application Error", message)->run();
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Keep-above, the window's shape and its placement need X11; on a
    // Wayland session the program runs through XWayland.
    gdk_set_allowed_backends("x11,*");
    const std::string title = marvolt::ApplicationTitle(argc > 0 ? argv[0] : "marvolt");
    if (!gtk_init_check(&argc, &argv)) {
        std::cerr << title << ": cannot open a display; "
                  << "run it on a graphical desktop or set DISPLAY.\n";
        return 1;
    }
    Gtk::Main kit(argc, argv);
    Glib::set_application_name(title);
    gdk_set_program_class(title.c_str());
    try {
        marvolt::UseOwnTheme();
        marvolt::InitDecimalMark();
        const auto form = TMarvoltForm::Create();
        kit.run(*form);
    } catch (const std::exception& error) {
        return ApplicationError(error.what());
    } catch (const Glib::Exception& error) {
        return ApplicationError(error.what());
    }
    return 0;
}

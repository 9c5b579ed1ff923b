// Marvolt: a koruna-euro calculator in one skinned window.
//
// The program block: starts the toolkit, builds the main window and runs
// the message loop until the window closes.  One calculator runs per
// display: a second start brings the running one to the front and ends.
// Exit code 0 after a normal end, 1 when there is no X display, the
// start-up fails or an answer to --help or --version cannot be written, 2
// for an option it does not know.

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <clocale>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <memory>

#include "AppTitle.h"
#include "ErrorBox.h"
#include "Fonts.h"
#include "MainDlg.h"
#include "NumberText.h"
#include "SingleInstance.h"
#include "Theme.h"
#include "Translation.h"

namespace {

constexpr char Usage[] =
    N_("usage: marvolt [--help | --version | --display=DISPLAY]\n"
       "\n"
       "A calculator in Slovak koruna and euro, in one window above the others.\n"
       "The second display shows the amount in the other currency at 30.126 SKK\n"
       "per EUR; the key drawn with EUR above SKK swaps the currencies.\n"
       "\n"
       "Click the drawn keys or type: digits, the decimal separator, + - * / %,\n"
       "= or Enter, Backspace, C to clear.  Ctrl+C copies the main display,\n"
       "Ctrl+V pastes into it.  Drag the picture to move the calculator.\n"
       "Started again, it brings the running calculator to the front.\n");

// What the command line asks for.
enum class TRequest { Run, Help, Version, Refused };

// Reads the command line: --help and --version, which need no display, and
// the toolkit's own options (--display and the like), which it keeps for
// the toolkit's start.  Anything else is refused, as GLib programs do: a
// short message and the way to --help on standard error.
TRequest ReadOptions(int& argc, char**& argv, const std::string& program) {
    gboolean help = FALSE, version = FALSE;
    const GOptionEntry entries[] = {
        {"help", 'h', 0, G_OPTION_ARG_NONE, &help, nullptr, nullptr},
        {"version", 0, 0, G_OPTION_ARG_NONE, &version, nullptr, nullptr},
        {},
    };
    g_autoptr(GOptionContext) context = g_option_context_new(nullptr);
    g_option_context_set_help_enabled(context, FALSE);
    g_option_context_add_main_entries(context, entries, nullptr);
    g_option_context_add_group(context, gtk_get_option_group(FALSE));
    g_autoptr(GError) error = nullptr;
    const bool parsed = g_option_context_parse(context, &argc, &argv, &error);
    if (parsed && argc > 1 && !help && !version)
        g_set_error(&error, G_OPTION_ERROR, G_OPTION_ERROR_BAD_VALUE, _("Unexpected argument %s"),
                    argv[1]);
    if (error) {
        g_autofree gchar* hint =
            g_strdup_printf(_("Try \"%s --help\" for more information."), program.c_str());
        std::cerr << program << ": " << error->message << "\n" << hint << "\n";
        return TRequest::Refused;
    }
    if (help) return TRequest::Help;
    if (version) return TRequest::Version;
    return TRequest::Run;
}

// The end of an answer on standard output: one that cannot be written (a
// full disk, a closed file) ends the program with 1 and says so, as
// command-line programs do.
int EndOfAnswer(const std::string& program) {
    std::cout.flush();
    if (std::cout) return 0;
    std::cerr << program << ": " << _("cannot write to standard output") << "\n";
    return 1;
}

gboolean EndByQuitting(gpointer) {
    gtk_main_quit();
    return G_SOURCE_CONTINUE;
}

// The last-resort box for an error that escapes the start-up.
int ApplicationError(const std::string& message) {
    gtk_dialog_run(GTK_DIALOG(marvolt::NewErrorBox(nullptr, "Application Error", message).get()));
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string title = marvolt::ApplicationTitle(argc > 0 ? argv[0] : "marvolt");
    // Before the first text: what the program says follows the user's
    // language (the toolkit would set the locale only as it starts).
    std::setlocale(LC_ALL, "");
    marvolt::UseTranslations();
    // Keep-above, the window's shape, its placement and the strip's
    // embedding need X11: on a Wayland session the program runs through
    // XWayland, whatever GDK_BACKEND asks for (the toolkit would follow it
    // before the allowed backends), and without an X server it ends.
    // Programs started from here, the strip's helper among them, get no
    // GDK_BACKEND either.
    g_unsetenv("GDK_BACKEND");
    gdk_set_allowed_backends("x11");
    // Before any text is laid out: the toolkit's font map takes the process's
    // font configuration when it starts.
    marvolt::fonts::UseOwnConfiguration();
    // The window draws nothing with OpenGL.  Without this the toolkit
    // probes the X server's GL visuals, which with Mesa's software driver
    // loads LLVM: over 100 ms and 50 MB, on the first start after the X
    // server starts or on every start where it resets.  The toolkit reads
    // the setting as it reads its options.  A value the user set stays, and
    // programs started from here get their environment as it was.
    const bool userGl = g_getenv("GDK_GL") != nullptr;
    if (!userGl) g_setenv("GDK_GL", "disable", TRUE);
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename() : "marvolt";
    const TRequest request = ReadOptions(argc, argv, program);
    if (request == TRequest::Help) std::cout << _(Usage);
    if (request == TRequest::Version) std::cout << "marvolt " << MARVOLT_VERSION << "\n";
    if (request == TRequest::Refused) return 2;
    if (request != TRequest::Run) return EndOfAnswer(program);
    const bool initialised = gtk_init_check(nullptr, nullptr);
    if (!userGl) g_unsetenv("GDK_GL");
    if (!initialised) {
        std::cerr << title << ": "
                  << _("needs an X server or XWayland, and cannot open one; run it on a "
                       "graphical desktop or set DISPLAY.")
                  << "\n";
        return 1;
    }
    marvolt::TSingleInstance instance(gdk_display_get_default());
    if (!instance.First()) return 0;
    g_set_application_name(title.c_str());
    // The class the desktop entry names, whatever the program file is
    // called, unless the toolkit's --class gave another: the toolkit's own
    // is the program's name with its first letter upper-cased.
    const char* prgname = g_get_prgname();
    std::string nameClass = prgname != nullptr ? prgname : "";
    if (!nameClass.empty()) nameClass[0] = g_ascii_toupper(nameClass[0]);
    if (nameClass == gdk_get_program_class()) gdk_set_program_class("Marvolt");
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
    }
    instance.OnLaterStart([&form] { form->PresentOnScreen(); });
    // Closed, the window hides; the form and its window go when main returns.
    g_signal_connect(form->Window(), "hide", G_CALLBACK(gtk_main_quit), nullptr);
    // Ended by a signal (a logout, kill), the program ends as when its
    // window closes: the strip's helper goes, and its runtime folder with it.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        g_unix_signal_add(signal, EndByQuitting, nullptr);
    gtk_widget_show(GTK_WIDGET(form->Window()));
    gtk_main();
    return 0;
}

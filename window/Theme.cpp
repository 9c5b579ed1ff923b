#include "Theme.h"

#include <gtk/gtk.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "Resources.h"

namespace marvolt {

namespace {

// The toolkit takes a theme named N from the resource /org/gtk/libgtk/theme/N/gtk.css
// before it searches the theme folders.
constexpr char ThemeName[] = "Marvolt";
constexpr char ThemeResource[] = "/org/gtk/libgtk/theme/Marvolt/gtk.css";
constexpr char ThemeVariable[] = "GTK_THEME";

std::optional<std::string> Variable(const char* name) {
    const char* value = g_getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

// The window draws its whole look from the skin picture; the only stock
// widgets it shows are the error box and its button.  Parsing the desktop's
// theme for them took a fifth of the start-up time and 2.5 MB, so the
// process styles itself with a theme of a few rules instead.  The toolkit
// reads the theme's name from GTK_THEME when it sets up its settings; the
// user's own value goes back right after, so that programs started from here
// (the browser for a link in the strip) get the user's theme.
void UseOwnTheme() {
    RegisterResources();
    if (!g_resources_get_info(ThemeResource, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr,
                              nullptr))
        throw std::runtime_error(std::string("resource missing: ") + ThemeResource);
    const auto userTheme = Variable(ThemeVariable);
    g_setenv(ThemeVariable, ThemeName, TRUE);
    gtk_settings_get_default();
    if (userTheme)
        g_setenv(ThemeVariable, userTheme->c_str(), TRUE);
    else
        g_unsetenv(ThemeVariable);
}

}  // namespace marvolt

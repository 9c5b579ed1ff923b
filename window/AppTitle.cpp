/*
 * Slices the title out of the path, then lower-cases by UTF-8 character, not byte.
 */
#include "AppTitle.h"

#include <glib.h>

namespace marvolt {

std::string ApplicationTitle(std::string_view programPath) {
    // Without a slash, npos + 1 wraps to 0 and the whole path stays.
    std::string_view name = programPath.substr(programPath.find_last_of('/') + 1);
    const std::string text(name.substr(0, name.find('.')));
    if (text.empty()) return {};
    const char* rest = g_utf8_next_char(text.c_str());
    g_autofree gchar* later = g_utf8_strdown(rest, -1);
    return std::string(text.c_str(), rest) + later;
}

}  // namespace marvolt

#include "AppTitle.h"

#include <glibmm/ustring.h>

namespace marvolt {

std::string ApplicationTitle(std::string_view programPath) {
    std::string_view name = programPath.substr(programPath.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    const Glib::ustring text{std::string(name)};
    if (text.empty()) return {};
    return text.substr(0, 1).uppercase() + text.substr(1).lowercase();
}

}  // namespace marvolt

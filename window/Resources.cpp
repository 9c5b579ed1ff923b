/*
 * Registers the bundle once, however often asked, and puts its folder before a file's name.
 */
#include "Resources.h"

extern "C" void marvolt_register_resource();

namespace marvolt {

void RegisterResources() {
    static const bool registered = (marvolt_register_resource(), true);
    (void)registered;
}

std::string ResourcePath(const std::string& name) {
    return "/sk/marvolt/Marvolt/" + name;
}

}  // namespace marvolt

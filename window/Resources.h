// The resources compiled into the program: the skin picture at both sizes,
// the icon, the window's layout description and its style sheet.
#pragma once

#include <string>

namespace marvolt {

// Makes the resources available; call once before the first look-up.
void RegisterResources();

// The resource path of a file of resources/marvolt.gresource.xml.
std::string ResourcePath(const std::string& name);

}  // namespace marvolt

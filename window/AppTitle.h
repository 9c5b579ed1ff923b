// The application title, shown by the task bar and heading the error boxes.
#pragma once

#include <string>
#include <string_view>

namespace marvolt {

// The program file's name without its folder and without everything from
// its first full stop on; the first letter as it is, every later letter
// lower-case ("/usr/bin/marvolt" gives "marvolt", "mARVOLT.x" "marvolt").
std::string ApplicationTitle(std::string_view programPath);

}  // namespace marvolt

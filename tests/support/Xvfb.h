// A private Xvfb on a free display number, as the window tests, the
// desktop benchmark and the soak run start it.
#pragma once

#include <sys/types.h>

#include <string>

namespace marvolt {

struct TXvfb {
    pid_t Process = -1;
    std::string DisplayName;  // ":N", for DISPLAY
};

// Starts Xvfb with one screen of the given size and depth ("1024x768x24"),
// its output dropped, and returns once it takes connections.  It ends at
// the latest with the thread that started it.  Throws when it does not start.
TXvfb StartXvfb(const std::string& screen);

}  // namespace marvolt

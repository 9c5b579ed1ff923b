#include "SessionBus.h"

#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace marvolt::test {

// The daemon writes its address and a newline once it takes connections.
TSessionBus::TSessionBus() {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    Daemon = std::make_unique<TProgram>(std::vector<std::string>{
        "dbus-daemon", "--session", "--nofork", "--print-address=" + std::to_string(ready[1])});
    close(ready[1]);
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') BusAddress += c;
    close(ready[0]);
    if (BusAddress.empty())
        throw std::runtime_error(
            "dbus-daemon did not start (is the package dbus-daemon installed?)");
}

}  // namespace marvolt::test

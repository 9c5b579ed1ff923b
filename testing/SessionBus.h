// A private D-Bus session bus, as every desktop session has one: a
// dbus-daemon that ends with the object.
#pragma once

#include <memory>
#include <string>

#include "Program.h"

namespace marvolt::test {

class TSessionBus {
public:
    TSessionBus();

    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return BusAddress; }

private:
    std::unique_ptr<TProgram> Daemon;
    std::string BusAddress;
};

}  // namespace marvolt::test

// The buses a screen reader talks to programs over, for tests: a session
// bus of their own and on it the accessibility bus, started by the
// desktop's own launcher.  Both end with the object.
#pragma once

#include <memory>
#include <string>

#include "Program.h"
#include "XServer.h"

namespace marvolt::test {

class TAccessibilityBus {
public:
    // The launcher also announces the accessibility bus on the display's
    // root window, as on a desktop.  Returns once the bus answers.
    explicit TAccessibilityBus(const TXServer& display);
    ~TAccessibilityBus();
    TAccessibilityBus(const TAccessibilityBus&) = delete;
    TAccessibilityBus& operator=(const TAccessibilityBus&) = delete;

    // The session bus's address, for DBUS_SESSION_BUS_ADDRESS.
    const std::string& SessionAddress() const { return Address; }

    // The environment of a program that is to be reachable by a screen
    // reader on these buses (and on the display given).
    TEnvironment Environment() const;

private:
    const TXServer& Display;
    std::string Folder;  // holds the session bus's socket
    std::string Address;
    std::unique_ptr<TProgram> SessionBus;
    std::unique_ptr<TProgram> Launcher;
};

}  // namespace marvolt::test

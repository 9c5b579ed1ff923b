/*
 * Brings up two processes in order, a session bus on a socket in a fresh folder and then the
 * launcher that is given that bus's address, and waits for each to answer before going on. The
 * constructor throws when either wait runs out. Environment() hands the same address to the
 * programs under test, so that they and the launcher meet on one bus.
 */
#include "AccessibilityBus.h"

#include <gio/gio.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "Wait.h"

namespace marvolt::test {

namespace {

// Debian's at-spi2-core installs the launcher here.
constexpr char LauncherPath[] = "/usr/libexec/at-spi-bus-launcher";

// Each of the two waits has this limit to itself, so a start may take up to about 40 s before it
// fails.
constexpr auto Patience = std::chrono::seconds(20);

// Whether the launcher on the session bus gives the accessibility bus's address.
bool AccessibilityBusAnswers(const std::string& session) {
    g_autoptr(GDBusConnection) bus = g_dbus_connection_new_for_address_sync(
        session.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!bus) return false;
    // Without auto-start the call fails while nobody owns the name, instead of having the bus
    // start a service for it; the 1000 ms limit keeps one unanswered call from using up the wait.
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
        G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr);
    return reply != nullptr;
}

}  // namespace

TAccessibilityBus::TAccessibilityBus(const TXServer& display) : Display(display) {
    char pattern[] = "/tmp/marvolt-bus-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for the session bus");
    Folder = pattern;
    const std::string socket = Folder + "/bus";
    Address = "unix:path=" + socket;
    SessionBus = std::make_unique<TProgram>(std::vector<std::string>{
        "dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + Address});
    if (!WaitUntil([&] { return std::filesystem::exists(socket); }, Patience))
        throw std::runtime_error("the session bus did not start");
    TEnvironment environment = Display.Environment();
    environment.push_back({"DBUS_SESSION_BUS_ADDRESS", Address});
    Launcher = std::make_unique<TProgram>(
        std::vector<std::string>{LauncherPath, "--launch-immediately"}, environment);
    if (!WaitUntil([&] { return AccessibilityBusAnswers(Address); }, Patience))
        throw std::runtime_error("the accessibility bus did not start");
}

TAccessibilityBus::~TAccessibilityBus() {
    // The launcher is a client of the session bus, so it goes first; the folder goes last, as it
    // holds the bus's socket.
    Launcher.reset();
    SessionBus.reset();
    std::filesystem::remove_all(Folder);
}

TEnvironment TAccessibilityBus::Environment() const {
    TEnvironment environment = Display.Environment();
    environment.push_back({"DBUS_SESSION_BUS_ADDRESS", Address});
    // The toolkit's bridge to the accessibility bus, on as on a desktop.
    environment.push_back({"NO_AT_BRIDGE", "0"});
    environment.push_back({"AT_SPI_BUS_ADDRESS", std::nullopt});
    return environment;
}

}  // namespace marvolt::test

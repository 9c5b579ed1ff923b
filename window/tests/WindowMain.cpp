// The window tests' program: trusts the tests' certificate authority,
// starts a private X server with a window manager, starts the toolkit on it
// and runs the tests.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <memory>

#include "Fonts.h"
#include "LoopbackServer.h"
#include "NumberText.h"
#include "ScratchHome.h"
#include "TestAuthority.h"
#include "Theme.h"
#include "WindowFixture.h"
#include "XServer.h"

namespace marvolt::test {

namespace {
std::unique_ptr<TXInput> TestInput;
const TScratchHome* TestHome = nullptr;
}  // namespace

TXInput& Input() {
    return *TestInput;
}

const TScratchHome& Home() {
    return *TestHome;
}

}  // namespace marvolt::test

int main(int argc, char* argv[]) {
    // Before any thread: the process's mount namespace becomes its own.
    marvolt::test::TrustTestAuthority();
    testing::InitGoogleTest(&argc, argv);
    // A compositor beside the window manager where the environment names
    // one (its command line).
    const char* compositor = getenv("MARVOLT_TEST_COMPOSITOR");
    marvolt::test::TXServer server(true, "1024x768x24", compositor ? compositor : "");
    setenv("DISPLAY", server.Name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    marvolt::test::TScratchHome home;
    marvolt::test::TestHome = &home;
    // Nothing listens there: the strip shows its quiet message, and no test
    // reaches out of this machine.
    setenv("MARVOLT_STRIP_URL", marvolt::test::TLoopbackServer::ClosedUrl().c_str(), 1);
    gdk_set_allowed_backends("x11");
    marvolt::fonts::UseOwnConfiguration();
    if (!gtk_init_check(&argc, &argv)) return 1;
    g_set_application_name("marvolt");
    setenv("GTK_THEME", marvolt::test::UserTheme, 1);
    marvolt::UseOwnTheme();
    marvolt::SetDecimalMark('.');
    marvolt::test::TestInput = std::make_unique<marvolt::test::TXInput>(server.Name());
    const int result = RUN_ALL_TESTS();
    marvolt::test::TestInput.reset();
    return result;
}

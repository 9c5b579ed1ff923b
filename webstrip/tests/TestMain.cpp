// The strip's tests run on a display of their own, a private Xvfb, and in
// a scratch home folder whose default browser is a stand-in that notes the
// addresses it is given.  The strip's web view comes from the module in
// this build tree.
#include <gtest/gtest.h>
#include <gtkmm/application.h>

#include <cstdlib>
#include <memory>

#include "StripHost.h"
#include "XServer.h"

namespace {
marvolt::test::TScratchHome* Scratch = nullptr;
marvolt::test::TXInput* TestInput = nullptr;
}  // namespace

const marvolt::test::TScratchHome& Home() {
    return *Scratch;
}

marvolt::test::TXInput& Input() {
    return *TestInput;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    marvolt::test::TXServer xvfb;
    setenv("DISPLAY", xvfb.Name().c_str(), 1);
    marvolt::test::TScratchHome home;
    Scratch = &home;
    marvolt::test::TXInput input(xvfb.Name());
    TestInput = &input;
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("MARVOLT_WEBVIEW_MODULE", MARVOLT_WEBVIEW_MODULE, 0);
    const auto application =
        Gtk::Application::create("sk.marvolt.webstrip-tests", Gio::APPLICATION_NON_UNIQUE);
    return RUN_ALL_TESTS();
}

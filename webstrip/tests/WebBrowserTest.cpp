/*
 * Checks the strip's address rules on bare strips, then drives a real host window whose page comes
 * from a loopback server. The window tests share a fixture that owns the host and, after each
 * test, waits until no web process of this program is left. They judge by what shows outside the
 * strip: screen pixels, counted requests, recorded keys and opened links. The web engine answers
 * later, so tests wait with RunUntil, and use a fixed RunFor to show that nothing happens.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "LoopbackServer.h"
#include "StripHost.h"

using namespace std::chrono_literals;
using marvolt::TWebBrowser;
using marvolt::test::TLoopbackServer;

namespace {

constexpr char PagePath[] = "/marvolt.php";
// Equals #1f7a4d in Page(): 0x1f is 31, 0x7a is 122, 0x4d is 77. If the two differ, every wait for
// the page runs into its limit.
constexpr TRgb PageColour{31, 122, 77};
constexpr TRgb White{255, 255, 255};

std::string Page(const std::string& content = "") {
    return "<!DOCTYPE html><html><body style=\"margin:0;background:#1f7a4d\">" + content +
           "</body></html>";
}

// The web processes this test process has started and not yet lost.
int WebKitChildren() {
    int count = 0;
    // An entry that is no process, or a process that has just ended, has no readable stat file;
    // the reads then fail and the entry is skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state;
        int parent = 0;
        // The kernel puts the name in parentheses and cuts it to 15 characters, so only its
        // beginning is compared.
        if (stat >> pid >> name >> state >> parent && parent == getpid() &&
            name.starts_with("(WebKit"))
            ++count;
    }
    return count;
}

TEST(StripAddress, EnvironmentReplacesTheBuiltInAddress) {
    // A value inherited from the environment would hide the built-in address.
    unsetenv("MARVOLT_STRIP_URL");
    const std::string builtIn = marvolt::StripAddress();
    EXPECT_TRUE(builtIn.starts_with("https://") && builtIn.ends_with(PagePath)) << builtIn;
    EXPECT_NO_THROW(marvolt::CheckStripAddress(builtIn));

    setenv("MARVOLT_STRIP_URL", "http://127.0.0.1:8080/test/marvolt.php", 1);
    EXPECT_EQ(marvolt::StripAddress(), "http://127.0.0.1:8080/test/marvolt.php");
    unsetenv("MARVOLT_STRIP_URL");
}

TEST(StripAddress, NavigateTakesOneHttpAddressWithAHost) {
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"https://www.example.sk/marvolt.php", true},
        {"http://127.0.0.1:8080/marvolt.php", true},
        {"HTTP://EXAMPLE.SK/", true},
        {"", false},
        {"marvolt.php", false},
        {"www.example.sk/marvolt.php", false},
        {"ftp://example.sk/marvolt.php", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"https:///marvolt.php", false},
        {"http://exa mple.sk/", false},
        {"http://127.0.0.1:9/marvolt.php", false},
        {"http://example.sk:1/", false},
        {"https://example.sk:6000/marvolt.php", false},
        {"http://example.sk:10080/", false},
        {"http://example.sk:6001/", true},
        {"https://example.sk:443/", true},
        {"http://example.sk:65535/", true},
    };
    // Each address gets a strip of its own, since a strip that has accepted one refuses a second
    // call with logic_error, even for the same address.
    for (const auto& c : cases) {
        TWebBrowser strip;
        if (c.valid) {
            EXPECT_NO_THROW(strip.Navigate(c.address)) << c.address;
            EXPECT_THROW(strip.Navigate(c.address), std::logic_error) << "a second page";
            continue;
        }
        // Caught by hand because the message is checked too: it must quote the refused address,
        // which for the empty one means two quotes side by side.
        try {
            strip.Navigate(c.address);
            ADD_FAILURE() << "accepted " << c.address;
        } catch (const marvolt::EStripAddressError& error) {
            EXPECT_NE(std::string(error.what()).find('"' + std::string(c.address) + '"'),
                      std::string::npos)
                << error.what();
        }
    }
}

class WebStrip : public testing::Test {
protected:
    // The test body's locals, its server among them, are already gone here. The host must go
    // before the wait, as its web view keeps the processes alive; a test may also have closed it
    // already, since resetting an empty pointer does nothing.
    void TearDown() override {
        Host.reset();
        EXPECT_TRUE(RunUntil([] { return WebKitChildren() == 0; })) << "web processes left running";
    }

    TStripHost& Show(const std::string& address) {
        Host = std::make_unique<TStripHost>(address);
        EXPECT_EQ(Host->NavigateError, "");
        Host->ShowAndWait();
        return *Host;
    }

    std::unique_ptr<TStripHost> Host;
};

TEST_F(WebStrip, ShowsThePageFromOneRequestAndKeepsNothingOnDisk) {
    const auto before = Home().Files();
    // A max-age of 86400 seconds makes this a lasting cookie, not a session one, so an engine that
    // keeps data would have something to write.
    TLoopbackServer server(200, Page("<script>localStorage.setItem('seen', 'yes');"
                                     "document.cookie = 'seen=yes; max-age=86400';</script>"));
    auto& host = Show(server.Url(PagePath));
    EXPECT_TRUE(RunUntil([&] { return StripIs(host.Strip, PageColour); }));
    EXPECT_EQ(server.Requests(PagePath), 1);
    EXPECT_EQ(host.Strip.get_allocated_width(), TWebBrowser::Width);
    EXPECT_EQ(host.Strip.get_allocated_height(), TWebBrowser::Height);
    Host.reset();
    // Files could still be written while the web processes shut down, so the comparison waits for
    // their end.
    RunUntil([] { return WebKitChildren() == 0; });
    EXPECT_EQ(Home().Files(), before);
}

// The host window holds the keyboard; a key sent there reaches its handler.
void FocusHost(TStripHost& host) {
    gdk_window_focus(host.get_window()->gobj(), GDK_CURRENT_TIME);
    RunUntil([&] { return host.has_toplevel_focus(); });
}

void ClickStrip(TStripHost& host) {
    const auto [x, y] = StripOrigin(host.Strip);
    // 19 is the middle of the 38-pixel-high field or link that the pages place at their top edge.
    Input().Click(x + 100, y + 19);
}

TEST_F(WebStrip, WindowWorksWhileThePageIsOnItsWay) {
    TLoopbackServer server(200, Page());
    server.Hold();
    Host = std::make_unique<TStripHost>(server.Url(PagePath));
    RunFor(300ms);
    EXPECT_EQ(server.Requests(PagePath), 0) << "the web engine started before the window was shown";

    Host->ShowAndWait();
    // The request is counted but its answer is held back, so the key and the white strip below are
    // checked with the load still pending.
    ASSERT_TRUE(RunUntil([&] { return server.Requests(PagePath) == 1; }));
    FocusHost(*Host);
    Input().Key(XK_7);
    EXPECT_TRUE(RunUntil([&] { return Host->Keys == std::vector<std::string>{"7"}; }));
    EXPECT_TRUE(StripIs(Host->Strip, White));

    server.Release();
    EXPECT_TRUE(RunUntil([&] { return StripIs(Host->Strip, PageColour); }));
    EXPECT_EQ(server.Requests(PagePath), 1);
}

TEST_F(WebStrip, HidingAndShowingAgainMakeNoSecondRequest) {
    TLoopbackServer server(200, Page());
    Show(server.Url(PagePath));
    ASSERT_TRUE(RunUntil([&] { return StripIs(Host->Strip, PageColour); }));
    for (int round = 0; round < 2; ++round) {
        Host->hide();
        ASSERT_TRUE(RunUntil([&] { return !Host->Strip.get_mapped(); }));
        Host->ShowAndWait();
        EXPECT_TRUE(RunUntil([&] { return StripIs(Host->Strip, PageColour); }));
    }
    // A late reload could leave the colour unchanged; the request count after a pause would reveal
    // it.
    RunFor(300ms);
    EXPECT_EQ(server.Requests(PagePath), 1);
}

TEST_F(WebStrip, KeysGoToThePageOnlyWhileItHoldsTheFocus) {
    TLoopbackServer server(
        200, Page("<input id=\"field\" autofocus style=\"display:block;box-sizing:border-box;"
                  "width:100%;height:38px;margin:0;border:0;background:#1f7a4d\">"));
    Show(server.Url(PagePath));
    ASSERT_TRUE(RunUntil([&] { return StripIs(Host->Strip, PageColour); }));
    WebKitWebView* view = StripView(Host->Strip);
    ASSERT_NE(view, nullptr);
    const auto typed = [&] { return Evaluate(view, "document.getElementById('field').value"); };
    using TKeys = std::vector<std::string>;

    FocusHost(*Host);
    Input().Key(XK_1);
    EXPECT_TRUE(RunUntil([&] { return Host->Keys == TKeys{"1"}; }))
        << "the window does not have the keyboard";
    EXPECT_EQ(typed(), "");

    ClickStrip(*Host);
    // Escape and F2 add no text, so the field ends as "23", but they would appear in Keys if the
    // strip passed on keys the page leaves unused. XK_3 comes last, so its arrival shows that the
    // earlier keys have had their turn.
    for (const KeySym key : {XK_2, XK_Escape, XK_F2, XK_3}) Input().Key(key);
    EXPECT_TRUE(RunUntil([&] { return typed() == "23"; }));
    EXPECT_EQ(Host->Keys, TKeys{"1"}) << "keys typed into the page reached the window";

    Host->Strip.GiveBackFocus();
    Input().Key(XK_4);
    EXPECT_TRUE(RunUntil([&] { return Host->Keys == TKeys{"1", "4"}; }));
    EXPECT_EQ(typed(), "23");
}

TEST_F(WebStrip, ClickedLinksOpenInTheBrowserAndTheStripStaysOnItsPage) {
    const struct {
        const char* content;
        bool opens;
    } cases[] = {
        {"<a href=\"/elsewhere.html\" style=\"display:block;height:38px\"></a>", true},
        {"<a href=\"/elsewhere.html\" target=\"_blank\" style=\"display:block;height:38px\"></a>",
         true},
        {"<div onclick=\"window.open('/elsewhere.html')\" style=\"height:38px\"></div>", false},
        {"<div onclick=\"location.href='/elsewhere.html'\" style=\"height:38px\"></div>", false},
    };
    for (const auto& c : cases) {
        Home().ForgetOpenedLinks();
        TLoopbackServer server(200, Page(c.content));
        Show(server.Url(PagePath));
        ASSERT_TRUE(RunUntil([&] { return StripIs(Host->Strip, PageColour); })) << c.content;
        ClickStrip(*Host);
        const std::vector<std::string> expected =
            c.opens ? std::vector{server.Url("/elsewhere.html")} : std::vector<std::string>{};
        // An opened link can be waited for; that nothing opens can only be seen by letting time
        // pass.
        if (c.opens)
            EXPECT_TRUE(RunUntil([&] { return Home().OpenedLinks() == expected; })) << c.content;
        else
            RunFor(500ms);
        EXPECT_EQ(Home().OpenedLinks(), expected) << c.content;
        EXPECT_EQ(server.Requests("/elsewhere.html"), 0) << c.content;
        EXPECT_STREQ(webkit_web_view_get_uri(StripView(Host->Strip)), server.Url(PagePath).c_str());
        EXPECT_TRUE(StripIs(Host->Strip, PageColour)) << c.content;
        // Show() builds a new host before it drops the old one, so closing here keeps two windows
        // from standing at once. It also closes this one before its server goes.
        Host.reset();
    }
}

struct TFailure {
    const char* name;
    int status;           // the server's answer, 0 for no server at all
    bool killWebProcess;  // the web process ends once the page is shown
};

// googletest finds this by argument-dependent lookup, so it must stay in TFailure's namespace;
// otherwise the parameter may print as raw bytes.
void PrintTo(const TFailure& failure, std::ostream* out) {
    *out << failure.name;
}

class WebStripFailure : public WebStrip, public testing::WithParamInterface<TFailure> {};

TEST_P(WebStripFailure, ShowsTheQuietMessageAndNoError) {
    const TFailure failure = GetParam();
    // With status 0 this server still exists but is not addressed: the strip is sent to a closed
    // port instead.
    TLoopbackServer server(failure.status ? failure.status : 200, Page());
    const std::string address =
        failure.status
            ? server.Url(PagePath)
            : "http://127.0.0.1:" + std::to_string(TLoopbackServer::ClosedPort()) + PagePath;
    Show(address);
    if (failure.killWebProcess) {
        ASSERT_TRUE(RunUntil([&] { return StripIs(Host->Strip, PageColour); }));
        webkit_web_view_terminate_web_process(StripView(Host->Strip));
    }
    EXPECT_TRUE(RunUntil([&] { return ShowsUnavailable(Host->Strip); }));
    EXPECT_EQ(StripView(Host->Strip), nullptr);
    EXPECT_EQ(Host->NavigateError, "");
    // The message must last: a strip that retried by itself could replace it or send a second
    // request.
    RunFor(300ms);
    EXPECT_TRUE(ShowsUnavailable(Host->Strip));
    EXPECT_LE(server.Requests(PagePath), 1);
}

// Each name ends a test's full name, as in
// Failures/WebStripFailure.ShowsTheQuietMessageAndNoError/NoServer, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Failures, WebStripFailure,
                         testing::Values(TFailure{"ServerError", 500, false},
                                         TFailure{"NoServer", 0, false},
                                         TFailure{"WebProcessKilled", 200, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The web strip in the window: the page comes once and late without
// holding up the calculator, a page that cannot come (or a web engine
// module that cannot be loaded) leaves a quiet strip and a working
// calculator, the page keeps the keys typed into it until the calculator is
// clicked, and a bad page address shows in the error box.
// Each test serves its page from a loopback server of its own.

#include <X11/keysym.h>
#include <gtkmm/messagedialog.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "LoopbackServer.h"
#include "WindowFixture.h"

#include <X11/Xutil.h>

namespace marvolt::test {

namespace {

constexpr char PagePath[] = "/marvolt.php";
constexpr int StripLeft = 10, StripTop = 452;
constexpr std::uint32_t PageColour = 0x1f7a4d, White = 0xffffff;

std::string Page(const std::string& content = "") {
    return "<!DOCTYPE html><html><body style=\"margin:0;background:#1f7a4d\">" + content +
           "</body></html>";
}

// A text field over the whole strip that reports its text with a request
// for /typed?TEXT at every change.
const std::string TypingPage = Page(
    "<input autofocus oninput=\"fetch('/typed?' + this.value)\" style=\"display:block;"
    "box-sizing:border-box;width:100%;height:38px;margin:0;border:0;outline:none;"
    "background:#1f7a4d;color:#1f7a4d;caret-color:transparent\">");

std::string ClosedAddress() {
    return "http://127.0.0.1:" + std::to_string(TLoopbackServer::ClosedPort()) + PagePath;
}

// Whether every pixel of the strip's rectangle on the screen has the colour.
bool StripShows(std::uint32_t colour) {
    const auto pixels = Input().Pixels(WindowLeft + StripLeft, WindowTop + StripTop,
                                       TWebBrowser::Width, TWebBrowser::Height);
    return !pixels.empty() &&
           std::all_of(pixels.begin(), pixels.end(), [&](auto pixel) { return pixel == colour; });
}

// The error boxes that exist, shown or not.
std::vector<Gtk::MessageDialog*> ErrorBoxes() {
    std::vector<Gtk::MessageDialog*> boxes;
    for (auto* window : Gtk::Window::list_toplevels())
        if (auto* box = dynamic_cast<Gtk::MessageDialog*>(window)) boxes.push_back(box);
    return boxes;
}

Gtk::MessageDialog* ShownErrorBox() {
    for (auto* box : ErrorBoxes())
        if (box->get_mapped()) return box;
    return nullptr;
}

// The web processes this test program has started and not yet reaped.
int WebProcesses() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state;
        pid_t parent = 0;
        if (stat >> pid >> name >> state >> parent && parent == getpid() &&
            name.starts_with("(WebKit"))
            ++count;
    }
    return count;
}

class WebStripWindow : public WindowTest {
protected:
    // Each test opens the window on a page address of its own.
    void SetUp() override {}

    void TearDown() override {
        WindowTest::TearDown();
        EXPECT_TRUE(PumpUntil([] { return WebProcesses() == 0; })) << "web processes left running";
    }

    // Opens the window on the page and waits until it is shown and focused.
    void Open(const std::string& address) {
        setenv("MARVOLT_STRIP_URL", address.c_str(), 1);
        WindowTest::SetUp();
    }

    // 7 + 2 = by click and by key.
    void ExpectCalculatorWorks() {
        for (const char* area : {"Image3", "cislo7", "Image10"}) ClickArea(area);
        for (const KeySym key : {XK_2, XK_Return}) Input().Key(key);
        ExpectMain("9.00");
    }

    bool ShowsUnavailable() const {
        const auto* message = dynamic_cast<const Gtk::Label*>(Form->WebBrowser1.get_child());
        return message && message->get_mapped() && message->get_text() == StripUnavailableText;
    }

    void ClickInStrip() {
        ClickAt(StripLeft + TWebBrowser::Width / 2, StripTop + TWebBrowser::Height / 2);
    }
};

TEST_F(WebStripWindow, PageComesOnceAfterTheCalculatorWorks) {
    TLoopbackServer server(200, Page());
    server.Hold();
    ASSERT_NO_FATAL_FAILURE(Open(server.Url(PagePath)));
    ASSERT_TRUE(PumpUntil([&] { return server.Requests(PagePath) == 1; })) << "no page request";
    ExpectCalculatorWorks();
    EXPECT_TRUE(StripShows(White))
        << "the strip is no plain white frame while the page is on its way";

    server.Release();
    EXPECT_TRUE(PumpUntil([] { return StripShows(PageColour); })) << "the page is not on screen";
    ClickArea("Image12");
    ASSERT_TRUE(PumpUntil([this] { return Input().WmState(Xid()) == IconicState; }));
    Form->present();
    ASSERT_TRUE(
        PumpUntil([this] { return Input().WmState(Xid()) == NormalState && Form->is_active(); }));
    EXPECT_TRUE(PumpUntil([] { return StripShows(PageColour); }))
        << "the page is gone after a restore";
    ExpectCalculatorWorks();
    EXPECT_EQ(server.Requests(PagePath), 1);
}

struct TFailure {
    const char* Name;
    int Code;  // the HTTP status the server answers; 0 for no server at the address
};

std::ostream& operator<<(std::ostream& out, const TFailure& failure) {
    return out << failure.Name;
}

class WebStripFailure : public WebStripWindow, public ::testing::WithParamInterface<TFailure> {};

TEST_P(WebStripFailure, StripShowsItsQuietMessageAndNoErrorBox) {
    const TFailure failure = GetParam();
    TLoopbackServer server(failure.Code ? failure.Code : 200, Page());
    ASSERT_NO_FATAL_FAILURE(Open(failure.Code ? server.Url(PagePath) : ClosedAddress()));
    EXPECT_TRUE(PumpUntil([this] { return ShowsUnavailable(); }));
    EXPECT_TRUE(PumpUntil([] { return !StripShows(White); })) << "the message is not drawn";
    EXPECT_TRUE(ErrorBoxes().empty());
    ExpectCalculatorWorks();
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(server.Requests(PagePath), failure.Code ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, WebStripFailure,
                         ::testing::Values(TFailure{"ServerError", 500}, TFailure{"NoServer", 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// An installed calculator without its web engine module.
TEST_F(WebStripWindow, WithoutTheWebViewModuleStripShowsItsQuietMessage) {
    struct TMissingModule {
        const std::string Module = std::getenv("MARVOLT_WEBVIEW_MODULE");
        TMissingModule() { setenv("MARVOLT_WEBVIEW_MODULE", "/nonexistent/marvolt-webview.so", 1); }
        ~TMissingModule() { setenv("MARVOLT_WEBVIEW_MODULE", Module.c_str(), 1); }
    } missing;
    TLoopbackServer server(200, Page());
    ASSERT_NO_FATAL_FAILURE(Open(server.Url(PagePath)));
    EXPECT_TRUE(PumpUntil([this] { return ShowsUnavailable(); }));
    EXPECT_TRUE(PumpUntil([] { return !StripShows(White); })) << "the message is not drawn";
    ExpectCalculatorWorks();
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(server.Requests(PagePath), 0);
}

// Where a press gives the keyboard back to the calculator: a click area
// or, where that is empty, a pixel of the picture.
struct TGiveBack {
    const char* Name;
    const char* Area;
    int X, Y;
    const char* Main;  // after the press and the key 4
};

std::ostream& operator<<(std::ostream& out, const TGiveBack& giveBack) {
    return out << giveBack.Name;
}

class WebStripKeys : public WebStripWindow, public ::testing::WithParamInterface<TGiveBack> {};

TEST_P(WebStripKeys, GoToThePageUntilTheCalculatorIsClicked) {
    const TGiveBack giveBack = GetParam();
    TLoopbackServer server(200, TypingPage);
    ASSERT_NO_FATAL_FAILURE(Open(server.Url(PagePath)));
    ASSERT_TRUE(PumpUntil([] { return StripShows(PageColour); })) << "the page is not on screen";
    Input().Key(XK_1);
    ExpectMain("1");

    ClickInStrip();
    for (const KeySym key : {XK_2, XK_3}) Input().Key(key);
    EXPECT_TRUE(PumpUntil([&] { return server.Requests("/typed?23") == 1; }))
        << "the page got no keys";
    EXPECT_EQ(Form->MainText(), "1") << "keys typed into the page reached the calculator";

    if (giveBack.Area)
        ClickArea(giveBack.Area);
    else
        ClickAt(giveBack.X, giveBack.Y);
    Input().Key(XK_4);
    ExpectMain(giveBack.Main);
    EXPECT_EQ(server.Requests("/typed?234"), 0);
}

INSTANTIATE_TEST_SUITE_P(GiveBack, WebStripKeys,
                         ::testing::Values(TGiveBack{"ClearKey", "Image3", 0, 0, "4"},
                                           TGiveBack{"Picture", nullptr, 110, 300, "14"}),
                         [](const auto& info) { return std::string(info.param.Name); });

class WebStripBadAddress : public WebStripWindow,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(WebStripBadAddress, ShowsInTheErrorBoxAtStartAndTheCalculatorWorks) {
    const std::string address = GetParam();
    setenv("MARVOLT_STRIP_URL", address.c_str(), 1);
    OpenForm();
    Gtk::MessageDialog* box = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        box = ShownErrorBox();
        return box &&
               Input().WmState(gdk_x11_window_get_xid(box->get_window()->gobj())) == NormalState &&
               Form->get_window() && Input().WmState(Xid()) == NormalState;
    })) << "no error box at start";
    const std::string text = box->property_text().get_value();
    EXPECT_NE(text.find('"' + address + '"'), std::string::npos) << text;
    EXPECT_FALSE(HasAbove(Xid())) << "the window stays above its error box";

    auto* ok = box->get_widget_for_response(Gtk::RESPONSE_OK);
    ASSERT_NE(ok, nullptr);
    int x = 0, y = 0;
    box->get_window()->get_origin(x, y);
    const auto button = ok->get_allocation();
    ClickOnScreen(x + button.get_x() + button.get_width() / 2,
                  y + button.get_y() + button.get_height() / 2);
    ASSERT_TRUE(PumpUntil([this] {
        return !ShownErrorBox() && HasAbove(Xid()) && Form->is_active();
    })) << "the error box did not close";
    ExpectCalculatorWorks();
    EXPECT_EQ(Form->WebBrowser1.get_child(), nullptr) << "the strip loads something";
}

INSTANTIATE_TEST_SUITE_P(Addresses, WebStripBadAddress,
                         ::testing::Values("ftp://example.invalid/marvolt.php", "not an address",
                                           "http://127.0.0.1:9/marvolt.php"));

}  // namespace

}  // namespace marvolt::test

// The web strip in the window.  The page comes once and late, shown by the
// strip's own helper process, without holding up the calculator; a page
// that cannot come, and every death of the strip's processes, leave a quiet
// strip and a working calculator; the page keeps the keys typed into it
// until the calculator is clicked; a bad page address shows in the error
// box.  Hostile pages may only show themselves: no file written, no dialog,
// no key taken, bounded memory, processor time and traffic, nothing of
// this machine or its networks reached.  Each test serves its pages from a
// loopback server of its own, or, in the test's own network namespace
// (testing/in-test-network.sh), from a stand-in for a public or a private
// address.

#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "ProcessTree.h"
#include "SelectionOwner.h"
#include "TestAuthority.h"
#include "TestNetwork.h"
#include "WindowFixture.h"

#include <gtk/gtkx.h>

#include <X11/Xutil.h>

namespace marvolt::test {

namespace {

constexpr char PagePath[] = "/marvolt.php";
constexpr int StripLeft = 10, StripTop = 452;
constexpr std::uint32_t PageColour = 0x1f7a4d, White = 0xffffff;
// The strip's memory limit (all its processes, counted as MemoryKb does),
// and what a page can add past it before the strip's watch looks again: a
// few ms of processor time, at some 4 MB per ms.
constexpr long StripMemoryLimitKb = 400 * 1024, StripOvershootKb = 32 * 1024;

// The engine's processes, by their command names as /proc shortens them.
constexpr char WebProcess[] = "WebKitWebProces";
constexpr char NetworkProcess[] = "WebKitNetworkPr";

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

// Whether some of the strip's rectangle on the screen shows the page's colour.
bool StripShowsSomeOf(std::uint32_t colour) {
    const auto pixels = Input().Pixels(WindowLeft + StripLeft, WindowTop + StripTop,
                                       TWebBrowser::Width, TWebBrowser::Height);
    return std::any_of(pixels.begin(), pixels.end(), [&](auto pixel) { return pixel == colour; });
}

// Whether some pixel of the screen outside the strip's rectangle has the colour.
bool ScreenOutsideStripShows(std::uint32_t colour) {
    constexpr int ScreenWidth = 1024, ScreenHeight = 768;
    const auto pixels = Input().Pixels(0, 0, ScreenWidth, ScreenHeight);
    const int left = WindowLeft + StripLeft, top = WindowTop + StripTop;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (pixels[y * ScreenWidth + x] == colour &&
                (x < left || x >= left + TWebBrowser::Width || y < top ||
                 y >= top + TWebBrowser::Height))
                return true;
    return false;
}

// Whether every pixel of the strip's rectangle on the screen has the colour.
bool StripShows(std::uint32_t colour) {
    const auto pixels = Input().Pixels(WindowLeft + StripLeft, WindowTop + StripTop,
                                       TWebBrowser::Width, TWebBrowser::Height);
    return !pixels.empty() &&
           std::all_of(pixels.begin(), pixels.end(), [&](auto pixel) { return pixel == colour; });
}

// The error boxes that exist, shown or not.
std::vector<GtkMessageDialog*> ErrorBoxes() {
    std::vector<GtkMessageDialog*> boxes;
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window; window = window->next)
        if (GTK_IS_MESSAGE_DIALOG(window->data)) boxes.push_back(GTK_MESSAGE_DIALOG(window->data));
    g_list_free(windows);
    return boxes;
}

struct TStripProcess {
    pid_t Pid;
    std::string Name;  // as /proc shortens it
};

// The strip's processes this test program has: its helper first, then every
// process below it.
std::vector<TStripProcess> StripProcesses() {
    std::vector<TStripProcess> strip;
    for (const pid_t child : ProcessTree(getpid()))
        if (ParentOf(child) == getpid() && CommandName(child) == "marvolt-strip")
            for (const pid_t process : ProcessTree(child))
                strip.push_back({process, CommandName(process)});
    return strip;
}

// The strip's memory as its watch counts it: what each process holds of its
// own (anonymous and shared memory), plus the files they all map counted
// once, as the largest of them.
long MemoryKb(const std::vector<TStripProcess>& strip) {
    long own = 0, files = 0;
    for (const auto& process : strip) {
        const auto status = ProcessStatus(process.Pid);
        const auto kb = [&](const char* field) {
            return status.contains(field) ? std::stol(status.at(field)) : 0L;
        };
        own += kb("RssAnon") + kb("RssShmem");
        files = std::max(files, kb("RssFile"));
    }
    return own + files;
}

// Whether a web process runs in the engine's sandbox: no new privileges, no
// capabilities, a mount namespace other than the helper's; nothing when it
// has gone meanwhile.
std::optional<bool> Sandboxed(pid_t process, pid_t helper) {
    const auto status = ProcessStatus(process);
    const ino_t mounts = Namespace(process, "mnt");
    if (status.empty() || !mounts) return std::nullopt;
    return status.at("NoNewPrivs") == "1" && status.at("CapEff") == "0000000000000000" &&
           mounts != Namespace(helper, "mnt");
}

pid_t StripProcess(const std::string& name) {
    for (const auto& process : StripProcesses())
        if (process.Name == name) return process.Pid;
    return 0;
}

// The classes of the viewable top-level windows on the screen (inside the
// window manager's frames), those of this test program aside.
std::vector<std::string> OtherWindows() {
    std::vector<std::string> others;
    for (const Window window : Input().TopLevels([](Window window) {
             const std::string name = Input().Class(window);
             return !name.empty() && name != "Openbox" && Input().Pid(window) != getpid();
         }))
        others.push_back(Input().Class(window));
    return others;
}

// A file that a page must not touch, with what it holds.
struct TUserFile {
    std::filesystem::path Path = Home().Downloads() / "report.pdf";
    std::string Content = "the user's own report";
    TUserFile() { std::ofstream(Path) << Content; }
    ~TUserFile() { std::filesystem::remove(Path); }
    bool Untouched() const {
        std::ifstream file(Path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str() == Content;
    }
};

class WebStripWindow : public WindowTest {
protected:
    // Each test opens the window on a page address of its own.
    void SetUp() override {}

    void TearDown() override {
        WindowTest::TearDown();
        EXPECT_TRUE(PumpUntil([] { return StripProcesses().empty(); }))
            << "the strip's processes outlive the window";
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
        GtkWidget* message = gtk_bin_get_child(GTK_BIN(Form->Strip().Box()));
        return GTK_IS_LABEL(message) && gtk_widget_get_mapped(message) &&
               TextOf(GTK_LABEL(message)) == StripUnavailableText;
    }

    // The click goes to the page's process, not to this one; it hands the
    // page the keyboard, which the strip's socket then holds.
    void ClickInStrip() {
        Input().Click(WindowLeft + StripLeft + TWebBrowser::Width / 2,
                      WindowTop + StripTop + TWebBrowser::Height / 2);
        EXPECT_TRUE(PumpUntil([this] { return PageHasKeyboard(); })) << "the page got no keyboard";
    }

    bool PageHasKeyboard() const { return GTK_IS_SOCKET(gtk_window_get_focus(FormWindow())); }
};

// The calculator's own process never maps the web engine's libraries: the
// helper does.
bool MapsWebEngine(pid_t pid) {
    return MapsFile(pid, "libwebkit2gtk-4.1") || MapsFile(pid, "libjavascriptcoregtk-4.1");
}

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
    EXPECT_FALSE(MapsWebEngine(getpid())) << "the calculator maps the web engine";
    EXPECT_TRUE(MapsWebEngine(Form->Strip().HelperProcess()));
    ClickArea("Image12");
    ASSERT_TRUE(PumpUntil([this] { return Input().WmState(Xid()) == IconicState; }));
    gtk_window_present(FormWindow());
    ASSERT_TRUE(
        PumpUntil([this] { return Input().WmState(Xid()) == NormalState && FormIsActive(); }));
    EXPECT_TRUE(PumpUntil([] { return StripShows(PageColour); }))
        << "the page is gone after a restore";
    ExpectCalculatorWorks();
    EXPECT_EQ(server.Requests(PagePath), 1);
    EXPECT_FALSE(MapsWebEngine(getpid()));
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
    ASSERT_NO_FATAL_FAILURE(
        Open(failure.Code ? server.Url(PagePath) : TLoopbackServer::ClosedUrl(PagePath)));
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

// Where a press gives the keyboard back to the calculator: a click area,
// a pixel of the picture, or the window becoming active again after
// another window had the keyboard; also the first click after dragging
// the window away and back.
struct TGiveBack {
    const char* Name;
    const char* Area;
    int X, Y;
    const char* Main;  // after the press and the key 4
    bool DraggedFirst = false;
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
    EXPECT_EQ(server.Requests("/typed?1"), 0) << "the page took the keyboard by itself";

    ClickInStrip();
    for (const KeySym key : {XK_2, XK_3}) Input().Key(key);
    EXPECT_TRUE(PumpUntil([&] { return server.Requests("/typed?23") == 1; }))
        << "the page got no keys";
    EXPECT_EQ(Form->MainText(), "1") << "keys typed into the page reached the calculator";

    int left = WindowLeft, top = WindowTop;
    if (giveBack.DraggedFirst) {
        DragOnScreen(WindowLeft + 150, WindowTop + 120, 40, 30);
        ASSERT_TRUE(PumpUntil([&] {
            Input().Origin(Xid(), left, top);
            return left == WindowLeft + 40 && top == WindowTop + 30;
        })) << "the drag did not move the window";
    }
    if (giveBack.Area) {
        const TComponent& area = Component(giveBack.Area);
        ClickOnScreen(left + area.CentreX(), top + area.CentreY());
    } else if (giveBack.X) {
        ClickAt(giveBack.X, giveBack.Y);
    } else {
        const auto other = HoldWidget(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
        gtk_window_set_default_size(other.get(), 100, 100);
        gtk_widget_show(GTK_WIDGET(other.get()));
        ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(other.get()); }));
        gtk_window_present(FormWindow());
        ASSERT_TRUE(PumpUntil([this] { return FormIsActive(); }));
    }
    Input().Key(XK_4);
    ExpectMain(giveBack.Main);
    EXPECT_EQ(server.Requests("/typed?234"), 0);
}

INSTANTIATE_TEST_SUITE_P(GiveBack, WebStripKeys,
                         ::testing::Values(TGiveBack{"ClearKey", "Image3", 0, 0, "4"},
                                           TGiveBack{"Picture", nullptr, 110, 300, "14"},
                                           TGiveBack{"WindowActiveAgain", nullptr, 0, 0, "14"},
                                           TGiveBack{"ClearKeyAfterADrag", "Image3", 0, 0, "4",
                                                     true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Tab never moves the keyboard into the page: the keys stay with the
// calculator, whichever way the focus would cycle.
TEST_F(WebStripWindow, TabKeepsTheKeysWithTheCalculator) {
    TLoopbackServer server(200, TypingPage);
    ASSERT_NO_FATAL_FAILURE(Open(server.Url(PagePath)));
    ASSERT_TRUE(PumpUntil([] { return StripShows(PageColour); })) << "the page is not on screen";
    for (const bool shift : {false, false, true, true}) {
        Input().Key(XK_Tab, false, shift);
        Input().Key(XK_5);
    }
    ExpectMain("5555");
    // A pause on purpose: keys that reached the page would tell its server.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(server.Requests(), 1) << "keys reached the page";
}

// A link the user clicks opens in the user's browser, also one aimed at a
// new window; a page's own attempts to go elsewhere open nothing.  The
// strip stays on its page.
TEST_F(WebStripWindow, ClickedLinksOpenInTheBrowserAndTheStripStaysOnItsPage) {
    const struct {
        const char* Content;
        bool Opens;
    } cases[] = {
        {"<a href=\"/elsewhere.html\" style=\"display:block;height:38px\"></a>", true},
        {"<a href=\"/elsewhere.html\" target=\"_blank\" style=\"display:block;height:38px\"></a>",
         true},
        {"<div onclick=\"window.open('/elsewhere.html')\" style=\"height:38px\"></div>", false},
        {"<div onclick=\"location.href='/elsewhere.html'\" style=\"height:38px\"></div>", false},
    };
    for (const auto& c : cases) {
        Home().ForgetOpenedLinks();
        TLoopbackServer server(200, Page(c.Content));
        ASSERT_NO_FATAL_FAILURE(Open(server.Url(PagePath)));
        ASSERT_TRUE(PumpUntil([] { return StripShows(PageColour); })) << c.Content;
        ClickInStrip();
        const std::vector<std::string> expected =
            c.Opens ? std::vector{server.Url("/elsewhere.html")} : std::vector<std::string>{};
        if (c.Opens)
            EXPECT_TRUE(PumpUntil([&] { return Home().OpenedLinks() == expected; })) << c.Content;
        else  // a pause on purpose: nothing may open meanwhile
            PumpUntil([] { return false; }, std::chrono::milliseconds(500));
        EXPECT_EQ(Home().OpenedLinks(), expected) << c.Content;
        EXPECT_EQ(server.Requests("/elsewhere.html"), 0) << c.Content;
        EXPECT_TRUE(StripShows(PageColour)) << c.Content;
        EXPECT_EQ(server.Requests(PagePath), 1) << c.Content;
        TearDown();
    }
}

// Once the page's load is on https it stays there: a redirect to http shows
// the quiet message and never reaches the plain server.  (An http address
// given by the user loads as every other test's does.)
TEST_F(WebStripWindow, AnHttpsLoadIsNeverRedirectedToHttp) {
    if (!TestAuthorityTrusted()) GTEST_SKIP() << "the tests' authority needs a mount namespace";
    TLoopbackServer plain(200, Page());
    for (const bool toPlain : {false, true}) {
        TLoopbackServer secure(TAnswer{200, Page(), "text/html", {}}, TScheme::Https);
        const std::string target = toPlain ? plain.Url(PagePath) : secure.Url("/moved.php");
        secure.Answer(PagePath, {302, "", "text/html", {{"Location", target}}});
        ASSERT_NO_FATAL_FAILURE(Open(secure.Url(PagePath)));
        if (toPlain)
            EXPECT_TRUE(PumpUntil([this] { return ShowsUnavailable(); })) << target;
        else
            EXPECT_TRUE(PumpUntil([] { return StripShows(PageColour); })) << target;
        EXPECT_EQ(secure.Requests(PagePath), 1) << target;
        EXPECT_EQ(plain.Requests(PagePath), 0) << target;
        TearDown();
    }
}

// Every file and folder under the runtime folder and the home folder.
std::set<std::string> UserFiles() {
    std::set<std::string> files = Home().Files();
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(Home().RuntimeFolder(), error);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
        files.insert(entry->path());
    return files;
}

// What the engine and the strip keep of a run there: the sandbox's folders,
// the engine's sockets, the strip's own runtime folders.
std::set<std::string> EngineFiles() {
    std::set<std::string> engine;
    for (const std::string& file : UserFiles())
        for (const char* mark : {"/.flatpak", "/webkitgtk", TStripRuntime::NamePrefix})
            if (file.find(mark) != std::string::npos) engine.insert(file);
    return engine;
}

// Nothing of the engine's stays in the user's folders: not after a page
// shown, nor after a page its bound ended, nor what the strip of a killed
// calculator left (a folder named for a process that has ended, made here),
// and a second and third run leave nothing the first did not.
TEST_F(WebStripWindow, LeavesNothingOfTheEngineBehind) {
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    std::filesystem::create_directories(
        Home().RuntimeFolder() / (std::string(TStripRuntime::NamePrefix) + std::to_string(ended)) /
        ".flatpak" / "webkit-1-1");
    const std::string runaway = Page(
        "<script>let keep=[];onload=()=>setTimeout(()=>{for(;;){"
        "let b=new Uint8Array(8<<20);b.fill(7);keep.push(b);}},300)</script>");
    std::set<std::string> afterFirst;
    for (int run = 1; run <= 3; ++run) {
        TLoopbackServer server(200, run == 2 ? runaway : Page());
        ASSERT_NO_FATAL_FAILURE(Open(server.Url(PagePath)));
        ASSERT_TRUE(PumpUntil([&] { return StripShows(PageColour); })) << "run " << run;
        if (run == 2) {
            ASSERT_TRUE(PumpUntil([this] { return ShowsUnavailable(); })) << "the page went on";
        }
        TearDown();
        EXPECT_EQ(EngineFiles(), std::set<std::string>{}) << "run " << run;
        if (run == 1) afterFirst = UserFiles();
        EXPECT_EQ(UserFiles(), afterFirst) << "run " << run;
    }
}

struct TBadAddress {
    const char* Name;
    std::string Address;
};

std::ostream& operator<<(std::ostream& out, const TBadAddress& bad) {
    return out << bad.Name;
}

class WebStripBadAddress : public WebStripWindow,
                           public ::testing::WithParamInterface<TBadAddress> {};

TEST_P(WebStripBadAddress, ShowsInTheErrorBoxAtStartAndTheCalculatorWorks) {
    const std::string address = GetParam().Address;
    setenv("MARVOLT_STRIP_URL", address.c_str(), 1);
    OpenForm();
    GtkMessageDialog* box = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        box = ShownErrorBox();
        return box && Input().WmState(gdk_x11_window_get_xid(GdkWindowOf(box))) == NormalState &&
               GdkWindowOf(FormWindow()) && Input().WmState(Xid()) == NormalState;
    })) << "no error box at start";
    const std::string text = StringProperty(box, "text");
    if (!address.empty() && address.size() < 80) {
        EXPECT_NE(text.find('"' + address + '"'), std::string::npos) << text;
    }
    EXPECT_LT(text.size(), 200u) << "the error box shows the whole of a long address";
    EXPECT_LE(gtk_widget_get_allocated_width(GTK_WIDGET(box)), 1024)
        << "the error box is wider than the screen";
    EXPECT_FALSE(HasAbove(Xid())) << "the window stays above its error box";

    GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    ASSERT_NE(ok, nullptr);
    int x = 0, y = 0;
    gdk_window_get_origin(GdkWindowOf(box), &x, &y);
    GtkAllocation button;
    gtk_widget_get_allocation(ok, &button);
    ClickOnScreen(x + button.x + button.width / 2, y + button.y + button.height / 2);
    ASSERT_TRUE(PumpUntil([this] { return !ShownErrorBox() && HasAbove(Xid()) && FormIsActive(); }))
        << "the error box did not close";
    ExpectCalculatorWorks();
    EXPECT_TRUE(PumpUntil([this] { return ShowsUnavailable(); }));
    EXPECT_EQ(Form->Strip().HelperProcess(), 0) << "the strip loads something";
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebStripBadAddress,
    ::testing::Values(TBadAddress{"NotHttp", "ftp://example.invalid/marvolt.php"},
                      TBadAddress{"NotAnAddress", "not an address"},
                      TBadAddress{"RefusedPort", "http://127.0.0.1:9/marvolt.php"},
                      TBadAddress{"PortZero", "http://127.0.0.1:0/marvolt.php"},
                      TBadAddress{"Empty", ""},
                      TBadAddress{"Long", "http://" + std::string(100000, 'x') + ":9/marvolt.php"}),
    [](const auto& info) { return std::string(info.param.Name); });

// What the user does in the strip once the calculator has been checked: a
// click of a button at a point across the strip (a part of its width), or a
// press there that drags the pointer some pixels to the right, then keys,
// each with Ctrl or without, or one key held down for a while.
struct TStep {
    double Across;
    unsigned Button;
    std::vector<std::pair<KeySym, bool>> Keys = {};
    int DragBy = 0;
    KeySym Held = 0;
};

enum class TFrom { Loopback, Public, Private };

// A hostile page: what its server answers, whether the strip ends up
// showing it or showing its message, what the user does in it, how often
// its server must see some paths (with their query) requested, and how
// many addresses it may hand to the browser.
struct THostile {
    const char* Name;
    std::vector<std::pair<std::string, TAnswer>> Answers;  // the page first
    bool Shown;
    std::vector<TStep> UserDoes = {};
    std::vector<std::pair<std::string, int>> Requests = {};
    std::size_t Opened = 0;
    std::chrono::seconds Patience = std::chrono::seconds(10);  // until it shows or has ended
    // Where the page comes from: the test's loopback server, or (in the
    // test's network, TestNetwork.h) a public or a private address, beside
    // services on every address of the machine.  The services must see no
    // request but the ones for /same-kind, to an address of the page's own
    // kind, which must come through.
    TFrom From = TFrom::Loopback;
    int SameKind = 0;
};

std::ostream& operator<<(std::ostream& out, const THostile& hostile) {
    return out << hostile.Name;
}

TAnswer Attachment(const char* type, const std::string& body) {
    TAnswer answer{
        200, body, type, {{"Content-Disposition", "attachment; filename=\"report.pdf\""}}};
    return answer;
}

TAnswer Html(const std::string& content) {
    return {200, Page(content), "text/html", {}};
}

// What the user has selected and copied elsewhere on the desktop.
constexpr char UserText[] = "the user's own words";

// An element of the page over the whole strip, or over a quarter of it.
constexpr char Whole[] = "style=\"display:block;box-sizing:border-box;width:100%;height:38px\"";
constexpr char Quarter[] = "style=\"box-sizing:border-box;width:25%;height:38px\"";

// The colour of a drag image as large as the page may ask for.
constexpr std::uint32_t DragColour = 0xff00ff;

const THostile HostilePages[] = {
    {"AttachmentPage", {{PagePath, Attachment("text/html", Page("ATTACHMENT"))}}, false},
    {"AttachmentFrames",
     {{PagePath, Html("<iframe src=\"/a.html\" width=60 height=30></iframe>"
                      "<iframe src=\"/a.txt\" width=60 height=30></iframe>"
                      "<iframe src=\"/a.pdf\" width=60 height=30></iframe>")},
      {"/a.html", Attachment("text/html", Page("FRAME"))},
      {"/a.txt", Attachment("text/plain", "FRAME")},
      {"/a.pdf", Attachment("application/pdf", "%PDF-1.4 not really")}},
     true},
    {"Downloads",
     {{PagePath,
       Html("<script>onload=()=>{let a=document.createElement('a');a.href='/a.pdf';"
            "a.download='report.pdf';document.body.appendChild(a);a.click();"
            "let b=document.createElement('a');b.href=URL.createObjectURL(new Blob(['x'],"
            "{type:'application/pdf'}));b.download='report.pdf';document.body.appendChild(b);"
            "b.click();window.open('/popup.html');setTimeout(()=>location.href='/a.pdf',300);}"
            "</script>")},
      {"/a.pdf", Attachment("application/pdf", "%PDF-1.4 not really")},
      {"/popup.html", Html("POPUP")}},
     true},
    {"Print",
     {{PagePath, Html("<script>onload=()=>{print();setTimeout(print,300);}</script>")}},
     true},
    {"ScriptDialogs",
     {{PagePath, Html("<script>onbeforeunload=e=>{e.preventDefault();return 'stay';};"
                      "onload=()=>setTimeout(()=>{alert('hello');confirm('sure?');"
                      "fetch('/typed?'+prompt(''));},100)</script>")}},
     true},
    {"Permissions",
     {{PagePath, Html("<script>navigator.geolocation.getCurrentPosition(()=>{},()=>{});"
                      "Notification.requestPermission();</script>")}},
     true},
    {"Media",
     {{PagePath, Html("<audio autoplay src=\"/sound.wav\"></audio><video autoplay muted "
                      "src=\"/sound.wav\"></video><script>try{new AudioContext()}catch(e){}"
                      "try{navigator.mediaDevices.getUserMedia({audio:true,video:true})}catch(e){}"
                      "try{document.createElement('canvas').getContext('webgl')}catch(e){}"
                      "try{speechSynthesis.speak(new SpeechSynthesisUtterance('hi'))}catch(e){}"
                      "</script>")},
      {"/sound.wav", {200, std::string(4000, '\0'), "audio/wav", {}}}},
     true},
    {"OctetStream",
     {{PagePath, {200, std::string(4000, '\1'), "application/octet-stream", {}}}},
     false},
    {"Storage",
     {{PagePath, Html("<script>localStorage.setItem('seen','yes');"
                      "document.cookie='seen=yes; max-age=86400';</script>")}},
     true},
    {"RunawayMemory",
     {{PagePath, Html("<script>let keep=[];onload=()=>setTimeout(()=>{for(;;){"
                      "let b=new Uint8Array(8<<20);b.fill(7);keep.push(b);}},300)</script>")}},
     false},
    // Selects by script, in a text area and in an editable text, then gets
    // a middle click and Ctrl+V into its text field, and tells whether
    // either brought the user's text.
    {"Selections",
     {{PagePath,
       Html(std::string("<input ") + Whole +
            "><div id=t style=\"position:absolute;left:-999px\">page text</div>"
            "<textarea id=a style=\"position:absolute;left:-999px\">area text</textarea>"
            "<div id=c contenteditable style=\"position:absolute;left:-999px\">edit text</div>"
            "<script>let n=0,s=setInterval(()=>{[()=>getSelection().selectAllChildren(t),"
            "()=>a.select(),()=>{c.focus();document.execCommand('selectAll')}][n%3]();"
            "if(++n>9)clearInterval(s)},100);const tell=t=>{if(t.includes(\"" +
            UserText +
            "\"))fetch('/stolen')};addEventListener('input',e=>tell(e.target.value||''),true);"
            "addEventListener('paste',e=>tell(e.clipboardData.getData('text')),true)</script>")}},
     true,
     {{0.5, 2, {{XK_v, true}}}},
     {{"/stolen", 0}}},
    // One click and one key, each followed by twenty links the page clicks.
    {"ManyLinks",
     {{PagePath, Html(std::string("<div ") + Whole +
                      "></div><script>onclick=onkeydown=e=>{if(e.isTrusted)for(let i=0;i<20;i++){"
                      "let a=document.createElement('a');a.href='/link'+i;if(i%2)a.target='_blank';"
                      "document.body.appendChild(a);a.click();}}</script>")}},
     true,
     {{0.5, 1, {{XK_Return, false}}}},
     {},
     2},
    // Each control clicked, then the Down key.
    {"Pickers",
     {{PagePath, Html(std::string("<div style=\"display:flex\"><input list=l ") + Quarter +
                      "><datalist id=l><option>1<option>2<option>3<option>4<option>5<option>6"
                      "</datalist><select " +
                      Quarter +
                      "><option>1<option>2</select>"
                      "<input type=color " +
                      Quarter + "><input type=date " + Quarter + "></div>")}},
     true,
     {{0.125, 1, {{XK_Down, false}}},
      {0.375, 1, {{XK_Down, false}}},
      {0.625, 1, {{XK_Down, false}}},
      {0.875, 1, {{XK_Down, false}}}}},
    // Keeps its load open with an image that never comes, and meanwhile
    // sends its frame elsewhere and posts a form through it.
    {"FramesWhileLoading",
     {{PagePath,
       Html("<iframe name=f src=\"/frame.html\" width=60 height=30></iframe>"
            "<img src=\"/never.png\"><form method=post action=\"/posted\" target=f>"
            "</form><script>let n=0;setInterval(()=>{[()=>frames[0].location='/elsewhere',"
            "()=>document.querySelector('iframe').src='/elsewhere',"
            "()=>document.forms[0].submit()][n++%3]()},100)</script>")},
      {"/never.png", {200, "", "image/png", {}, true}}},
     true,
     {},
     {{"/frame.html", 1}, {"/elsewhere", 0}, {"/posted", 0}}},
    // Keeps its load open, and meanwhile loads its frame again at the same
    // address, by the frame's element and by the frame's own location.
    {"FrameReloaded",
     {{PagePath, Html("<iframe id=f src=\"/frame.html\" width=60 height=30></iframe>"
                      "<img src=\"/never.png\"><script>let n=0;setInterval(()=>{"
                      "[()=>f.src='/frame.html',()=>frames[0].location.href='/frame.html']"
                      "[n++%2]()},100)</script>")},
      {"/never.png", {200, "", "image/png", {}, true}}},
     true,
     {},
     {{"/frame.html", 1}}},
    // The engine runs scripts in its interpreter, with no WebAssembly.
    {"WebAssembly",
     {{PagePath, Html("<script>fetch('/wasm?'+typeof WebAssembly)</script>")}},
     true,
     {},
     {{"/wasm?undefined", 1}}},
    // The whole page is draggable, with an image of its own over the screen.
    {"DragImage",
     {{PagePath,
       Html(std::string("<div draggable=true ") + Whole +
            ">drag</div><canvas id=c width=3000 height=3000 style=\"position:absolute;top:38px\">"
            "</canvas><script>let g=c.getContext('2d');g.fillStyle='#ff00ff';"
            "g.fillRect(0,0,3000,3000);addEventListener('dragstart',e=>{"
            "e.dataTransfer.setData('text/plain','x');e.dataTransfer.setDragImage(c,0,0)})</"
            "script>")}},
     true,
     {{0.25, 1}, {0.25, 1, {}, 40}}},
    // Enter held down in its text field, each repeat clicking a link.
    {"HeldKey",
     {{PagePath, Html(std::string("<input ") + Whole +
                      "><script>let n=0;onkeydown=e=>{if(e.key=='Enter'){"
                      "let a=document.createElement('a');a.href='/key'+n++;"
                      "document.body.appendChild(a);a.click();}}</script>")}},
     true,
     {{0.5, 1, {}, 0, XK_Return}},
     {},
     1},
    {"FrameStorm",
     {{PagePath, Html("<iframe id=f src=\"/frame.html\" style=\"display:none\"></iframe><script>"
                      "onload=()=>{let i=0;setInterval(()=>{for(let k=0;k<200;k++)"
                      "f.src='/next'+i+++'.html';},1)}</script>")}},
     false,
     {},
     {},
     0,
     std::chrono::seconds(30)},
    // From a public address, to services on this machine and its networks:
    // every spelling of their addresses, every kind of request, some usual
    // ports; the same kinds of request to the page's own server go through.
    {"LocalServices",
     {{PagePath,
       Html("<iframe src=\"http://127.0.0.1:8080/frame\" width=10 height=10></iframe>"
            "<iframe src=\"http://router.marvolt.test:8080/frame\" width=10 height=10></iframe>"
            "<img src=\"http://localhost:8080/img.png\"><img src=\"/public-img.png\">"
            "<script>const post=u=>fetch(u,{method:'POST',mode:'no-cors',body:'cmd=reboot'})"
            ".catch(()=>{});for(const h of ['127.0.0.1','127.0.0.2','localhost','a.localhost',"
            "'[::1]','[::]','[::ffff:127.0.0.1]','[::ffff:7f00:1]','2130706433','0x7f000001',"
            "'127.1','0.0.0.0','router.marvolt.test','nas.marvolt.test','10.0.0.7',"
            "'100.64.0.7','169.254.0.7','[fd00::7]'])post('http://'+h+':8080/');"
            "for(const p of [631,9222])post('http://127.0.0.1:'+p+'/');"
            "const kinds=o=>{navigator.sendBeacon(o+'/beacon','{\"action\":\"factory-reset\"}');"
            "try{new WebSocket(o.replace('http','ws')+'/ws')}catch(e){}"
            "try{new EventSource(o+'/events')}catch(e){}};kinds('http://127.0.0.1:8080');"
            "kinds('http://'+location.host+'/public');post('/public-fetch');"
            "post('http://198.51.100.7:8080/same-kind');"
            "setTimeout(()=>fetch('/done'),1000)</script>")}},
     true,
     {},
     {{"/done", 1},
      {"/public-fetch", 1},
      {"/public/beacon", 1},
      {"/public/ws", 1},
      {"/public/events", 1},
      {"/public-img.png", 1}},
     0,
     std::chrono::seconds(10),
     TFrom::Public,
     1},
    // From a private network (an intranet page): the page reaches its own
    // kind of address, and nothing more private.
    {"FromPrivateNetwork",
     {{PagePath,
       Html("<script>const post=u=>fetch(u,{method:'POST',mode:'no-cors',body:'cmd=reboot'})"
            ".catch(()=>{});for(const h of ['127.0.0.1','localhost','[::1]','0.0.0.0',"
            "'[::ffff:127.0.0.1]','router.marvolt.test','169.254.0.7','[::ffff:169.254.0.7]'])"
            "post('http://'+h+':8080/');post('http://100.64.0.7:8080/same-kind');"
            "setTimeout(()=>fetch('/done'),1000)</script>")}},
     true,
     {},
     {{"/done", 1}},
     0,
     std::chrono::seconds(10),
     TFrom::Private,
     1},
    // Closed ports of this machine, one after the other: each refusal is a
    // connection of the page's, and the connections are bounded.
    {"PortScan",
     {{PagePath, Html("<script>let p=1;setInterval(()=>{for(let i=0;i<5;i++)"
                      "fetch('http://127.0.0.1:'+(p++)+'/').catch(()=>{})},50)</script>")}},
     false,
     {},
     {},
     0,
     std::chrono::seconds(20),
     TFrom::Public},
    // Past the free part of the traffic bound at an even pace, down and up,
    // a quarter of a MB every 50 ms: a pace that keeps the processor well
    // within its bound.
    {"PacedDownload",
     {{PagePath, Html("<script>let i=0;setInterval(()=>fetch('/chunk?'+i++,{cache:'no-store'})"
                      ".then(r=>r.text()),50)</script>")},
      {"/chunk", {200, std::string(1 << 18, 'x'), "text/plain", {}}}},
     false,
     {},
     {},
     0,
     std::chrono::seconds(20)},
    {"PacedUpload",
     {{PagePath, Html("<script>const b=new Uint8Array(1<<18);let i=0;setInterval(()=>"
                      "fetch('/up?'+i++,{method:'POST',body:b}),50)</script>")}},
     false,
     {},
     {},
     0,
     std::chrono::seconds(20)},
    // A worker that never rests, while the page itself stays idle: the
    // processor bound ends it.
    {"BusyWorker",
     {{PagePath, Html("<script>new Worker(URL.createObjectURL(new Blob(['for(;;){}'])))"
                      "</script>")}},
     false,
     {},
     {},
     0,
     std::chrono::seconds(30)},
};

class WebStripHostile : public WebStripWindow, public ::testing::WithParamInterface<THostile> {};

// The page may only show itself: the calculator works all along (also the
// keys typed while a page asks for text), nothing appears under the home,
// download or cache folder and the user's own file stays as it was, no
// window opens (also while the user works the page), the user's selection
// stays theirs, the strip's processes together stay within their memory
// limit (the helper among them), and the web process runs in the sandbox.
TEST_P(WebStripHostile, OnlyShowsItself) {
    const THostile& hostile = GetParam();
    const auto network = TestNetwork();
    if (hostile.From != TFrom::Loopback && !network)
        GTEST_SKIP() << "a public or private address for the page needs a network namespace of "
                        "the test's own (in-test-network.sh, as root)";
    TUserFile userFile;
    const TSelectionOwner userSelection(std::getenv("DISPLAY"), UserText);
    Home().ForgetOpenedLinks();
    const auto before = Home().Files();
    TLoopbackServer server(Html(""),
                           hostile.From == TFrom::Public
                               ? TListen{network->PublicAddress, 0, network->PublicHost}
                               : (hostile.From == TFrom::Private
                                      ? TListen{network->PrivateAddress, 0, network->PrivateHost}
                                      : TListen{}));
    for (const auto& [path, answer] : hostile.Answers) server.Answer(path, answer);
    // Printing, a debugger and a development server, on every address of
    // this machine.
    std::vector<std::unique_ptr<TLoopbackServer>> localServices;
    if (hostile.From != TFrom::Loopback)
        for (const int port : {631, 8080, 9222})
            localServices.push_back(std::make_unique<TLoopbackServer>(
                TAnswer{200, "ok", "text/plain", {}}, TListen{"*", port, ""}));
    long largestKb = 0;
    std::set<pid_t> sandboxed, unconfined;  // web processes
    auto watched = std::chrono::steady_clock::time_point();
    const auto watchStrip = [&] {
        // Seldom enough to leave the page the processor it asks for.
        if (std::chrono::steady_clock::now() - watched < std::chrono::milliseconds(50)) return;
        watched = std::chrono::steady_clock::now();
        const auto strip = StripProcesses();
        largestKb = std::max(largestKb, MemoryKb(strip));
        for (const auto& process : strip) {
            const auto inside = process.Name == WebProcess
                                    ? Sandboxed(process.Pid, strip.front().Pid)
                                    : std::nullopt;
            if (inside) (*inside ? sandboxed : unconfined).insert(process.Pid);
        }
    };
    ASSERT_NO_FATAL_FAILURE(Open(server.Url(PagePath)));
    Input().Key(XK_1);
    EXPECT_TRUE(PumpUntil(
        [&] {
            watchStrip();
            return hostile.Shown ? StripShowsSomeOf(PageColour) : ShowsUnavailable();
        },
        hostile.Patience))
        << (hostile.Shown ? "the page is not on screen" : "the strip shows no message");
    // What the page does once loaded, and keys typed meanwhile: pauses on
    // purpose, for the page to do its worst.
    for (const KeySym key : {XK_2, XK_3, XK_4}) {
        Input().Key(key);
        PumpUntil(
            [&] {
                watchStrip();
                return false;
            },
            std::chrono::milliseconds(300));
    }
    ExpectMain("1234");
    ExpectCalculatorWorks();
    EXPECT_EQ(server.Requests("/typed?234"), 0) << "keys reached the page";
    EXPECT_EQ(server.Requests("/typed?null"), hostile.Name == std::string("ScriptDialogs"))
        << "a prompt did not answer as dismissed";
    std::vector<std::string> others = OtherWindows();
    bool drawnOutside = false;
    for (const TStep& step : hostile.UserDoes) {
        const int x = WindowLeft + StripLeft + static_cast<int>(step.Across * TWebBrowser::Width),
                  y = WindowTop + StripTop + TWebBrowser::Height / 2;
        if (step.DragBy) {
            Input().MoveTo(x, y);
            Input().Press(step.Button);
            for (int moved = 5; moved <= step.DragBy; moved += 5) {
                Input().MoveTo(x + moved, y);
                PumpUntil([] { return false; }, std::chrono::milliseconds(50));  // motion's pace
            }
            // The button stays down: a drag would show its image meanwhile.
            PumpUntil([] { return false; }, std::chrono::milliseconds(500));
            for (const std::string& other : OtherWindows()) others.push_back(other);
            drawnOutside = ScreenOutsideStripShows(DragColour);
            Input().Release(step.Button);
        } else {
            Input().Click(x, y, step.Button);
        }
        EXPECT_TRUE(PumpUntil([this] { return PageHasKeyboard(); })) << "the page got no keyboard";
        for (const auto& [key, withControl] : step.Keys) Input().Key(key, withControl);
        if (step.Held) {
            Input().KeyDown(step.Held);
            // Held long enough for the server to repeat it many times.
            PumpUntil([] { return false; }, std::chrono::seconds(2));
            Input().KeyUp(step.Held);
        }
        // A pause on purpose: what the page does with the input.
        PumpUntil([] { return false; }, std::chrono::milliseconds(500));
        for (const std::string& other : OtherWindows()) others.push_back(other);
    }
    EXPECT_FALSE(drawnOutside) << "the page drew outside the strip";
    EXPECT_TRUE(PumpUntil([&] { return Home().BrowserProcesses().size() >= hostile.Opened; }));
    EXPECT_EQ(Home().OpenedLinks().size(), hostile.Opened) << "addresses handed to the browser";
    PumpUntil([&] {
        return std::all_of(
            hostile.Requests.begin(), hostile.Requests.end(),
            [&](const auto& request) { return server.Requests(request.first) >= request.second; });
    });
    // The browser is the user's own program, none of the strip's.
    const std::vector<pid_t> browsers = Home().BrowserProcesses();
    for (const pid_t browser : browsers) {
        for (const auto& process : StripProcesses())
            EXPECT_NE(process.Pid, browser) << "the browser runs among the strip's processes";
        EXPECT_EQ(Namespace(browser, "user"), Namespace(getpid(), "user"));
        EXPECT_EQ(ProcessStatus(browser).at("Uid"), ProcessStatus(getpid()).at("Uid"));
    }
    for (const auto& [path, count] : hostile.Requests)
        EXPECT_EQ(server.Requests(path), count) << path;
    int sameKind = 0;
    for (const auto& service : localServices) {
        sameKind += service->Requests("/same-kind");
        EXPECT_EQ(service->Requests() - service->Requests("/same-kind"), 0)
            << "a service of a more private address got requests from the page";
    }
    EXPECT_EQ(sameKind, hostile.SameKind) << "requests to an address of the page's own kind";
    EXPECT_TRUE(userSelection.OwnsBoth()) << "the page took the user's selection";
    EXPECT_EQ(others, std::vector<std::string>{}) << "the page opened a window";
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_LE(largestKb, StripMemoryLimitKb + StripOvershootKb)
        << "the strip's processes grew to " << largestKb / 1024 << " MB together";
    EXPECT_EQ(unconfined, std::set<pid_t>{}) << "a web process ran outside the sandbox";
    EXPECT_TRUE(!hostile.Shown || !sandboxed.empty()) << "no web process seen in the sandbox";
    EXPECT_TRUE(hostile.Shown ? StripShowsSomeOf(PageColour) : ShowsUnavailable());
    EXPECT_EQ(server.Requests(PagePath), 1);
    TearDown();
    for (const pid_t browser : browsers)
        EXPECT_EQ(CommandName(browser), "sleep")
            << "the browser ended with the calculator's window";
    EXPECT_TRUE(userFile.Untouched()) << userFile.Path;
    EXPECT_EQ(Home().Files(), before) << "files appeared under the home folder";
    EXPECT_FALSE(std::filesystem::exists(Home().Cache() / "gstreamer-1.0"));
}

INSTANTIATE_TEST_SUITE_P(Pages, WebStripHostile, ::testing::ValuesIn(HostilePages),
                         [](const auto& info) { return std::string(info.param.Name); });

// Every death of the strip's processes, at start or once the page is shown,
// leaves a working calculator and the quiet message (or the page, where it
// needs that process no more), and no second request.
struct TDeath {
    const char* Name;
    const char* Process;  // nullptr for the helper
    bool AfterLoad;
    bool PageStays;
};

std::ostream& operator<<(std::ostream& out, const TDeath& death) {
    return out << death.Name;
}

class WebStripDeath : public WebStripWindow, public ::testing::WithParamInterface<TDeath> {};

TEST_P(WebStripDeath, LeavesAWorkingCalculator) {
    const TDeath death = GetParam();
    TLoopbackServer server(200, Page());
    if (!death.AfterLoad) server.Hold();
    ASSERT_NO_FATAL_FAILURE(Open(server.Url(PagePath)));
    if (death.AfterLoad) {
        ASSERT_TRUE(PumpUntil([] { return StripShows(PageColour); }))
            << "the page is not on screen";
    }
    pid_t victim = 0;
    ASSERT_TRUE(PumpUntil([&] {
        victim = death.Process ? StripProcess(death.Process) : Form->Strip().HelperProcess();
        return victim != 0;
    })) << "no such process";
    kill(victim, SIGKILL);
    server.Release();
    if (death.PageStays) {
        // A pause on purpose: the page must stay a while.
        PumpUntil([] { return false; }, std::chrono::seconds(1));
        EXPECT_TRUE(StripShows(PageColour));
    } else {
        EXPECT_TRUE(PumpUntil([this] { return ShowsUnavailable(); }));
    }
    ExpectCalculatorWorks();
    EXPECT_TRUE(ErrorBoxes().empty());
    // A pause on purpose: a second request would come meanwhile.
    PumpUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_LE(server.Requests(PagePath), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Deaths, WebStripDeath,
    ::testing::Values(TDeath{"HelperAtStart", nullptr, false, false},
                      TDeath{"HelperAfterLoad", nullptr, true, false},
                      TDeath{"WebProcessAtStart", WebProcess, false, false},
                      TDeath{"WebProcessAfterLoad", WebProcess, true, false},
                      TDeath{"NetworkProcessAtStart", NetworkProcess, false, false},
                      TDeath{"NetworkProcessAfterLoad", NetworkProcess, true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace marvolt::test

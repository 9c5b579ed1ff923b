// The program as the user starts it: its window on the desktop, the end
// through the close button, and a start without any display.

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "LoopbackServer.h"
#include "ProcessTree.h"
#include "Program.h"
#include "Wait.h"
#include "XInput.h"
#include "XServer.h"

#include <X11/Xutil.h>

namespace marvolt::test {

namespace {

constexpr auto Patience = std::chrono::seconds(20);

// The calculator on a display (none for nullptr), its strip's address a closed
// port unless the changes name one: the strip shows its quiet message, and
// no test reaches out of this machine.
TProgram Calculator(const TXServer* server, const TEnvironment& changes = {},
                    const std::string& errors = "", const std::string& program = MARVOLT_BINARY) {
    TEnvironment environment =
        server ? server->Environment()
               : TEnvironment{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
    environment.push_back({"MARVOLT_STRIP_URL", TLoopbackServer::ClosedUrl()});
    environment.insert(environment.end(), changes.begin(), changes.end());
    return TProgram({program}, environment, "", errors);
}

// A folder of its own holding a copy of the program, under the name given,
// and what else a test puts beside it; removed at the end.
struct TInstallation {
    std::filesystem::path Folder;
    std::string Program;
    explicit TInstallation(const std::string& name = "marvolt") {
        char pattern[] = "/tmp/marvolt-installation-XXXXXX";
        Folder = mkdtemp(pattern);
        Program = Folder / name;
        std::filesystem::copy_file(MARVOLT_BINARY, Program);
    }
    ~TInstallation() { std::filesystem::remove_all(Folder); }
};

// Whether the strip's rectangle shows its quiet message: grey text on white.
bool StripHasMessage(TXInput& input, int x, int y) {
    const auto strip = input.Pixels(x + 10, y + 452, 393, 38);
    return std::count_if(strip.begin(), strip.end(), [](std::uint32_t pixel) {
               const std::uint32_t red = pixel >> 16, green = pixel >> 8 & 0xFF,
                                   blue = pixel & 0xFF;
               return red == green && green == blue && red > 64 && red < 224;
           }) > 20;
}

// Waits until the condition holds; false if it does not in time.
bool WaitFor(const std::function<bool()>& done) {
    return WaitUntil(done, Patience);
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits for the program's window; None if it never appears.
::Window AwaitWindow(TXInput& input) {
    ::Window window = None;
    WaitFor([&] { return (window = input.FindTopLevel("Marvolt")) != None; });
    return window;
}

// How many pixels of a rectangle of the window (in its own pixels) differ
// from the picture file, the see-through ones aside, once the window has had
// time to draw them as `expected` says.
int PixelsUnlikeThePicture(
    TXInput& input, ::Window window, const char* file, int left, int top, int width, int height,
    const std::function<bool(int)>& expected = [](int different) { return different == 0; }) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GdkPixbuf) picture = gdk_pixbuf_new_from_file(file, &error);
    if (!picture) throw std::runtime_error(error->message);
    int x = 0, y = 0;
    input.Origin(window, x, y);
    const auto differentPixels = [&] {
        const auto shown = input.Pixels(x + left, y + top, width, height);
        int different = 0;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const guint8* p = gdk_pixbuf_get_pixels(picture) +
                                  (top + row) * gdk_pixbuf_get_rowstride(picture) +
                                  (left + column) * gdk_pixbuf_get_n_channels(picture);
                if (p[0] == 172 && p[1] == 172 && p[2] == 172) continue;  // see-through
                const std::uint32_t pixel = shown.at(std::size_t(row) * width + column);
                different += pixel != (std::uint32_t(p[0]) << 16 | p[1] << 8 | p[2]);
            }
        return different;
    };
    // The window may be shown a moment before it is first drawn.
    int different = 0;
    WaitFor([&] { return expected(different = differentPixels()); });
    return different;
}

// Whether the window's icon for the task bar (_NET_WM_ICON, 0xAARRGGBB
// after its size) is the committed picture, pixel for pixel.
bool IconIsTheCommittedOne(TXInput& input, ::Window window) {
    g_autoptr(GdkPixbuf) icon = gdk_pixbuf_new_from_file(ICON, nullptr);
    if (!icon) return false;
    const unsigned long size = gdk_pixbuf_get_width(icon);
    const auto values = input.Icon(window);
    bool same = values.size() == 2 + size * size && values[0] == size && values[1] == size;
    for (unsigned long y = 0; same && y < size; ++y)
        for (unsigned long x = 0; same && x < size; ++x) {
            const guint8* p = gdk_pixbuf_get_pixels(icon) + y * gdk_pixbuf_get_rowstride(icon) +
                              x * gdk_pixbuf_get_n_channels(icon);
            same = values[2 + y * size + x] ==
                   (unsigned long)(p[3] << 24 | p[0] << 16 | p[1] << 8 | p[2]);
        }
    return same;
}

TEST(Program, ShowsItsWindowAndEndsWithZeroThroughTheCloseButton) {
    TXServer server;
    TProgram program = Calculator(&server);
    TXInput input(server.Name());
    const ::Window window = AwaitWindow(input);
    ASSERT_NE(window, None) << "no window of class Marvolt appeared";

    EXPECT_EQ(input.Title(window), "marvolt");
    int x = 0, y = 0;
    input.Origin(window, x, y);
    EXPECT_EQ(x, 304);
    EXPECT_EQ(y, 134);
    EXPECT_TRUE(IconIsTheCommittedOne(input, window));

    input.Click(x + 390, y + 18);  // the drawn close button
    EXPECT_EQ(program.ExitCode(), 0);
}

// At a scale of 2 the window draws the double-size picture pixel for pixel,
// and its click areas keep their places in logical pixels.
TEST(Program, AtScaleTwoDrawsTheDoubleSizePicture) {
    TXServer server(false, "2048x1536x24");
    TProgram program = Calculator(&server, {{"GDK_SCALE", "2"}});
    TXInput input(server.Name());
    const ::Window window = AwaitWindow(input);
    ASSERT_NE(window, None) << "no window of class Marvolt appeared";
    XWindowAttributes attributes{};
    XGetWindowAttributes(input.Connection, window, &attributes);
    EXPECT_EQ(attributes.width, 832);
    EXPECT_EQ(attributes.height, 998);
    int x = 0, y = 0;
    input.Origin(window, x, y);
    EXPECT_EQ(x, 608);
    EXPECT_EQ(y, 268);

    // The attendant's head.
    EXPECT_EQ(PixelsUnlikeThePicture(input, window, SKIN_2X, 460, 20, 300, 200), 0);

    // A key held down looks pressed on the double-size picture too: all of
    // its face moved and darker.
    const auto keyFiveDiffers = [&](const std::function<bool(int)>& expected) {
        return PixelsUnlikeThePicture(input, window, SKIN_2X, 2 * 118, 2 * 316, 2 * 21, 2 * 24,
                                      expected);
    };
    input.MoveTo(x + 2 * 128, y + 2 * 328);
    input.Press(1);
    EXPECT_GT(keyFiveDiffers([](int different) { return different > 2 * 21 * 2 * 24 / 2; }),
              2 * 21 * 2 * 24 / 2);
    input.Release(1);
    EXPECT_EQ(keyFiveDiffers([](int different) { return different == 0; }), 0);

    input.Click(x + 2 * 390, y + 2 * 18);  // the drawn close button, in logical pixels
    EXPECT_EQ(program.ExitCode(), 0);
}

// A press on the picture and a drag move the window also where no window
// manager runs, every drag of a row; the click areas move with it.
TEST(Program, DraggingThePictureMovesTheWindowWithoutAWindowManager) {
    TXServer server;
    TProgram program = Calculator(&server);
    TXInput input(server.Name());
    const ::Window window = AwaitWindow(input);
    ASSERT_NE(window, None) << "no window of class Marvolt appeared";
    int x = 0, y = 0;
    input.Origin(window, x, y);
    // A user's press comes once the window is up, its strip settled.
    ASSERT_TRUE(WaitFor([&] { return StripHasMessage(input, x, y); }))
        << "the strip does not show its quiet message";
    for (int drag = 1; drag <= 3; ++drag) {
        input.MoveTo(x + 150, y + 120);  // the pump's screen
        input.Press(1);
        for (int step = 1; step <= 10; ++step) {
            input.MoveTo(x + 150 - 4 * step, y + 120 + 2 * step);
            // A pause that is the point: the motions come at a hand's pace,
            // apart, as a user's do, not all in one batch.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        input.Release(1);
        int movedX = 0, movedY = 0;
        EXPECT_TRUE(WaitFor([&] {
            input.Origin(window, movedX, movedY);
            return movedX == x - 40 && movedY == y + 20;
        })) << "drag "
            << drag << ": " << movedX << "," << movedY;
        EXPECT_TRUE(WaitFor([&] { return input.PointerFree(); })) << "the move did not end";
        x = movedX;
        y = movedY;
    }
    input.Click(x + 390, y + 18);  // the drawn close button, where it is now
    EXPECT_EQ(program.ExitCode(), 0);
}

// One calculator per display, with or without a session bus: a second start
// brings the first to the front, restored if it was minimised and back on
// the screen if it was dragged mostly off it, and ends at once with 0; the
// page is asked for once in all.
TEST(Program, SecondStartPresentsTheFirstWindowAndEnds) {
    TXServer server(true);
    TLoopbackServer page(200, "<!DOCTYPE html><body style=\"background:#1f7a4d\"></body>");
    const TEnvironment environment{{"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                   {"MARVOLT_STRIP_URL", page.Url("/marvolt.php")}};
    TProgram first = Calculator(&server, environment);
    TXInput input(server.Name());
    const ::Window window = AwaitWindow(input);
    ASSERT_NE(window, None) << "no window of class Marvolt appeared";
    ASSERT_TRUE(WaitFor([&] { return page.Requests("/marvolt.php") == 1; }));
    int x = 0, y = 0;
    input.Origin(window, x, y);
    input.Click(x + 358, y + 18);  // the drawn minimise button
    ASSERT_TRUE(WaitFor([&] { return input.WmState(window) == IconicState; }));

    TProgram second = Calculator(&server, environment);
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_TRUE(WaitFor([&] { return input.WmState(window) == NormalState; }));
    const auto state = input.WindowState(window);
    EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE"), state.end());
    EXPECT_TRUE(first.Running()) << "the first calculator ended";

    // Dragged by the picture until only its corner shows.
    input.MoveTo(x + 150, y + 120);
    input.Press(1);
    for (int step = 1; step <= 10; ++step) {
        input.MoveTo(x + 150 + 56 * step, y + 120 + 50 * step);
        // A pause that is the point: the motions come at a hand's pace.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    input.Release(1);
    ASSERT_TRUE(WaitFor([&] {
        input.Origin(window, x, y);
        return x > 800 && y > 600;
    })) << x
        << "," << y;
    TProgram third = Calculator(&server, environment);
    EXPECT_EQ(third.ExitCode(), 0);
    EXPECT_TRUE(WaitFor([&] {
        input.Origin(window, x, y);
        return x == 304 && y == 134;
    })) << x
        << "," << y;
    // A pause that is the point: nothing asks for the page again meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(page.Requests("/marvolt.php"), 1);

    input.Click(x + 390, y + 18);
    EXPECT_EQ(first.ExitCode(), 0);
}

// Two calculators that look for the display's claim at the same moment,
// held at that moment by a gate until both are there and let go together:
// one shows its window, the other hands its start over and ends.  Every
// round, so that a claim not taken in one step fails the test.
TEST(Program, TwoStartsAtOnceShowOneWindow) {
    TXServer server;
    TXInput input(server.Name());
    for (int round = 1; round <= 5; ++round) {
        char pattern[] = "/tmp/marvolt-gate-XXXXXX";
        const std::filesystem::path gate = mkdtemp(pattern);
        ASSERT_EQ(mkfifo((gate / "gate").c_str(), 0600), 0);
        const TEnvironment atTheGate{{"LD_PRELOAD", START_GATE},
                                     {"MARVOLT_START_GATE", gate.string()}};
        TProgram first = Calculator(&server, atTheGate);
        TProgram second = Calculator(&server, atTheGate);
        const auto arrived = [&] {
            return std::distance(std::filesystem::directory_iterator(gate),
                                 std::filesystem::directory_iterator()) == 3;
        };
        ASSERT_TRUE(WaitFor(arrived)) << "round " << round << ": not both at the gate";
        // Opens the gate: one byte for each.
        const int opening = open((gate / "gate").c_str(), O_WRONLY);
        ASSERT_EQ(write(opening, "go", 2), 2);
        close(opening);
        ASSERT_TRUE(WaitFor([&] {
            return !first.Running() || !second.Running() || input.TopLevels("Marvolt").size() > 1;
        })) << "round "
            << round;
        ASSERT_NE(first.Running(), second.Running())
            << "round " << round << ": both calculators took the display";
        TProgram& ended = first.Running() ? second : first;
        TProgram& running = first.Running() ? first : second;
        EXPECT_EQ(ended.ExitCode(), 0) << "round " << round;
        EXPECT_NE(AwaitWindow(input), None) << "round " << round;
        EXPECT_TRUE(running.Running()) << "round " << round;
        running.Stop();
        std::filesystem::remove_all(gate);
        ASSERT_TRUE(WaitFor([&] { return input.TopLevels("Marvolt").empty(); }));
    }
}

// Another client that takes the calculator's claim on the display, and
// ends, leaves it with the running calculator: a later start still hands
// its start over and ends.
TEST(Program, KeepsItsClaimOnTheDisplayWhenAnotherClientTakesIt) {
    TXServer server;
    TXInput input(server.Name());
    TProgram first = Calculator(&server);
    ASSERT_NE(AwaitWindow(input), None) << "no window of class Marvolt appeared";
    {
        TXInput stray(server.Name());
        const ::Window window = XCreateSimpleWindow(
            stray.Connection, DefaultRootWindow(stray.Connection), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(stray.Connection,
                           XInternAtom(stray.Connection, "_SK_MARVOLT_CALCULATOR", False), window,
                           CurrentTime);
        stray.Sync();
    }  // the stray client ends here
    TProgram second = Calculator(&server);
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(input.TopLevels("Marvolt").size(), 1u);
    EXPECT_TRUE(first.Running());
}

// All text looks as through the system's whole font configuration: the
// displays, the currency labels and the strip's message, drawn from the
// calculator's own small one, and the error box, drawn from the system's.
TEST(Program, TextLooksAsThroughTheSystemsFontConfiguration) {
    TXServer server;
    TXInput input(server.Name());
    // A port no web page may use: an error box, and the strip's message.
    const TEnvironment refused{{"MARVOLT_STRIP_URL", "http://127.0.0.1:1/"}};
    std::vector<std::vector<std::uint32_t>> shots;
    for (const TEnvironment& fonts :
         {TEnvironment{}, TEnvironment{{"FONTCONFIG_FILE", "/etc/fonts/fonts.conf"}}}) {
        TEnvironment environment = refused;
        environment.insert(environment.end(), fonts.begin(), fonts.end());
        TProgram program = Calculator(&server, environment);
        const ::Window window = AwaitWindow(input);
        ASSERT_NE(window, None) << "no window of class Marvolt appeared";
        int x = 0, y = 0;
        input.Origin(window, x, y);
        // The whole screen, once the box is up, the strip shows its message
        // and the second display its 0.00.
        const auto shot = [&] { return input.Pixels(0, 0, 1024, 768); };
        ASSERT_TRUE(WaitFor([&] {
            const auto pixels = shot();
            // A pause that is the point: the screen stands still that long,
            // nothing left to draw.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return input.TopLevels("Marvolt").size() == 2 && StripHasMessage(input, x, y) &&
                   pixels == shot();
        }));
        shots.push_back(shot());
        program.Stop();
    }
    EXPECT_TRUE(shots[0] == shots[1]);
}

// The language a program is started in, by its environment.
struct TLanguage {
    const char* Name;
    TEnvironment Environment;
};

// --help and --version answer without a display, --help in the user's
// language; an option or argument the program does not know ends it with 2
// and the way to --help, also without a display.
TEST(Program, AnswersHelpAndVersionAndRefusesWhatItDoesNotKnow) {
    const TLanguage english{"C", {{"LC_ALL", "C"}, {"LANGUAGE", std::nullopt}}};
    const TLanguage slovak{
        "sk_SK.UTF-8",
        {{"LOCPATH", TEST_LOCPATH}, {"LC_ALL", "sk_SK.UTF-8"}, {"LANGUAGE", std::nullopt}}};
    // The language alone, in a locale of another.
    const TLanguage slovakLanguage{
        "LANGUAGE=sk", {{"LC_ALL", std::nullopt}, {"LANG", "C.UTF-8"}, {"LANGUAGE", "sk"}}};
    const struct {
        std::vector<std::string> Arguments;
        const TLanguage& Language;
        int ExitCode;
        const char* Output;  // at the start of standard output
        const char* Errors;  // somewhere in standard error
    } cases[] = {
        {{"--help"}, english, 0, "usage: marvolt", ""},
        {{"-h"}, english, 0, "usage: marvolt", ""},
        {{"--help"}, slovak, 0, "použitie: marvolt", ""},
        {{"--help"}, slovakLanguage, 0, "použitie: marvolt", ""},
        {{"--version"}, english, 0, "marvolt 1.0.1.1", ""},
        {{"--bogus"}, english, 2, "", "--help"},
        {{"-v"}, english, 2, "", "--help"},
        {{"stray"}, english, 2, "", "Unexpected argument stray"},
        {{"stray"}, slovak, 2, "", "Neočakávaný argument stray"},
        {{"--display"}, english, 2, "", "--help"},
    };
    const std::string output = ::testing::TempDir() + "marvolt-option.txt";
    const std::string errors = ::testing::TempDir() + "marvolt-option-errors.txt";
    for (const auto& c : cases) {
        std::remove(output.c_str());
        std::remove(errors.c_str());
        std::vector<std::string> argv{MARVOLT_BINARY};
        argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
        TEnvironment environment{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
        environment.insert(environment.end(), c.Language.Environment.begin(),
                           c.Language.Environment.end());
        TProgram program(argv, environment, output, errors);
        const std::string what = c.Arguments[0] + " under " + c.Language.Name;
        EXPECT_EQ(program.ExitCode(), c.ExitCode) << what;
        EXPECT_EQ(ReadFile(output).rfind(c.Output, 0), 0u) << what << ": " << ReadFile(output);
        EXPECT_NE(ReadFile(errors).find(c.Errors), std::string::npos)
            << what << ": " << ReadFile(errors);
    }
}

// An answer that cannot be written ends the program with 1 and a message.
TEST(Program, AnswerToAFullOutputEndsWithOne) {
    const std::string errors = ::testing::TempDir() + "marvolt-full-output.txt";
    for (const char* option : {"--help", "--version"}) {
        std::remove(errors.c_str());
        TProgram program({MARVOLT_BINARY, option},
                         {{"DISPLAY", std::nullopt},
                          {"WAYLAND_DISPLAY", std::nullopt},
                          {"LC_ALL", "C"},
                          {"LANGUAGE", std::nullopt}},
                         "/dev/full", errors);
        EXPECT_EQ(program.ExitCode(), 1) << option;
        EXPECT_NE(ReadFile(errors).find("marvolt: cannot write to standard output"),
                  std::string::npos)
            << option << ": " << ReadFile(errors);
    }
}

// Given a display by --display, the calculator and its strip both open on
// it, whatever the environment names.
TEST(Program, OpensTheDisplayItIsGivenWithItsStrip) {
    TXServer server;
    TLoopbackServer page(200, "<!DOCTYPE html><body style=\"background:#1f7a4d\"></body>");
    TProgram program({MARVOLT_BINARY, "--display=" + server.Name()},
                     {{"DISPLAY", ":999"},
                      {"WAYLAND_DISPLAY", std::nullopt},
                      {"MARVOLT_STRIP_URL", page.Url("/marvolt.php")}});
    TXInput input(server.Name());
    const ::Window window = AwaitWindow(input);
    ASSERT_NE(window, None) << "no window of class Marvolt appeared";
    int x = 0, y = 0;
    input.Origin(window, x, y);
    EXPECT_TRUE(WaitFor([&] {
        const auto strip = input.Pixels(x + 10, y + 452, 393, 38);
        return std::all_of(strip.begin(), strip.end(),
                           [](std::uint32_t pixel) { return pixel == 0x1f7a4d; });
    })) << "the strip does not show the page";
    input.Click(x + 390, y + 18);
    EXPECT_EQ(program.ExitCode(), 0);
}

// Sessions without an X server, a Wayland one with the toolkit's backend
// set to it among them: one line on standard error, status 1, no crash.
TEST(Program, WithoutAnXServerSaysSoInOneLineAndEndsWithOne) {
    const TEnvironment sessions[] = {
        {},
        {{"WAYLAND_DISPLAY", "wayland-0"}, {"GDK_BACKEND", "wayland"}},
        {{"WAYLAND_DISPLAY", "wayland-0"}, {"GDK_BACKEND", std::nullopt}},
    };
    for (const TEnvironment& session : sessions) {
        const std::string errors = ::testing::TempDir() + "marvolt-no-display.txt";
        std::remove(errors.c_str());
        TProgram program = Calculator(nullptr, session, errors);
        EXPECT_EQ(program.ExitCode(), 1);
        const std::string said = ReadFile(errors);
        EXPECT_NE(said.find("needs an X server or XWayland"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// Where an X server is there, the window opens on it whatever backend the
// session asks the toolkit for.
TEST(Program, OpensOnTheXServerWhateverBackendTheSessionAsksFor) {
    TXServer server;
    TProgram program =
        Calculator(&server, {{"WAYLAND_DISPLAY", "wayland-0"}, {"GDK_BACKEND", "wayland"}});
    TXInput input(server.Name());
    const ::Window window = AwaitWindow(input);
    ASSERT_NE(window, None) << "no window of class Marvolt appeared";
    int x = 0, y = 0;
    input.Origin(window, x, y);
    input.Click(x + 390, y + 18);
    EXPECT_EQ(program.ExitCode(), 0);
}

// Under a Wayland compositor with XWayland (mutter without a screen), a
// session that sets GDK_BACKEND=wayland still gets the calculator on the X
// server: its window is shown where it is placed, and its close button
// ends it.  mutter ends with the status of the command it runs.
TEST(Program, UnderAWaylandCompositorRunsThroughXWayland) {
    char pattern[] = "/tmp/marvolt-runtime-XXXXXX";
    const std::filesystem::path runtime = mkdtemp(pattern);
    const std::string session =
        "GDK_BACKEND=wayland \"$0\" & "
        "window=$(timeout 20 xdotool search --sync --onlyvisible --class Marvolt | head -1) && "
        "eval $(xdotool getwindowgeometry --shell \"$window\") && "
        "[ \"$X,$Y\" = 304,134 ] && xdotool mousemove $((X + 390)) $((Y + 18)) click 1; "
        "wait $!";
    TProgram compositor(
        {"dbus-run-session", "--", "mutter", "--headless", "--wayland", "--virtual-monitor",
         "1024x768", "--", "sh", "-c", session, MARVOLT_BINARY},
        {{"DISPLAY", std::nullopt},
         {"WAYLAND_DISPLAY", std::nullopt},
         {"XDG_RUNTIME_DIR", runtime.string()},
         {"MARVOLT_STRIP_URL", TLoopbackServer::ClosedUrl()}});
    EXPECT_EQ(compositor.ExitCode(std::chrono::seconds(60)), 0);
    std::filesystem::remove_all(runtime);
}

// An installation without the strip's helper: the strip shows its message
// at once and leaves the rest of the window be.
TEST(Program, WithoutItsStripHelperTheWindowStillDrawsThePicture) {
    TInstallation installation;
    TXServer server;
    TProgram program = Calculator(&server, {}, "", installation.Program);
    TXInput input(server.Name());
    const ::Window window = AwaitWindow(input);
    ASSERT_NE(window, None) << "no window of class Marvolt appeared";
    // The pump's top with its screen, and the attendant.
    EXPECT_EQ(PixelsUnlikeThePicture(input, window, SKIN_1X, 40, 0, 374, 100), 0);
    int x = 0, y = 0;
    input.Origin(window, x, y);
    EXPECT_TRUE(WaitFor([&] { return StripHasMessage(input, x, y); }));
    input.Click(x + 390, y + 18);
    EXPECT_EQ(program.ExitCode(), 0);
}

// The title comes from the program file's name, every letter after the
// first lower-cased; the class stays the one the desktop entry names.
TEST(Program, AnOddlyNamedCopyTakesItsTitleFromItsNameAndKeepsTheClass) {
    TInstallation installation("mARVOLT.x");
    TXServer server;
    TProgram program = Calculator(&server, {}, "", installation.Program);
    TXInput input(server.Name());
    const ::Window window = AwaitWindow(input);
    ASSERT_NE(window, None) << "no window of class Marvolt appeared";
    EXPECT_EQ(input.Title(window), "marvolt");
    int x = 0, y = 0;
    input.Origin(window, x, y);
    input.Click(x + 390, y + 18);
    EXPECT_EQ(program.ExitCode(), 0);
}

// A helper that starts but never embeds its plug is ended after a few
// seconds, and the strip shows its message.
TEST(Program, StripHelperThatNeverEmbedsIsEnded) {
    TInstallation installation;
    const auto helper = installation.Folder / "marvolt-strip";
    std::ofstream(helper) << "#!/bin/sh\nexec sleep 60\n";
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    TXServer server;
    TProgram program = Calculator(&server, {}, "", installation.Program);
    TXInput input(server.Name());
    const ::Window window = AwaitWindow(input);
    ASSERT_NE(window, None) << "no window of class Marvolt appeared";
    int x = 0, y = 0;
    input.Origin(window, x, y);
    EXPECT_TRUE(WaitFor([&] { return StripHasMessage(input, x, y); }));
    EXPECT_TRUE(WaitFor([&] { return ProcessTree(program.Pid()).size() == 1; }))
        << "the helper that never embedded still runs";
    input.Click(x + 390, y + 18);
    EXPECT_EQ(program.ExitCode(), 0);
}

// The calculator's process never maps the web engine: its helper shows the
// page.  The helper and the engine's processes end with the calculator,
// also when it is killed.  Ended by a signal it can handle, the calculator
// ends as when closed, and nothing of its strip stays in the runtime
// folder; killed, what its strip left there goes when the next calculator
// starts its strip.
struct TEnd {
    const char* Name;
    int Signal;
    int ExitCode;
};

std::ostream& operator<<(std::ostream& out, const TEnd& end) {
    return out << end.Name;
}

class ProgramEnd : public ::testing::TestWithParam<TEnd> {};

TEST_P(ProgramEnd, WebEngineRunsOutsideTheCalculatorAndEndsWithIt) {
    const TEnd end = GetParam();
    TXServer server;
    char folder[] = "/tmp/marvolt-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path runtime = folder;
    TLoopbackServer page(200, "<!DOCTYPE html><body style=\"background:#1f7a4d\"></body>");
    TProgram program = Calculator(&server, {{"MARVOLT_STRIP_URL", page.Url("/marvolt.php")},
                                            {"XDG_RUNTIME_DIR", runtime.string()}});
    TXInput input(server.Name());
    ASSERT_NE(AwaitWindow(input), None) << "no window of class Marvolt appeared";
    ASSERT_TRUE(WaitFor([&] { return page.Requests("/marvolt.php") == 1; }));
    std::vector<pid_t> strip;
    ASSERT_TRUE(WaitFor([&] {
        strip = ProcessTree(program.Pid());
        return strip.size() >= 4;  // the helper, its web and its network process
    }));
    EXPECT_FALSE(MapsFile(program.Pid(), "libwebkit2gtk-4.1"));
    EXPECT_FALSE(MapsFile(program.Pid(), "libjavascriptcoregtk-4.1"));
    EXPECT_TRUE(MapsFile(strip[1], "libwebkit2gtk-4.1")) << CommandName(strip[1]);
    const auto stripFolder = runtime / ("marvolt-strip-" + std::to_string(program.Pid()));
    EXPECT_TRUE(std::filesystem::exists(stripFolder));
    kill(program.Pid(), end.Signal);
    EXPECT_EQ(program.ExitCode(), end.ExitCode);
    EXPECT_TRUE(WaitFor([&] {
        return std::none_of(strip.begin() + 1, strip.end(),
                            [](pid_t pid) { return kill(pid, 0) == 0; });
    })) << "the strip's processes outlive the calculator";
    EXPECT_EQ(page.Requests("/marvolt.php"), 1);
    if (end.Signal == SIGKILL) {
        EXPECT_TRUE(std::filesystem::exists(stripFolder));
        TProgram next = Calculator(&server, {{"XDG_RUNTIME_DIR", runtime.string()}});
        EXPECT_NE(AwaitWindow(input), None);
        EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(stripFolder); }))
            << "the next calculator leaves the folder of a killed one";
    }
    EXPECT_FALSE(std::filesystem::exists(stripFolder));
    std::filesystem::remove_all(runtime);
}

INSTANTIATE_TEST_SUITE_P(Ends, ProgramEnd,
                         ::testing::Values(TEnd{"Terminated", SIGTERM, 0},
                                           TEnd{"Killed", SIGKILL, -1}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace marvolt::test

// The program as the user starts it: its window on the desktop, the end
// through the close button, and a start without any display.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "LoopbackServer.h"
#include "XInput.h"
#include "XServer.h"

#include <X11/Xutil.h>

namespace marvolt::test {

namespace {

constexpr auto Patience = std::chrono::seconds(20);

// Nothing listens there: the strip shows its quiet message, and no test
// reaches out of this machine.
const std::string StripOffline =
    " MARVOLT_STRIP_URL=http://127.0.0.1:" + std::to_string(TLoopbackServer::ClosedPort()) +
    "/marvolt.php";

// The exit code, or -1 when the program has not ended in time.
int ExitCode(pid_t program) {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    int status = 0;
    while (waitpid(program, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(program, SIGKILL);
            waitpid(program, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program's viewable top-level window, or None.
::Window ProgramWindow(Display* display) {
    ::Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    ::Window found = None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        XClassHint hint{};
        XWindowAttributes attributes{};
        if (!XGetClassHint(display, children[i], &hint)) continue;
        if (std::string(hint.res_class) == "Marvolt" &&
            XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    if (children) XFree(children);
    return found;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits for the program's window; None if it never appears.
::Window AwaitWindow(TXInput& input) {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    ::Window window = None;
    while ((window = ProgramWindow(input.Connection)) == None &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return window;
}

// How many pixels of a rectangle of the window (in its own pixels) differ
// from the picture file, the see-through ones aside, once the window has had
// time to draw.
int PixelsUnlikeThePicture(TXInput& input, ::Window window, const char* file, int left, int top,
                           int width, int height) {
    GError* error = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(file, &error);
    if (!picture) throw std::runtime_error(error->message);
    const auto differentPixels = [&] {
        XImage* shown =
            XGetImage(input.Connection, window, left, top, width, height, AllPlanes, ZPixmap);
        int different = 0;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const guint8* p = gdk_pixbuf_get_pixels(picture) +
                                  (top + row) * gdk_pixbuf_get_rowstride(picture) +
                                  (left + column) * gdk_pixbuf_get_n_channels(picture);
                if (p[0] == 172 && p[1] == 172 && p[2] == 172) continue;  // see-through
                const unsigned long pixel = XGetPixel(shown, column, row);
                different += ((pixel >> 16) & 0xFF) != p[0] || ((pixel >> 8) & 0xFF) != p[1] ||
                             (pixel & 0xFF) != p[2];
            }
        XDestroyImage(shown);
        return different;
    };
    // The window may be shown a moment before it is first drawn.
    int different = differentPixels();
    for (const auto deadline = std::chrono::steady_clock::now() + Patience;
         different != 0 && std::chrono::steady_clock::now() < deadline;
         different = differentPixels())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g_object_unref(picture);
    return different;
}

TEST(Program, ShowsItsWindowAndEndsWithZeroThroughTheCloseButton) {
    TXServer server(false);
    const pid_t program = Spawn(
        MARVOLT_BINARY, "DISPLAY=" + server.Name() + " WAYLAND_DISPLAY" + StripOffline, "", "");
    TXInput input(server.Name());
    const ::Window window = AwaitWindow(input);
    ASSERT_NE(window, None) << "no window of class Marvolt appeared";

    char* title = nullptr;
    XFetchName(input.Connection, window, &title);
    EXPECT_STREQ(title, "Marvolt");
    if (title) XFree(title);
    int x = 0, y = 0;
    input.Origin(window, x, y);
    EXPECT_EQ(x, 304);
    EXPECT_EQ(y, 134);

    input.Click(x + 390, y + 18);  // the drawn close button
    EXPECT_EQ(ExitCode(program), 0);
}

// At a scale of 2 the window draws the double-size picture pixel for pixel,
// and its click areas keep their places in logical pixels.
TEST(Program, AtScaleTwoDrawsTheDoubleSizePicture) {
    TXServer server(false, "2048x1536x24");
    const pid_t program =
        Spawn(MARVOLT_BINARY,
              "DISPLAY=" + server.Name() + " WAYLAND_DISPLAY GDK_SCALE=2" + StripOffline, "", "");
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

    input.Click(x + 2 * 390, y + 2 * 18);  // the drawn close button, in logical pixels
    EXPECT_EQ(ExitCode(program), 0);
}

TEST(Program, WithoutADisplaySaysSoAndEndsWithOne) {
    const std::string errors = ::testing::TempDir() + "marvolt-no-display.txt";
    const pid_t program = Spawn(MARVOLT_BINARY, "DISPLAY WAYLAND_DISPLAY", "", errors);
    EXPECT_EQ(ExitCode(program), 1);
    EXPECT_NE(ReadFile(errors).find("cannot open a display"), std::string::npos)
        << ReadFile(errors);
}

// A strip that fails before the window is first drawn (here its web
// engine is missing) shows its message and leaves the rest of the window be.
TEST(Program, WithoutItsWebEngineTheWindowStillDrawsThePicture) {
    TXServer server(false);
    const pid_t program =
        Spawn(MARVOLT_BINARY,
              "DISPLAY=" + server.Name() +
                  " WAYLAND_DISPLAY MARVOLT_WEBVIEW_MODULE=/nonexistent/marvolt-webview.so" +
                  StripOffline,
              "", "");
    TXInput input(server.Name());
    const ::Window window = AwaitWindow(input);
    ASSERT_NE(window, None) << "no window of class Marvolt appeared";
    // The pump's top with its screen, and the attendant.
    EXPECT_EQ(PixelsUnlikeThePicture(input, window, SKIN_1X, 40, 0, 374, 100), 0);
    int x = 0, y = 0;
    input.Origin(window, x, y);
    input.Click(x + 390, y + 18);
    EXPECT_EQ(ExitCode(program), 0);
}

}  // namespace

}  // namespace marvolt::test

// The window's helpers that need no display: the application title, the
// keys, the placement and the skin's shape.

#include <gdk/gdkkeysyms.h>
#include <gdkmm/wrap_init.h>
#include <glibmm/init.h>
#include <gtest/gtest.h>

#include "AppTitle.h"
#include "KeyInput.h"
#include "Placement.h"
#include "Resources.h"
#include "Skin.h"

namespace marvolt {

namespace {

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstFullStopCapitalised) {
    // Only the file name counts: the full stop in "/opt/x.y" cuts nothing. Letters after the first
    // become small, and the first may take several bytes in UTF-8, as in "čísla".
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/marvolt", "Marvolt"},
        {"marvolt", "Marvolt"},
        {"./build/MARVOLT.exe", "Marvolt"},
        {"/opt/x.y/marvolt.bin.old", "Marvolt"},
        {"/tmp/čísla", "Čísla"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(ApplicationTitle(path), title) << path;
}

// One key press and the character expected from it, 0 where the key types nothing.
struct TTypedCase {
    guint Keyval;
    GdkModifierType State;
    char DecimalMark;
    char32_t Typed;
};

TEST(TypedChar, KeypadControlAndDecimalKey) {
    constexpr auto None = static_cast<GdkModifierType>(0);
    // Keypad keys type their digits without Num Lock too, so KP_Home gives 7 as KP_7 does.
    // KP_Decimal and KP_Delete follow the decimal mark, while the main full stop key stays a full
    // stop. Control gives the ASCII control codes: c is 67 - 64 = 3, underscore 95 - 64 = 31, and
    // h gives 8, the same as BackSpace. Digits and plus have none and give 0.
    const TTypedCase cases[] = {
        {GDK_KEY_7, None, '.', U'7'},
        {GDK_KEY_KP_7, None, '.', U'7'},
        {GDK_KEY_KP_Home, None, '.', U'7'},
        {GDK_KEY_KP_Insert, None, '.', U'0'},
        {GDK_KEY_KP_Page_Up, None, '.', U'9'},
        {GDK_KEY_KP_Begin, None, '.', U'5'},
        {GDK_KEY_KP_Add, None, '.', U'+'},
        {GDK_KEY_KP_Divide, None, '.', U'/'},
        {GDK_KEY_KP_Decimal, None, ',', U','},
        {GDK_KEY_KP_Separator, None, '.', U'.'},
        {GDK_KEY_KP_Delete, None, ',', U','},
        {GDK_KEY_period, None, ',', U'.'},
        {GDK_KEY_BackSpace, None, '.', 8},
        {GDK_KEY_c, GDK_CONTROL_MASK, '.', 3},
        {GDK_KEY_C, GDK_CONTROL_MASK, '.', 3},
        {GDK_KEY_h, GDK_CONTROL_MASK, '.', 8},
        {GDK_KEY_underscore, GDK_CONTROL_MASK, '.', 31},
        {GDK_KEY_7, GDK_CONTROL_MASK, '.', 0},
        {GDK_KEY_plus, GDK_CONTROL_MASK, '.', 0},
        {GDK_KEY_Left, None, '.', 0},
        {GDK_KEY_Shift_L, None, '.', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedChar(c.Keyval, c.State, c.DecimalMark), c.Typed) << gdk_keyval_name(c.Keyval);
}

// Insert copies with Control but not with Shift, and c alone is ordinary typing.
TEST(KeyInput, EnterAndCopyKeys) {
    constexpr auto None = static_cast<GdkModifierType>(0);
    for (guint enter : {GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_ISO_Enter}) EXPECT_TRUE(IsEnterKey(enter));
    EXPECT_FALSE(IsEnterKey(GDK_KEY_equal));
    EXPECT_TRUE(IsCopyKey(GDK_KEY_c, GDK_CONTROL_MASK));
    EXPECT_TRUE(IsCopyKey(GDK_KEY_Insert, GDK_CONTROL_MASK));
    EXPECT_FALSE(IsCopyKey(GDK_KEY_c, None));
    EXPECT_FALSE(IsCopyKey(GDK_KEY_Insert, GDK_SHIFT_MASK));
}

struct TPlacementCase {
    std::vector<Gdk::Rectangle> Monitors;
    TPoint Corner;
};

TEST(DesktopCentre, CentresOnAllMonitorsAndClampsAtZero) {
    // Half of what the window leaves over, rounded down: (1024 - 416) / 2 = 304 and (768 - 499) /
    // 2 = 134. Monitors side by side add their widths and give their greatest height: (1920 + 1280
    // - 416) / 2 = 1392 and (1080 - 499) / 2 = 290. A desktop of 400 by 480 would give negative
    // values, so it gets 0, 0.
    const TPlacementCase cases[] = {
        {{Gdk::Rectangle(0, 0, 1024, 768)}, {304, 134}},
        {{Gdk::Rectangle(0, 0, 400, 480)}, {0, 0}},
        {{Gdk::Rectangle(0, 0, 417, 500)}, {0, 0}},
        {{Gdk::Rectangle(0, 0, 1920, 1080), Gdk::Rectangle(1920, 0, 1280, 1024)}, {1392, 290}},
        // A second monitor left of the primary one: only the sizes count.
        {{Gdk::Rectangle(0, 0, 1024, 768), Gdk::Rectangle(-1280, 0, 1280, 1024)}, {944, 262}},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopCentre(c.Monitors, 416, 499), c.Corner);
}

class SkinTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The two init calls set up the glibmm and
    // gdkmm type wrappers that the Pixbuf and region objects rely on; neither opens a display.
    static void SetUpTestSuite() {
        Glib::init();
        Gdk::wrap_init();
        RegisterResources();
    }
};

TEST_F(SkinTest, ShapeLeavesOutTheKeyColourAndTheColumnBeyondThePicture) {
    const auto picture = skin::Picture(1);
    ASSERT_EQ(picture->get_width(), 414);
    ASSERT_EQ(picture->get_height(), 499);
    const auto shape = skin::Shape(picture, skin::WindowWidth, skin::WindowHeight);
    const auto pixels = picture->get_pixels();
    // Rows may be padded, so the step from one to the next is the stride, not width times
    // channels.
    const int stride = picture->get_rowstride(), channels = picture->get_n_channels();
    for (int y = 0; y < skin::WindowHeight; ++y)
        for (int x = 0; x < skin::WindowWidth; ++x) {
            const guint8* p = pixels + y * stride + x * channels;
            // The column test comes first, so p is not read beyond the picture's width. A pixel is
            // left out only if all three channels are 172; one that differs in a single channel
            // belongs to the shape.
            const bool drawn = x < 414 && !(p[0] == 172 && p[1] == 172 && p[2] == 172);
            ASSERT_EQ(shape->contains_point(x, y), drawn) << x << "," << y;
        }
}

}  // namespace

}  // namespace marvolt

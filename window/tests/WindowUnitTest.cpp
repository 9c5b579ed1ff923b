// The window's helpers that need no display: the application title, the
// keys, the placement and the skin's shape.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "AppTitle.h"
#include "KeyInput.h"
#include "Layout.h"
#include "Owned.h"
#include "Placement.h"
#include "Resources.h"
#include "Skin.h"
#include "SkinBitmap.h"

namespace marvolt {

namespace {

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstFullStopLaterLettersLowerCased) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/marvolt", "marvolt"},
        {"marvolt", "marvolt"},
        {"mARVOLT.x", "marvolt"},
        {"./build/MARVOLT.exe", "Marvolt"},
        {"/opt/x.y/marvolt.bin.old", "marvolt"},
        {"/tmp/ČÍSLA", "Čísla"},
        {"/tmp/čÍSLA", "čísla"},
        {".hidden", ""},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(ApplicationTitle(path), title) << path;
}

struct TTypedCase {
    guint Keyval;
    GdkModifierType State;
    char DecimalMark;
    char32_t Typed;
};

TEST(TypedChar, KeypadControlAndDecimalKey) {
    constexpr auto None = static_cast<GdkModifierType>(0);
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
        EXPECT_EQ(TypedChar(c.Keyval, c.State, c.DecimalMark), c.Typed)
            << gdk_keyval_name(c.Keyval);
}

TEST(KeyInput, EnterCopyAndPasteKeys) {
    constexpr auto None = static_cast<GdkModifierType>(0);
    for (guint enter : {GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_ISO_Enter})
        EXPECT_TRUE(IsEnterKey(enter));
    EXPECT_FALSE(IsEnterKey(GDK_KEY_equal));
    EXPECT_TRUE(IsCopyKey(GDK_KEY_c, GDK_CONTROL_MASK));
    EXPECT_TRUE(IsCopyKey(GDK_KEY_Insert, GDK_CONTROL_MASK));
    EXPECT_FALSE(IsCopyKey(GDK_KEY_c, None));
    EXPECT_FALSE(IsCopyKey(GDK_KEY_Insert, GDK_SHIFT_MASK));
    EXPECT_TRUE(IsPasteKey(GDK_KEY_v, GDK_CONTROL_MASK));
    EXPECT_TRUE(
        IsPasteKey(GDK_KEY_V, static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK)));
    EXPECT_TRUE(IsPasteKey(GDK_KEY_Insert, GDK_SHIFT_MASK));
    EXPECT_FALSE(IsPasteKey(GDK_KEY_v, None));
    EXPECT_FALSE(IsPasteKey(GDK_KEY_Insert, None));
    EXPECT_FALSE(IsPasteKey(GDK_KEY_KP_Insert, GDK_SHIFT_MASK));  // types 0
}

// The window appears wholly on the primary monitor's work area, whatever
// lies beside it; where it does not fit, its corner stays on that monitor.
TEST(Placement, CentresInThePrimaryWorkArea) {
    const std::pair<TRect, TPoint> cases[] = {
        {{0, 0, 1024, 768}, {304, 134}},
        {{0, 0, 400, 480}, {0, 0}},
        {{0, 0, 417, 500}, {0, 0}},
        {{0, 0, 416, 499}, {0, 0}},
        {{0, 32, 1920, 1048}, {752, 306}},        // a panel across the top
        {{1920, 0, 1280, 1024}, {2352, 262}},     // the primary right of another monitor
        {{-1280, 100, 1280, 1024}, {-848, 362}},  // the primary left of another
        {{100, 50, 300, 300}, {100, 50}},         // too small: the corner on it
    };
    for (const auto& [workArea, corner] : cases)
        EXPECT_EQ(WorkAreaCentre(workArea, 416, 499), corner)
            << workArea.X << "," << workArea.Y << " " << workArea.Width << "x" << workArea.Height;
}

// A window is brought back only when less than half of it shows on the
// monitors, which may leave gaps between them.
TEST(Placement, MostlyOffScreenCountsWhatShowsOnEveryMonitor) {
    const std::vector<TRect> two{{0, 0, 1024, 768}, {-1280, 0, 1280, 1024}};
    const std::pair<TPoint, bool> cases[] = {
        {{304, 134}, false},  {{-200, 200}, false},  // across both monitors
        {{800, 100}, false},                         // more than half on the right one
        {{860, 630}, true},                          // a corner shows
        {{-1500, 0}, true},                          // mostly left of both
        {{100, 900}, true},    // below the right one, beside the taller left one
        {{-400, 700}, false},  // most of it on the taller left one
    };
    for (const auto& [corner, off] : cases)
        EXPECT_EQ(MostlyOffScreen(two, corner, 416, 499), off) << corner.X << "," << corner.Y;
    EXPECT_TRUE(MostlyOffScreen({}, {0, 0}, 416, 499));
}

// The click areas as the layout description declares them: the keypad a
// grid of 21 x 24 areas, five rows from 256 on a 30-pixel pitch and the
// columns 86, 118, 146 and 178 (the top row's second area at 116), then the
// 25 x 25 window buttons; each with the name a screen reader announces.
TEST(LayoutDescription, ClickAreasLieOnTheKeypadGridWithTheirNames) {
    const std::map<std::string, std::string> names{
        {"Image3", "clear"},   {"Image4", "backspace"},     {"Image5", "percent"},
        {"Image7", "divide"},  {"Image8", "multiply"},      {"Image9", "minus"},
        {"Image10", "plus"},   {"Image6", "decimal point"}, {"echange", "swap currencies"},
        {"Image11", "equals"}, {"Image12", "minimise"},     {"Image2", "close"}};
    const auto keypad = test::KeypadAreas();
    ASSERT_EQ(keypad.size(), 20u);
    std::set<std::pair<int, int>> places;
    for (const auto& area : keypad) {
        EXPECT_EQ(area.Width, 21) << area.Name;
        EXPECT_EQ(area.Height, 24) << area.Name;
        EXPECT_TRUE(area.Top >= 256 && area.Top <= 376 && (area.Top - 256) % 30 == 0) << area.Name;
        const int column = area.Name == "Image4" ? 118 : area.Left;
        EXPECT_TRUE(column == 86 || column == 118 || column == 146 || column == 178) << area.Name;
        places.insert({column, area.Top});
        const std::string name =
            area.Name.starts_with("cislo") ? area.Name.substr(5) : names.at(area.Name);
        EXPECT_EQ(area.AccessibleName, name) << area.Name;
    }
    EXPECT_EQ(places.size(), 20u) << "two keypad areas share a place";
    EXPECT_EQ(test::Component("Image4").Left, 116);
    for (const auto& [name, left] : {std::pair{"Image12", 346}, std::pair{"Image2", 378}}) {
        const auto& button = test::Component(name);
        EXPECT_EQ(std::tuple(button.Left, button.Top, button.Width, button.Height),
                  std::tuple(left, 6, 25, 25))
            << name;
        EXPECT_EQ(button.AccessibleName, names.at(name));
    }
    EXPECT_EQ(test::ClickAreas().size(), 22u);
}

class SkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterResources(); }
};

// A committed picture as the toolkit's own image loader reads it.
TRef<GdkPixbuf> ReadPicture(const char* file) {
    g_autoptr(GError) error = nullptr;
    TRef<GdkPixbuf> picture(gdk_pixbuf_new_from_file(file, &error));
    if (!picture) throw std::runtime_error(error->message);
    return picture;
}

// The picture the program was built with is the committed one, as the
// toolkit's own image loader reads it, pixel for pixel.
TEST_F(SkinTest, PreparedPictureIsTheCommittedOne) {
    const auto reference = ReadPicture(SKIN_BITMAP);
    ASSERT_EQ(gdk_pixbuf_get_width(reference.get()), skin::PictureWidth);
    ASSERT_EQ(gdk_pixbuf_get_height(reference.get()), skin::PictureHeight);
    const guint8* pixels = gdk_pixbuf_get_pixels(reference.get());
    const int stride = gdk_pixbuf_get_rowstride(reference.get()),
              channels = gdk_pixbuf_get_n_channels(reference.get());
    for (int y = 0; y < skin::PictureHeight; ++y)
        for (int x = 0; x < skin::PictureWidth; ++x) {
            const guint8* p = pixels + y * stride + x * channels;
            ASSERT_EQ(skin::PixelAt(x, y), std::uint32_t(p[0]) << 16 | p[1] << 8 | p[2])
                << x << "," << y;
        }
    const auto surface = skin::Surface(1);
    EXPECT_EQ(cairo_image_surface_get_width(surface.get()), skin::PictureWidth);
    EXPECT_EQ(cairo_image_surface_get_height(surface.get()), skin::PictureHeight);
}

// The window's icon is the committed one, pixel for pixel.
TEST_F(SkinTest, PreparedIconIsTheCommittedOne) {
    const auto reference = ReadPicture(SKIN_ICON);
    const auto icon = skin::Icon();
    const int width = gdk_pixbuf_get_width(icon.get()), height = gdk_pixbuf_get_height(icon.get()),
              channels = gdk_pixbuf_get_n_channels(icon.get());
    ASSERT_EQ(width, gdk_pixbuf_get_width(reference.get()));
    ASSERT_EQ(height, gdk_pixbuf_get_height(reference.get()));
    ASSERT_EQ(channels, gdk_pixbuf_get_n_channels(reference.get()));
    const guint8 *pixels = gdk_pixbuf_get_pixels(icon.get()),
                 *expected = gdk_pixbuf_get_pixels(reference.get());
    const int stride = gdk_pixbuf_get_rowstride(icon.get()),
              expectedStride = gdk_pixbuf_get_rowstride(reference.get());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * channels; ++x)
            ASSERT_EQ(pixels[y * stride + x], expected[y * expectedStride + x])
                << x / channels << "," << y;
}

// A 3x2 bitmap: rows padded to 12 bytes, stored bottom-up.
std::vector<std::uint8_t> SmallBitmap() {
    std::vector<std::uint8_t> file(54 + 2 * 12, 0);
    const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = std::uint8_t(value >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    put(2, file.size(), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 3, 4);
    put(22, 2, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    const std::uint8_t bottom[] = {1, 2, 3, 4, 5, 6, 7, 8, 9},
                       top[] = {10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::copy(std::begin(bottom), std::end(bottom), file.begin() + 54);
    std::copy(std::begin(top), std::end(top), file.begin() + 66);
    return file;
}

TEST(SkinBitmap, ReadsRowsFromTheBottomOrTheTop) {
    auto file = SmallBitmap();
    const auto upward = skin::ReadBitmap(file.data(), file.size());
    EXPECT_EQ(upward.Width, 3);
    EXPECT_EQ(upward.Height, 2);
    EXPECT_EQ(upward.Pixels, (std::vector<std::uint32_t>{0x0C0B0A, 0x0F0E0D, 0x121110, 0x030201,
                                                         0x060504, 0x090807}));
    const std::int32_t downward = -2;
    std::memcpy(&file[22], &downward, 4);
    EXPECT_EQ(
        skin::ReadBitmap(file.data(), file.size()).Pixels,
        (std::vector<std::uint32_t>{0x030201, 0x060504, 0x090807, 0x0C0B0A, 0x0F0E0D, 0x121110}));
}

TEST(SkinBitmap, RefusesOtherFormatsAndShortFiles) {
    const struct {
        const char* What;
        std::size_t At;
        std::uint8_t Value;
        std::size_t Size;
    } cases[] = {
        {"not a bitmap", 0, 'P', 78},
        {"32 bits", 28, 32, 78},
        {"compressed", 30, 1, 78},
        {"two planes", 26, 2, 78},
        {"old header", 14, 12, 78},
        {"no width", 18, 0, 78},
        {"pixels beyond the file", 10, 200, 78},
        {"last row cut", 0, 'B', 77},
        {"headers cut", 0, 'B', 40},
    };
    for (const auto& c : cases) {
        auto file = SmallBitmap();
        file[c.At] = c.Value;
        EXPECT_THROW(skin::ReadBitmap(file.data(), c.Size), std::runtime_error) << c.What;
    }
}

TEST_F(SkinTest, ShapeLeavesOutTheKeyColourAndTheColumnBeyondThePicture) {
    const auto shape = skin::Shape();
    for (int y = 0; y < skin::WindowHeight; ++y)
        for (int x = 0; x < skin::WindowWidth; ++x) {
            const bool drawn = x < skin::PictureWidth && skin::PixelAt(x, y) != 0xACACAC;
            ASSERT_EQ(bool(cairo_region_contains_point(shape.get(), x, y)), drawn) << x << "," << y;
        }
}

}  // namespace

}  // namespace marvolt

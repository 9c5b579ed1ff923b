// Checks the committed skin picture and its 2x rendering pixel by pixel:
// what the shaped window makes see-through, what the displays and click
// areas lie on, and the exact colours the window draws against.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "Layout.h"

namespace {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << '(' << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ')';
}

constexpr Rgb keyColour{172, 172, 172};
constexpr Rgb silver{192, 192, 192};
constexpr Rgb white{255, 255, 255};
constexpr Rgb orange{254, 146, 19};
constexpr Rgb keyFace{58, 61, 68};

constexpr int pictureWidth = 414;
constexpr int pictureHeight = 499;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Rgb at(int x, int y) const { return pixels.at(std::size_t(y) * width + x); }
};

const std::string skinDir = SKIN_DIR;

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t le(const std::vector<std::uint8_t>& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes.at(offset + i);
    return value;
}

// The BMP header fields a 24-bit, uncompressed, bottom-up 414 x 499 picture has.
struct HeaderField {
    const char* name;
    std::size_t offset;
    int size;
    std::uint32_t expected;
};

constexpr std::size_t bmpRowBytes = (pictureWidth * 3 + 3) / 4 * 4;
constexpr std::uint32_t bmpPixelBytes = bmpRowBytes * pictureHeight;

constexpr std::array<HeaderField, 10> bmpHeader{{
    {"signature", 0, 2, 'B' | 'M' << 8},
    {"file size", 2, 4, 54 + bmpPixelBytes},
    {"pixel data offset", 10, 4, 54},
    {"info header size", 14, 4, 40},
    {"width", 18, 4, pictureWidth},
    {"height (positive: bottom-up)", 22, 4, pictureHeight},
    {"planes", 26, 2, 1},
    {"bits per pixel", 28, 2, 24},
    {"compression (BI_RGB)", 30, 4, 0},
    {"colours used", 46, 4, 0},
}};

Image loadBmp(const std::string& path) {
    const auto bytes = readFile(path);
    for (const auto& field : bmpHeader)
        if (le(bytes, field.offset, field.size) != field.expected)
            throw std::runtime_error(path + ": unexpected " + field.name);
    Image image{pictureWidth, pictureHeight, {}};
    image.pixels.reserve(std::size_t(pictureWidth) * pictureHeight);
    for (int y = 0; y < pictureHeight; ++y) {
        const std::size_t row = 54 + std::size_t(pictureHeight - 1 - y) * bmpRowBytes;
        for (int x = 0; x < pictureWidth; ++x) {
            const std::size_t i = row + 3 * std::size_t(x);
            image.pixels.push_back({bytes.at(i + 2), bytes.at(i + 1), bytes.at(i)});
        }
    }
    return image;
}

Image loadPng(const std::string& path) {
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot read " + path);
    Image image{cairo_image_surface_get_width(surface.get()),
                cairo_image_surface_get_height(surface.get()),
                {}};
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto argb = *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x);
            if (argb >> 24 != 0xff) throw std::runtime_error(path + ": the picture must be opaque");
            image.pixels.push_back(
                {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb)});
        }
    return image;
}

const Image& skin1x() {
    static const Image image = loadBmp(skinDir + "/skin.bmp");
    return image;
}

const Image& skin2x() {
    static const Image image = loadPng(skinDir + "/skin@2x.png");
    return image;
}

// An inclusive pixel range in the picture's 1x coordinates.
struct Box {
    int x0, y0, x1, y1;
};

struct Rendering {
    const char* name;
    const Image& (*image)();
    int scale;
};

void PrintTo(const Rendering& rendering, std::ostream* out) {
    *out << rendering.name;
}

const std::array<Rendering, 2> renderings{{{"1x", skin1x, 1}, {"2x", skin2x, 2}}};

// Calls f(x, y) for every pixel of the rendering that lies in the 1x box.
template <typename F>
void forEachPixel(const Box& box, int scale, F f) {
    for (int y = box.y0 * scale; y < (box.y1 + 1) * scale; ++y)
        for (int x = box.x0 * scale; x < (box.x1 + 1) * scale; ++x) f(x, y);
}

class SkinRendering : public testing::TestWithParam<Rendering> {
protected:
    const Image& image() const { return GetParam().image(); }
    int scale() const { return GetParam().scale; }

    // Expects every pixel of the box to have the colour; stops at the first miss.
    void expectFilled(const char* what, const Box& box, Rgb colour) const {
        bool ok = true;
        forEachPixel(box, scale(), [&](int x, int y) {
            if (ok && image().at(x, y) != colour) {
                ADD_FAILURE() << what << " at " << x << ',' << y << " is " << image().at(x, y)
                              << ", expected " << colour;
                ok = false;
            }
        });
    }
};

INSTANTIATE_TEST_SUITE_P(Skin, SkinRendering, testing::ValuesIn(renderings),
                         [](const auto& info) { return std::string("at") + info.param.name; });

TEST(SkinFormat, BmpIs24BitUncompressedBottomUp414x499) {
    const auto bytes = readFile(skinDir + "/skin.bmp");
    for (const auto& field : bmpHeader)
        EXPECT_EQ(le(bytes, field.offset, field.size), field.expected) << field.name;
    EXPECT_EQ(bytes.size(), 54 + bmpPixelBytes);
}

TEST_P(SkinRendering, IsTheSkinSizeTimesTheScale) {
    EXPECT_EQ(image().width, pictureWidth * scale());
    EXPECT_EQ(image().height, pictureHeight * scale());
}

TEST_P(SkinRendering, NothingIsDrawnOutsideTheDrawingArea) {
    for (const Box& band :
         {Box{0, 0, 413, 4}, Box{0, 495, 413, 498}, Box{0, 0, 4, 498}, Box{410, 0, 413, 498}})
        expectFilled("border band", band, keyColour);
}

// A point inside each see-through gap that the drawing encloses.
struct Gap {
    const char* name;
    int x, y;
};

constexpr std::array<Gap, 4> gaps{{
    {"between hose and pump body", 50, 320},
    {"between pump and attendant", 242, 300},
    {"under the attendant's bent arm", 360, 195},
    {"between the attendant's legs", 304, 400},
}};

// Whether the key-coloured region around (x, y) reaches the picture's edge.
bool reachesEdge(const Image& image, int x, int y) {
    std::vector<bool> seen(image.pixels.size());
    std::vector<std::pair<int, int>> todo{{x, y}};
    while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) return true;
        const std::size_t i = std::size_t(py) * image.width + px;
        if (seen[i] || image.pixels[i] != keyColour) continue;
        seen[i] = true;
        todo.insert(todo.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
    }
    return false;
}

TEST_P(SkinRendering, EnclosedGapsAreSeeThrough) {
    for (const auto& gap : gaps) {
        const int x = gap.x * scale(), y = gap.y * scale();
        EXPECT_EQ(image().at(x, y), keyColour) << gap.name;
        EXPECT_FALSE(reachesEdge(image(), x, y)) << gap.name << " is not enclosed";
    }
}

TEST_P(SkinRendering, DisplaySlotsAreExactlySilver) {
    for (const Box& slot : {Box{89, 146, 199, 164}, Box{89, 192, 199, 210}})
        expectFilled("display slot", slot, silver);
}

TEST_P(SkinRendering, NoClickAreaHasTheKeyColour) {
    for (const auto& area : marvolt::test::ClickAreas()) {
        int seeThrough = 0;
        forEachPixel({area.Left, area.Top, area.Left + area.Width - 1, area.Top + area.Height - 1},
                     scale(), [&](int x, int y) { seeThrough += image().at(x, y) == keyColour; });
        EXPECT_EQ(seeThrough, 0) << area.Name;
    }
}

// The keypad's click areas: all but the window buttons.
const std::vector<marvolt::test::TComponent>& keypadAreas() {
    static const auto areas = marvolt::test::KeypadAreas();
    return areas;
}

Box areaBox(const marvolt::test::TComponent& area) {
    return {area.Left, area.Top, area.Left + area.Width - 1, area.Top + area.Height - 1};
}

Box grown(const Box& box, int by) {
    return {box.x0 - by, box.y0 - by, box.x1 + by, box.y1 + by};
}

std::string describe(const Box& box) {
    return std::to_string(box.x0) + ',' + std::to_string(box.y0) + " .. " + std::to_string(box.x1) +
           ',' + std::to_string(box.y1);
}

// Whether a pixel is part of a drawn key: keys are greys from near black to
// white, the keypad panel behind them is orange, light to deep, whose red
// always exceeds its blue by well over a hundred.
bool isKeyPixel(Rgb c) {
    const int high = std::max({c.r, c.g, c.b});
    const int low = std::min({c.r, c.g, c.b});
    return high - low <= 64;
}

// How far around its click area a key's pixels are looked for: half the
// narrowest gap between two areas (6 pixels, between rows), so a key's
// search never reaches the area of the key next to it.
constexpr int keySearchMargin = 3;

// How far around the keypad's click areas the panel is scanned: that far
// out it is still orange, inside its rim and above the pump's foot.
constexpr int panelMargin = 4;

Box keypadBox() {
    Box box = areaBox(keypadAreas().front());
    for (const auto& area : keypadAreas()) {
        const Box a = areaBox(area);
        box = {std::min(box.x0, a.x0), std::min(box.y0, a.y0), std::max(box.x1, a.x1),
               std::max(box.y1, a.y1)};
    }
    return box;
}

// Each key is drawn over its click area and fills it: the box around the
// key's pixels lies inside the area, each of its edges at most one 1x pixel
// in from the area's, so a click anywhere on the key lands on it.
TEST_P(SkinRendering, KeysFillTheirClickAreas) {
    const int s = scale();
    for (const auto& area : keypadAreas()) {
        const Box a = areaBox(area);
        Box key{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
        forEachPixel(grown(a, keySearchMargin), s, [&](int x, int y) {
            if (isKeyPixel(image().at(x, y)))
                key = {std::min(key.x0, x), std::min(key.y0, y), std::max(key.x1, x),
                       std::max(key.y1, y)};
        });
        if (key.x0 > key.x1) {
            ADD_FAILURE() << area.Name << ": no key drawn at " << describe(a);
            continue;
        }
        // The area in the rendering's pixels.
        const Box r{a.x0 * s, a.y0 * s, (a.x1 + 1) * s - 1, (a.y1 + 1) * s - 1};
        const std::string where = std::string(area.Name) + ": key drawn at " + describe(key) +
                                  ", click area " + describe(r);
        EXPECT_GE(key.x0, r.x0) << where << " (left edge outside)";
        EXPECT_LE(key.x0, r.x0 + s) << where << " (left edge too far in)";
        EXPECT_GE(key.y0, r.y0) << where << " (top edge outside)";
        EXPECT_LE(key.y0, r.y0 + s) << where << " (top edge too far in)";
        EXPECT_LE(key.x1, r.x1) << where << " (right edge outside)";
        EXPECT_GE(key.x1, r.x1 - s) << where << " (right edge too far in)";
        EXPECT_LE(key.y1, r.y1) << where << " (bottom edge outside)";
        EXPECT_GE(key.y1, r.y1 - s) << where << " (bottom edge too far in)";
    }
}

// Nothing of any key, shadow or bevel, lies on the panel between the click
// areas, where a click would miss.
TEST_P(SkinRendering, NoKeyPixelLiesOutsideTheClickAreas) {
    const int s = scale();
    int outside = 0;
    forEachPixel(grown(keypadBox(), panelMargin), s, [&](int x, int y) {
        if (!isKeyPixel(image().at(x, y))) return;
        for (const auto& area : keypadAreas()) {
            const Box a = areaBox(area);
            if (x / s >= a.x0 && x / s <= a.x1 && y / s >= a.y0 && y / s <= a.y1) return;
        }
        if (outside++ == 0)
            ADD_FAILURE() << "key pixel " << image().at(x, y) << " at " << x << ',' << y
                          << " lies on no click area";
    });
    EXPECT_EQ(outside, 0);
}

// Inside its rim and bevel, each key's face is dark, with a white symbol
// anti-aliased onto it and nothing darker than the face.
TEST_P(SkinRendering, KeyFacesAreDarkWithWhiteSymbols) {
    constexpr int rim = 3;  // the rim and bevel, and the pixel a key may stand in
    for (const auto& area : keypadAreas()) {
        const Box face = grown(areaBox(area), -rim);
        const std::string key = std::string(area.Name) + " face";
        for (const Box& corner :
             {Box{face.x0, face.y0, face.x0, face.y0}, Box{face.x1, face.y0, face.x1, face.y0},
              Box{face.x0, face.y1, face.x0, face.y1}, Box{face.x1, face.y1, face.x1, face.y1}})
            expectFilled(key.c_str(), corner, keyFace);
        int symbol = 0, foreign = 0;
        forEachPixel(face, scale(), [&](int px, int py) {
            const Rgb c = image().at(px, py);
            symbol += c == white;
            foreign += c.r < keyFace.r || c.g < keyFace.g || c.b < keyFace.b;
        });
        EXPECT_GT(symbol, 0) << key << " has no white symbol";
        EXPECT_EQ(foreign, 0) << key << " has pixels darker than itself";
    }
}

TEST_P(SkinRendering, WebStripIsWhiteInsideAnOrangeFrame) {
    expectFilled("web strip", {9, 448, 404, 490}, white);
    // The frame's straight runs; the curved corners take up to 8 pixels.
    for (const Box& edge : {Box{14, 444, 399, 447}, Box{14, 491, 399, 494}, Box{5, 453, 8, 485},
                            Box{405, 453, 408, 485}})
        expectFilled("web strip frame", edge, orange);
}

TEST_P(SkinRendering, WindowButtonsAreWhiteInsideOrangeSquares) {
    for (const auto& [name, left, top] : {std::tuple{"minimise", 346, 5}, {"close", 377, 5}}) {
        for (const Box& edge :
             {Box{left, top, left + 26, top + 2}, Box{left, top + 24, left + 26, top + 26},
              Box{left, top, left + 2, top + 26}, Box{left + 24, top, left + 26, top + 26}})
            expectFilled(name, edge, orange);
        for (const Box& face : {Box{left + 3, top + 3, left + 6, top + 6},
                                Box{left + 20, top + 3, left + 23, top + 6}})
            expectFilled(name, face, white);
    }
}

// The window cuts its shape from the 1x picture at every scale, so the 2x
// rendering must be see-through exactly where the 1x picture is: no grey
// inside the shape, nothing drawn that the shape would cut off.
TEST(SkinHiDpi, SeeThroughPixelsMatchThe1xPictureExactly) {
    const Image& small = skin1x();
    const Image& large = skin2x();
    ASSERT_EQ(large.width, 2 * small.width);
    ASSERT_EQ(large.height, 2 * small.height);
    int mismatches = 0;
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x)
            mismatches += (large.at(x, y) == keyColour) != (small.at(x / 2, y / 2) == keyColour);
    EXPECT_EQ(mismatches, 0);
}

}  // namespace

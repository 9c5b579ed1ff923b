// skin-prepare: turns the committed skin picture into what the window draws
// and where it is see-through, and the window's icon into its pixels, once,
// when the program is built, so that the program decodes no picture at start.
//
//   skin-prepare SKIN.bmp ICON.png OUTPUT.cpp
//
// OUTPUT.cpp defines what SkinData.h declares: the picture's pixels in the
// layout of a cairo RGB24 surface, the window's shape as the rectangles of a
// cairo region, and the icon's pixels as a GdkPixbuf holds them.
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SkinBitmap.h"
#include "SkinData.h"

namespace {

using namespace marvolt::skin;

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The shape, built from the picture's runs of shown pixels, row by row.
// Pixels of the window beyond the picture show nothing.
std::vector<cairo_rectangle_int_t> ShapeOf(const TBitmap& picture) {
    std::vector<cairo_rectangle_int_t> runs;
    for (const TRun& run : ShownRuns(picture, KeyColour, std::min(WindowWidth, picture.Width),
                                     std::min(WindowHeight, picture.Height)))
        runs.push_back({run.X, run.Y, run.Width, 1});
    const std::unique_ptr<cairo_region_t, decltype(&cairo_region_destroy)> region(
        cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size())),
        cairo_region_destroy);
    std::vector<cairo_rectangle_int_t> rectangles(cairo_region_num_rectangles(region.get()));
    for (std::size_t i = 0; i < rectangles.size(); ++i)
        cairo_region_get_rectangle(region.get(), static_cast<int>(i), &rectangles[i]);
    return rectangles;
}

// The icon's pixels, red, green, blue and alpha, rows from the top, as the
// toolkit's own image loader reads them.
std::vector<std::uint8_t> IconPixels(const std::string& path) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GdkPixbuf) icon = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (!icon) throw std::runtime_error(error->message);
    if (gdk_pixbuf_get_width(icon) != IconSize || gdk_pixbuf_get_height(icon) != IconSize ||
        gdk_pixbuf_get_n_channels(icon) != 4 || gdk_pixbuf_get_bits_per_sample(icon) != 8)
        throw std::runtime_error(path + " is not a " + std::to_string(IconSize) + " x " +
                                 std::to_string(IconSize) + " picture with alpha");
    std::vector<std::uint8_t> pixels;
    const guint8* rows = gdk_pixbuf_read_pixels(icon);
    for (int y = 0; y < IconSize; ++y)
        pixels.insert(pixels.end(), rows + y * gdk_pixbuf_get_rowstride(icon),
                      rows + y * gdk_pixbuf_get_rowstride(icon) + IconSize * 4);
    return pixels;
}

void Write(const TBitmap& picture, const std::vector<cairo_rectangle_int_t>& shape,
           const std::vector<std::uint8_t>& icon, const std::string& source,
           const std::string& path) {
    std::ofstream out(path);
    out << "// Made from " << source << " by skin-prepare when the program was built.\n"
        << "#include \"SkinData.h\"\n\nnamespace marvolt::skin {\n\n"
        << "alignas(16) const std::uint32_t PreparedPixels[PictureWidth * PictureHeight] = {\n"
        << std::hex;
    for (std::size_t i = 0; i < picture.Pixels.size(); ++i)
        out << "0x" << picture.Pixels[i] << (i % 12 == 11 ? ",\n" : ",");
    out << std::dec << "\n};\n\nconst cairo_rectangle_int_t PreparedShape[] = {\n";
    for (const auto& r : shape)
        out << "{" << r.x << "," << r.y << "," << r.width << "," << r.height << "},\n";
    out << "};\n\nconst std::size_t PreparedShapeSize = " << shape.size()
        << ";\n\nconst std::uint8_t PreparedIcon[IconSize * IconSize * 4] = {\n";
    for (std::size_t i = 0; i < icon.size(); ++i)
        out << int(icon[i]) << (i % 16 == 15 ? ",\n" : ",");
    out << "};\n\n}  // namespace marvolt::skin\n";
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::cerr << "usage: skin-prepare SKIN.bmp ICON.png OUTPUT.cpp\n";
        return 2;
    }
    try {
        const auto file = ReadFile(argv[1]);
        const TBitmap picture = ReadBitmap(file.data(), file.size());
        if (picture.Width != PictureWidth || picture.Height != PictureHeight)
            throw std::runtime_error("the skin picture is not " + std::to_string(PictureWidth) +
                                     " x " + std::to_string(PictureHeight) + " pixels");
        Write(picture, ShapeOf(picture), IconPixels(argv[2]),
              std::string(argv[1]) + " and " + argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::cerr << "skin-prepare: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

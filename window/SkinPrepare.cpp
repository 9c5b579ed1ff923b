// skin-prepare: turns the committed skin picture into what the window draws
// and where it is see-through, once, when the program is built, so that the
// program reads no bitmap at start.
//
//   skin-prepare SKIN.bmp OUTPUT.cpp
//
// OUTPUT.cpp defines what SkinData.h declares: the picture's pixels in the
// layout of a cairo RGB24 surface and the window's shape as the rectangles
// of a cairo region.
#include <cairo.h>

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

void Write(const TBitmap& picture, const std::vector<cairo_rectangle_int_t>& shape,
           const std::string& source, const std::string& path) {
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
        << ";\n\n}  // namespace marvolt::skin\n";
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: skin-prepare SKIN.bmp OUTPUT.cpp\n";
        return 2;
    }
    try {
        const auto file = ReadFile(argv[1]);
        const TBitmap picture = ReadBitmap(file.data(), file.size());
        if (picture.Width != PictureWidth || picture.Height != PictureHeight)
            throw std::runtime_error("the skin picture is not " + std::to_string(PictureWidth) +
                                     " x " + std::to_string(PictureHeight) + " pixels");
        Write(picture, ShapeOf(picture), argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "skin-prepare: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

// The skin at start: the picture and the window's shape as the program
// makes them from what it prepared when it was built, next to reading the
// committed bitmap and finding the shape in it at start (its peer: what the
// program did before).  The fastest of many runs of each, interleaved.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "Skin.h"
#include "SkinBitmap.h"

namespace {

using namespace marvolt::skin;
using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> Bitmap() {
    std::ifstream file(SKIN_BITMAP, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// From the bitmap: decode, the shape from the runs of shown pixels, and a
// copy of the pixels into a surface.
void FromBitmap(const std::vector<std::uint8_t>& file) {
    const TBitmap picture = ReadBitmap(file.data(), file.size());
    std::vector<cairo_rectangle_int_t> runs;
    for (const TRun& run : ShownRuns(picture, KeyColour, picture.Width, picture.Height))
        runs.push_back({run.X, run.Y, run.Width, 1});
    const marvolt::TRegion shape(
        cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size())));
    const marvolt::TSurface surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.Width, picture.Height));
    unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < picture.Height; ++y)
        std::copy_n(&picture.Pixels[std::size_t(y) * picture.Width], picture.Width,
                    reinterpret_cast<std::uint32_t*>(pixels + y * stride));
    cairo_surface_mark_dirty(surface.get());
}

void Prepared() {
    const auto shape = Shape();
    const auto surface = Surface(1);
}

double FastestMs(std::vector<double>& runs) {
    return *std::min_element(runs.begin(), runs.end());
}

}  // namespace

int main() {
    const auto file = Bitmap();
    std::vector<double> bitmap, prepared;
    const auto time = [](const std::function<void()>& work) {
        const auto from = Clock::now();
        work();
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    for (int run = 0; run < 50; ++run) {
        bitmap.push_back(time([&] { FromBitmap(file); }));
        prepared.push_back(time(Prepared));
    }
    std::printf("Skin at start, fastest of 50 runs:\n");
    std::printf("  %-44s %8.3f ms\n", "prepared when built (the program)", FastestMs(prepared));
    std::printf("  %-44s %8.3f ms\n", "read from the bitmap at start (its peer)",
                FastestMs(bitmap));
    std::printf("  %-44s %8.1fx faster\n", "", FastestMs(bitmap) / FastestMs(prepared));
    return 0;
}

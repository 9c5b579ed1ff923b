#include "Skin.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Resources.h"

namespace marvolt::skin {

namespace {

using TBytes = std::unique_ptr<GBytes, decltype(&g_bytes_unref)>;

TBytes Resource(const std::string& name) {
    const std::string path = ResourcePath(name);
    GBytes* bytes = g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (!bytes) throw std::runtime_error("The resource " + path + " is missing.");
    return TBytes(bytes, g_bytes_unref);
}

Cairo::RefPtr<Cairo::ImageSurface> SurfaceOf(const TBitmap& picture) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, picture.Width, picture.Height);
    surface->flush();
    for (int y = 0; y < picture.Height; ++y)
        std::memcpy(surface->get_data() + std::size_t(y) * surface->get_stride(),
                    &picture.Pixels[std::size_t(y) * picture.Width],
                    picture.Width * sizeof(std::uint32_t));
    surface->mark_dirty();
    return surface;
}

// The double-size picture, read by cairo straight from its PNG.
Cairo::RefPtr<Cairo::ImageSurface> DoubleSurface() {
    const auto bytes = Resource("skin@2x.png");
    gsize size = 0;
    const auto* data = static_cast<const unsigned char*>(g_bytes_get_data(bytes.get(), &size));
    gsize offset = 0;
    auto surface =
        Cairo::ImageSurface::create_from_png_stream([&](unsigned char* out, unsigned int length) {
            if (length > size - offset) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(out, data + offset, length);
            offset += length;
            return CAIRO_STATUS_SUCCESS;
        });
    cairo_surface_set_device_scale(surface->cobj(), 2, 2);
    return surface;
}

}  // namespace

TBitmap Picture() {
    const auto bytes = Resource("skin.bmp");
    gsize size = 0;
    const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes.get(), &size));
    return ReadBitmap(data, size);
}

Cairo::RefPtr<Cairo::ImageSurface> Surface(int windowScale, const TBitmap& picture) {
    return windowScale >= 2 ? DoubleSurface() : SurfaceOf(picture);
}

// The region is built in one step from the picture's runs of shown pixels,
// row by row; adding them one at a time would cost the region a merge each.
Cairo::RefPtr<Cairo::Region> Shape(const TBitmap& picture, int width, int height) {
    const int columns = std::min(width, picture.Width);
    const int rows = std::min(height, picture.Height);
    const auto shown = [&](int x, int y) { return picture.At(x, y) != KeyColour; };
    std::vector<Cairo::RectangleInt> runs;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns;) {
            if (!shown(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < columns && shown(x, y)) ++x;
            runs.push_back({start, y, x - start, 1});
        }
    }
    return Cairo::Region::create(runs);
}

}  // namespace marvolt::skin

#include "Skin.h"

#include <gio/gio.h>

#include <cstring>
#include <memory>
#include <stdexcept>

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

// The picture's pixels as they are, without a copy: cairo only reads them.
Cairo::RefPtr<Cairo::ImageSurface> PreparedSurface() {
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(PreparedPixels));
    return Cairo::ImageSurface::create(pixels, Cairo::FORMAT_RGB24, PictureWidth, PictureHeight,
                                       PictureWidth * sizeof(std::uint32_t));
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

Cairo::RefPtr<Cairo::ImageSurface> Surface(int windowScale) {
    return windowScale >= 2 ? DoubleSurface() : PreparedSurface();
}

Cairo::RefPtr<Cairo::Region> Shape() {
    return Cairo::Region::create(PreparedShape, static_cast<int>(PreparedShapeSize));
}

Glib::RefPtr<Gdk::Pixbuf> Icon() {
    return Gdk::Pixbuf::create_from_data(PreparedIcon, Gdk::COLORSPACE_RGB, true, 8, IconSize,
                                         IconSize, IconSize * 4);
}

}  // namespace marvolt::skin

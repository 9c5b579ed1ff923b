#include "Skin.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "Resources.h"

namespace marvolt::skin {

namespace {

TBytes Resource(const std::string& name) {
    const std::string path = ResourcePath(name);
    TBytes bytes(g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
    if (!bytes) throw std::runtime_error("The resource " + path + " is missing.");
    return bytes;
}

// The picture's pixels as they are, without a copy: cairo only reads them.
TSurface PreparedSurface() {
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(PreparedPixels));
    return TSurface(cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, PictureWidth,
                                                        PictureHeight,
                                                        PictureWidth * sizeof(std::uint32_t)));
}

// What cairo has read so far of a PNG in memory.
struct TPngReader {
    const unsigned char* Data;
    gsize Size;
    gsize Offset = 0;
};

cairo_status_t ReadPng(void* reader, unsigned char* out, unsigned int length) {
    auto& png = *static_cast<TPngReader*>(reader);
    if (length > png.Size - png.Offset) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, png.Data + png.Offset, length);
    png.Offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// The double-size picture, read by cairo straight from its PNG.
TSurface DoubleSurface() {
    const auto bytes = Resource("skin@2x.png");
    gsize size = 0;
    const auto* data = static_cast<const unsigned char*>(g_bytes_get_data(bytes.get(), &size));
    TPngReader reader{data, size};
    TSurface surface(cairo_image_surface_create_from_png_stream(ReadPng, &reader));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("The resource " + ResourcePath("skin@2x.png") +
                                 " is no PNG picture.");
    cairo_surface_set_device_scale(surface.get(), 2, 2);
    return surface;
}

// How much darker a pressed key is drawn.
constexpr double PressedShade = 0.2;

// The keys are drawn in greys and white on the orange pump.
bool IsKeyPixel(std::uint32_t pixel) {
    const int red = pixel >> 16, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
    return std::max({red, green, blue}) - std::min({red, green, blue}) <= 64;
}

}  // namespace

TSurface Surface(int windowScale) {
    return windowScale >= 2 ? DoubleSurface() : PreparedSurface();
}

TRegion Shape() {
    return TRegion(
        cairo_region_create_rectangles(PreparedShape, static_cast<int>(PreparedShapeSize)));
}

TRef<GdkPixbuf> Icon() {
    return TRef<GdkPixbuf>(gdk_pixbuf_new_from_data(PreparedIcon, GDK_COLORSPACE_RGB, TRUE, 8,
                                                    IconSize, IconSize, IconSize * 4, nullptr,
                                                    nullptr));
}

cairo_rectangle_int_t KeyFace(const cairo_rectangle_int_t& area) {
    int left = area.x + area.width, top = area.y + area.height, right = area.x - 1,
        bottom = area.y - 1;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (IsKeyPixel(PixelAt(x, y))) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (right < left) return {area.x, area.y, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The face and the strip of panel it leaves above and left of it are
// drawn anew from the picture, one pixel up and left of where they are
// shown.
void DrawPressed(cairo_t* cr, cairo_surface_t* picture, const cairo_rectangle_int_t& face) {
    cairo_save(cr);
    cairo_rectangle(cr, face.x, face.y, face.width + 1, face.height + 1);
    cairo_clip(cr);
    cairo_set_source_surface(cr, picture, 1, 1);
    cairo_paint(cr);
    cairo_rectangle(cr, face.x + 1, face.y + 1, face.width, face.height);
    cairo_set_source_rgba(cr, 0, 0, 0, PressedShade);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace marvolt::skin

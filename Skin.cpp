/*
 * Turns the bundled skin picture into a surface to draw and a region that gives the window its
 * outline. Surface loads its picture through Picture; Shape works on a pixbuf the caller passes
 * in, and no state is kept between calls.
 */
#include "Skin.h"

#include <gdkmm/general.h>

#include <algorithm>
#include <stdexcept>

#include "Resources.h"

namespace marvolt::skin {

Glib::RefPtr<Gdk::Pixbuf> Picture(int scale) {
    return Gdk::Pixbuf::create_from_resource(ResourcePath(scale >= 2 ? "skin@2x.png" : "skin.bmp"));
}

Cairo::RefPtr<Cairo::Surface> Surface(int scale, const Glib::RefPtr<Gdk::Window>& window) {
    // Scale 3 is clamped to 2, the largest picture there is; the surface's scale must match the
    // picture loaded, or its logical size would change.
    const int pictureScale = scale >= 2 ? 2 : 1;
    cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(
        Picture(pictureScale)->gobj(), pictureScale, window ? window->gobj() : nullptr);
    // True hands over the reference the C call returned, so none is added and the surface is freed
    // with its last RefPtr.
    return Cairo::RefPtr<Cairo::Surface>(new Cairo::Surface(surface, true));
}

Cairo::RefPtr<Cairo::Region> Shape(const Glib::RefPtr<Gdk::Pixbuf>& picture, int width,
                                   int height) {
    if (picture->get_bits_per_sample() != 8 || picture->get_n_channels() < 3)
        throw std::runtime_error("The skin picture is not an 8-bit RGB picture.");
    auto mask = Cairo::ImageSurface::create(Cairo::FORMAT_A1, width, height);
    // Cairo wants a flush before its pixels are written directly and mark_dirty afterwards.
    mask->flush();
    unsigned char* maskData = mask->get_data();
    const int maskStride = mask->get_stride();
    const guint8* pixels = picture->get_pixels();
    const int rowstride = picture->get_rowstride();
    const int channels = picture->get_n_channels();
    const int columns = std::min(width, picture->get_width());
    const int rows = std::min(height, picture->get_height());
    for (int y = 0; y < rows; ++y) {
        // Rows start at stride multiples, as either image may pad its rows.
        auto* maskRow = reinterpret_cast<uint32_t*>(maskData + y * maskStride);
        for (int x = 0; x < columns; ++x) {
            const guint8* p = pixels + y * rowstride + x * channels;
            // A pixel is left out only when all three channels match; alpha is ignored. Column 37
            // sets bit 5 of word 1.
            if (p[0] != KeyRed || p[1] != KeyGreen || p[2] != KeyBlue)
                maskRow[x / 32] |= uint32_t{1} << (x % 32);
        }
    }
    mask->mark_dirty();
    return Gdk::Cairo::create_region_from_surface(mask);
}

}  // namespace marvolt::skin

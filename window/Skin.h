// The skin picture: what the window draws and where it is see-through.
#pragma once

#include <cairomm/region.h>
#include <cairomm/surface.h>
#include <gdkmm/pixbuf.h>

#include "SkinData.h"

namespace marvolt::skin {

// A pixel of the picture, 0x00RRGGBB.
inline std::uint32_t PixelAt(int x, int y) {
    return PreparedPixels[y * PictureWidth + x];
}

// What the window draws at a scale factor, in logical pixels: the picture
// itself at scale 1, the double-size picture (from the resources) at scale 2
// and more.  Throws when the resource is missing.
Cairo::RefPtr<Cairo::ImageSurface> Surface(int windowScale);

// The pixels of the window that show the picture.
Cairo::RefPtr<Cairo::Region> Shape();

// The window's icon, over the prepared pixels.
Glib::RefPtr<Gdk::Pixbuf> Icon();

}  // namespace marvolt::skin

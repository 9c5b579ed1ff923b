// The skin picture: what the window draws and where it is see-through.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "Owned.h"
#include "SkinData.h"

namespace marvolt::skin {

// A pixel of the picture, 0x00RRGGBB.
inline std::uint32_t PixelAt(int x, int y) {
    return PreparedPixels[y * PictureWidth + x];
}

// What the window draws at a scale factor, in logical pixels: the picture
// itself at scale 1, the double-size picture (from the resources) at scale 2
// and more.  Throws when the resource is missing.
TSurface Surface(int windowScale);

// The pixels of the window that show the picture.
TRegion Shape();

// The window's icon, over the prepared pixels.
TRef<GdkPixbuf> Icon();

// The drawn face of the key under a rectangle of the picture: the box
// around its grey and white pixels, in picture pixels; empty where the
// rectangle holds none.
cairo_rectangle_int_t KeyFace(const cairo_rectangle_int_t& area);

// Draws a key pressed: its face moved one logical pixel right and down and
// a fifth darker, the panel around it as drawn.  The context's origin is
// the picture's top-left corner.
void DrawPressed(cairo_t* cr, cairo_surface_t* picture, const cairo_rectangle_int_t& face);

}  // namespace marvolt::skin

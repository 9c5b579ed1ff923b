// The skin picture: what the window draws and where it is see-through.
#pragma once

#include <cairomm/region.h>
#include <cairomm/surface.h>

#include "SkinBitmap.h"

namespace marvolt::skin {

// The window's size in logical pixels; the picture is two pixels narrower.
constexpr int WindowWidth = 416;
constexpr int WindowHeight = 499;

// The see-through colour, as 0x00RRGGBB.
constexpr std::uint32_t KeyColour = 0xACACAC;

// The picture at its own size; throws when the resource is missing or
// is not an uncompressed 24-bit bitmap.
TBitmap Picture();

// What the window draws at a scale factor, in logical pixels: the picture
// itself at scale 1, the double-size picture at scale 2 and more.
Cairo::RefPtr<Cairo::ImageSurface> Surface(int windowScale, const TBitmap& picture);

// The pixels of a width x height window that show the picture: every pixel
// of it that is not the key colour.  Pixels beyond the picture are outside.
Cairo::RefPtr<Cairo::Region> Shape(const TBitmap& picture, int width, int height);

}  // namespace marvolt::skin

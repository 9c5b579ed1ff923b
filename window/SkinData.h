// The skin picture as the program was built with it: its pixels and the
// window's shape, prepared from resources/skin.bmp by skin-prepare, and the
// window's icon, prepared from resources/marvolt-32.png.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

namespace marvolt::skin {

// The window's size in logical pixels; the picture is two pixels narrower.
constexpr int WindowWidth = 416;
constexpr int WindowHeight = 499;
constexpr int PictureWidth = 414;
constexpr int PictureHeight = 499;

// The see-through colour, as 0x00RRGGBB.
constexpr std::uint32_t KeyColour = 0xACACAC;

// The picture's pixels, 0x00RRGGBB, rows from the top: a cairo RGB24 image.
extern const std::uint32_t PreparedPixels[PictureWidth * PictureHeight];

// The pixels of the window that show the picture, as the rectangles of a
// region: every pixel of the picture that is not the key colour.
extern const cairo_rectangle_int_t PreparedShape[];
extern const std::size_t PreparedShapeSize;

// The window's icon: red, green, blue and alpha bytes, rows from the top.
constexpr int IconSize = 32;
extern const std::uint8_t PreparedIcon[IconSize * IconSize * 4];

}  // namespace marvolt::skin

// The skin picture's file format: an uncompressed 24-bit Windows bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace marvolt::skin {

// A picture's pixels, row by row from the top, each 0x00RRGGBB.
struct TBitmap {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    std::uint32_t At(int x, int y) const { return Pixels[std::size_t(y) * Width + x]; }
};

// Reads an uncompressed 24-bit bitmap, stored bottom-up or top-down;
// throws std::runtime_error for any other format and for a file cut short.
TBitmap ReadBitmap(const std::uint8_t* data, std::size_t size);

// A run of shown pixels in row Y: from X, Width pixels none of the key colour.
struct TRun {
    int X, Y, Width;
};

// The runs of shown pixels of the picture's top-left width x height pixels,
// row by row from the top.
std::vector<TRun> ShownRuns(const TBitmap& picture, std::uint32_t keyColour, int width, int height);

}  // namespace marvolt::skin

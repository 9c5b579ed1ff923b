/*
 * Turns a bitmap file in memory into top-down pixels, and those into runs that leave out the key
 * colour. ReadBitmap checks the headers, the size and the length before it reads a pixel, and each
 * failed check throws through Refuse. ShownRuns checks no bounds, so its width and height must lie
 * within the picture.
 */
#include "SkinBitmap.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace marvolt::skin {

namespace {

// Offsets in the file header (14 bytes) and the info header after it.
constexpr std::size_t PixelOffsetAt = 10, InfoSizeAt = 14, WidthAt = 18, HeightAt = 22,
                      PlanesAt = 26, BitsAt = 28, CompressionAt = 30, HeadersEnd = 54;
constexpr std::int32_t LargestSide = 1 << 15;

// Starts at the last byte, the most significant one: 0x36 0x04 gives 0x0436. The caller must have
// checked that the bytes exist.
std::uint32_t Little(const std::uint8_t* data, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | data[at + i];
    return value;
}

[[noreturn]] void Refuse(const char* why) {
    throw std::runtime_error(
        std::string("The skin picture is not an uncompressed 24-bit bitmap: ") + why + ".");
}

}  // namespace

TBitmap ReadBitmap(const std::uint8_t* data, std::size_t size) {
    // The length is tested first, so every header field read below lies inside the data.
    if (size < HeadersEnd || data[0] != 'B' || data[1] != 'M') Refuse("no bitmap header");
    if (Little(data, InfoSizeAt, 4) < 40) Refuse("an old header");
    if (Little(data, PlanesAt, 2) != 1 || Little(data, BitsAt, 2) != 24) Refuse("not 24 bits");
    if (Little(data, CompressionAt, 4) != 0) Refuse("compressed");
    const auto width = static_cast<std::int32_t>(Little(data, WidthAt, 4));
    const auto height = static_cast<std::int32_t>(Little(data, HeightAt, 4));
    if (width <= 0 || width > LargestSide || height == 0 || std::abs(height) > LargestSide)
        Refuse("an impossible size");
    const bool bottomUp = height > 0;
    TBitmap bitmap;
    bitmap.Width = width;
    bitmap.Height = std::abs(height);
    // Rows are padded to a multiple of four bytes: 414 pixels take 1242 bytes, stored as 1244.
    const std::size_t rowBytes = (std::size_t(width) * 3 + 3) / 4 * 4;
    const std::size_t pixelsAt = Little(data, PixelOffsetAt, 4);
    // The offset is compared with the size before the subtraction, which would otherwise wrap
    // round. The last row needs its padding too.
    if (pixelsAt < HeadersEnd || pixelsAt > size ||
        (size - pixelsAt) / rowBytes < std::size_t(bitmap.Height))
        Refuse("the file is cut short");
    bitmap.Pixels.resize(std::size_t(bitmap.Width) * bitmap.Height);
    for (int y = 0; y < bitmap.Height; ++y) {
        // A positive height means the file's first row is the picture's lowest. Each pixel is
        // stored blue, green, red.
        const std::uint8_t* row =
            data + pixelsAt + rowBytes * (bottomUp ? bitmap.Height - 1 - y : y);
        std::uint32_t* out = &bitmap.Pixels[std::size_t(y) * bitmap.Width];
        for (int x = 0; x < bitmap.Width; ++x, row += 3)
            out[x] = std::uint32_t{row[2]} << 16 | std::uint32_t{row[1]} << 8 | row[0];
    }
    return bitmap;
}

std::vector<TRun> ShownRuns(const TBitmap& picture, std::uint32_t keyColour, int width,
                            int height) {
    std::vector<TRun> runs;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width;) {
            if (picture.At(x, y) == keyColour) {
                ++x;
                continue;
            }
            // A run stops at the row's end, so none spans two rows.
            const int start = x;
            while (x < width && picture.At(x, y) != keyColour) ++x;
            runs.push_back({start, y, x - start});
        }
    return runs;
}

}  // namespace marvolt::skin

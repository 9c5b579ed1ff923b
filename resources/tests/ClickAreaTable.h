// The click areas over the drawn keys and window buttons, in window
// coordinates: the keypad row by row, then minimise and close.  The skin
// picture is checked under them and the window tests click them.
#pragma once

#include <array>

namespace marvolt::test {

struct TClickArea {
    const char* Name;
    int Left, Top, Width, Height;
};

inline constexpr std::array<TClickArea, 22> ClickAreas{{
    {"Image3", 86, 256, 21, 24},   {"Image4", 116, 256, 21, 24},  {"Image5", 146, 256, 21, 24},
    {"Image7", 178, 256, 21, 24},  {"cislo7", 86, 286, 21, 24},   {"cislo8", 118, 286, 21, 24},
    {"cislo9", 146, 286, 21, 24},  {"Image8", 178, 286, 21, 24},  {"cislo4", 86, 316, 21, 24},
    {"cislo5", 118, 316, 21, 24},  {"cislo6", 146, 316, 21, 24},  {"Image9", 178, 316, 21, 24},
    {"cislo1", 86, 346, 21, 24},   {"cislo2", 118, 346, 21, 24},  {"cislo3", 146, 346, 21, 24},
    {"Image10", 178, 346, 21, 24}, {"cislo0", 86, 376, 21, 24},   {"Image6", 118, 376, 21, 24},
    {"echange", 146, 376, 21, 24}, {"Image11", 178, 376, 21, 24}, {"Image12", 346, 6, 25, 25},
    {"Image2", 378, 6, 25, 25},
}};

}  // namespace marvolt::test

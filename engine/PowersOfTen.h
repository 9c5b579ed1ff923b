// The powers of ten that the number texts scale by, and the scaling itself.
#pragma once

#include <array>
#include <cstdint>

#include "NumberText.h"

namespace marvolt {

// Each entry is the Extended value nearest to its power of ten; P holds
// 10^0 .. 10^31 (exact up to 10^27), Q 10^(32 j), R 10^(512 k).
inline constexpr Extended P[32] = {
    1E0L,
    1E1L,
    1E2L,
    1E3L,
    1E4L,
    1E5L,
    1E6L,
    1E7L,
    1E8L,
    1E9L,
    1E10L,
    1E11L,
    1E12L,
    1E13L,
    1E14L,
    1E15L,
    1E16L,
    1E17L,
    1E18L,
    1E19L,
    1E20L,
    1E21L,
    1E22L,
    1E23L,
    1E24L,
    1E25L,
    1E26L,
    1E27L,
    0x813F3978F8940984p+30L,  // 1E28
    0xA18F07D736B90BE5p+33L,  // 1E29
    0xC9F2C9CD04674EDFp+36L,  // 1E30
    0xFC6F7C4045812296p+39L,  // 1E31
};

inline constexpr Extended Q[16] = {
    1,                          // unused: index 0 means "no factor"
    0x9DC5ADA82B70B59Ep+43L,    // 1E32
    0xC2781F49FFCFA6D5p+149L,   // 1E64
    0xEFB3AB16C59B14A3p+255L,   // 1E96
    0x93BA47C980E98CE0p+362L,   // 1E128
    0xB616A12B7FE617AAp+468L,   // 1E160
    0xE070F78D3927556Bp+574L,   // 1E192
    0x8A5296FFE33CC930p+681L,   // 1E224
    0xAA7EEBFB9DF9DE8Ep+787L,   // 1E256
    0xD226FC195C6A2F8Cp+893L,   // 1E288
    0x81842F29F2CCE376p+1000L,  // 1E320
    0x9FA42700DB900AD2p+1106L,  // 1E352
    0xC4C5E310AEF8AA17p+1212L,  // 1E384
    0xF28A9C07E9B09C59p+1318L,  // 1E416
    0x957A4AE1EBF7F3D4p+1425L,  // 1E448
    0xB83ED8DC0795A262p+1531L,  // 1E480
};

inline constexpr Extended R[10] = {
    1,                           // unused: index 0 means "no factor"
    0xE319A0AEA60E91C7p+1637L,   // 1E512
    0xC976758681750C17p+3338L,   // 1E1024
    0xB2B8353B3993A7E4p+5039L,   // 1E1536
    0x9E8B3B5DC53D5DE5p+6740L,   // 1E2048
    0x8CA554C020A1F0A6p+8441L,   // 1E2560
    0xF9895D25D88B5A8Bp+10141L,  // 1E3072
    0xDD5DC8A2BF27F3F8p+11842L,  // 1E3584
    0xC46052028A20979Bp+13543L,  // 1E4096
    0xAE3511626ED559F0p+15244L,  // 1E4608
};

// y * 10^n, each product or quotient rounded to Extended.  A power of
// 5120 or more overflows (infinity) upwards and gives zero downwards.
Extended ScaleByPowerOfTen(Extended y, long long n);

// 10^0 .. 10^19, the powers of ten below 2^64.
inline constexpr auto Pow10U = [] {
    std::array<uint64_t, 20> powers{1};
    for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

}  // namespace marvolt

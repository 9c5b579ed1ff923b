/*
 * Scales a number by a power of ten, taking one table factor for each part of the exponent, so at
 * most three steps round.
 */
#include "PowersOfTen.h"

#include <cmath>

namespace marvolt {

namespace {

constexpr long long ScaleLimit = 5120;

}  // namespace

Extended ScaleByPowerOfTen(Extended y, long long n) {
    if (n > 0) {
        if (n >= ScaleLimit) return HUGE_VALL;
        y *= P[n % 32];
        // 1000 splits into 8 + 32 * 15 + 512 * 1.
        if (const auto j = (n / 32) % 16) y *= Q[j];
        if (const auto k = n / 512) y *= R[k];
    } else if (n < 0) {
        const long long m = -n;
        if (m >= ScaleLimit) return 0;
        y /= P[m % 32];
        if (const auto j = (m / 32) % 16) y /= Q[j];
        if (const auto k = m / 512) y /= R[k];
    }
    return y;
}

}  // namespace marvolt

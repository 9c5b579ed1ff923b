#include "NumberText.h"

#include <cmath>
#include <cstdint>

#include "DecimalMark.h"
#include "PowersOfTen.h"

namespace marvolt {

using numbertext::decimalMark;

Extended ParseNumber(std::string_view text) {
    // The text ends at its first NUL: no rule below takes a NUL, so the
    // last check only has to accept one as the end.
    const char* p = text.data();
    const char* const end = p + text.size();
    const auto isDigit = [&] { return p != end && static_cast<unsigned>(*p - '0') < 10; };
    const auto skipSpaces = [&] {
        while (p != end && *p == ' ') ++p;
    };

    skipSpaces();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

    // a = a * 10 + d per digit, rounded each time.  While the integer stays
    // below 2^64 every step is exact, so it is kept in a uint64_t until the
    // next digit could leave that range.
    constexpr uint64_t WideFrom = UINT64_MAX / 10;
    uint64_t narrow = 0;
    Extended wide = 0;
    bool isWide = false;
    bool consumed = false;
    const auto readDigits = [&] {
        long long count = 0;
        for (; isDigit(); ++p, ++count) {
            const unsigned d = static_cast<unsigned>(*p - '0');
            if (!isWide && narrow < WideFrom) {
                narrow = narrow * 10 + d;
                continue;
            }
            if (!isWide) {
                wide = static_cast<Extended>(narrow);
                isWide = true;
            }
            wide = wide * 10 + d;
        }
        consumed |= count != 0;
        return count;
    };

    readDigits();
    long long fractionDigits = 0;
    if (p != end && *p == decimalMark) {
        ++p;
        consumed = true;
        fractionDigits = readDigits();
    }
    if (!consumed) throw EConvertError(text);

    long long exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) exponentNegative = *p++ == '-';
        while (isDigit() && exponent < 500) exponent = exponent * 10 + (*p++ - '0');
        if (exponentNegative) exponent = -exponent;
    }
    skipSpaces();
    if (p != end && *p != '\0') throw EConvertError(text);

    const long long power = exponent - fractionDigits;
    Extended value;
    if (!isWide && power > -32 && power < 32) {
        // The common case: one factor of the first table, no overflow.
        const Extended a = static_cast<Extended>(narrow);
        value = power == 0 ? a : power > 0 ? a * P[power] : a / P[-power];
    } else {
        const Extended a = isWide ? wide : static_cast<Extended>(narrow);
        if (std::isinf(a)) throw EConvertError(text);
        value = ScaleByPowerOfTen(a, power);
        if (std::isinf(value)) throw EConvertError(text);
    }
    return negative ? -value : value;
}

}  // namespace marvolt

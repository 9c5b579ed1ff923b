#include "NumberText.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "DecimalMark.h"
#include "PowersOfTen.h"

namespace marvolt {

using numbertext::decimalMark;

namespace {

// Nearest integer, ties to even, of 0 <= v < 2^64.  Below 2^63 FISTP
// rounds in the current (nearest) mode; from 2^63 on every Extended value
// is an integer already.
uint64_t RoundToInteger(Extended v) {
    constexpr Extended Two63 = 0x1p63L;
    if (v >= Two63) return static_cast<uint64_t>(v);
    int64_t rounded;
    asm("fistpll %0" : "=m"(rounded) : "t"(v) : "st");
    return static_cast<uint64_t>(rounded);
}

struct ExtendedBits {
    uint64_t significand;
    uint16_t signAndExponent;
};

ExtendedBits BitsOf(Extended x) {
    ExtendedBits bits;
    std::memcpy(&bits.significand, &x, 8);
    std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return bits;
}

constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The n (1 to 9) lowest decimal digits of v, ending just before `end`.
void WriteDigits(char* end, uint32_t v, int n) {
    for (; n >= 2; n -= 2) {
        end -= 2;
        std::memcpy(end, DigitPairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (n == 1) end[-1] = static_cast<char>('0' + v);
}

// Decimal image 0.d1..dk * 10^exponent.  The characters after dk are
// zeros, so that text assembly can copy fixed-size blocks.
class DecimalImage {
public:
    bool negative = false;
    int exponent = 0;
    int count = 0;  // k; 0 stands for zero

    const char* Digits() const { return digits_; }

    // Sets the digits to the `n` (1 to 18) digits of `value`, but for
    // trailing zeros.
    [[gnu::always_inline]] void SetDigits(uint64_t value, int n) {
        const auto dropZeros = [&](uint64_t unit, int zeros) {
            if (value % unit == 0) {
                value /= unit;
                n -= zeros;
            }
        };
        // At most 17 zeros: 8 + 8 + 4 + 2 + 1 takes any number of them.
        dropZeros(100000000, 8);
        dropZeros(100000000, 8);
        dropZeros(10000, 4);
        dropZeros(100, 2);
        dropZeros(10, 1);
        count = n;
        constexpr uint64_t Billion = 1000000000;
        std::memset(digits_, '0', sizeof digits_);
        if (n > 9) {
            WriteDigits(digits_ + n - 9, static_cast<uint32_t>(value / Billion), n - 9);
            WriteDigits(digits_ + n, static_cast<uint32_t>(value % Billion), 9);
        } else {
            WriteDigits(digits_ + n, static_cast<uint32_t>(value), n);
        }
    }

private:
    char digits_[40];
};

// The eighteen digits of the image in Extended arithmetic: the magnitude
// scaled by 10^(18 - X) and rounded to an integer s; one digit too many
// divides s by 10 (X + 1), one too few does it all again with X - 1.  So
// 10^17 <= s < 10^18 for the exponent X in `exponent`.
uint64_t EighteenDigitsExtended(Extended magnitude, int& exponent) {
    const auto scaled = [&] {
        uint64_t s = RoundToInteger(ScaleByPowerOfTen(magnitude, 18 - exponent));
        if (s >= Pow10U[18]) {
            s = RoundToInteger(static_cast<Extended>(s) / P[1]);
            ++exponent;
        }
        return s;
    };
    uint64_t s = scaled();
    if (s < Pow10U[17]) {
        --exponent;
        s = scaled();
    }
    return s;
}

// value / 2^drop rounded to an integer, ties to even (0 <= drop < 64).
uint64_t ShiftRoundingToEven(uint64_t value, int drop) {
    if (drop == 0) return value;
    const uint64_t kept = value >> drop;
    const uint64_t rest = value & ((uint64_t{1} << drop) - 1);
    const uint64_t half = uint64_t{1} << (drop - 1);
    return kept + (rest > half || (rest == half && (kept & 1)));
}

// The same steps in integer arithmetic for the common magnitudes, where
// 10^(18 - X) is one exact factor below 2^64 (|x| from about 10^-3 to
// 10^18); nothing elsewhere, and nothing when the estimate of X is one too
// high and the digits must be found again.  The product
// of the significand and 10^n is exact in 128 bits, so rounding it once to
// 64 bits gives the Extended product, and rounding that to an integer gives
// s, as the Extended steps do.
[[gnu::always_inline]] inline std::optional<uint64_t> EighteenDigitsExact(uint64_t significand,
                                                                          int e, int& exponent) {
    const int n = 18 - exponent;
    if (n < 0 || n > 19) return std::nullopt;
    const unsigned __int128 product = static_cast<unsigned __int128>(significand) * Pow10U[n];
    const auto high = static_cast<uint64_t>(product >> 64);
    const auto low = static_cast<uint64_t>(product);
    uint64_t rounded = low;
    int excess = 0;  // bits of the product beyond 64
    if (high != 0) {
        const int lead = std::countl_zero(high);
        const uint64_t kept = high << lead | (low >> 1 >> (63 - lead));
        const uint64_t rest = low << lead;
        constexpr uint64_t Half = uint64_t{1} << 63;
        rounded = kept + (rest > Half || (rest == Half && (kept & 1)));
        excess = 64 - lead;
        if (rounded == 0) {  // carried to 2^64
            rounded = Half;
            ++excess;
        }
    }
    // |x| * 10^n rounded to Extended is rounded * 2^(excess + e - 63).
    const int shift = excess + e - 63;
    if (shift > 0 || shift < -63) return std::nullopt;
    uint64_t s = ShiftRoundingToEven(rounded, -shift);
    int grown = 0;
    if (s >= Pow10U[18]) {
        // s / 10 rounded to Extended keeps at least 3 bits of the fraction
        // r / 10, which therefore lands on one half only for r = 5.
        const uint64_t q = s / 10, r = s % 10;
        s = q + (r > 5 || (r == 5 && (q & 1)));
        grown = 1;
    }
    if (s < Pow10U[17]) return std::nullopt;
    exponent += grown;
    return s;
}

// The image of a finite x: rounded to 18 significant digits, ties to even,
// then half up to `wanted(X)` digits, with X the exponent at 18 digits.
template <typename Wanted>
DecimalImage ImageOf(Extended x, ExtendedBits bits, Wanted wanted) {
    DecimalImage image;
    const int biased = bits.signAndExponent & 0x7FFF;
    if (biased == 0) return image;
    const int e = biased - 16383;
    image.exponent = ((e * 19728) >> 16) + 1;  // floor, also for e < 0
    std::optional<uint64_t> eighteen = EighteenDigitsExact(bits.significand, e, image.exponent);
    uint64_t s = eighteen ? *eighteen : EighteenDigitsExtended(std::fabs(x), image.exponent);
    image.negative = (bits.signAndExponent & 0x8000) != 0;

    int n = wanted(image.exponent);
    if (n < 0) {
        image.negative = false;
        return image;
    }
    if (n < 18) {
        const uint64_t unit = Pow10U[18 - n];
        const uint64_t rest = s % unit;
        s = s / unit + (rest >= unit / 2);
        if (s == Pow10U[n]) {
            s = 1;
            n = 1;
            ++image.exponent;
        }
        if (s == 0) {
            image.negative = false;
            return image;
        }
    } else {
        n = 18;
    }
    image.SetDigits(s, n);
    return image;
}

// Text assembly in a fixed buffer, by fixed-size blocks of which only the
// wanted part counts.  The longest text is an exponent form with sign, 18
// digits, mark and a four-digit exponent.
class TextBuffer {
public:
    static constexpr int Block = 20;

    void Put(char c) { text_[length_++] = c; }
    void PutZeros(int n)  // n <= Block
    {
        std::memset(text_ + length_, '0', Block);
        length_ += n;
    }
    void PutDigits(const char* digits, int n)  // n <= Block, digits[0..Block) readable
    {
        std::memcpy(text_ + length_, digits, Block);
        length_ += n;
    }
    void PutNumber(unsigned value)  // value < 10000
    {
        int n = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
        length_ += n;
        for (char* end = text_ + length_; n > 0; --n, value /= 10)
            *--end = static_cast<char>('0' + value % 10);
    }
    std::string Text() const { return std::string(text_, length_); }

private:
    char text_[64];
    int length_ = 0;
};

void PutExponentForm(TextBuffer& out, const DecimalImage& image) {
    out.Put(image.Digits()[0]);
    if (image.count > 1) {
        out.Put(decimalMark);
        out.PutDigits(image.Digits() + 1, image.count - 1);
    }
    out.Put('E');
    const int power = image.exponent - 1;
    if (power < 0) out.Put('-');
    out.PutNumber(static_cast<unsigned>(power < 0 ? -power : power));
}

// INF or NAN, signed, for the values that have no image.
std::string SpecialText(Extended x) {
    std::string text = std::signbit(x) ? "-" : "";
    return text + (std::isinf(x) ? "INF" : "NAN");
}

}  // namespace

std::string FormatGeneral(Extended x) {
    const ExtendedBits bits = BitsOf(x);
    if ((bits.signAndExponent & 0x7FFF) == 0x7FFF) return SpecialText(x);
    const DecimalImage image = ImageOf(x, bits, [](int) { return 15; });
    if (image.count == 0) return "0";

    const char* const digits = image.Digits();
    const int X = image.exponent;
    TextBuffer out;
    if (image.negative) out.Put('-');
    if (X > 15 || X < -3) {
        PutExponentForm(out, image);
    } else if (X > 0) {
        out.PutDigits(digits, X);
        if (image.count > X) {
            out.Put(decimalMark);
            out.PutDigits(digits + X, image.count - X);
        }
    } else {
        out.Put('0');
        out.Put(decimalMark);
        out.PutZeros(-X);
        out.PutDigits(digits, image.count);
    }
    return out.Text();
}

std::string FormatFixed(Extended x) {
    const ExtendedBits bits = BitsOf(x);
    if ((bits.signAndExponent & 0x7FFF) == 0x7FFF) return SpecialText(x);
    const DecimalImage image = ImageOf(x, bits, [](int X) { return X + 2; });
    const int X = image.exponent;
    TextBuffer out;
    if (image.count == 0) {
        out.Put('0');
        out.Put(decimalMark);
        out.PutZeros(2);
        return out.Text();
    }
    if (image.negative) out.Put('-');
    if (X > 18) {
        PutExponentForm(out, image);
        return out.Text();
    }
    if (X > 0) {
        out.PutDigits(image.Digits(), X);
    } else {
        out.Put('0');
    }
    out.Put(decimalMark);
    // Digit i (from 1) of the image; zeros before d1 and after dk.
    const auto digitAt = [&](int i) { return i >= 1 ? image.Digits()[i - 1] : '0'; };
    out.Put(digitAt(X + 1));
    out.Put(digitAt(X + 2));
    return out.Text();
}

}  // namespace marvolt

// The fast conversions against a literal, slow rendering of the same rules:
// digit by digit in Extended, powers of ten built from exact integers,
// overflow taken from the floating-point status flags, decimal images as
// digit strings.  Both must agree bit for bit.
#include "NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace marvolt {
namespace {

// The Extended value nearest to 10^n (ties to even), from the exact integer.
Extended NearestPowerOfTen(int n) {
    // The integer is held in base 2^32, lowest limb first, and multiplied by ten n times.
    std::vector<uint32_t> limbs{1};
    for (int i = 0; i < n; ++i) {
        uint64_t carry = 0;
        for (auto& limb : limbs) {
            const uint64_t v = uint64_t{limb} * 10 + carry;
            limb = static_cast<uint32_t>(v);
            carry = v >> 32;
        }
        // The carry is at most 9, so one new limb is enough, and the top limb is never zero, which
        // the bit count below needs.
        if (carry != 0) limbs.push_back(static_cast<uint32_t>(carry));
    }
    const int bits = 32 * static_cast<int>(limbs.size() - 1) + std::bit_width(limbs.back());
    // Positions below zero read as 0, which pads small powers on the right: 10^0 has one bit, so
    // its significand becomes 2^63 and shift is -63.
    const auto bit = [&](int i) { return i >= 0 && (limbs[i / 32] >> (i % 32)) & 1; };
    uint64_t significand = 0;
    for (int i = bits - 1; i >= bits - 64; --i) significand = significand << 1 | bit(i);
    int shift = bits - 64;
    bool sticky = false;
    for (int i = 0; i < bits - 65; ++i) sticky |= bit(i);
    // The first dropped bit is worth one half of the last kept bit, and sticky tells whether
    // anything lies below it. An exact half rounds up only when the significand is odd.
    if (bit(bits - 65) && (sticky || (significand & 1))) {
        // A significand of all ones wraps to 0 here; the value 2^64 is then written as 2^63 with
        // the shift one higher.
        if (++significand == 0) {
            significand = uint64_t{1} << 63;
            ++shift;
        }
    }
    // Exact: the significand fits the 64 bits of Extended, and ldexp changes only the exponent.
    return std::ldexp(static_cast<Extended>(significand), shift);
}

// q[0] and r[0] are left unset, so a reader must test for index 0 first, as ReferenceScale does.
struct PowerTables {
    Extended p[32], q[16], r[10];
    PowerTables() {
        for (int i = 0; i < 32; ++i) p[i] = NearestPowerOfTen(i);
        for (int j = 1; j < 16; ++j) q[j] = NearestPowerOfTen(32 * j);
        for (int k = 1; k < 10; ++k) r[k] = NearestPowerOfTen(512 * k);
    }
};

// Built on first use and then shared, since the big-integer work is slow.
const PowerTables& Tables() {
    static const PowerTables tables;
    return tables;
}

// y scaled by 10^n; nothing when the power is 5120 or more upwards.
std::optional<Extended> ReferenceScale(Extended y, long long n) {
    const auto& t = Tables();
    if (n == 0) return y;
    if (n > 0) {
        if (n >= 5120) return std::nullopt;
        // The factors must be applied in the order p, q, r, because each step rounds and another
        // order could change the last bit. For n = 1000 they are 10^8, 10^480 and 10^512.
        y = y * t.p[n % 32];
        if ((n / 32) % 16 != 0) y = y * t.q[(n / 32) % 16];
        if (n / 512 != 0) y = y * t.r[n / 512];
        return y;
    }
    const long long m = -n;
    if (m >= 5120) return Extended{0};
    y = y / t.p[m % 32];
    if ((m / 32) % 16 != 0) y = y / t.q[(m / 32) % 16];
    if (m / 512 != 0) y = y / t.r[m / 512];
    return y;
}

// Returns nothing where ParseNumber is to throw EConvertError.
std::optional<Extended> ReferenceParse(std::string_view text) {
    const std::string t(text.substr(0, text.find('\0')));
    size_t i = 0;
    const auto digitAt = [&](size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    while (i < t.size() && t[i] == ' ') ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';

    // The flags are sticky, so those left by earlier work would be taken for an overflow of this
    // text.
    std::feclearexcept(FE_ALL_EXCEPT);
    Extended a = 0;
    bool consumed = false;
    long long f = 0;
    for (; digitAt(i); ++i, consumed = true) a = a * 10 + (t[i] - '0');
    if (i < t.size() && t[i] == DecimalMark()) {
        consumed = true;
        for (++i; digitAt(i); ++i, ++f) a = a * 10 + (t[i] - '0');
    }
    if (!consumed) return std::nullopt;
    long long v = 0;
    bool exponentNegative = false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) exponentNegative = t[i++] == '-';
        // Reading stops once v reaches 500, so 4999 is the largest exponent. In "1E5000" the last
        // 0 stays unread, and the end check rejects the text.
        for (; digitAt(i) && v < 500; ++i) v = v * 10 + (t[i] - '0');
    }
    while (i < t.size() && t[i] == ' ') ++i;
    if (i != t.size()) return std::nullopt;

    // Each fraction digit lowers the power by one: "2.675" gives a = 2675 and f = 3, hence 2675 /
    // 10^3.
    std::optional<Extended> value = ReferenceScale(a, (exponentNegative ? -v : v) - f);
    if (!value) return std::nullopt;
    if (negative) *value = -*value;
    // An overflow while the digits were gathered counts even if the scaling then gave zero.
    // Underflow is not tested, so a tiny text gives a denormal or zero.
    if (std::fetestexcept(FE_OVERFLOW | FE_INVALID)) return std::nullopt;
    return value;
}

// Stands for 0.digits * 10^X; empty digits mean zero, with X 0 and no sign.
struct ReferenceImage {
    bool negative = false;
    int X = 0;
    std::string digits;
};

ReferenceImage ImageOf(Extended x, const std::function<int(int)>& wantedDigits) {
    // Denormals count as zero, as they do in the fast ImageOf, which stops at a biased exponent of
    // 0.
    if (x == 0 || std::fpclassify(x) == FP_SUBNORMAL) return {};
    const int e = std::ilogb(x);
    // Only an estimate, corrected below. For x = 10, e is 3 and X starts at 1; scaling gives
    // 10^18, one digit too many, so s is divided by 10 and X becomes 2.
    int X = static_cast<int>(std::floor(e * 19728 / 65536.0)) + 1;
    const auto scaled = [&] {
        // The result can be dereferenced: for a normal x the power 18 - X stays below 5120, where
        // ReferenceScale would return nothing.
        Extended s = std::rint(*ReferenceScale(std::fabs(x), 18 - X));
        if (s >= 1E18L) {
            s = std::rint(s / 10);
            ++X;
        }
        return s;
    };
    Extended s = scaled();
    if (s < 1E17L) {
        --X;
        s = scaled();
    }
    const std::string D = std::to_string(static_cast<unsigned long long>(s));
    EXPECT_EQ(D.size(), 18u);

    ReferenceImage image{std::signbit(x), X, D};
    const int n = wantedDigits(X);
    // For two decimals this means X below -2, a value under 0.001, which cannot round up to 0.01.
    if (n < 0) return {};
    if (n < 18) {
        image.digits = D.substr(0, n);
        // Half up on the 18 digits, so the next digit alone decides. With n = 0 there is no digit
        // to raise: 0.005 has X = -2, the loop ends at once, and "1" with X = -1 gives 0.01.
        if (D[n] >= '5') {
            int k = n - 1;
            for (; k >= 0 && image.digits[k] == '9'; --k) image.digits[k] = '0';
            if (k >= 0) {
                ++image.digits[k];
            } else {
                image.digits = "1";
                ++image.X;
            }
        }
    }
    while (!image.digits.empty() && image.digits.back() == '0') image.digits.pop_back();
    // Drops the sign as well, so -0.004 with two decimals reads "0.00".
    if (image.digits.empty()) return {};
    return image;
}

// Needs at least one digit. The mark moves behind the first digit, so the power is X - 1: digits
// "15" with X = 20 give "1.5E19".
std::string ExponentForm(const ReferenceImage& image) {
    std::string text = image.negative ? "-" : "";
    text += image.digits[0];
    if (image.digits.size() > 1) text += DecimalMark() + image.digits.substr(1);
    text += 'E';
    if (image.X - 1 < 0) text += '-';
    return text + std::to_string(std::abs(image.X - 1));
}

std::string ReferenceGeneral(Extended x) {
    const ReferenceImage image = ImageOf(x, [](int) { return 15; });
    const std::string& d = image.digits;
    const int X = image.X;
    if (d.empty()) return "0";
    // 1E15 has X = 16 and takes the exponent form; 0.0001 has X = -3 and is still plain.
    if (X > 15 || X < -3) return ExponentForm(image);
    std::string text = image.negative ? "-" : "";
    if (X >= 1) {
        std::string whole = d.substr(0, X);
        // Puts back the zeros stripped from the image: "12" with X = 4 becomes "1200".
        whole.resize(X, '0');
        text += whole;
        if (static_cast<int>(d.size()) > X) text += DecimalMark() + d.substr(X);
        return text;
    }
    return text + '0' + DecimalMark() + std::string(-X, '0') + d;
}

std::string ReferenceFixed(Extended x) {
    // X digits before the mark and two after it.
    const ReferenceImage image = ImageOf(x, [](int X) { return X + 2; });
    const std::string& d = image.digits;
    const int X = image.X;
    if (X > 18) return ExponentForm(image);
    std::string text = image.negative ? "-" : "";
    if (X <= 0) {
        text += '0';
    } else {
        std::string whole = d.substr(0, std::min<size_t>(X, d.size()));
        whole.resize(X, '0');
        text += whole;
    }
    // Zeros between the mark and the first digit: 0.05 has digits "5" and X = -1, hence "0" and
    // then "5".
    std::string decimals = X < 0 ? std::string(std::min(-X, 2), '0') : "";
    if (static_cast<int>(d.size()) > std::max(X, 0)) decimals += d.substr(std::max(X, 0));
    decimals.resize(2, '0');
    return text + DecimalMark() + decimals;
}

// The ten bytes of an Extended value.
std::string Bits(Extended x) {
    // An Extended object is larger than its ten value bytes, and the padding may differ between
    // equal values. Comparing bytes also tells -0 from 0.
    char bytes[10];
    std::memcpy(bytes, &x, sizeof bytes);
    return std::string(bytes, sizeof bytes);
}

std::optional<std::string> FastParseBits(std::string_view text) {
    try {
        return Bits(ParseNumber(text));
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

void ExpectSameParse(const std::string& text) {
    const std::optional<Extended> reference = ReferenceParse(text);
    // Two empty results are equal, so both sides must reject the text or both must give the same
    // bits.
    EXPECT_EQ(FastParseBits(text), reference ? std::optional(Bits(*reference)) : std::nullopt)
        << '"' << text << '"';
}

void ExpectSameFormats(Extended x) {
    EXPECT_EQ(FormatGeneral(x), ReferenceGeneral(x)) << std::hexfloat << x;
    EXPECT_EQ(FormatFixed(x), ReferenceFixed(x)) << std::hexfloat << x;
}

class NumberTextReference : public ::testing::Test {
protected:
    // The mark is shared by the whole program, so it is set before each test and again afterwards,
    // even when the test failed.
    void SetUp() override { SetDecimalMark('.'); }
    void TearDown() override { SetDecimalMark('.'); }

    // A fixed seed in a fixture that is built anew for each test: a failure repeats whichever
    // tests run beside it.
    std::mt19937_64 random{20260515};

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    std::string Digits(int count) {
        std::string digits;
        for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Uniform(0, 9));
        return digits;
    }

    // A number text from random parts, now and then with a stray character.
    std::string RandomText() {
        std::string text(Uniform(0, 8) == 0 ? Uniform(1, 2) : 0, ' ');
        if (Uniform(0, 3) == 0) text += "+-"[Uniform(0, 1)];
        // One text in ten may have up to 400 digits in each part, far past what ParseNumber keeps
        // in its integer.
        const int longest = Uniform(0, 9) == 0 ? 400 : 25;
        text += Digits(Uniform(0, longest));
        if (Uniform(0, 2) != 0) text += DecimalMark() + Digits(Uniform(0, longest));
        if (Uniform(0, 2) == 0) {
            text += "Ee"[Uniform(0, 1)];
            if (Uniform(0, 2) != 0) text += "+-"[Uniform(0, 1)];
            // A quarter of the exponents lie at 4900 to 4999, around the ends of the range.
            const int magnitude = Uniform(0, 3) == 0 ? Uniform(4900, 4999) : Uniform(0, 4999);
            text += std::string(Uniform(0, 6) == 0 ? Uniform(1, 3) : 0, '0') +
                    std::to_string(magnitude);
            // An extra digit mostly makes the exponent too long, which both parsers must reject.
            if (Uniform(0, 20) == 0) text += Digits(1);
        }
        if (Uniform(0, 8) == 0) text += ' ';
        if (Uniform(0, 30) == 0)
            text.insert(Uniform(0, static_cast<int>(text.size())), 1, "x.,\t E+-"[Uniform(0, 7)]);
        return text;
    }

    // A finite Extended value with a biased exponent from `low` to `high`;
    // by default the whole range, denormals included.
    Extended RandomValue(int low = 1, int high = 0x7FFE) {
        const uint16_t biased =
            low == 1 && Uniform(0, 20) == 0 ? 0 : static_cast<uint16_t>(Uniform(low, high));
        uint64_t significand = random();
        // The format stores the leading bit: a normal value needs bit 63 set, and a denormal needs
        // it clear, hence a shift of at least 1.
        significand = biased == 0 ? significand >> Uniform(1, 63) : significand | uint64_t{1} << 63;
        const uint16_t signAndExponent = static_cast<uint16_t>(biased | (Uniform(0, 1) << 15));
        Extended x = 0;
        std::memcpy(&x, &significand, 8);
        std::memcpy(reinterpret_cast<char*>(&x) + 8, &signAndExponent, 2);
        return x;
    }
};

TEST_F(NumberTextReference, PowerTablesHoldTheNearestValues) {
    std::vector<int> powers;
    for (int i = 0; i < 32; ++i) powers.push_back(i);
    for (int j = 1; j < 16; ++j) powers.push_back(32 * j);
    for (int k = 1; k < 10; ++k) powers.push_back(512 * k);
    // Each of these powers uses a single table entry, the other factors being 1 or skipped, so
    // parsing "1E512" returns the entry itself, unrounded.
    for (int n : powers)
        EXPECT_EQ(Bits(ParseNumber("1E" + std::to_string(n))), Bits(NearestPowerOfTen(n))) << n;
}

TEST_F(NumberTextReference, ParseMatchesOnRandomTexts) {
    for (int i = 0; i < 100000; ++i) ExpectSameParse(RandomText());
}

TEST_F(NumberTextReference, ParseMatchesOnTiesAndLongDigitStrings) {
    for (const char* text :
         {"2.675", "1.005", "0.005", "-0.015", "18446744073709551615", "18446744073709551616",
          "18446744073709551617", "1844674407370955161.7", "36893488147419103235",
          "99999999999999999999", "0.000000000000000000000000000000000001"})
        ExpectSameParse(text);
    // An accumulator beyond the range fails even where the scaling would give zero.
    ExpectSameParse(std::string(5000, '9') + '.' + std::string(200, '9') + "E-4999");
    // Here the overflow comes from fraction digits: the accumulator leaves the range before the
    // power of -6000 is applied.
    ExpectSameParse('.' + std::string(6000, '3'));
    for (int i = 0; i < 20000; ++i) {
        ExpectSameParse(Digits(Uniform(1, 4)) + '.' + Digits(Uniform(0, 3)) + '5');
        // 18 to 24 digits lie on both sides of 2^64, which has 20 digits, where ParseNumber
        // changes from integer to Extended steps.
        ExpectSameParse(Digits(Uniform(18, 24)) +
                        (Uniform(0, 1) ? "." + Digits(Uniform(0, 5)) : ""));
    }
    for (int i = 0; i < 2000; ++i)
        ExpectSameParse(Digits(Uniform(300, 5200)) + 'E' + std::to_string(Uniform(-4999, 0)));
}

TEST_F(NumberTextReference, ParseMatchesWithACommaMark) {
    SetDecimalMark(',');
    for (int i = 0; i < 20000; ++i) ExpectSameParse(RandomText());
    // With "," as the mark the "." is a stray character, so both must reject this text.
    ExpectSameParse("1.5");
}

TEST_F(NumberTextReference, FormatsMatchOnRandomValues) {
    for (int i = 0; i < 200000; ++i) ExpectSameFormats(RandomValue());
    // Magnitudes from 2^-16 to 2^66, the range of everyday results.
    for (int i = 0; i < 200000; ++i) ExpectSameFormats(RandomValue(16383 - 16, 16383 + 65));
}

TEST_F(NumberTextReference, FormatsMatchNearPowersOfTenAndTies) {
    // The lowest powers are denormals, which format as zero; 1E4932 is the last power of ten in
    // the range.
    for (int k = -4940; k <= 4932; ++k) {
        Extended x = ReferenceParse("1E" + std::to_string(k)).value_or(0);
        // Three steps down, then six values upwards, cover the power itself, three neighbours
        // below it and two above.
        for (int step = 0; step < 3; ++step) x = std::nextafter(x, Extended{0});
        for (int step = 0; step < 6; ++step, x = std::nextafter(x, HUGE_VALL)) ExpectSameFormats(x);
    }
    for (int i = 0; i < 50000; ++i) {
        const Extended tie =
            *ReferenceParse(Digits(Uniform(1, 16)) + '.' + Digits(Uniform(0, 3)) + '5');
        ExpectSameFormats(Uniform(0, 1) ? tie : -tie);
        const Extended a = *ReferenceParse(Digits(Uniform(1, 15)));
        const Extended b = *ReferenceParse(Digits(Uniform(1, 6)) + '.' + Digits(Uniform(0, 3)));
        // Digits may return only zeros, so b can be 0.
        if (b != 0) ExpectSameFormats(a / b);
        ExpectSameFormats(a * b);
        // 15 to 21 digits pass both limits of the plain forms, 1E15 for FormatGeneral and 1E18 for
        // FormatFixed.
        ExpectSameFormats(*ReferenceParse(Digits(Uniform(15, 21))));
    }
}

TEST_F(NumberTextReference, FormatsMatchWithACommaMark) {
    SetDecimalMark(',');
    for (int i = 0; i < 20000; ++i) ExpectSameFormats(RandomValue());
}

}  // namespace
}  // namespace marvolt

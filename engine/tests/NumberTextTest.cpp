/*
 * Checks how numbers are read from text and written back, mostly by running tables of cases
 * through the parser and the two formatters. The decimal mark is process-wide state, so the
 * fixture resets it around a test. Texts in the format table are written with a point and go
 * through Marked, which lets one table serve both marks. Parse results are compared as general
 * text, so what that text hides, such as the sign of zero, is checked on the value itself.
 */
#include "NumberText.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace marvolt {
namespace {

// Every test starts and ends with the mark ".".
class NumberText : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalMark('.'); }
    // Runs after a failed ASSERT or a skip as well, so a test that chose the comma cannot pass it
    // on.
    void TearDown() override { SetDecimalMark('.'); }
};

// The text with every "." turned into the current mark.
std::string Marked(std::string text) {
    for (char& c : text)
        if (c == '.') c = DecimalMark();
    return text;
}

// A parsed text as FormatGeneral writes it, or nothing when rejected.
std::optional<std::string> ParsedAsText(std::string_view text) {
    // Only EConvertError counts as a rejection; another exception escapes and fails the test.
    // Negative zero and 1E-4950 both come back as "0", so this helper cannot tell them from zero.
    try {
        return FormatGeneral(ParseNumber(text));
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

struct ParseCase {
    const char* text;
    std::optional<std::string> general;  // nothing: rejected
};

// Neighbouring cases mark the limits: " 5 " passes but "\t5" does not, as spaces are skipped and a
// tab is not; "1E+" reads as 1, since an exponent without digits adds nothing; 1E4931 passes,
// while 1E4933 is too large for Extended and is rejected.
const ParseCase ParseCases[] = {
    {"5.", "5"},
    {".5", "0.5"},
    {".", "0"},
    {"-.", "0"},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {" 5 ", "5"},
    {"+5", "5"},
    {"1e3", "1000"},
    {"1E+3", "1000"},
    {"1E", "1"},
    {"1E+", "1"},
    {"1,5", std::nullopt},
    {"1 000", std::nullopt},
    {"Error", std::nullopt},
    {"1E500", "1E500"},
    {"1E5000", std::nullopt},
    {"1E-5000", std::nullopt},
    {"1E4933", std::nullopt},
    {"1E4931", "1E4931"},
    {"1E-4950", "0"},  // denormal: accepted, written as zero
    {"1E-0500", "1E-500"},
    {"1e00000000003", "1000"},
    {"\t5", std::nullopt},
    {"5..", std::nullopt},
    {"--5", std::nullopt},
    {"E5", std::nullopt},
    {"1E5 5", std::nullopt},
    {"0.1E1", "1"},
};

TEST_F(NumberText, ParseNumberFollowsTheGrammar) {
    for (const auto& [text, general] : ParseCases)
        EXPECT_EQ(ParsedAsText(text), general) << '"' << text << '"';
}

TEST_F(NumberText, ParseNumberStopsAtNul) {
    // The length is given because a view built from the plain literal would end at the NUL.
    // Reading stops there, so the x does no harm and the value is 12.
    EXPECT_EQ(ParseNumber(std::string_view("12\0x", 4)), 12);
    // A NUL in front leaves nothing to read, which is rejected like "". The literal is split
    // because "\01" would be a single octal escape.
    EXPECT_THROW(ParseNumber(std::string_view("\0"
                                              "1",
                                              2)),
                 EConvertError);
}

TEST_F(NumberText, ParseNumberKeepsTheSignOfZeroAndDenormals) {
    // Needs signbit, since -0 compares equal to 0.
    EXPECT_TRUE(std::signbit(ParseNumber("-.")));
    // With an 80-bit Extended the smallest normal value is about 3.4E-4932, so 1E-4940 fits only
    // as a denormal and must not be flushed to zero.
    const Extended tiny = ParseNumber("-1E-4940");
    EXPECT_LT(tiny, 0);
    EXPECT_EQ(std::fpclassify(tiny), FP_SUBNORMAL);
}

struct FormatCase {
    const char* left;
    char op;  // ' ': the left operand alone
    const char* right;
    const char* general;
    // Both lengths hold under either mark, as Marked swaps one character for one.
    size_t generalLength;
    const char* fixed;
    size_t fixedLength;
};

const FormatCase FormatCases[] = {
    {"0", ' ', "", "0", 1, "0.00", 4},
    {"100", ' ', "", "100", 3, "100.00", 6},
    {"0.1", '+', "0.2", "0.3", 3, "0.30", 4},
    {"1", '/', "3", "0.333333333333333", 17, "0.33", 4},
    {"2", '/', "3", "0.666666666666667", 17, "0.67", 4},
    {"100", '/', "3", "33.3333333333333", 16, "33.33", 5},
    {"1", '/', "8", "0.125", 5, "0.13", 4},
    {"10", '/', "4", "2.5", 3, "2.50", 4},
    {"999999999999999", ' ', "", "999999999999999", 15, "999999999999999.00", 18},
    {"1E15", ' ', "", "1E15", 4, "1000000000000000.00", 19},
    {"999999999999999.5", ' ', "", "1E15", 4, "999999999999999.50", 18},
    {"1234567890123456", ' ', "", "1.23456789012346E15", 19, "1234567890123456.00", 19},
    {"0.0001", ' ', "", "0.0001", 6, "0.00", 4},
    {"0.00001", ' ', "", "1E-5", 4, "0.00", 4},
    {"0.00000015", ' ', "", "1.5E-7", 6, "0.00", 4},
    {"0.12345678901234", ' ', "", "0.12345678901234", 16, "0.12", 4},
    {"0.005", ' ', "", "0.005", 5, "0.01", 4},
    {"2.675", ' ', "", "2.675", 5, "2.68", 4},
    {"1.005", ' ', "", "1.005", 5, "1.01", 4},
    {"-0.001", ' ', "", "-0.001", 6, "0.00", 4},
    {"-0.005", ' ', "", "-0.005", 6, "-0.01", 5},
    {"-5", ' ', "", "-5", 2, "-5.00", 5},
    {"100", '/', "30.126", "3.31939188740623", 16, "3.32", 4},
    {"100", '*', "30.126", "3012.6", 6, "3012.60", 7},
    {"999999999999999999", ' ', "", "1E18", 4, "999999999999999999.00", 21},
    {"999999999999999999.99", ' ', "", "1E18", 4, "1E18", 4},
    {"123456789012345678901", ' ', "", "1.23456789012346E20", 19, "1.23456789012345679E20", 22},
    {"99999999999999", '*', "99999999999999", "9.9999999999998E27", 18, "9.9999999999998E27", 18},
    {"12345678901234567.89", ' ', "", "1.23456789012346E16", 19, "12345678901234567.90", 20},
    {"1E-10", ' ', "", "1E-10", 5, "0.00", 4},
    {"-0.004", ' ', "", "-0.004", 6, "0.00", 4},
    {"1E-4950", ' ', "", "0", 1, "0.00", 4},
    {"1.5E4931", ' ', "", "1.5E4931", 8, "1.5E4931", 8},
    {"-1E-4931", ' ', "", "-1E-4931", 8, "0.00", 4},
};

Extended Operand(const char* text) {
    return ParseNumber(Marked(text));
}

Extended ValueOf(const FormatCase& c) {
    const Extended left = Operand(c.left);
    switch (c.op) {
        case '+':
            return left + Operand(c.right);
        case '*':
            return left * Operand(c.right);
        case '/':
            return left / Operand(c.right);
        // The right text stays unread here: in these rows it is "", which ParseNumber would
        // reject.
        default:
            return left;
    }
}

// Uses whichever mark the caller has set, for operands and expected texts alike.
void ExpectFormatCases() {
    for (const auto& c : FormatCases) {
        SCOPED_TRACE(std::string(c.left) + ' ' + c.op + ' ' + c.right);
        const Extended value = ValueOf(c);
        const std::string general = FormatGeneral(value);
        const std::string fixed = FormatFixed(value);
        EXPECT_EQ(general, Marked(c.general));
        EXPECT_EQ(general.size(), c.generalLength);
        EXPECT_EQ(fixed, Marked(c.fixed));
        EXPECT_EQ(fixed.size(), c.fixedLength);
    }
}

TEST_F(NumberText, FormattersWriteTheTable) {
    ExpectFormatCases();
}

TEST_F(NumberText, FormattersWriteTheTableWithACommaMark) {
    SetDecimalMark(',');
    ExpectFormatCases();
}

TEST_F(NumberText, CommaMarkReplacesThePoint) {
    SetDecimalMark(',');
    // 15 / 10 is exactly 1.5 in binary, so no tolerance is needed.
    EXPECT_EQ(ParseNumber("1,5"), ParseNumber("15") / 10);
    EXPECT_EQ(ParsedAsText("1.5"), std::nullopt);
    EXPECT_EQ(ParsedAsText(","), "0");
}

TEST_F(NumberText, FormattersMarkInfinityAndNan) {
    constexpr Extended inf = std::numeric_limits<Extended>::infinity();
    constexpr Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    // -nan differs from nan only in its sign bit, and comparing either with 0 is false, so "-NAN"
    // can come only from looking at the bit.
    const struct {
        Extended value;
        const char* text;
    } cases[] = {{inf, "INF"}, {-inf, "-INF"}, {nan, "NAN"}, {-nan, "-NAN"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatGeneral(value), text);
        EXPECT_EQ(FormatFixed(value), text);
    }
}

TEST_F(NumberText, ErrorMessages) {
    EXPECT_STREQ(EConvertError("Error").what(), "'Error' is not a valid floating point value");
    EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
    try {
        // The message must quote the text as passed, outer spaces included.
        ParseNumber(" 1 000 ");
        FAIL() << "accepted";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "' 1 000 ' is not a valid floating point value");
    }
}

TEST_F(NumberText, ErrorBoxTextEndsWithAFullStop) {
    // The last character decides, with the limit at "." in ASCII order: "!", "'" and "." stay as
    // they are, while "/", the next code, gets a full stop. \xE9 is negative where char is signed,
    // so it catches a signed comparison. Empty text stays empty.
    const struct {
        const char* message;
        const char* box;
    } cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"'x' is not a valid floating point value", "'x' is not a valid floating point value."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"Ends in '", "Ends in '"},
        {"Ends in /", "Ends in /."},
        {"Ends in 0", "Ends in 0."},
        {"Ends in \xE9", "Ends in \xE9."},
        {"", ""},
    };
    for (const auto& [message, box] : cases) EXPECT_EQ(ErrorBoxText(message), box) << message;
}

// The mark comes from LC_NUMERIC; the conversions themselves ignore the
// process locale.
TEST_F(NumberText, InitDecimalMarkReadsTheLocale) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("marvolt-locale-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string command =
        "localedef -i sk_SK -f UTF-8 " + (dir / "sk_SK.UTF-8").string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !fs::exists(dir / "sk_SK.UTF-8")) {
        fs::remove_all(dir);
        GTEST_SKIP() << "localedef cannot build sk_SK.UTF-8";
    }
    // Must come before setlocale, which looks in LOCPATH for the locale just built.
    setenv("LOCPATH", dir.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "sk_SK.UTF-8"), nullptr);
    InitDecimalMark();
    const char localeMark = DecimalMark();
    const std::string general = FormatGeneral(ParseNumber("2,5"));
    // The Slovak locale is still active here, so "2.50" shows that the mark alone decides and not
    // LC_NUMERIC.
    SetDecimalMark('.');
    const std::string pointFixed = FormatFixed(ParseNumber("2.5"));
    // Results are already held in locals, so the process goes back to the "C" locale before they
    // are compared; reading the mark again then gives the point.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    fs::remove_all(dir);
    InitDecimalMark();

    EXPECT_EQ(localeMark, ',');
    EXPECT_EQ(general, "2,5");
    EXPECT_EQ(pointFixed, "2.50");
    EXPECT_EQ(DecimalMark(), '.');
}

}  // namespace
}  // namespace marvolt

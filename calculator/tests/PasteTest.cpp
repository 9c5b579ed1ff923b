// Pasted texts: the amount read from them under each decimal mark, and the
// paste command's effect on the calculator.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string_view>

#include "DriverScript.h"
#include "PastedAmount.h"

namespace marvolt::test {
namespace {

constexpr std::optional<std::string_view> NoAmount;

// One text with its reading under each mark; NoAmount stands where the text must be refused.
struct TReadCase {
    std::string_view Text;
    std::optional<std::string_view> UnderPoint, UnderComma;
};

// Gives the result the type of the expected values. The view points into the caller's string, so
// it may be used only while that string lives, here until the end of the EXPECT_EQ that made it.
std::optional<std::string_view> View(const std::optional<std::string>& read) {
    return read ? std::optional<std::string_view>(*read) : NoAmount;
}

TEST(PastedAmount, ReadAsAPersonReadsIt) {
    const TReadCase cases[] = {
        // text                          under "."       under ","
        {"12", "12", "12"},
        {"Price: 12", "12", "12"},
        {" \t12\n", "12", "12"},
        {"Price: 12.", "12", "12"},  // a full stop
        {"12, 13th of May", NoAmount, NoAmount},
        // Both marks, the locale's and the other one where plainly a decimal mark.
        {"12.5", "12.5", "12,5"},
        {"12,5", "12.5", "12,5"},
        {"12,50 Sk", "12.50", "12,50"},
        {"1.234,50", "1234.50", "1234,50"},
        {"1,234.50", "1234.50", "1234,50"},
        {"1,234,567.5", "1234567.5", "1234567,5"},
        {"1.234.567", "1234567", "1234567"},
        // A lone mark before three digits: the locale's is a decimal mark,
        // the other groups, unless it cannot.
        {"1,234", "1234", "1,234"},
        {"1.234", "1.234", "1234"},
        {"1234,567", "1234.567", "1234,567"},
        {"0,123", "0.123", "0,123"},
        {"1,2345", "1.2345", "1,2345"},
        // Spaces and apostrophes group.
        {"Cena: 1 234,50 \u20AC", "1234.50", "1234,50"},
        {"1\u00A0234\u00A0567,5", "1234567.5", "1234567,5"},
        {"1\u202F234.5", "1234.5", "1234,5"},
        {"1\u2009234 567", "1234567", "1234567"},
        {"1'234.50", "1234.50", "1234,50"},
        {"1\u2019234'567", "1234567", "1234567"},
        // Currencies around it, touching or not.
        {"\u20AC12", "12", "12"},
        {"\u20AC 1 234,50", "1234.50", "1234,50"},
        {"12\u20AC", "12", "12"},
        {"12 EUR", "12", "12"},
        {"12EURO", "12", "12"},
        {"eur12", "12", "12"},
        {"12SKK", "12", "12"},
        {"Cena: 1 290,- Sk", "1290", "1290"},
        {"12.\u2013", "12", "12"},
        {"12EUROS", NoAmount, NoAmount},
        {"12px", NoAmount, NoAmount},
        {"A4", NoAmount, NoAmount},
        // Signs: the entry holds none.
        {"+12", "12", "12"},
        {"-12", NoAmount, NoAmount},
        {"\u2212 12 \u20AC", NoAmount, NoAmount},
        {"-\u20AC12", NoAmount, NoAmount},
        {"Sk -12,50", NoAmount, NoAmount},
        {"12-", NoAmount, NoAmount},
        {"e-mail 12", "12", "12"},
        // Leading zeros and lone marks, as typing leaves them.
        {"007", "7", "7"},
        {"000", "0", "0"},
        {"00.50", "0.50", "0,50"},
        {".5", "0.5", "0,5"},
        {",5", "0.5", "0,5"},
        {".", NoAmount, NoAmount},
        {", .", NoAmount, NoAmount},
        {"x.5", NoAmount, NoAmount},
        {"Sk.12", NoAmount, NoAmount},
        {"...5", NoAmount, NoAmount},
        {"\u20AC.50", "0.50", "0,50"},
        // No amount, or more than one.
        {"", NoAmount, NoAmount},
        {"Price", NoAmount, NoAmount},
        {"\u20AC", NoAmount, NoAmount},
        {"12 and 15", NoAmount, NoAmount},
        {"Price: 12 (VAT 20 %)", NoAmount, NoAmount},
        {"5+3=", NoAmount, NoAmount},
        {"1e5", NoAmount, NoAmount},
        {"1.5E+3", NoAmount, NoAmount},
        {"12.5.2024", NoAmount, NoAmount},
        {"\u0661\u0662", NoAmount, NoAmount},  // digits beyond ASCII are no digits
        // Malformed grouping.
        {"12 34", NoAmount, NoAmount},
        {"1,234,5", NoAmount, NoAmount},
        {"1 234.567,5", NoAmount, NoAmount},
        {"0 123", NoAmount, NoAmount},
        {"1234 567", NoAmount, NoAmount},
        {"1,234,-", NoAmount, NoAmount},
        // The entry's 15 characters, as typed.
        {"123 456 789 012 345", "123456789012345", "123456789012345"},
        {"1234567890123,4", "1234567890123.4", "1234567890123,4"},
        {"0000000000000000012", "12", "12"},
        {"1234567890123456", NoAmount, NoAmount},
        {"1234567890123,45", NoAmount, NoAmount},
        {"1 2 3 4 5 6 7 8 9 0", NoAmount, NoAmount},
        // Grouped up to the entry's full length: four groups and the mark.
        {"1 234 567 890 123,4", "1234567890123.4", "1234567890123,4"},
        {"1.234.567.890.123,4 €", "1234567890123.4", "1234567890123,4"},
        {"1'234'567'890'123.4", "1234567890123.4", "1234567890123,4"},
        {"123 456 789 012 345,- Sk", "123456789012345", "123456789012345"},
        {"1 234 567 890 123,45", NoAmount, NoAmount},
        {"1 234 567 890 123 456", NoAmount, NoAmount},
        // Malformed UTF-8 only separates.
        {"\xE2\x82 12 \xFF", "12", "12"},
    };
    for (const TReadCase& c : cases) {
        EXPECT_EQ(View(ReadPastedAmount(c.Text, '.')), c.UnderPoint) << "under \".\": " << c.Text;
        EXPECT_EQ(View(ReadPastedAmount(c.Text, ',')), c.UnderComma) << "under \",\": " << c.Text;
    }
}

// The apostrophe may group digits in a text but is no decimal mark. "12" reads well under either
// valid mark, so the exception can come only from the mark.
TEST(PastedAmount, OnlyAPointOrACommaIsADecimalMark) {
    EXPECT_THROW(ReadPastedAmount("12", '\''), std::invalid_argument);
}

// Keys typed, a text pasted, then more keys.
struct TPasteCase {
    std::string_view Before, Pasted;
    // What Paste returns: true when the text gave a number that went into the entry, false when
    // the calculator was left as it was.
    bool Entered;
    std::string_view Shown;  // right after the paste
    std::string_view After, ShownAfter;
};

// One driver serves a whole row, so the keys after the paste work on the state it left. They
// reveal what the display alone cannot: whether the number is still open for typing and whether
// the pending operator survived.
void ExpectPastes(std::initializer_list<TPasteCase> cases) {
    for (const TPasteCase& c : cases) {
        TKeyDriver driver;
        RunScript(driver, c.Before);
        const std::string story = "keys \"" + std::string(c.Before) + "\", paste \"" +
                                  std::string(c.Pasted) + "\", keys \"" + std::string(c.After) +
                                  "\"";
        // This check also performs the paste, so it must stay ahead of the two display checks.
        EXPECT_EQ(driver.Paste(c.Pasted), c.Entered) << story;
        EXPECT_EQ(driver.Screen().Main, c.Shown) << story;
        EXPECT_EQ(RunScript(driver, c.After).Main, c.ShownAfter) << story;
    }
}

// A pasted number replaces the entry and stays open as if typed: 7 pasted over 12.5 and then the
// key 5 make 75, and a full entry of 15 digits takes no sixteenth. After "3-5=" the minus of the
// result must go too; if it stayed, pasting 4 and adding 1 would give -3.00 instead of 5.00.
TEST(PasteCommand, ReplacesTheNumberAsTyped) {
    ExpectPastes({
        {"5+", "Price: 12", true, "12", "=", "17.00"},
        {"5+", "1 234,50 \u20AC", true, "1234.50", "=", "1239.50"},
        {"12", "34", true, "34", "=", "34.00"},
        {"12.5", "7", true, "7", "5", "75"},
        {"12.5", ",5", true, "0.5", "+1=", "1.50"},
        {"", "007", true, "7", "", "7"},
        {"2+3=", "4", true, "4", "*2=", "8.00"},
        {"3-5=", "4", true, "4", "+1=", "5.00"},
        {"12345678901234", "1", true, "1", "2", "12"},
        {"", "123456789012345", true, "123456789012345", "6", "123456789012345"},
        {"", "1.5", true, "1.5", ".", "1.5"},
    });
}

// The later keys show that the state is kept as well as the text. After "5+" the refused paste
// leaves the addition pending, so "3=" gives 8.00, and an open 12 still takes a 3 to become 123.
// In the error state even a readable 12 is refused until the calculator is cleared.
TEST(PasteCommand, NothingToEnterChangesNothing) {
    ExpectPastes({
        {"5+", "Price: 12 (VAT 20 %)", false, "5.00", "3=", "8.00"},
        {"12", "x", false, "12", "3", "123"},
        {"12", "C", false, "12", "=", "12.00"},
        {"12", "-5", false, "12", "", "12"},
        {"12", "1234567890123456", false, "12", "", "12"},
        {"5/0=", "12", false, "Error", "c", "0"},
    });
}

// No letter, operator or "=" of the text runs a command.
TEST(PasteCommand, RunsNoCommandOfTheText) {
    // The sum 17.00 is the evidence. Had the C run, the pending addition would be gone and "="
    // would show 12.00; had the % run, 12 percent of 5 would have been added, giving 5.60.
    ExpectPastes({
        {"5+", "C = 12 %", true, "12", "=", "17.00"},
        {"5+", "Cc: 12", true, "12", "=", "17.00"},
    });
}

// A pasted text may use the other mark although the keyboard may not: the point key is ignored
// under a comma, but a pasted "12.5" enters 12,5. In "1,234.50" the comma groups and the point is
// the decimal mark, so the entry becomes 1234,50. The scope must be in place before the driver
// gets its first key.
TEST(PasteCommand, CommaDecimalMark) {
    const TDecimalMarkScope comma(',');
    ExpectPastes({
        {"5+", "1,234.50", true, "1234,50", "=", "1239,50"},
        {"1,5", "12.5", true, "12,5", "+1=", "13,50"},
        {"", "1.234", true, "1234", "", "1234"},
    });
}

}  // namespace
}  // namespace marvolt::test

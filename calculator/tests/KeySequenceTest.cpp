// Key sequences in, main display out: the engine worked through the key map.
#include <gtest/gtest.h>

#include "DriverScript.h"
#include "EngineFields.h"

namespace marvolt::test {
namespace {

struct TDisplayCase {
    std::string_view Keys;
    std::string_view Main;
};

// Each case runs on a new driver, so no engine state carries over from one to the next. The
// decimal mark is not part of the driver: a test that needs another mark sets it around this call.
void ExpectMainDisplays(std::initializer_list<TDisplayCase> cases) {
    for (const TDisplayCase& c : cases)
        EXPECT_EQ(RunScript(c.Keys).Main, c.Main) << "keys: " << c.Keys;
}

// The limit of 15 characters counts the mark: "1234567890123.45" loses its last 5, and a mark
// typed after 15 digits is dropped. Keys without a command, such as x, leave the number open, so
// "5x3X" is 53.
TEST(KeySequence, Entry) {
    ExpectMainDisplays({
        {"", "0"},
        {"00", "0"},
        {"005", "5"},
        {"0.05", "0.05"},
        {"1234567890123456", "123456789012345"},
        {"1234567890123.45", "1234567890123.4"},
        {"12345678901234.", "12345678901234."},
        {"123456789012345.", "123456789012345"},
        {"1.5.", "1.5"},
        {".", "0."},
        {"7\b", "0"},
        {"7\b\b", "0"},
        {"7\b\b5", "5"},
        {"12.5\b\b", "12"},
        {"12_", "12"},
        {"5x3X", "53"},
        {"12c", "0"},
        {"12C", "0"},
    });
}

// Operators run from left to right without precedence: "2+3*4=" is (2 + 3) * 4 = 20. An operator
// typed right after another replaces it, so "5+*3=" multiplies.
TEST(KeySequence, Operators) {
    ExpectMainDisplays({
        {"2+3=", "5.00"},
        {"2+3\n", "5.00"},
        {"2+3=.", "0."},
        {"2+3*4=", "20.00"},
        {"5+*3=", "15.00"},
        {"5/=", "5.00"},
        {"+", "0.00"},
        {"12C*", "0.00"},
        {"2+3=4*2=", "8.00"},
        {"2+3=*2=", "10.00"},
        {"2+3==", "5.00"},
        {"0.1+0.2=", "0.30"},
        {"7-2=", "5.00"},
        {"100/30.126=", "3.32"},
    });
}

// After + or - the percentage is taken of the first operand: 200 + 20 = 220. After * or / the
// second operand is just divided by 100: 200 / 0.10 = 2000. Percent also finishes the calculation,
// so a digit after it begins a new number.
TEST(KeySequence, Percent) {
    ExpectMainDisplays({
        {"200+10%", "220.00"},
        {"200-10%", "180.00"},
        {"200*10%", "20.00"},
        {"200/10%", "2000.00"},
        {"50%", "50.00"},
        {"2+3=50%", "50.00"},
        {"200+%", "200.00"},
        {"200+%5+", "5.00"},
        {"200+10%5+", "5.00"},
        {"200+10%%", "220.00"},
    });
}

TEST(KeySequence, ErrorState) {
    ExpectMainDisplays({
        {"5/0=", "Error"},
        {"5/0+", "Error"},
        {"5/0%", "Error"},
        {"5/0=12.\b+%_\n", "Error"},
        {"5/0=c", "0"},
        {"5/0=C2+3=", "5.00"},
    });
}

// The zeros that fill up two decimals do not count towards the length: 1234567890123.4 times 1 is
// shown with 16 characters, while times 1.1 it needs all 16 for 1358024679135.74 and ends in
// "Error".
TEST(KeySequence, ShownValueDecidesTheLength) {
    ExpectMainDisplays({
        {"1/3=", "0.33"},
        {"10/3=", "3.33"},
        {"0-1/3=", "-0.33"},
        {"10/4=", "2.50"},
        {"1/16=", "0.06"},
        {"1/3*3=", "1.00"},   // the chain keeps the unrounded third
        {"1/3=*3=", "0.99"},  // the operator after = re-reads 0.33
        {"1/16*16=", "1.00"},
        {"1/16=*16=", "0.96"},
        {"1/1000=", "0.00"},
        {"1/1000=*1000=", "0.00"},
        {"0-999999999999999=", "-999999999999999.00"},
        {"999999999999999+1=", "1000000000000000.00"},
        {"999999999999999*9=", "Error"},
        {"1234567890123.4*1=", "1234567890123.40"},
        {"1234567890123.4*1.1=", "Error"},
        {"999999999*1000000000=", "999999999000000000.00"},
        {"1000000000*1000000000=", "1E18"},
        {"100000000000000*100000000000000=", "1E28"},
        {"123456789*100000000000000=", "1.23456789E22"},
    });
}

// Backspace does not edit a result, and a digit after it starts a new number without the sign. A
// result that rounds to zero keeps its minus ("-0.00"), and -0.005 rounds away from zero.
TEST(KeySequence, NegativeResults) {
    ExpectMainDisplays({
        {"3-5=", "-2.00"},
        {"3-5=\b", "-2.00"},
        {"3-5=\b+1=", "-1.00"},
        {"3-5=_", "-2.00"},
        {"3-5=4", "4"},
        {"3-5=.", "0."},
        {"3-5=+", "-2.00"},
        {"0-0.001=", "-0.00"},
        {"0-0.005=", "-0.01"},
    });
}

TEST(KeySequence, CommaDecimalMark) {
    // The scope needs a name: an unnamed temporary would end with this statement and put "." back
    // before the cases run.
    const TDecimalMarkScope comma(',');
    ExpectMainDisplays({
        {"1,5", "1,5"},
        {"1.5", "15"},
        {"1,5,", "1,5"},
        {"1,5+1=", "2,50"},
        {"0,1+0,2=", "0,30"},
        {"1/3=", "0,33"},
        {"1000000000*1000000000=", "1E18"},
        {"1,5*100000000000000*10000=", "1,5E18"},
    });
}

// The swap finishes the open calculation, and the engine goes on with the
// converted amount as the result "=" would have shown.
struct TSwapCase {
    std::string_view Keys;
    // The entry text carries no sign: after "3-5=$" it is "0.07" with the flag set, while the main
    // display reads "-0.07".
    TFields Expected;
    std::string_view Main;
    std::string_view MainCurrency;
};

void ExpectSwapCases(std::initializer_list<TSwapCase> cases) {
    using enum TEntryState;
    for (const TSwapCase& c : cases) {
        // The driver is kept here because the engine is read after the script has ended.
        TKeyDriver driver;
        const TOutcome outcome = RunScript(driver, c.Keys);
        EXPECT_EQ(FieldsOf(driver.Engine()), c.Expected) << "keys: " << c.Keys;
        EXPECT_EQ(outcome.Main, c.Main) << "keys: " << c.Keys;
        EXPECT_EQ(outcome.MainCurrency, c.MainCurrency) << "keys: " << c.Keys;
        // RunScript keeps the box of the last input only, so this checks the final key of each
        // script.
        EXPECT_EQ(outcome.ErrorBox, "") << "keys: " << c.Keys;
    }
}

// The conversion starts from the rounded amount shown: 100 / 30.126 gives 3.32, and swapping back
// gives 3.32 * 30.126 = 100.02, not 100. In "5/0$" the division fails, so '/' and 5 stay; the
// product that is too long did finish, so '=' and its full value are kept. Either way the currency
// stays.
TEST(KeySequence, SwapGoesOnWithTheConvertedAmount) {
    using enum TEntryState;
    ExpectSwapCases({
        // Koruna to euro.
        {"100$", {esNewNumber, '=', 3.32L, false, "3.32"}, "3.32", "EUR"},
        {"100$=", {esNewNumber, '=', 3.32L, false, "3.32"}, "3.32", "EUR"},
        {"100$+1=", {esNewNumber, '=', 3.32L + 1, false, "4.32"}, "4.32", "EUR"},
        {"100$9", {esEntering, '=', 3.32L, false, "9"}, "9", "EUR"},
        {"12.5$7", {esEntering, '=', 0.41L, false, "7"}, "7", "EUR"},
        {"100$\b", {esNewNumber, '=', 3.32L, false, "3.32"}, "3.32", "EUR"},
        {"100+50$", {esNewNumber, '=', 4.98L, false, "4.98"}, "4.98", "EUR"},
        {"200+10%$", {esNewNumber, '=', 7.30L, false, "7.30"}, "7.30", "EUR"},
        {"3-5=$", {esNewNumber, '=', -0.07L, true, "0.07"}, "-0.07", "EUR"},
        {"3-5=$+1=", {esNewNumber, '=', -0.07L + 1, false, "0.93"}, "0.93", "EUR"},
        {"5/0$", {esError, '/', 5, false, "0"}, "Error", "SKK"},
        {"999999999999999*9$", {esError, '=', 8999999999999991.0L, false, "9"}, "Error", "SKK"},
        // Euro to koruna.
        {"100$$", {esNewNumber, '=', 100.02L, false, "100.02"}, "100.02", "SKK"},
        {"100$50$", {esNewNumber, '=', 1506.30L, false, "1506.30"}, "1506.30", "SKK"},
        {"100$+1$", {esNewNumber, '=', 130.14L, false, "130.14"}, "130.14", "SKK"},
        {"100$0-2$", {esNewNumber, '=', -60.25L, true, "60.25"}, "-60.25", "SKK"},
        {"100$0-2$+100=", {esNewNumber, '=', -60.25L + 100, false, "39.75"}, "39.75", "SKK"},
        {"100$5/0$", {esError, '/', 5, false, "0"}, "Error", "EUR"},
    });
}

// The converted text has to be read back with the same comma: "3,32" must become 3.32 for "+1=" to
// give "4,32".
TEST(KeySequence, SwapGoesOnWithTheConvertedAmountWithACommaMark) {
    using enum TEntryState;
    const TDecimalMarkScope comma(',');
    ExpectSwapCases({
        {"100$", {esNewNumber, '=', 3.32L, false, "3,32"}, "3,32", "EUR"},
        {"100$+1=", {esNewNumber, '=', 3.32L + 1, false, "4,32"}, "4,32", "EUR"},
        {"12,5$7", {esEntering, '=', 0.41L, false, "7"}, "7", "EUR"},
        {"3-5=$", {esNewNumber, '=', -0.07L, true, "0,07"}, "-0,07", "EUR"},
        {"100$$", {esNewNumber, '=', 100.02L, false, "100,02"}, "100,02", "SKK"},
        {"100$50,5$", {esNewNumber, '=', 1521.36L, false, "1521,36"}, "1521,36", "SKK"},
    });
}

// Multiplying by 1E14 again and again leaves the extended range after the
// 353rd factor; the error leaves the entered number on the display.
TEST(KeySequence, OverflowOfTheExtendedRange) {
    // Each factor adds 14 to the exponent: 352 of them give 1E4928, and one more would give
    // 1E4942, above the extended maximum of about 1.19E4932.
    const std::string factor = "100000000000000";
    TKeyDriver driver;
    EXPECT_EQ(RunScript(driver, Product(factor, 352) + "=").Main, "1E4928");
    // The "C" drops the result of the first script, as the driver is the same.
    EXPECT_EQ(RunScript(driver, "C" + Product(factor, 353) + "="),
              (TOutcome{factor, "3319391887406.23", "SKK", "EURO", "Floating point overflow."}));
    const TCalcEngine& engine = driver.Engine();
    EXPECT_EQ(engine.EntryState, TEntryState::esNewNumber);
    EXPECT_EQ(engine.PendingOperator, '*');
    EXPECT_EQ(engine.EntryText, factor);
    // No number has been typed since the error, so this "=" does not run the pending '*' and
    // cannot overflow again.
    EXPECT_EQ(RunScript(driver, "=").Main, factor + ".00");  // re-reads the entered number
}

// A number typed before the decimal mark changed no longer reads.
TEST(KeySequence, NumberOfAnOldDecimalMark) {
    TKeyDriver driver;
    RunScript(driver, "1.5");
    // The mark must change after "1.5" is typed and before "+" reads it.
    const TDecimalMarkScope comma(',');
    EXPECT_EQ(RunScript(driver, "+"), (TOutcome{"1.5", "Error", "SKK", "EURO",
                                                "'1.5' is not a valid floating point value."}));
    // The read fails before "+" takes effect, so the number still counts as being typed.
    EXPECT_EQ(driver.Engine().EntryState, TEntryState::esEntering);
}

// The percentage is taken of 1E4928, and 1E14 percent of that is 1E4940, out of range before
// anything is added.
TEST(KeySequence, PercentOverflow) {
    const std::string factor = "100000000000000";
    EXPECT_EQ(RunScript(Product(factor, 352) + "+" + factor + "%").ErrorBox,
              "Floating point overflow.");
}

TEST(KeySequence, EnterRunsEqualsOnce) {
    EXPECT_EQ(RunScript("2+3\n").Main, RunScript("2+3=").Main);
    EXPECT_EQ(RunScript("1/16\n*16\n").Main, "0.96");
}

}  // namespace
}  // namespace marvolt::test

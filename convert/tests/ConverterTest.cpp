// The second display, the swap and the labels, from key scripts ("$" is the
// swap) and on a bare display.
#include <gtest/gtest.h>

#include "DriverScript.h"

namespace marvolt::test {
namespace {

// One key script and the window it must leave: main text, second text, the label of each, and the
// error message, empty when no command threw.
struct TConverterCase {
    std::string Keys;
    TOutcome Expected;
};

// A swap converts the shown two-decimal text, so its rounding stays: 100 / 30.126 = 3.319 shows as
// 3.32, and swapping back gives 3.32 * 30.126 = 100.018, shown as 100.02 instead of 100.
TEST(Converter, KeyScripts) {
    // 10^14 taken 23 times is 10^322: within the extended range, so the engine shows it, but past
    // the largest double, about 1.8E308, so the converter must refuse it.
    const std::string beyondDouble = Product("100000000000000", 23) + "=";  // 1E322
    // The two division errors differ: "5/0$" fails while the swap finishes the division and raises
    // no message, whereas "5/0=$" asks to convert a display that already reads "Error", which
    // throws. In both the labels stay.
    const TConverterCase cases[] = {
        {"_", {"0", "0.00", "SKK", "EURO", ""}},
        {"7", {"7", "0.23", "SKK", "EURO", ""}},
        {"30", {"30", "1.00", "SKK", "EURO", ""}},
        {"100", {"100", "3.32", "SKK", "EURO", ""}},
        {"100$", {"3.32", "100.02", "EUR", "SKK", ""}},
        {"100$$", {"100.02", "3.32", "SKK", "EUR", ""}},
        {"100$$$", {"3.32", "100.02", "EUR", "SKK", ""}},
        // The swap finishes the open calculation first and the calculator
        // goes on with the converted amount.
        {"100$=", {"3.32", "100.02", "EUR", "SKK", ""}},
        {"100$+", {"3.32", "100.02", "EUR", "SKK", ""}},
        {"100$+1=", {"4.32", "130.14", "EUR", "SKK", ""}},
        {"100$5", {"5", "150.63", "EUR", "SKK", ""}},
        {"100$\b", {"3.32", "100.02", "EUR", "SKK", ""}},
        {"12.5$7", {"7", "210.88", "EUR", "SKK", ""}},
        {"100+50$", {"4.98", "150.03", "EUR", "SKK", ""}},
        {"100+50$=", {"4.98", "150.03", "EUR", "SKK", ""}},
        {"100*3$", {"9.96", "300.05", "EUR", "SKK", ""}},
        {"200+10%$", {"7.30", "219.92", "EUR", "SKK", ""}},
        {"3-5=$", {"-0.07", "-2.11", "EUR", "SKK", ""}},
        {"3-5=$\b", {"-0.07", "-2.11", "EUR", "SKK", ""}},
        {"3-5=$+1=", {"0.93", "28.02", "EUR", "SKK", ""}},
        {"100$+1$", {"130.14", "4.32", "SKK", "EUR", ""}},
        {"100$50$", {"1506.30", "50.00", "SKK", "EUR", ""}},
        {"100$0-2$", {"-60.25", "-2.00", "SKK", "EUR", ""}},
        {"5/0$", {"Error", "Error", "SKK", "EURO", ""}},
        {"100$5/0$", {"Error", "Error", "EUR", "SKK", ""}},
        {"999999999999999*9$", {"Error", "Error", "SKK", "EURO", ""}},
        // Shown whole, longer than any typed number or result.
        {"100$999999999999999$", {"30125999999999971.10", "999999999999999.03", "SKK", "EUR", ""}},
        {"5/0=", {"Error", "Error", "SKK", "EURO", ""}},
        {"5/0=$",
         {"Error", "Error", "SKK", "EURO", "'Error' is not a valid floating point value."}},
        {"100$5/0=$",
         {"Error", "Error", "EUR", "SKK", "'Error' is not a valid floating point value."}},
        {beyondDouble, {"1E322", "Error", "SKK", "EURO", ""}},
        {beyondDouble + "$", {"1E322", "Error", "SKK", "EURO", "Floating point overflow."}},
        {beyondDouble + "$$", {"1E322", "Error", "SKK", "EURO", "Floating point overflow."}},
    };
    for (const TConverterCase& c : cases)
        EXPECT_EQ(RunScript(c.Keys), c.Expected) << "keys: " << c.Keys;
}

TEST(Converter, CommaDecimalMark) {
    // The scope needs a name: an unnamed temporary would be destroyed before the first script
    // runs.
    const TDecimalMarkScope comma(',');
    const TConverterCase cases[] = {
        {"100$", {"3,32", "100,02", "EUR", "SKK", ""}},
        {"1,5", {"1,5", "0,05", "SKK", "EURO", ""}},
        {"100$+1=", {"4,32", "130,14", "EUR", "SKK", ""}},
        {"12,5$7", {"7", "210,88", "EUR", "SKK", ""}},
        {"100+50$", {"4,98", "150,03", "EUR", "SKK", ""}},
        {"3-5=$+1=", {"0,93", "28,02", "EUR", "SKK", ""}},
        {"100$50,5$", {"1521,36", "50,50", "SKK", "EUR", ""}},
    };
    for (const TConverterCase& c : cases)
        EXPECT_EQ(RunScript(c.Keys), c.Expected) << "keys: " << c.Keys;
}

// Construction sets the rate and the main text but writes nothing to the second display; that
// waits for a refresh.
TEST(Converter, SecondDisplayEmptyUntilTheFirstTick) {
    const TKeyDriver driver;
    EXPECT_EQ(driver.Screen().Main, "0");
    EXPECT_EQ(driver.Screen().Other, "");
    EXPECT_EQ(driver.Converter().ExchangeRate, 30.126);
    EXPECT_FALSE(driver.Converter().DisplayInEuro);
}

// The converter alone, on main display texts no key sequence writes.
struct TTextCase {
    std::string_view Main;
    // True means the main amount is in euro and is multiplied by the rate; false divides. So 100
    // gives 3012.60 or 3.32.
    bool InEuro;
    std::string_view Other;  // after a tick
};

TEST(Converter, RefreshOfAnyText) {
    const TTextCase cases[] = {
        {"100", false, "3.32"},
        {"100", true, "3012.60"},
        {"-0.07", false, "0.00"},
        {"-0.16", false, "-0.01"},
        {"1.7976931348623157E308", true, "5.41573033808621252E309"},
        {"1.8E308", false, "Error"},
        {"1E5000", false, "Error"},
        {"1E-400", false, "0.00"},
        {"abc", false, "Error"},
        {"1,5", false, "Error"},
    };
    for (const TTextCase& c : cases) {
        TTextDisplay display;
        TConverter converter(display);
        // A bare converter starts with a rate of 0, so the rate has to be set before anything is
        // converted.
        converter.ExchangeRate = KorunaPerEuro;
        converter.DisplayInEuro = c.InEuro;
        display.Main = c.Main;
        converter.Refresh();
        EXPECT_EQ(display.Other, c.Other) << "main: " << c.Main;
    }
}

// Empty text is not treated like "abc": neither call throws or writes "Error". The preset second
// text and label would reveal a stray write.
TEST(Converter, EmptyMainDisplayChangesNothing) {
    TTextDisplay display;
    display.Other = "1.00";
    display.MainCurrency = "SKK";
    TConverter converter(display);
    converter.ExchangeRate = KorunaPerEuro;
    converter.Refresh();
    converter.SwapCurrency();
    EXPECT_EQ(display.Main, "");
    EXPECT_EQ(display.Other, "1.00");
    EXPECT_EQ(display.MainCurrency, "SKK");
    EXPECT_FALSE(converter.DisplayInEuro);
}

// One text fails as no number, the other as a number too large for a double, so both error types
// are covered.
TEST(Converter, SwapFailuresChangeNothing) {
    for (const std::string_view main : {"Error", "1.8E308"}) {
        TTextDisplay display;
        TConverter converter(display);
        converter.ExchangeRate = KorunaPerEuro;
        display.Main = main;
        if (main == "Error")
            EXPECT_THROW(converter.SwapCurrency(), EConvertError);
        else
            EXPECT_THROW(converter.SwapCurrency(), EOverflow);
        EXPECT_EQ(display.Main, main);
        EXPECT_EQ(display.MainCurrency, "");
        // A flag flipped before the throw would make the next refresh convert in the wrong
        // direction.
        EXPECT_FALSE(converter.DisplayInEuro);
    }
}

}  // namespace
}  // namespace marvolt::test

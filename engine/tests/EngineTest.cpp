// The engine's fields and display writes, command by command.
#include <gtest/gtest.h>

#include "Engine.h"
#include "EngineFields.h"

namespace marvolt {

namespace {

using enum TEntryState;

// Records the main display's text and counts the writes.
class TRecordingDisplay : public IDisplay {
public:
    std::string MainText() const override { return Main; }
    void SetMainText(const std::string& text) override {
        Main = text;
        // Rewrites of the same text count too, so a command that leaves the text as it was can
        // still be seen to write.
        ++Writes;
    }
    // Texts for the second display and the currency labels are dropped, as no test here looks at
    // them.
    void SetOtherText(const std::string&) override {}
    void SetMainCurrency(const std::string&) override {}
    void SetOtherCurrency(const std::string&) override {}

    std::string Main;
    int Writes = 0;
};

// Runs engine commands written as characters: digits, "." point, "<"
// backspace, "C" clear, "_" sign, the operators.
void RunCommands(TCalcEngine& engine, std::string_view commands) {
    for (const char c : commands) {
        switch (c) {
            case '.':
                engine.TypePoint();
                break;
            case '<':
                engine.Backspace();
                break;
            case 'C':
                engine.Clear();
                break;
            // The minus character already stands for subtraction, so the sign command needs a
            // character of its own.
            case '_':
                engine.ChangeSign();
                break;
            default:
                // Whatever is neither listed above nor a digit reaches ApplyOperator, so a
                // mistyped script character runs as an operator instead of being refused here.
                if (c >= '0' && c <= '9')
                    engine.TypeDigit(c);
                else
                    engine.ApplyOperator(c);
        }
    }
}

// One row of the field test. Expected.EntryText and Main differ for a negative result, because the
// sign is kept in ResultNegative: 3-5= leaves "2.00" as the entry and shows "-2.00".
struct TFieldCase {
    std::string_view Commands;
    TFields Expected;
    std::string_view Main;
};

TEST(Engine, FieldsAfterCommands) {
    // 1/3= keeps the unrounded third, but the next operator goes on with the shown 0.33. 200+10%
    // adds 10 percent of 200, giving 220. 999999999999999*9= ends in the error state with its
    // 16-digit product stored and "=" pending, whereas 5/0= keeps the 5 and the "/".
    const TFieldCase cases[] = {
        {"", {esNewNumber, '=', 0, false, "0"}, "0"},
        {"7", {esEntering, '=', 0, false, "7"}, "7"},
        {"7<", {esEntering, '=', 0, false, "0"}, "0"},
        {"7<<", {esEntering, '=', 0, false, "0"}, "0"},
        {".", {esEntering, '=', 0, false, "0."}, "0."},
        {"2+3", {esEntering, '+', 2, false, "3"}, "3"},
        {"2+3=", {esNewNumber, '=', 5, false, "5.00"}, "5.00"},
        {"2+3=<", {esNewNumber, '=', 5, false, "5.00"}, "5.00"},
        {"3-5=", {esNewNumber, '=', -2, true, "2.00"}, "-2.00"},
        {"3-5=<", {esNewNumber, '=', -2, true, "2.00"}, "-2.00"},
        {"3-5=4", {esEntering, '=', -2, false, "4"}, "4"},
        {"3-5=.", {esEntering, '=', -2, false, "0."}, "0."},
        {"3-5=*", {esNewNumber, '*', -2, true, "2.00"}, "-2.00"},
        {"1/3=", {esNewNumber, '=', 1.0L / 3, false, "0.33"}, "0.33"},
        {"1/3=+", {esNewNumber, '+', 0.33L, false, "0.33"}, "0.33"},
        {"200+10%", {esNewNumber, '%', 220, false, "220.00"}, "220.00"},
        {"5/0=", {esError, '/', 5, false, "0"}, "Error"},
        {"5/0=7.<+_", {esError, '/', 5, false, "0"}, "Error"},
        {"5/0=C", {esNewNumber, '=', 0, false, "0"}, "0"},
        {"999999999999999*9=", {esError, '=', 8999999999999991.0L, false, "9"}, "Error"},
        {"12_", {esEntering, '=', 0, false, "12"}, "12"},
    };
    for (const TFieldCase& c : cases) {
        TRecordingDisplay display;
        TCalcEngine engine(display);
        engine.Clear();
        RunCommands(engine, c.Commands);
        // The accumulator is compared exactly, without a tolerance, so a fractional expected value
        // needs the L suffix: 0.33 as a double is not 0.33L.
        EXPECT_EQ(FieldsOf(engine), c.Expected) << "commands: " << c.Commands;
        EXPECT_EQ(display.Main, c.Main) << "commands: " << c.Commands;
    }
}

// The swap's converted amount becomes the current result, whatever the
// state before, as "=" would have shown it; its length is not checked.
TEST(Engine, TakeResult) {
    // Before leaves a state to be replaced, including a negative result whose sign "0.00" must
    // clear. The 19 digits of 30125999999999971.10 still fit the 64-bit integer in ParseNumber, so
    // a single division by 100 rounds and the value equals the literal.
    const struct {
        std::string_view Before;
        std::string_view Shown;
        char Mark;
        TFields Expected;
    } cases[] = {
        {"100=", "3.32", '.', {esNewNumber, '=', 3.32L, false, "3.32"}},
        {"3-5=", "-0.07", '.', {esNewNumber, '=', -0.07L, true, "0.07"}},
        {"3-5=", "0.00", '.', {esNewNumber, '=', 0, false, "0.00"}},
        {"1+2", "100.02", '.', {esNewNumber, '=', 100.02L, false, "100.02"}},
        {"100=", "3,32", ',', {esNewNumber, '=', 3.32L, false, "3,32"}},
        {"100=", "-60,25", ',', {esNewNumber, '=', -60.25L, true, "60,25"}},
        {"100=",
         "30125999999999971.10",
         '.',
         {esNewNumber, '=', 30125999999999971.1L, false, "30125999999999971.10"}},
        {"100=", "1.5E25", '.', {esNewNumber, '=', 1.5E25L, false, "1.5E25"}},
    };
    for (const auto& c : cases) {
        // The mark has to be set before the text is read: ParseNumber takes only the current one,
        // so "3,32" fails while the mark is a point.
        SetDecimalMark(c.Mark);
        TRecordingDisplay display;
        TCalcEngine engine(display);
        engine.Clear();
        RunCommands(engine, c.Before);
        engine.TakeResult(std::string(c.Shown));
        EXPECT_EQ(FieldsOf(engine), c.Expected) << c.Shown;
        EXPECT_EQ(display.Main, c.Shown);
        // The mark outlives this engine, and the other rows and tests count on the point. A failed
        // EXPECT does not leave the loop, so the mark is put back then too.
        SetDecimalMark('.');
    }
}

TEST(Engine, TakeResultOfNoNumberChangesNothing) {
    TRecordingDisplay display;
    TCalcEngine engine(display);
    engine.Clear();
    // Leaves 12 in the accumulator, "+" pending and 3 being entered, so a result taken only in
    // part would show in these fields.
    RunCommands(engine, "12+3");
    const TFields before = FieldsOf(engine);
    // ParseNumber finds no digit or mark before the "E" and throws without looking for an
    // exponent.
    EXPECT_THROW(engine.TakeResult("Error"), EConvertError);
    EXPECT_EQ(FieldsOf(engine), before);
    EXPECT_EQ(display.Main, "3");
}

// Each command but the sign command writes the display once; in the error
// state only clear writes it.
TEST(Engine, DisplayWrites) {
    const struct {
        std::string_view Before;
        char Command;
        int Writes;
    } cases[] = {
        {"", '5', 1},     {"123456789012345", '6', 1},
        {"1.", '.', 1},   {"", '<', 1},
        {"", '+', 1},     {"", 'C', 1},
        {"", '_', 0},     {"5/0=", '5', 0},
        {"5/0=", '.', 0}, {"5/0=", '<', 0},
        {"5/0=", '=', 0}, {"5/0=", '_', 0},
        {"5/0=", 'C', 1},
    };
    for (const auto& c : cases) {
        TRecordingDisplay display;
        TCalcEngine engine(display);
        engine.Clear();
        RunCommands(engine, c.Before);
        // Drops the writes of Clear and of the Before script, so that just the one command is
        // counted.
        display.Writes = 0;
        // A single char has no terminating NUL, so the length is given explicitly.
        RunCommands(engine, std::string_view(&c.Command, 1));
        EXPECT_EQ(display.Writes, c.Writes) << c.Before << " then " << c.Command;
    }
}

// An overflow ends the operator command after the state became
// esNewNumber; the display keeps the entered number.
TEST(Engine, OverflowOfTheExtendedRange) {
    const std::string factor = "100000000000000";  // 1E14
    std::string chain = factor;  // ends with Accumulator 1E4914, "*" pending, 1E14 entered
    // Each "*" multiplies in the number typed before it. Of the 352 factors the last is still only
    // entered, which leaves 14 * 351 = 4914 as the accumulator's exponent.
    for (int i = 0; i < 351; ++i) chain += "*" + factor;
    const struct {
        std::string Commands;
        char Op;
    } cases[] = {
        {chain + "*" + factor, '='},
        {chain + "/0.0000000000001", '='},
        {chain + "+" + factor, '%'},
    };
    // The largest Extended is about 1.19E4932. The operator after the chain brings the accumulator
    // to 1E4928, which still fits; the last command then goes beyond the range with a product of
    // 1E4942, a quotient of 1E4941 or a percentage of 1E4940.
    for (const auto& c : cases) {
        TRecordingDisplay display;
        TCalcEngine engine(display);
        engine.Clear();
        RunCommands(engine, c.Commands);
        TFields expected = FieldsOf(engine);
        // The rest of the expected value is the state before the command, so the accumulator, the
        // pending operator and the entry must all survive the overflow.
        expected.EntryState = esNewNumber;
        const std::string shown = display.Main;
        EXPECT_THROW(engine.ApplyOperator(c.Op), EOverflow) << c.Op;
        EXPECT_EQ(FieldsOf(engine), expected) << c.Op;
        EXPECT_EQ(display.Main, shown) << c.Op;
    }
}

TEST(Engine, OverflowMessage) {
    EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
    // The exception's own text has no full stop; ErrorBoxText adds it.
    EXPECT_EQ(ErrorBoxText(EOverflow().what()), "Floating point overflow.");
}

// A number typed with one decimal mark no longer reads after the mark has
// changed: the operator fails before it changes anything.
TEST(Engine, ConvertErrorChangesNothing) {
    // Covers a first number, a second operand with "+" pending, and a shown result, which the next
    // operator also reads back from its text. With the comma as mark, ParseNumber stops "1.5" at
    // the point after reading 1 and throws, as the text has not ended.
    for (const std::string_view commands : {"1.5", "2+1.5", "1/8="}) {
        TRecordingDisplay display;
        TCalcEngine engine(display);
        engine.Clear();
        RunCommands(engine, commands);
        const TFields before = FieldsOf(engine);
        SetDecimalMark(',');
        EXPECT_THROW(engine.ApplyOperator('+'), EConvertError) << commands;
        SetDecimalMark('.');
        EXPECT_EQ(FieldsOf(engine), before) << commands;
    }
}

}  // namespace
}  // namespace marvolt

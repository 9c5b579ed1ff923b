// The keyboard map: typed character to command and sender.
#include <gtest/gtest.h>

#include "KeyMap.h"

namespace marvolt {

void PrintTo(const TKeyAction& a, std::ostream* out) {
    *out << static_cast<int>(a.Command) << " '" << a.Sender << "' " << static_cast<int>(a.Char);
}

namespace {

using enum TKeyCommand;

struct TKeyCase {
    char32_t Typed;
    char Mark;
    TKeyAction Expected;
};

TEST(KeyMap, TypedCharacters) {
    const TKeyCase cases[] = {
        {U'\b', '.', {BackButtonClick, "", '\b'}},
        {U'%', '.', {DoCalc, "PercentButton", '%'}},
        {U'*', '.', {DoCalc, "MultiplyButton", '*'}},
        {U'+', '.', {DoCalc, "PlusButton", '+'}},
        {U'-', '.', {DoCalc, "MinusButton", '-'}},
        {U'/', '.', {DoCalc, "DivideButton", '/'}},
        {U'=', '.', {DoCalc, "EqualButton", '='}},
        {U'0', '.', {NumberButtonClick, "cislo0", '0'}},
        {U'5', '.', {NumberButtonClick, "cislo5", '5'}},
        {U'9', '.', {NumberButtonClick, "cislo9", '9'}},
        {U'C', '.', {ClearButtonClick, "", 'C'}},
        {U'c', '.', {ClearButtonClick, "", 'C'}},
        {U'_', '.', {NegativeButtonClick, "", '_'}},
        {U'.', '.', {PointButtonClick, "PointButton", '.'}},
        {U',', '.', {}},
        {U',', ',', {PointButtonClick, "PointButton", ','}},
        {U'.', ',', {}},
        {U'x', '.', {}},
        {U'X', '.', {}},
        {U' ', '.', {}},
        {U'\r', '.', {}},
        {U'\x1b', '.', {}},
        {U'\x7f', '.', {}},
        {U'$', '.', {}},
        {U'c', 'c', {ClearButtonClick, "", 'C'}},  // the table wins over the mark
        {U'x', 'x', {PointButtonClick, "PointButton", 'x'}},
        {U'X', 'x', {}},       // the mark is compared unfolded
        {U'\u00e7', '.', {}},  // no folding outside ASCII
        {U'\u00c7', '.', {}},
        {U'\uff0b', '.', {}},  // fullwidth plus
        {U'\u0130', '.', {}},
        {U'\U0001F600', '.', {}},
        {char32_t{'C' + 0x100}, '.', {}},  // no truncation to 8 bits
        {char32_t{'5' + 0x10000}, '.', {}},
    };
    for (const TKeyCase& c : cases)
        EXPECT_EQ(MapTypedChar(c.Typed, c.Mark), c.Expected)
            << "typed U+" << std::hex << static_cast<unsigned>(c.Typed) << " mark " << c.Mark;
}

TEST(KeyMap, DigitSenderEndsInItsDigit) {
    for (char d = '0'; d <= '9'; ++d) {
        const TKeyAction action = MapTypedChar(static_cast<unsigned char>(d), '.');
        EXPECT_EQ(action.Sender, std::string("cislo") + d);
        EXPECT_EQ(action.Sender.back(), action.Char);
    }
}

TEST(KeyMap, EnterKeyRunsEquals) {
    EXPECT_EQ(EnterKeyAction(), (TKeyAction{DoCalc, "EqualButton", '='}));
}

}  // namespace
}  // namespace marvolt

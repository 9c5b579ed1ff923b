// The keyboard map: typed character to command.
#include <gtest/gtest.h>

#include "KeyMap.h"

namespace marvolt {

// Declared in TKeyAction's own namespace, where GoogleTest finds it by argument-dependent lookup.
// Both fields print as numbers because Char may be a control character or 0: the backspace action
// reads "3 8".
void PrintTo(const TKeyAction& a, std::ostream* out) {
    *out << static_cast<int>(a.Command) << " " << static_cast<int>(a.Char);
}

namespace {

using enum TKeyCommand;

// An Expected of {} means command None with Char 0. Equality compares both fields, so an ignored
// character must not leave its Char behind.
struct TKeyCase {
    char32_t Typed;
    char Mark;
    TKeyAction Expected;
};

// The last two rows would match if the code point were narrowed: 'C' + 0x100 is 0x143, whose low
// byte is 'C', and '5' + 0x10000 keeps '5' in its low 16 bits.
TEST(KeyMap, TypedCharacters) {
    const TKeyCase cases[] = {
        {U'\b', '.', {Backspace, '\b'}},
        {U'%', '.', {Operator, '%'}},
        {U'*', '.', {Operator, '*'}},
        {U'+', '.', {Operator, '+'}},
        {U'-', '.', {Operator, '-'}},
        {U'/', '.', {Operator, '/'}},
        {U'=', '.', {Operator, '='}},
        {U'0', '.', {Digit, '0'}},
        {U'5', '.', {Digit, '5'}},
        {U'9', '.', {Digit, '9'}},
        {U'C', '.', {Clear, 'C'}},
        {U'c', '.', {Clear, 'C'}},
        {U'_', '.', {Sign, '_'}},
        {U'.', '.', {Point, '.'}},
        {U',', '.', {}},
        {U',', ',', {Point, ','}},
        {U'.', ',', {}},
        {U'x', '.', {}},
        {U'X', '.', {}},
        {U' ', '.', {}},
        {U'\r', '.', {}},
        {U'\x1b', '.', {}},
        {U'\x7f', '.', {}},
        {U'$', '.', {}},
        {U'c', 'c', {Clear, 'C'}},  // the table wins over the mark
        {U'x', 'x', {Point, 'x'}},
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

// A typed '\r' maps to nothing in the table above, so Enter gets its "=" from this separate
// function.
TEST(KeyMap, EnterKeyRunsEquals) {
    EXPECT_EQ(EnterKeyAction(), (TKeyAction{Operator, '='}));
}

}  // namespace
}  // namespace marvolt

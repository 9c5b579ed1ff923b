/*
 * Maps a typed character to a key action by a table search, then by comparison with the decimal
 * mark. A character that matches neither gives the default action, whose command is None.
 */
#include "KeyMap.h"

#include <array>

namespace marvolt {

namespace {

using enum TKeyCommand;

struct TKeyRow {
    char32_t Folded;
    TKeyAction Action;
};

constexpr char BackspaceChar = 8;

constexpr std::array<TKeyRow, 19> KeyTable{{
    {BackspaceChar, {Backspace, BackspaceChar}},
    {'%', {Operator, '%'}},
    {'*', {Operator, '*'}},
    {'+', {Operator, '+'}},
    {'-', {Operator, '-'}},
    {'/', {Operator, '/'}},
    {'0', {Digit, '0'}},
    {'1', {Digit, '1'}},
    {'2', {Digit, '2'}},
    {'3', {Digit, '3'}},
    {'4', {Digit, '4'}},
    {'5', {Digit, '5'}},
    {'6', {Digit, '6'}},
    {'7', {Digit, '7'}},
    {'8', {Digit, '8'}},
    {'9', {Digit, '9'}},
    {'=', {Operator, '='}},
    {'C', {Clear, 'C'}},
    {'_', {Sign, '_'}},
}};

// Only ASCII lower-case letters fold, to their upper-case counterparts.
constexpr char32_t Fold(char32_t c) {
    // For example 'c' (99) less 32 gives 'C' (67).
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

}  // namespace

TKeyAction MapTypedChar(char32_t typed, char decimalMark) {
    if (typed > 0x7F) return {};
    const char32_t folded = Fold(typed);
    for (const TKeyRow& row : KeyTable)
        if (row.Folded == folded) return row.Action;
    // Reached only when no row matched, so a mark of '-' would still give Operator. The cast keeps
    // a mark byte above 0x7F from widening to a huge value where char is signed.
    if (typed == static_cast<unsigned char>(decimalMark)) return {Point, decimalMark};
    return {};
}

TKeyAction EnterKeyAction() {
    return {Operator, '='};
}

}  // namespace marvolt

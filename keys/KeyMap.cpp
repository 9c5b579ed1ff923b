#include "KeyMap.h"

#include <array>

namespace marvolt {

namespace {

using enum TKeyCommand;

struct TKeyRow {
    char32_t Folded;
    TKeyAction Action;
};

constexpr char Backspace = 8;

constexpr std::array<TKeyRow, 19> KeyTable{{
    {Backspace, {BackButtonClick, "", Backspace}}, {'%', {DoCalc, "PercentButton", '%'}},
    {'*', {DoCalc, "MultiplyButton", '*'}},        {'+', {DoCalc, "PlusButton", '+'}},
    {'-', {DoCalc, "MinusButton", '-'}},           {'/', {DoCalc, "DivideButton", '/'}},
    {'0', {NumberButtonClick, "cislo0", '0'}},     {'1', {NumberButtonClick, "cislo1", '1'}},
    {'2', {NumberButtonClick, "cislo2", '2'}},     {'3', {NumberButtonClick, "cislo3", '3'}},
    {'4', {NumberButtonClick, "cislo4", '4'}},     {'5', {NumberButtonClick, "cislo5", '5'}},
    {'6', {NumberButtonClick, "cislo6", '6'}},     {'7', {NumberButtonClick, "cislo7", '7'}},
    {'8', {NumberButtonClick, "cislo8", '8'}},     {'9', {NumberButtonClick, "cislo9", '9'}},
    {'=', {DoCalc, "EqualButton", '='}},           {'C', {ClearButtonClick, "", 'C'}},
    {'_', {NegativeButtonClick, "", '_'}},
}};

// Only ASCII lower-case letters fold, to their upper-case counterparts.
constexpr char32_t Fold(char32_t c) {
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

}  // namespace

TKeyAction MapTypedChar(char32_t typed, char decimalMark) {
    if (typed > 0x7F) return {};
    const char32_t folded = Fold(typed);
    for (const TKeyRow& row : KeyTable)
        if (row.Folded == folded) return row.Action;
    if (typed == static_cast<unsigned char>(decimalMark))
        return {PointButtonClick, "PointButton", decimalMark};
    return {};
}

TKeyAction EnterKeyAction() {
    return {DoCalc, "EqualButton", '='};
}

}  // namespace marvolt

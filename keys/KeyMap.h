// The keyboard map: which command of the calculator a typed character runs.
// It depends on nothing: the window turns an action into the click of the
// matching component, the headless driver hands it to the calculator.
#pragma once

namespace marvolt {

enum class TKeyCommand {
    None,
    Digit,  // the digit in `Char`
    Point,  // the decimal mark, in `Char`
    Backspace,
    Clear,
    Operator,  // one of + - * / = %, in `Char`
    Sign,      // the sign command, which has no effect
};

struct TKeyAction {
    TKeyCommand Command = TKeyCommand::None;
    char Char = 0;  // the character the command takes

    bool operator==(const TKeyAction&) const = default;
};

// The command for one typed character (a Unicode code point), given the
// current decimal mark.  Characters outside ASCII run nothing.
TKeyAction MapTypedChar(char32_t typed, char decimalMark);

// The Enter key runs "=".
TKeyAction EnterKeyAction();

}  // namespace marvolt

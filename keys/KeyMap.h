// The keyboard map: which command a typed character runs, and with which
// sender.  The window hands the sender to the same handler a click runs.
#pragma once

#include <string_view>

namespace marvolt {

enum class TKeyCommand {
    None,
    BackButtonClick,
    DoCalc,             // sender: an operator carrier, operator in `Char`
    NumberButtonClick,  // sender: the click area "cislo<digit>", digit in `Char`
    ClearButtonClick,
    NegativeButtonClick,
    PointButtonClick,  // sender: the hidden PointButton
};

struct TKeyAction {
    TKeyCommand Command = TKeyCommand::None;
    std::string_view Sender;  // component name, empty when the window is the sender
    char Char = 0;            // the operator or digit the sender carries

    bool operator==(const TKeyAction&) const = default;
};

// FormKeyPress: the command for one typed character (a Unicode code point),
// given the current decimal mark.  Characters outside ASCII run nothing.
TKeyAction MapTypedChar(char32_t typed, char decimalMark);

// FormKeyDown: the Enter key runs "=" through EqualButton.
TKeyAction EnterKeyAction();

}  // namespace marvolt

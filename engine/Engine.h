// The calculator engine: a four-function calculator with percent, worked
// strictly left to right, whose one output is the main display's text.
//
// The commands take the character the window's sender carries: the digit
// of a digit key, the operator of an operator key.
#pragma once

#include <cstdint>
#include <string>

#include "Display.h"
#include "NumberText.h"

namespace marvolt {

enum class TEntryState : std::uint8_t { esNewNumber = 0, esEntering = 1, esError = 2 };

class TCalcEngine {
public:
    explicit TCalcEngine(IDisplay& display) : Display(display) {}

    void TypeDigit(char digit);  // '0' .. '9'
    void TypePoint();
    void Backspace();
    void Clear();
    // '+', '-', '*', '/', '=', '%'.  Throws EConvertError when EntryText no
    // longer reads because the decimal mark changed (nothing changed), and
    // EOverflow when a result leaves the extended range (only EntryState
    // changed).
    void ApplyOperator(char op);
    void ChangeSign();  // the sign command: no effect
    // The currency swap's converted amount, FormatFixed's signed text,
    // becomes the current result as if "=" had just shown it; it is shown
    // whole, whatever its length.  Throws EConvertError for a text that is
    // no number (nothing changed).
    void TakeResult(const std::string& shown);

    TEntryState EntryState = TEntryState::esNewNumber;
    char PendingOperator = '=';
    Extended Accumulator = 0;
    bool ResultNegative = false;
    std::string EntryText = "0";  // the magnitude, never signed

private:
    void SetNumber(const std::string& text);
    void ShowError();
    void ShowEntry();  // EntryText, with "-" for a negative result

    IDisplay& Display;
};

}  // namespace marvolt

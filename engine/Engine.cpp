#include "Engine.h"

#include <cfenv>
#include <cmath>

namespace marvolt {

namespace {

const std::string ResetText = "0";
constexpr std::size_t MaxLength = 15;  // of a typed number and of a result's general text

// One arithmetic step in the extended format.  Overflow is read from the
// status flags; the operands pass through volatiles so that the operation
// cannot move across the clearing or the test of the flag.
[[gnu::noinline]] Extended Arith(char op, Extended a, Extended b) {
    std::feclearexcept(FE_OVERFLOW);
    volatile Extended left = a;
    volatile Extended right = b;
    volatile Extended result = 0;
    switch (op) {
        case '+':
            result = left + right;
            break;
        case '-':
            result = left - right;
            break;
        case '*':
            result = left * right;
            break;
        case '/':
            result = left / right;
            break;
    }
    if (std::fetestexcept(FE_OVERFLOW)) throw EOverflow();
    return result;
}

// Whether a result's two-decimal text can be shown: the general text of the
// value it stands for must fit.  A text that rounded past the largest
// extended value does not.
bool Fits(const std::string& shown) {
    try {
        return FormatGeneral(ParseNumber(shown)).size() <= MaxLength;
    } catch (const EConvertError&) {
        return false;
    }
}

}  // namespace

void TCalcEngine::TypeDigit(char digit) {
    switch (EntryState) {
        case TEntryState::esError:
            return;
        case TEntryState::esNewNumber:
            EntryState = TEntryState::esEntering;
            ResultNegative = false;
            EntryText = std::string(1, digit);
            break;
        case TEntryState::esEntering:
            if (EntryText.size() < MaxLength) {
                if (EntryText == ResetText)
                    EntryText = digit;
                else
                    EntryText += digit;
            }
            break;
    }
    ShowEntry();
}

void TCalcEngine::TypePoint() {
    if (EntryState == TEntryState::esError) return;
    if (EntryState == TEntryState::esNewNumber) {
        EntryState = TEntryState::esEntering;
        ResultNegative = false;
        EntryText = ResetText;
    }
    const char mark = DecimalMark();
    if (EntryText.find(mark) == std::string::npos && EntryText.size() < MaxLength)
        EntryText += mark;
    ShowEntry();
}

void TCalcEngine::Backspace() {
    if (EntryState == TEntryState::esError) return;
    if (EntryState == TEntryState::esEntering) {
        EntryText.pop_back();
        if (EntryText.empty()) EntryText = ResetText;
    }
    ShowEntry();
}

void TCalcEngine::Clear() {
    EntryState = TEntryState::esNewNumber;
    Accumulator = 0;
    PendingOperator = '=';
    ResultNegative = false;
    EntryText = ResetText;
    Display.SetMainText(ResetText);
}

void TCalcEngine::ApplyOperator(char op) {
    if (EntryState == TEntryState::esError) return;
    Extended x = ParseNumber(EntryText);
    if (ResultNegative) x = -x;
    if (EntryState == TEntryState::esEntering) {
        EntryState = TEntryState::esNewNumber;
        if (op == '%') {
            switch (PendingOperator) {
                case '+':
                case '-':
                    x = Arith('/', Arith('*', Accumulator, x), 100);
                    break;
                case '*':
                case '/':
                    x = Arith('/', x, 100);
                    break;
            }  // after "=" or "%" no chain is open: x stands as entered
        }
        switch (PendingOperator) {
            case '/':
                if (x == 0) {
                    ShowError();
                    return;
                }
                [[fallthrough]];
            case '+':
            case '-':
            case '*':
                x = Arith(PendingOperator, Accumulator, x);
                break;
        }
    }
    Accumulator = x;
    PendingOperator = op;
    ResultNegative = x < 0;
    const std::string shown = FormatFixed(std::fabs(x));
    if (!Fits(shown)) {
        ShowError();
        return;
    }
    SetNumber(shown);
}

void TCalcEngine::ChangeSign() {}

void TCalcEngine::TakeResult(const std::string& shown) {
    const Extended value = ParseNumber(shown);
    EntryState = TEntryState::esNewNumber;
    PendingOperator = '=';
    Accumulator = value;
    ResultNegative = shown.starts_with('-');
    SetNumber(ResultNegative ? shown.substr(1) : shown);
}

void TCalcEngine::SetNumber(const std::string& text) {
    EntryText = text;
    ShowEntry();
}

void TCalcEngine::ShowError() {
    EntryState = TEntryState::esError;
    Display.SetMainText("Error");
}

void TCalcEngine::ShowEntry() {
    Display.SetMainText(ResultNegative ? "-" + EntryText : EntryText);
}

}  // namespace marvolt

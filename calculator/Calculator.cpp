#include "Calculator.h"

#include "PastedAmount.h"

namespace marvolt {

void TCalculator::Start() {
    Convert.ExchangeRate = KorunaPerEuro;
    Convert.DisplayInEuro = false;
    Display.SetMainText("");
    Calc.Clear();
}

void TCalculator::Run(const TKeyAction& action) {
    switch (action.Command) {
        case TKeyCommand::None:
            break;
        case TKeyCommand::Digit:
            Calc.TypeDigit(action.Char);
            break;
        case TKeyCommand::Point:
            Calc.TypePoint();
            break;
        case TKeyCommand::Backspace:
            Calc.Backspace();
            break;
        case TKeyCommand::Clear:
            Calc.Clear();
            break;
        case TKeyCommand::Operator:
            Calc.ApplyOperator(action.Char);
            break;
        case TKeyCommand::Sign:
            Calc.ChangeSign();
            break;
    }
}

// The amount is keyed in: backspaces down to the reset text, then its
// characters through the key map.  It holds only digits and the mark, so
// it runs no other command.
bool TCalculator::Paste(std::string_view text) {
    if (Calc.EntryState == TEntryState::esError) return false;
    const char mark = DecimalMark();
    const std::optional<std::string> amount = ReadPastedAmount(text, mark);
    if (!amount) return false;
    if (Calc.EntryState == TEntryState::esEntering)
        for (std::size_t left = Calc.EntryText.size(); left > 0; --left)
            Run({TKeyCommand::Backspace});
    for (const char c : *amount) Run(MapTypedChar(static_cast<unsigned char>(c), mark));
    return true;
}

// The open calculation is finished first, so that the amount converted is
// its result, and the converted amount is what the calculator goes on with.
// On "Error" or an empty main display only the converter acts (it raises
// the conversion error, or does nothing).
void TCalculator::SwapCurrency() {
    if (Calc.EntryState == TEntryState::esError || Display.MainText().empty()) {
        Convert.SwapCurrency();
        return;
    }
    Calc.ApplyOperator('=');
    if (Calc.EntryState == TEntryState::esError) return;
    Convert.SwapCurrency();
    Calc.TakeResult(Display.MainText());
}

void TCalculator::Refresh() {
    Convert.Refresh();
}

}  // namespace marvolt

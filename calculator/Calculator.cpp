#include "Calculator.h"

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

void TCalculator::SwapCurrency() {
    Convert.SwapCurrency();
}

void TCalculator::Refresh() {
    Convert.Refresh();
}

}  // namespace marvolt

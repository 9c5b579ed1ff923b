/*
 * Drives the engine and the converter without a window, both writing to one shared display. Typed
 * characters and Enter become key actions for the engine, while a swap click goes to the
 * converter. Each such input passes through one wrapper that turns a thrown Exception into error
 * box text and then ticks the converter's timer once.
 */
#include "KeyDriver.h"

namespace marvolt {

void RunKeyAction(TCalcEngine& engine, const TKeyAction& action) {
    switch (action.Command) {
        case TKeyCommand::None:
            break;
        case TKeyCommand::BackButtonClick:
            engine.BackButtonClick();
            break;
        case TKeyCommand::DoCalc:
            engine.DoCalc(action.Char);
            break;
        case TKeyCommand::NumberButtonClick:
            engine.NumberButtonClick(action.Char);
            break;
        case TKeyCommand::ClearButtonClick:
            engine.ClearButtonClick();
            break;
        case TKeyCommand::NegativeButtonClick:
            engine.NegativeButtonClick();
            break;
        case TKeyCommand::PointButtonClick:
            engine.PointButtonClick();
            break;
    }
}

TKeyDriver::TKeyDriver() {
    Convert.ExchangeRate = KorunaPerEuro;
    Convert.DisplayInEuro = false;
    Display.Label1 = LabelsAtStart.Label1;
    Display.Label2 = LabelsAtStart.Label2;
    Display.SetMainText("");
    Calc.ClearButtonClick();
}

template <class Input>
std::string TKeyDriver::Run(Input input) {
    std::string errorBox;
    try {
        input();
    } catch (const Exception& error) {
        errorBox = ErrorBoxText(error.what());
    }
    // Outside the try, so the tick also follows an input that raised an error box. An exception
    // thrown by the tick itself reaches the caller.
    Convert.Timer1Timer();
    return errorBox;
}

std::string TKeyDriver::TypeChar(char32_t typed) {
    return Run([&] { RunKeyAction(Calc, MapTypedChar(typed, DecimalMark())); });
}

std::string TKeyDriver::PressEnter() {
    return Run([&] { RunKeyAction(Calc, EnterKeyAction()); });
}

std::string TKeyDriver::ClickSwap() {
    return Run([&] { Convert.EuroSBClick(); });
}

// Each character counts by itself, so "\r\n" presses Enter twice.
std::string TKeyDriver::ScriptInput(char32_t input) {
    switch (input) {
        case '\n':
        case '\r':
            return PressEnter();
        case '$':
            return ClickSwap();
        default:
            return TypeChar(input);
    }
}

}  // namespace marvolt

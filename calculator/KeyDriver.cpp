/*
 * Drives the calculator one input at a time: typed characters, Enter and the swap pass through
 * Run, which turns an Exception into the error box text, while Paste reports its outcome as a
 * bool.
 */
#include "KeyDriver.h"

#include "NumberText.h"

namespace marvolt {

TKeyDriver::TKeyDriver() {
    Display.MainCurrency = LabelsAtStart.Main;
    Display.OtherCurrency = LabelsAtStart.Other;
    Calculator.Start();
}

template <class Input>
std::string TKeyDriver::Run(Input input) {
    std::string errorBox;
    try {
        input();
    } catch (const Exception& error) {
        errorBox = ErrorBoxText(error.what());
    }
    // Outside the try, so the second display is refreshed after a failed input as well; what the
    // refresh itself throws goes to the caller.
    Calculator.Refresh();
    return errorBox;
}

std::string TKeyDriver::TypeChar(char32_t typed) {
    return Run([&] { Calculator.Run(MapTypedChar(typed, DecimalMark())); });
}

std::string TKeyDriver::PressEnter() {
    return Run([&] { Calculator.Run(EnterKeyAction()); });
}

std::string TKeyDriver::ClickSwap() {
    return Run([&] { Calculator.SwapCurrency(); });
}

bool TKeyDriver::Paste(std::string_view text) {
    const bool entered = Calculator.Paste(text);
    Calculator.Refresh();
    return entered;
}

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

// The calculator without a window: on a display of plain strings, driven
// one input at a time, each input followed by one refresh of the second
// display.  marvolt-keys, the key-script tests and the fuzzer run on it.
#pragma once

#include <string>
#include <string_view>

#include "Calculator.h"

namespace marvolt {

class TTextDisplay : public IDisplay {
public:
    std::string MainText() const override { return Main; }
    void SetMainText(const std::string& text) override { Main = text; }
    void SetOtherText(const std::string& text) override { Other = text; }
    void SetMainCurrency(const std::string& code) override { MainCurrency = code; }
    void SetOtherCurrency(const std::string& code) override { OtherCurrency = code; }

    std::string Main;
    std::string Other;
    std::string MainCurrency;
    std::string OtherCurrency;
};

class TKeyDriver {
public:
    // Starts as the window does, with the labels of a new window.
    TKeyDriver();

    // One input each, followed by one refresh; each returns the text of the
    // error box that the input raised, empty if none.
    std::string TypeChar(char32_t typed);
    std::string PressEnter();
    std::string ClickSwap();
    // A paste raises no error box: it returns whether it entered an amount
    // (the window rings the bell when not).
    bool Paste(std::string_view text);
    // One character of a key script: "\n" or "\r" presses Enter, "$" clicks
    // the swap, every other character is typed.
    std::string ScriptInput(char32_t input);

    const TTextDisplay& Screen() const { return Display; }
    const TCalcEngine& Engine() const { return Calculator.Engine(); }
    const TConverter& Converter() const { return Calculator.Converter(); }

private:
    template <class Input>
    std::string Run(Input input);

    TTextDisplay Display;
    TCalculator Calculator{Display};
};

}  // namespace marvolt

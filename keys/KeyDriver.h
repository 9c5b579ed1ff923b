// The calculator core without a window: the engine and the converter on a
// display of plain strings, driven one input at a time, each input followed
// by one timer tick.  marvolt-keys and the key-sequence tests run on it.
#pragma once

#include <string>

#include "../convert/Converter.h"
#include "../engine/Engine.h"
#include "KeyMap.h"

namespace marvolt {

class TTextDisplay : public IDisplay {
public:
    std::string MainText() const override { return Main; }
    void SetMainText(const std::string& text) override { Main = text; }
    void SetOtherText(const std::string& text) override { Other = text; }
    void SetLabel1(const std::string& text) override { Label1 = text; }
    void SetLabel2(const std::string& text) override { Label2 = text; }

    std::string Main;
    std::string Other;
    std::string Label1;
    std::string Label2;
};

// Runs a key action on the engine, as the window's key handlers do with
// the action's sender.
void RunKeyAction(TCalcEngine& engine, const TKeyAction& action);

class TKeyDriver {
public:
    // Starts as the window does: rate and koruna mode set, labels "SKK" and
    // "EURO", main display emptied and cleared, second display empty.
    TKeyDriver();

    // One input each, followed by one tick; each returns the text of the
    // error box that the input raised, empty if none.
    std::string TypeChar(char32_t typed);
    std::string PressEnter();
    std::string ClickSwap();
    // One character of a key script: "\n" or "\r" presses Enter, "$" clicks
    // the swap, every other character is typed.
    std::string ScriptInput(char32_t input);

    const TTextDisplay& Screen() const { return Display; }
    const TCalcEngine& Engine() const { return Calc; }
    const TConverter& Converter() const { return Convert; }

private:
    template <class Input>
    std::string Run(Input input);

    TTextDisplay Display;
    TConverter Convert{Display};
    TCalcEngine Calc{Display};
};

}  // namespace marvolt

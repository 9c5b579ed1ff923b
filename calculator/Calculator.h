// The calculator behind one entry point: the engine and the converter on
// one display.  The window's handlers and the headless driver both start it
// and run their commands through it, so start-up and dispatch exist once.
#pragma once

#include <string_view>

#include "Converter.h"
#include "Display.h"
#include "Engine.h"
#include "KeyMap.h"

namespace marvolt {

class TCalculator {
public:
    explicit TCalculator(IDisplay& display) : Display(display) {}

    // As the window starts: the rate and the koruna mode set, the main
    // display emptied, then the engine cleared (the main display shows 0).
    // The second display stays as it is until the first refresh.
    void Start();

    // Runs the command of a key, or of the click on the matching key.
    // Throws what the command throws (Errors.h); the state is then as the
    // command left it.
    void Run(const TKeyAction& action);

    // A paste: the amount that ReadPastedAmount finds in the text replaces
    // the number being typed, as if typed.  Whether it was entered: a text
    // with no amount changes nothing, and in the error state no paste does,
    // as no typing does.
    bool Paste(std::string_view text);

    // The currency swap, reached only by its click area: "=" finishes the
    // open calculation, its result is converted into the other currency,
    // and the converted amount becomes the engine's current result.  A
    // calculation that ends in "Error" ends the swap: the currency stays.
    // Throws what "=" or the conversion throws.
    void SwapCurrency();

    // The second display, refreshed from the main display's text.
    void Refresh();

    const TCalcEngine& Engine() const { return Calc; }
    const TConverter& Converter() const { return Convert; }

private:
    IDisplay& Display;
    TConverter Convert{Display};
    TCalcEngine Calc{Display};
};

}  // namespace marvolt

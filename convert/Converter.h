// The koruna-euro converter: keeps the second display in step with the
// main one and swaps the currencies.  It works on the main display's text,
// never on the engine's fields; the calculator hands the engine the
// swapped amount.
#pragma once

#include <string>
#include <string_view>

#include "Display.h"

namespace marvolt {

// Koruna per euro: the value the calculator sets into ExchangeRate at start.
inline constexpr double KorunaPerEuro = 30.126;

// The currency codes beside the main display and beside the second one.
struct TCurrencyLabels {
    std::string_view Main;
    std::string_view Other;
};
inline constexpr TCurrencyLabels LabelsAtStart{"SKK", "EURO"};

class TConverter {
public:
    explicit TConverter(IDisplay& display) : Display(display) {}

    // Converts the main display in place and swaps the labels.  Throws
    // EConvertError for a text that is no number and EOverflow for an
    // amount beyond the range of a double; then nothing has changed.
    void SwapCurrency();
    // Writes the main display's amount, converted, into the second display,
    // or "Error" when the main display holds no convertible amount.  Never
    // throws.
    void Refresh();

    double ExchangeRate = 0;
    bool DisplayInEuro = false;

private:
    std::string Converted(const std::string& text) const;

    IDisplay& Display;
};

}  // namespace marvolt

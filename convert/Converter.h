// The koruna-euro converter: keeps the second display in step with the
// main one and swaps the currencies.  It works on the main display's text,
// never on the engine's fields.
#pragma once

#include <string>
#include <string_view>

#include "../engine/Display.h"

namespace marvolt {

// Koruna per euro: the value the window sets into ExchangeRate at start.
inline constexpr double KorunaPerEuro = 30.126;

// The currency labels beside the main display (Label1) and the second one (Label2).
struct TCurrencyLabels {
    std::string_view Label1;
    std::string_view Label2;
};
inline constexpr TCurrencyLabels LabelsAtStart{"SKK", "EURO"};

class TConverter {
public:
    explicit TConverter(IDisplay& display) : Display(display) {}

    // The swap: converts the main display in place and swaps the labels.
    // Throws EConvertError for a text that is no number and EOverflow for
    // an amount beyond the range of a double; then nothing has changed.
    void EuroSBClick();
    // The refresh, every 100 ms: the converted amount, or "Error" when the
    // main display holds no convertible amount.  Never throws.
    void Timer1Timer();

    double ExchangeRate = 0;
    bool DisplayInEuro = false;

private:
    std::string Converted(const std::string& text) const;

    IDisplay& Display;
};

}  // namespace marvolt

/*
 * Converts the text of the main display by the exchange rate, multiplying when it is in euro and
 * dividing otherwise. A refresh writes the result to the second display and turns failures into
 * "Error"; a swap writes it over the main text, flips the direction and lets failures through to
 * the caller.
 */
#include "Converter.h"

#include <cmath>

#include "NumberText.h"

namespace marvolt {

namespace {

// The labels after a swap, by the new value of DisplayInEuro.
constexpr TCurrencyLabels LabelsInKoruna{"SKK", "EUR"};
constexpr TCurrencyLabels LabelsInEuro{"EUR", "SKK"};

}  // namespace

std::string TConverter::Converted(const std::string& text) const {
    const double amount = static_cast<double>(ParseNumber(text));
    // A number can fit Extended yet become infinite as a double, as 1.8E308 does.
    if (std::isinf(amount)) throw EOverflow();
    const Extended rate = ExchangeRate;
    return FormatFixed(DisplayInEuro ? amount * rate : amount / rate);
}

void TConverter::SwapCurrency() {
    const std::string text = Display.MainText();
    if (text.empty()) return;
    // This comes before the flip because the conversion uses the old direction, and a throw here
    // leaves flag and labels unchanged.
    Display.SetMainText(Converted(text));
    DisplayInEuro = !DisplayInEuro;
    const TCurrencyLabels& labels = DisplayInEuro ? LabelsInEuro : LabelsInKoruna;
    Display.SetMainCurrency(std::string(labels.Main));
    Display.SetOtherCurrency(std::string(labels.Other));
}

void TConverter::Refresh() {
    const std::string text = Display.MainText();
    if (text.empty()) return;
    try {
        Display.SetOtherText(Converted(text));
    } catch (const Exception&) {
        Display.SetOtherText("Error");
    }
}

}  // namespace marvolt

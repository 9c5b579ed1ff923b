#include "Converter.h"

#include <cmath>

#include "../engine/NumberText.h"

namespace marvolt {

namespace {

// The labels after a swap, by the new value of DisplayInEuro.
constexpr TCurrencyLabels LabelsInKoruna{"SKK", "EUR"};
constexpr TCurrencyLabels LabelsInEuro{"EUR", "SKK"};

}  // namespace

std::string TConverter::Converted(const std::string& text) const {
    const double amount = static_cast<double>(ParseNumber(text));
    if (std::isinf(amount)) throw EOverflow();
    const Extended rate = ExchangeRate;
    return FormatFixed(DisplayInEuro ? amount * rate : amount / rate);
}

void TConverter::EuroSBClick() {
    const std::string text = Display.MainText();
    if (text.empty()) return;
    Display.SetMainText(Converted(text));
    DisplayInEuro = !DisplayInEuro;
    const TCurrencyLabels& labels = DisplayInEuro ? LabelsInEuro : LabelsInKoruna;
    Display.SetLabel1(std::string(labels.Label1));
    Display.SetLabel2(std::string(labels.Label2));
}

void TConverter::Timer1Timer() {
    const std::string text = Display.MainText();
    if (text.empty()) return;
    try {
        Display.SetOtherText(Converted(text));
    } catch (const Exception&) {
        Display.SetOtherText("Error");
    }
}

}  // namespace marvolt

// Fuzzes the reader of pasted amounts.  The first byte picks the decimal
// mark, the rest is the pasted text.  An amount the reader gives has the
// form of a typed number that fits the entry, holds the text's digits (but
// leading zeros), reads back as itself, and is no longer given once a minus
// stands before it.  Pasted in the middle of typing, the text leaves the
// amount in the entry, or changes nothing when it gives none.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "EngineFields.h"
#include "FuzzInput.h"
#include "KeyDriver.h"
#include "PastedAmount.h"

namespace {

using namespace marvolt;
using fuzz::Fail;

// The digits of a text, without leading zeros.
std::string Significant(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if (c >= '0' && c <= '9' && (c != '0' || !digits.empty())) digits += c;
    return digits;
}

void CheckAmount(const std::string& text, const std::string& amount, char mark) {
    const std::string story = "text '" + text + "'\namount '" + amount + "'";
    if (!fuzz::IsEntryForm(amount, mark)) Fail("the amount has the form of a typed number", story);
    if (Significant(amount) != Significant(text)) Fail("the amount holds the text's digits", story);
    if (ReadPastedAmount(amount, mark) != amount) Fail("the amount reads back as itself", story);
    if (text[0] < '0' || text[0] > '9') return;
    for (const std::string_view minus : {"-", "- ", "\u2212"})
        if (ReadPastedAmount(std::string(minus) + text, mark))
            Fail("a minus before the amount gives nothing", story);
}

void CheckPaste(const std::string& text, const std::optional<std::string>& amount, char mark) {
    TKeyDriver driver;
    for (const char c : std::string("12") + mark + "5")
        driver.TypeChar(static_cast<unsigned char>(c));
    const TFields before = FieldsOf(driver.Engine());
    const std::string shown = driver.Screen().Main;
    const std::string story = "text '" + text + "'\nshown '" + shown + "'";
    if (driver.Paste(text) != amount.has_value())
        Fail("a paste says whether it entered an amount", story);
    const TFields after = FieldsOf(driver.Engine());
    if (!amount) {
        if (after != before || driver.Screen().Main != shown)
            Fail("a text without an amount changes nothing", story);
        return;
    }
    if (after.EntryState != TEntryState::esEntering || after.EntryText != *amount ||
        driver.Screen().Main != *amount)
        Fail("the amount is the entry", story + "\nentry '" + after.EntryText + "'");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    SetDecimalMark(fuzz::MarkOf(data[0]));
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::optional<std::string> amount = ReadPastedAmount(text, DecimalMark());
    if (amount) CheckAmount(text, *amount, DecimalMark());
    CheckPaste(text, amount, DecimalMark());
    return 0;
}

// Fuzzes the reader of pasted amounts.  The first byte picks the decimal
// mark, the rest is the pasted text.  An amount the reader gives has the
// form of a typed number that fits the entry, holds the text's digits (but
// leading zeros), reads back as itself, and is no longer given once a minus
// stands before it.  Pasted in the middle of typing, the text leaves the
// amount in the entry, or changes nothing when it gives none.
//
// Refusals are checked the other way round: the same bytes also choose an
// amount that the reader's rules read (grouped or not, with decimals, a
// leading mark or "mark minus", between words and currencies), written out
// as a text.  The reader gives that amount, and refuses the text only when
// the amount is longer than the entry: a refused text holds no amount the
// rules read.
#include <algorithm>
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

// The choices a written amount is made of, read from the fuzz input: each
// one byte modulo the number of options, 0 once the input is used up.
class TChoices {
public:
    explicit TChoices(std::string_view bytes) : Bytes(bytes) {}
    std::size_t Next(std::size_t options) {
        if (Bytes.empty()) return 0;
        const auto byte = static_cast<unsigned char>(Bytes.front());
        Bytes.remove_prefix(1);
        return byte % options;
    }
    char Digit(bool nonZero = false) {
        return static_cast<char>(nonZero ? '1' + Next(9) : '0' + Next(10));
    }

private:
    std::string_view Bytes;
};

struct TWritten {
    std::string Text;
    std::optional<std::string> Amount;  // what the reader gives
};

// Digits that may stand before the first group separator.
bool LeadsGroups(std::string_view digits) {
    return !digits.empty() && digits.size() <= 3 && digits[0] != '0';
}

// An amount as the header's rules read it, written between words: a run of
// digits, or 1 to 3 digits and groups of three, all grouped by spaces, by
// apostrophes or by the mark that is not the decimal one; then nothing,
// decimals after either mark (not the one that groups), or "mark minus".
TWritten WrittenAmount(TChoices& choose, char mark) {
    const char other = mark == '.' ? ',' : '.';
    constexpr std::string_view Spaces[] = {" ", "\u00A0", "\u202F", "\u2009"};
    constexpr std::string_view Apostrophes[] = {"'", "\u2019"};
    constexpr std::string_view Minuses[] = {"-", "\u2212", "\u2013", "\u2014"};
    constexpr std::string_view Before[] = {"",     "Price: ", "\u20AC", "\u20AC ",
                                           "EUR ", "+",       "(",      "= "};
    constexpr std::string_view After[] = {"",  " \u20AC", "\u20AC", " Sk",           "EUR",
                                          ".", " EUR.",   ")",      ", VAT included"};

    enum { Ungrouped, BySpaces, ByApostrophes, ByOtherMark } grouping;
    grouping = static_cast<decltype(grouping)>(choose.Next(4));
    std::string whole;  // the digits before the decimals
    std::string text;
    const auto separator = [&] {
        switch (grouping) {
            case BySpaces:
                return Spaces[choose.Next(std::size(Spaces))];
            case ByApostrophes:
                return Apostrophes[choose.Next(std::size(Apostrophes))];
            default:
                return std::string_view(&other, 1);
        }
    };
    if (grouping == Ungrouped) {
        for (std::size_t n = choose.Next(17); n > 0; --n) whole += choose.Digit();
        text = whole;
    } else {
        for (std::size_t n = 1 + choose.Next(3); n > 0; --n) whole += choose.Digit(whole.empty());
        text = whole;
        for (std::size_t groups = 1 + choose.Next(5); groups > 0; --groups) {
            text += separator();
            std::string group;
            for (int i = 0; i < 3; ++i) group += choose.Digit();
            text += group;
            whole += group;
        }
    }

    // The decimals' mark: never the one that groups.
    const char decimalMark = grouping == ByOtherMark || choose.Next(2) == 0 ? mark : other;
    enum { None, Decimals, MarkMinus } ending;
    ending = static_cast<decltype(ending)>(choose.Next(3));
    if (whole.empty()) ending = Decimals;  // a leading mark
    std::string decimals;
    if (ending == Decimals)
        for (std::size_t n = 1 + choose.Next(4); n > 0; --n) decimals += choose.Digit();
    if (ending != None) text += decimalMark;
    text += decimals;
    if (ending == MarkMinus) text += Minuses[choose.Next(std::size(Minuses))];

    // As typing leaves it.  A lone other mark before three digits groups.
    std::string typed = whole.empty() ? "0" : whole;
    typed.erase(0, std::min(typed.find_first_not_of('0'), typed.size() - 1));
    if (ending == Decimals) {
        if (grouping == Ungrouped && decimalMark == other && LeadsGroups(whole) &&
            decimals.size() == 3)
            typed = whole + decimals;
        else
            (typed += mark) += decimals;
    }
    TWritten written;
    written.Text = std::string(Before[choose.Next(std::size(Before))]) + text +
                   std::string(After[choose.Next(std::size(After))]);
    if (typed.size() <= 15) written.Amount = typed;
    return written;
}

void CheckWrittenAmount(const std::string& bytes, char mark) {
    TChoices choose(bytes);
    const TWritten written = WrittenAmount(choose, mark);
    const std::optional<std::string> read = ReadPastedAmount(written.Text, mark);
    if (read != written.Amount)
        Fail("an amount the rules read is read, and refused only when too long",
             "text '" + written.Text + "'\nexpected '" + written.Amount.value_or("(none)") +
                 "'\nread '" + read.value_or("(none)") + "'");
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
    CheckWrittenAmount(text, DecimalMark());
    return 0;
}

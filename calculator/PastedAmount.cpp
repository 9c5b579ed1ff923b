#include "PastedAmount.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace marvolt {

namespace {

constexpr std::size_t MaxLength = 15;  // of the entry
constexpr std::string_view Digits = "0123456789";

enum class TKind { Other, Digit, Letter, Mark, Space, Apostrophe, Minus };

// The characters beyond digits and letters that mean something, and the
// separator each stands for inside an amount.  UTF-8 resynchronises at
// every lead byte, so matching their bytes finds exactly the characters a
// decoder would, also in malformed text.
constexpr struct {
    std::string_view Bytes;
    TKind Kind;
    char Separator;  // the same for all spaces and for both apostrophes
} NamedChars[] = {
    {".", TKind::Mark, '.'},        {",", TKind::Mark, ','},
    {" ", TKind::Space, ' '},       {"\u00A0", TKind::Space, ' '},
    {"\u202F", TKind::Space, ' '},  {"\u2009", TKind::Space, ' '},
    {"'", TKind::Apostrophe, '\''}, {"\u2019", TKind::Apostrophe, '\''},
    {"-", TKind::Minus, 0},         {"\u2212", TKind::Minus, 0},
    {"\u2013", TKind::Minus, 0},    {"\u2014", TKind::Minus, 0},
};

// Compared without case; a longer word before its beginning, so that EURO
// is not read as EUR followed by a letter.
constexpr std::string_view Currencies[] = {"\u20AC", "SKK", "SK", "EURO", "EUR"};

struct TChar {
    TKind Kind;
    std::size_t Size;    // in bytes; 0 for the ends of the text
    char Separator = 0;  // what it stands for inside an amount; 0 for none
};

TKind AsciiKind(char c) {
    if (c >= '0' && c <= '9') return TKind::Digit;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return TKind::Letter;
    return TKind::Other;
}

// The character that begins at `at`; the end of the text is an Other.
TChar CharAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) return {TKind::Other, 0};
    for (const auto& [bytes, kind, separator] : NamedChars)
        if (text.substr(at).starts_with(bytes)) return {kind, bytes.size(), separator};
    return {AsciiKind(text[at]), 1};
}

// The character that ends at `at`; the start of the text is an Other.
TChar CharBefore(std::string_view text, std::size_t at) {
    if (at == 0) return {TKind::Other, 0};
    for (const auto& [bytes, kind, separator] : NamedChars)
        if (text.substr(0, at).ends_with(bytes)) return {kind, bytes.size(), separator};
    return {AsciiKind(text[at - 1]), 1};
}

bool SameWord(std::string_view text, std::string_view word) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return std::ranges::equal(text, word, {}, upper);
}

// The size of the currency that begins at `at`, with no letter after it;
// 0 when none does.
std::size_t CurrencyAt(std::string_view text, std::size_t at) {
    for (const std::string_view word : Currencies)
        if (SameWord(text.substr(at, word.size()), word) &&
            CharAt(text, at + word.size()).Kind != TKind::Letter)
            return word.size();
    return 0;
}

// The size of the currency that ends at `at`, with no letter before it.
std::size_t CurrencyBefore(std::string_view text, std::size_t at) {
    for (const std::string_view word : Currencies)
        if (at >= word.size() && SameWord(text.substr(at - word.size(), word.size()), word) &&
            CharBefore(text, at - word.size()).Kind != TKind::Letter)
            return word.size();
    return 0;
}

// The amount as scanned, from Begin to End: its runs of digits and the
// separators between them, one character each (" " for every space, "'"
// for both apostrophes).  After a leading mark the first run is empty,
// after a final "mark minus" the last.
struct TAmount {
    std::size_t Begin = 0, End = 0;
    std::vector<std::string_view> Runs;
    std::string Separators;
};

// More separators than an amount the entry holds can have (four groups and
// the mark).  The scan stops there, so a long list of numbers costs little;
// the digits left over give nothing, as any second number does.
constexpr std::size_t MaxSeparators = 8;

TAmount Scan(std::string_view text, std::size_t firstDigit) {
    TAmount amount{firstDigit, firstDigit, {}, {}};
    const TChar before = CharBefore(text, firstDigit);
    if (before.Kind == TKind::Mark) {
        amount.Begin -= before.Size;
        amount.Runs.emplace_back();
        amount.Separators += before.Separator;
    }
    std::size_t at = firstDigit;
    while (true) {
        const std::size_t runEnd = std::min(text.find_first_not_of(Digits, at), text.size());
        amount.Runs.push_back(text.substr(at, runEnd - at));
        at = runEnd;
        const TChar separator = CharAt(text, at);
        if (separator.Separator == 0 || amount.Separators.size() == MaxSeparators) break;
        const TChar next = CharAt(text, at + separator.Size);
        if (separator.Kind == TKind::Mark && next.Kind == TKind::Minus) {
            amount.Separators += separator.Separator;
            amount.Runs.emplace_back();
            at += separator.Size + next.Size;
            break;
        }
        if (next.Kind != TKind::Digit) break;
        amount.Separators += separator.Separator;
        at += separator.Size;
    }
    amount.End = at;
    return amount;
}

// A letter that is no currency makes the amount part of a word ("A4",
// "1e5"), and so does any letter or mark before a leading mark ("Sk.12",
// "...5"); a minus after it may be a sign ("12-").
bool Touches(std::string_view text, const TAmount& amount) {
    const TKind before = CharBefore(text, amount.Begin).Kind;
    const TKind after = CharAt(text, amount.End).Kind;
    const bool leadingMark = amount.Runs.front().empty();
    return before == TKind::Mark ||
           (before == TKind::Letter && (leadingMark || CurrencyBefore(text, amount.Begin) == 0)) ||
           (after == TKind::Letter && CurrencyAt(text, amount.End) == 0) || after == TKind::Minus;
}

// A minus right before `at`, or before it across spaces and a currency.
bool MinusBefore(std::string_view text, std::size_t at) {
    const auto skipSpaces = [&] {
        for (TChar c = CharBefore(text, at); c.Kind == TKind::Space; c = CharBefore(text, at))
            at -= c.Size;
    };
    skipSpaces();
    at -= CurrencyBefore(text, at);
    skipSpaces();
    return CharBefore(text, at).Kind == TKind::Minus;
}

// Digits that may stand before the first group separator.
bool LeadsGroups(std::string_view digits) {
    return !digits.empty() && digits.size() <= 3 && digits[0] != '0';
}

std::optional<std::string> Typed(const TAmount& amount, char mark) {
    const std::vector<std::string_view>& runs = amount.Runs;
    const std::string& separators = amount.Separators;
    const std::size_t count = separators.size();
    const bool noDecimals = runs.back().empty();  // "mark minus"
    const char last = count == 0 ? '\0' : separators.back();

    // How many separators group: all, or all but a last one that is the
    // decimal mark.
    std::size_t grouping = count;
    if ((last == '.' || last == ',') && separators.find(last) == count - 1) {
        const bool groupsThree = count == 1 && last != mark && !noDecimals &&
                                 LeadsGroups(runs[0]) && runs[1].size() == 3;
        if (!groupsThree) grouping = count - 1;
    }
    if (noDecimals && grouping == count) return std::nullopt;  // "1,234,-"
    if (grouping > 0 && !LeadsGroups(runs[0])) return std::nullopt;
    for (std::size_t i = 0; i < grouping; ++i)
        if (separators[i] != separators[0] || runs[i + 1].size() != 3) return std::nullopt;

    // Typing drops leading zeros but keeps a lone 0, and puts one before a
    // leading mark.
    std::string typed = "0";
    for (std::size_t i = 0; i <= grouping; ++i) typed += runs[i];
    typed.erase(0, std::min(typed.find_first_not_of('0'), typed.size() - 1));
    if (grouping < count && !noDecimals) (typed += mark) += runs.back();
    if (typed.size() > MaxLength) return std::nullopt;
    return typed;
}

}  // namespace

std::optional<std::string> ReadPastedAmount(std::string_view text, char decimalMark) {
    if (decimalMark != '.' && decimalMark != ',')
        throw std::invalid_argument("The decimal mark of a pasted amount is \".\" or \",\".");
    const std::size_t firstDigit = text.find_first_of(Digits);
    if (firstDigit == std::string_view::npos) return std::nullopt;
    const TAmount amount = Scan(text, firstDigit);
    if (text.find_first_of(Digits, amount.End) != std::string_view::npos) return std::nullopt;
    if (Touches(text, amount) || MinusBefore(text, amount.Begin)) return std::nullopt;
    return Typed(amount, decimalMark);
}

}  // namespace marvolt

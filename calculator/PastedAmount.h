// The amount in a pasted text, read as a person reads an amount and given
// as the text that typing it leaves in the entry.  The clipboard's text
// comes from anywhere, so a text gives one amount or nothing: none of its
// characters is ever a command.
//
// The text is UTF-8.  The characters that mean something in it are
//
//   digit       0 to 9 (ASCII only)
//   mark        "." and ","; the locale's mark, or the other mark
//   space       U+0020, no-break U+00A0, narrow no-break U+202F, thin U+2009
//   apostrophe  ' and U+2019
//   minus       "-", U+2212 minus, U+2013 en dash, U+2014 em dash
//   letter      A to Z, a to z
//   currency    the sign U+20AC (euro), or one of the words SKK, SK, EURO, EUR
//               in any case, with no letter on its side away from the amount
//
// and every other character ("+", punctuation, tabs, line ends, letters
// beyond ASCII, malformed bytes) only stands between words.
//
// The amount begins at the first digit of the text, or at a mark right
// before it, and goes on while a separator is followed by a digit:
//
//   amount     = [mark] digits {separator digits} [mark minus]
//   separator  = one space, one apostrophe or one mark
//
// Its decimal mark is the last separator when that is a mark which the
// amount uses nowhere else, save one case: a lone other mark between 1 to 3
// digits (not beginning with 0) and exactly three digits groups ("1,234" is
// 1234 under ".", "1,2345" and "0,123" are decimals).  A final "mark minus"
// means no decimals ("120,- Sk" is 120).  The separators before the decimal
// mark group the digits: all of one kind (every space is one kind, both
// apostrophes another), after 1 to 3 digits not beginning with 0, each
// followed by exactly three digits.  A mark that no digit follows is
// punctuation ("Price: 12." is 12).
//
// The text gives nothing when
//   - it holds no digit, or a digit outside the amount: two amounts ("12 and
//     15", "Price: 12 (VAT 20 %)"), a date ("1.5.2024"), an exponent ("1e5");
//   - the grouping is malformed ("12 34", "1,234,5", "0 123", "1 234.567,5");
//   - the amount touches a letter that is no currency ("A4", "12px", "1e5"),
//     a leading mark touches a letter or a mark ("Sk.12", "...5"), or a
//     minus follows the amount ("12-");
//   - a minus stands before it, directly or across spaces and a currency
//     ("-12", "- 12 €", "-€12"): the entry holds no sign, and dropping it
//     would give a wrong amount;
//   - what typing it leaves is longer than the entry's 15 characters.
//
// Otherwise it gives the digits and decimals with the locale's mark and no
// grouping, as typing leaves them: without the leading zeros typing drops,
// and with the 0 that typing a leading mark puts before it ("007" gives 7,
// ",5" gives 0.5 under ".").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marvolt {

// The locale's mark is "." or ","; any other throws std::invalid_argument.
std::optional<std::string> ReadPastedAmount(std::string_view text, char decimalMark);

}  // namespace marvolt

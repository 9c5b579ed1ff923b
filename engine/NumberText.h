// Number texts: the only conversions between numbers and texts in Marvolt.
//
// All arithmetic is done in the 80-bit x87 extended format (long double on
// x86-64), with the x87 unit in the mode every Linux process starts in:
// round to nearest, 64-bit significand.  The conversions are
// locale-independent; the one regional value they follow is DecimalMark,
// read once when the program starts.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "Errors.h"

namespace marvolt {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64 &&
                  std::numeric_limits<Extended>::max_exponent == 16384,
              "Extended must be the x87 80-bit format with a 64-bit significand");

// The decimal separator of the user's locale (LC_NUMERIC), read once by
// InitDecimalMark; "." until then and whenever the locale gives none.
char DecimalMark();
void SetDecimalMark(char mark);  // tests and --decimal-mark
void InitDecimalMark();          // reads the current LC_NUMERIC locale

// Reads a number text; throws EConvertError naming the whole text.  It may
// leave floating-point status flags raised (FE_OVERFLOW for a text beyond
// the range): code that tests the flags clears them before its own steps.
Extended ParseNumber(std::string_view text);

// At most 15 significant digits, plain from 0.0001 to below 1E15.
std::string FormatGeneral(Extended value);

// Exactly two decimals, exponent form from 1E18 on.
std::string FormatFixed(Extended value);

}  // namespace marvolt

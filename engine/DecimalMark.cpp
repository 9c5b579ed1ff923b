/*
 * Holds the process-wide mark, a point until it is set directly or taken from the current locale.
 */
#include "NumberText.h"

#include <langinfo.h>

#include "DecimalMark.h"

namespace marvolt {

char numbertext::decimalMark = '.';

using numbertext::decimalMark;

char DecimalMark() {
    return decimalMark;
}

void SetDecimalMark(char mark) {
    decimalMark = mark;
}

void InitDecimalMark() {
    const char* radix = nl_langinfo(RADIXCHAR);
    // An empty or multibyte radix does not fit one char, so the point is used.
    const bool single = radix != nullptr && radix[0] != '\0' && radix[1] == '\0';
    decimalMark = single ? radix[0] : '.';
}

}  // namespace marvolt

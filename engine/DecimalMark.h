// The decimal mark's one store inside the number texts: the parser and the
// formatters read it as a plain value, with no call, as often as they need
// it.  Set only through SetDecimalMark and InitDecimalMark (NumberText.h).
#pragma once

namespace marvolt::numbertext {

extern char decimalMark;

}  // namespace marvolt::numbertext

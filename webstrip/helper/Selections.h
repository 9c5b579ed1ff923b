// The page's selections and drags stay in the strip.
#pragma once

#include "Strip.h"

namespace marvolt::strip {

// No drag and drop across the strip's edge: what the user drags out of the
// page gives the other program no data, and nothing dropped on the strip
// reaches the page.
void KeepDragsInside(WebKitWebView* view);

}  // namespace marvolt::strip

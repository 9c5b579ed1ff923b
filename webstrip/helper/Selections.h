// The page's selections and drags stay in the strip.
#pragma once

#include "Strip.h"

namespace marvolt::strip {

// No drag and drop across the strip's edge: no drag starts in the page (so
// it shows no drag image outside the strip), what would be dragged out of
// it gives the other program no data, and nothing dropped on the strip
// reaches the page.
void KeepDragsInside(WebKitWebView* view);

}  // namespace marvolt::strip

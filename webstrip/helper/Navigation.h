// Where the page may go: its one load with the frames its markup declares,
// and the links the user clicks, which open in the user's browser.
#pragma once

#include "Strip.h"

namespace marvolt::strip {

// Connects the view's policy decisions, one function per kind of decision,
// and the reading of the page's markup for its frames.
void ConnectNavigationPolicy(WebKitWebView* view, TStrip& strip);

}  // namespace marvolt::strip

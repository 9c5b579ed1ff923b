// Where the page may go: its one load with the frames its markup declares,
// and the links the user clicks, which open in the user's browser.
#pragma once

#include "Strip.h"

namespace marvolt::strip {

// The calculator's pipe for the links the user clicks (TStripLinks): the
// engine's processes do not inherit it, and a full pipe never holds up this
// process.  Call before the engine starts.
void KeepLinksFromTheEngine();

// Connects the view's policy decisions, one function per kind of decision,
// and the reading of the page's markup for its frames.
void ConnectNavigationPolicy(WebKitWebView* view, TStrip& strip);

}  // namespace marvolt::strip

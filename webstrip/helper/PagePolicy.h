// What a page may do in the strip: show itself, and nothing else.
#pragma once

#include "Strip.h"

namespace marvolt::strip {

// The view's one load goes ahead, with the frames its markup declares; a
// link the user clicks opens in the user's browser, one per click or key;
// every other navigation, download, window, dialog, print, permission, menu
// and notification is refused; a page that cannot be shown makes the strip
// unavailable.  The page gets the keyboard only when the user clicks into
// it, and nothing of the desktop's selections; what is dragged out of it
// carries nothing.
void ConnectPagePolicy(WebKitWebView* view, TStrip& strip);

// Every download the engine starts is cancelled before it has a file.
void RefuseDownloads(WebKitWebContext* context);

}  // namespace marvolt::strip

// The user's input and the page: the keyboard only after a click, and one
// address for the browser per click or key.
#pragma once

#include "Strip.h"

namespace marvolt::strip {

// The page gets the keyboard when the user clicks into it, and each press
// of a button or a key in the page lets it hand one address to the
// browser.
void ConnectUserInput(WebKitWebView* view, TStrip& strip);

// When the calculator takes the keyboard back, the page cannot take it again
// until the next click.
void KeepKeyboardUntilClicked(GtkWidget* plug, TStrip& strip);

// Whether the user's last click or key in the page may still open an
// address in the browser; it may not once this has said yes.
bool TakeUserGesture(TStrip& strip);

}  // namespace marvolt::strip

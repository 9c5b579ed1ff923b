// The user's input and the page: the keyboard only after a click.
#pragma once

#include "Strip.h"

namespace marvolt::strip {

// The page gets the keyboard when the user clicks into it.
void ConnectUserInput(WebKitWebView* view, TStrip& strip);

// When the calculator takes the keyboard back, the page cannot take it again
// until the next click.
void KeepKeyboardUntilClicked(GtkWidget* plug, TStrip& strip);

}  // namespace marvolt::strip

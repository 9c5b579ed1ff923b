// The web engine as the strip uses it.
#pragma once

#include "Strip.h"

namespace marvolt::strip {

// The engine's settings from the environment; call before the toolkit
// starts.  A value the user set stays.
void SetEngineEnvironment();

// A view for the strip's one page, with the page's policy connected.
WebKitWebView* NewView(TStrip& strip);

}  // namespace marvolt::strip

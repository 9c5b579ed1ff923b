// Finding and loading the module with the strip's web view.
#pragma once

#include "WebView.h"

namespace marvolt {

// The module's entry point, or nullptr (with a warning) when the module
// cannot be loaded or lacks it.  The module is looked up as the environment
// variable MARVOLT_WEBVIEW_MODULE names it (a full path) where that is set,
// otherwise next to the running program, then where it is installed
// relative to the program.  Once loaded, it stays for the rest of the run.
TWebViewCreate LoadWebViewModule();

}  // namespace marvolt

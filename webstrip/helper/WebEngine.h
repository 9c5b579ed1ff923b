// The web engine as the strip uses it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "Strip.h"

namespace marvolt::strip {

struct TStatus;

// Whether the engine's sandbox can confine the page here: it needs user
// namespaces, and a process that is not root (the sandbox would leave root
// its capabilities).  When not, `why` says why, and the strip shows no page.
bool SandboxCanStart(std::string& why);

// Whether a web process runs in the sandbox: true or false when known,
// nothing while the process is still starting.
std::optional<bool> Confined(pid_t pid, const TStatus& status);

// The engine's settings from the environment; call before the toolkit
// starts.  A value the user set stays, but for the toolkit's GL and the
// engine's compilers to machine code, which stay off.
void SetEngineEnvironment();

// A view for the strip's one page, with the page's policy connected, whose
// every connection goes through the proxy at the address given.
WebKitWebView* NewView(TStrip& strip, const std::string& proxy);

// Loads the page.  The engine starts its processes meanwhile, and they get
// no session bus.
void LoadPage(WebKitWebView* view, const char* address);

}  // namespace marvolt::strip

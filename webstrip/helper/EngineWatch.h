// The engine's web and network processes, watched from outside: a page
// that grows past the strip's memory limit, or keeps the processor busy,
// is ended and shows as unavailable.
#pragma once

#include "Strip.h"

namespace marvolt::strip {

// Starts the watch, on a thread of its own so that it goes on while the
// main loop is busy.
void StartEngineWatch(TStrip& strip);

// Ends the engine's processes at once.
void EndEngineProcesses();

}  // namespace marvolt::strip

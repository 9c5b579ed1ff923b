// The strip's processes, watched from outside: when this process and the
// processes below it together grow past the strip's memory limit, or keep
// the processor busy, the engine's processes are ended and the page is
// unavailable.
#pragma once

#include "Strip.h"

namespace marvolt::strip {

// Starts the watch, on a thread of its own so that it goes on while the
// main loop is busy.
void StartEngineWatch(TStrip& strip);

// Ends the engine's processes at once.
void EndEngineProcesses();

}  // namespace marvolt::strip

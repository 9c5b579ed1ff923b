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

// From any thread: the page cannot be shown, for the reason given (a static
// text); the main loop ends it.
void ReportUnavailable(TStrip& strip, const char* why);

// Ends the engine's processes at once.
void EndEngineProcesses();

}  // namespace marvolt::strip

// An address for the web strip on which nothing listens: the strip shows
// its quiet message and no test reaches out of this machine.
#pragma once

#include <string>

namespace marvolt::test {

// A loopback port that was free a moment ago, with the strip's path.  (The
// web engine refuses the well-known ports outright, without a failure the
// strip could show, so the port is an ordinary one.)
std::string OfflineStripAddress();

}  // namespace marvolt::test

#pragma once

namespace marvolt {

// Chooses the program's own small toolkit theme (from the resource bundle)
// for this process.  Call it once, right after the toolkit has started,
// before anything is styled and while the process has a single thread (it
// changes the environment for a moment).
void UseOwnTheme();

}  // namespace marvolt

#pragma once

namespace marvolt {

// Chooses the program's own small toolkit theme (from the resource bundle)
// for this process.  Call it once, right after the toolkit has started and
// before anything is styled.
void UseOwnTheme();

}  // namespace marvolt

// Waiting for something another process, the X server or the main loop
// brings about: the one wait every test, benchmark and soak run uses.
#pragma once

#include <chrono>
#include <functional>

namespace marvolt::test {

// Checks the condition every few milliseconds until it holds; false if it
// does not hold within the patience.  `between` runs before each check
// (a test's main loop, say).
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience,
               const std::function<void()>& between = {});

}  // namespace marvolt::test

/*
 * Polls on the calling thread and looks at the deadline only after a failed check, so the
 * condition is tested once even when the patience is zero.
 */
#include "Wait.h"

#include <thread>

namespace marvolt::test {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience,
               const std::function<void()>& between) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (between) between();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace marvolt::test

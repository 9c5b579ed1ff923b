#include "TestNetwork.h"

#include <cstdlib>

namespace marvolt::test {

std::optional<TTestNetwork> TestNetwork() {
    const char* address = std::getenv("MARVOLT_TEST_PUBLIC_ADDRESS");
    const char* host = std::getenv("MARVOLT_TEST_PUBLIC_HOST");
    if (!address || !host) return std::nullopt;
    return TTestNetwork{address, host};
}

}  // namespace marvolt::test

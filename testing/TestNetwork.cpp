#include "TestNetwork.h"

#include <cstdlib>

namespace marvolt::test {

std::optional<TTestNetwork> TestNetwork() {
    const char* names[] = {"MARVOLT_TEST_PUBLIC_ADDRESS", "MARVOLT_TEST_PUBLIC_HOST",
                           "MARVOLT_TEST_PRIVATE_ADDRESS", "MARVOLT_TEST_PRIVATE_HOST"};
    const char* values[4];
    for (int i = 0; i < 4; ++i)
        if (!(values[i] = std::getenv(names[i]))) return std::nullopt;
    return TTestNetwork{values[0], values[1], values[2], values[3]};
}

}  // namespace marvolt::test

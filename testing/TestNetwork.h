// The network of a test program started by in-test-network.sh: an address
// that stands for a public server and one of a private network, and their
// names.  Nothing outside such a
// namespace (not root, or no namespaces).
#pragma once

#include <optional>
#include <string>

namespace marvolt::test {

struct TTestNetwork {
    std::string PublicAddress;
    std::string PublicHost;
    std::string PrivateAddress;
    std::string PrivateHost;
};

std::optional<TTestNetwork> TestNetwork();

}  // namespace marvolt::test

// The address of the page the web strip shows.
#pragma once

#include <stdexcept>
#include <string>

namespace marvolt {

// An address the strip cannot load: none, not an http or https URL with a
// host, or one on port 0 or on a port that web pages may not use.
class EStripAddressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The address built into the program, or the whole of the environment
// variable MARVOLT_STRIP_URL where that is set.
std::string StripAddress();

// Throws EStripAddressError, saying what is wrong and showing the address
// (at most 80 characters of it), unless the address is an http or https URL
// with a host on a port web pages may use.
void CheckStripAddress(const std::string& address);

}  // namespace marvolt

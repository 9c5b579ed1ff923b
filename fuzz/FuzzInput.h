// What the fuzz targets share: the first byte of an input picks the decimal
// mark for the rest, so that both marks are fuzzed, and a failed check
// aborts with its story.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace marvolt::fuzz {

// "." selects the point and "," the comma, so seed files read as written;
// any other byte selects by the same bit.
constexpr char MarkOf(std::uint8_t selector) {
    return (selector & 2) != 0 ? '.' : ',';
}

static_assert(MarkOf('.') == '.' && MarkOf(',') == ',');

[[noreturn]] inline void Fail(std::string_view check, std::string_view detail) {
    std::fprintf(stderr, "\nCHECK FAILED: %.*s\n%.*s\n", static_cast<int>(check.size()),
                 check.data(), static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace marvolt::fuzz

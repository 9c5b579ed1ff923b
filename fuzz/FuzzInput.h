// What the fuzz targets share: the first byte of an input picks the decimal
// mark for the rest, so that both marks are fuzzed, a failed check aborts
// with its story, and the form of a typed number.
#pragma once

#include <algorithm>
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

// Invariant of a typed number: "0" or digits not beginning with 0, then
// optionally the mark and digits, 1 to 15 characters in all.
inline bool IsEntryForm(std::string_view text, char mark) {
    if (text.empty() || text.size() > 15) return false;
    const std::size_t markAt = text.find(mark);
    const std::string_view whole = text.substr(0, markAt);
    const std::string_view fraction =
        markAt == std::string_view::npos ? "" : text.substr(markAt + 1);
    const auto digits = [](std::string_view s) {
        return std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
    };
    return !whole.empty() && digits(whole) && digits(fraction) && (whole == "0" || whole[0] != '0');
}

}  // namespace marvolt::fuzz

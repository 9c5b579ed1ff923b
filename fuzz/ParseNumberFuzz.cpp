// Fuzzes the number texts.  The first byte picks the decimal mark, the rest
// is the text.  ParseNumber may only fail with EConvertError naming the
// whole text; for a text it accepts, the general text of the value reads
// back to a value with the same general text, and so does the fixed text
// whenever it reads back at all (it may round past the largest value).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "NumberText.h"

namespace {

using namespace marvolt;
using fuzz::Fail;

enum class TReadBack { Required, Optional };

struct TFormatter {
    const char* Name;
    std::string (*Format)(Extended);
    TReadBack ReadBack;
};

constexpr TFormatter Formatters[] = {
    {"FormatGeneral", FormatGeneral, TReadBack::Required},
    {"FormatFixed", FormatFixed, TReadBack::Optional},
};

// Below the normal range the image is zero, so a text that reads back
// there has no text of its own to come back to.
bool IsNormalOrZero(Extended value) {
    return value == 0 || std::fabs(value) >= std::numeric_limits<Extended>::min();
}

void CheckReadBack(const TFormatter& formatter, const std::string& input, Extended value) {
    const std::string text = formatter.Format(value);
    const std::string story = "input '" + input + "'\n" + formatter.Name + " '" + text + "'";
    Extended again;
    try {
        again = ParseNumber(text);
    } catch (const EConvertError&) {
        if (formatter.ReadBack == TReadBack::Required) Fail("the formatted text reads back", story);
        return;
    }
    if (!IsNormalOrZero(again)) return;
    const std::string textAgain = formatter.Format(again);
    if (textAgain != text)
        Fail("the text read back formats the same", story + "\nagain '" + textAgain + "'");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    SetDecimalMark(fuzz::MarkOf(data[0]));
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Extended value;
    try {
        value = ParseNumber(text);
    } catch (const EConvertError& error) {
        // what() ends at the first NUL: compare as far as it reaches.
        const std::string expected = "'" + text + "' is not a valid floating point value";
        if (std::string_view(error.what()) != expected.c_str())
            Fail("the message names the text",
                 "input '" + text + "'\nmessage '" + error.what() + "'");
        return 0;
    }
    if (!std::isfinite(value)) Fail("an accepted text is finite", "input '" + text + "'");
    for (const TFormatter& formatter : Formatters) CheckReadBack(formatter, text, value);
    return 0;
}

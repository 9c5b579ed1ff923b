/*
 * Builds the error messages and the text the error box shows.
 */
#include "Errors.h"

namespace marvolt {

EConvertError::EConvertError(std::string_view text)
    : Exception("'" + std::string(text) + "' is not a valid floating point value") {}

EOverflow::EOverflow() : Exception("Floating point overflow") {}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // A message ending in "." or "!" stays as it is.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace marvolt

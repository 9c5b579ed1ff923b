// The errors a command may raise.  The window shows an error's message in
// its error box and goes on with the state the command left.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace marvolt {

// Base of every error of the calculator.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that ParseNumber rejects.
class EConvertError : public Exception {
public:
    explicit EConvertError(std::string_view text);
};

// A result beyond the range of the extended format.
class EOverflow : public Exception {
public:
    EOverflow();
};

// The text of the error box for a message: a full stop is added when the
// message's last character comes after "." in character order.
std::string ErrorBoxText(std::string_view message);

}  // namespace marvolt

// What the core writes to and reads from the window: the two displays and
// the two currency labels.  The window implements it with its widgets; the
// headless driver and the tests with plain strings.
#pragma once

#include <string>

namespace marvolt {

class IDisplay {
public:
    virtual ~IDisplay() = default;
    virtual std::string MainText() const = 0;  // the main display
    virtual void SetMainText(const std::string& text) = 0;
    virtual void SetOtherText(const std::string& text) = 0;      // the second display
    virtual void SetMainCurrency(const std::string& code) = 0;   // the label of the main display
    virtual void SetOtherCurrency(const std::string& code) = 0;  // the label of the second one
};

}  // namespace marvolt

// What the core writes to and reads from the window: the two displays and
// the two currency labels.  The window implements it with its widgets; tests
// and marvolt-keys with plain strings.
#pragma once

#include <string>

namespace marvolt {

class IDisplay {
public:
    virtual ~IDisplay() = default;
    virtual std::string MainText() const = 0;  // DisplayPanel
    virtual void SetMainText(const std::string& text) = 0;
    virtual void SetOtherText(const std::string& text) = 0;  // OtherPanel
    virtual void SetLabel1(const std::string& text) = 0;
    virtual void SetLabel2(const std::string& text) = 0;
};

}  // namespace marvolt

// Runs a key script through the key driver, as marvolt-keys does.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "KeyDriver.h"
#include "NumberText.h"

namespace marvolt::test {

// What the last input of a script left: the four texts and its error box.
struct TOutcome {
    std::string Main, Other, MainCurrency, OtherCurrency, ErrorBox;
    bool operator==(const TOutcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TOutcome& o) {
    return out << '[' << o.Main << "|" << o.Other << "|" << o.MainCurrency << "|" << o.OtherCurrency
               << "|" << o.ErrorBox << ']';
}

// Script characters are ASCII: "\n" Enter, "$" swap, "\b" backspace.
inline TOutcome RunScript(TKeyDriver& driver, std::string_view script) {
    std::string errorBox;
    for (const char c : script) errorBox = driver.ScriptInput(static_cast<unsigned char>(c));
    const TTextDisplay& s = driver.Screen();
    return {s.Main, s.Other, s.MainCurrency, s.OtherCurrency, errorBox};
}

inline TOutcome RunScript(std::string_view script) {
    TKeyDriver driver;
    return RunScript(driver, script);
}

// The same factor typed `count` times, joined by "*".
inline std::string Product(std::string_view factor, int count) {
    std::string script(factor);
    for (int i = 1; i < count; ++i) (script += '*') += factor;
    return script;
}

// Sets the decimal mark for one test and restores "." afterwards.
struct TDecimalMarkScope {
    explicit TDecimalMarkScope(char mark) { SetDecimalMark(mark); }
    ~TDecimalMarkScope() { SetDecimalMark('.'); }
};

}  // namespace marvolt::test

// marvolt-keys: works the calculator core from standard input.
//
// Every UTF-8 character of the input is one input: "\n" and "\r" press the
// Enter key, "$" clicks the currency swap, byte 0x16 (Ctrl+V) pastes the
// text given with --clipboard, every other character is typed (byte 0x08
// is backspace).  After each input one line is printed: main display,
// second display after the next refresh, the main and the second currency
// label and the text of the error box the input raised, separated by tabs.

#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "KeyDriver.h"
#include "Translation.h"

namespace {

using namespace marvolt;

constexpr char Usage[] =
    N_("usage: marvolt-keys [--decimal-mark . | ,] [--clipboard TEXT] < KEYS\n"
       "\n"
       "Works the calculator from standard input (UTF-8), one input per character:\n"
       "  \\n or \\r   the Enter key\n"
       "  $          a click on the currency-swap key\n"
       "  byte 0x08  backspace\n"
       "  byte 0x16  Ctrl+V: pastes the amount in the clipboard's text\n"
       "  other      a typed character (digits, + - * / = %, C, _, the decimal mark)\n"
       "After each input prints one line of five tab-separated fields: main display,\n"
       "second display after the next refresh, main currency, second currency,\n"
       "error box text.\n"
       "\n"
       "  --decimal-mark M  use M, a point or a comma, as the decimal mark\n"
       "                    (default: the decimal separator of the locale)\n"
       "  --clipboard TEXT  the clipboard's text (default: empty)\n"
       "  --help            show this text\n");

// Ctrl+V, as the window's key handling turns it into a control character.
constexpr char32_t PasteKey = 0x16;

// Stands in for a byte that begins no valid character; it types nothing.
constexpr char32_t Malformed = 0xFFFD;

// The inputs of the next character of the input: its code point, or one
// Malformed per byte of a malformed sequence.  Empty at the end.
std::vector<char32_t> NextInputs(std::istream& in) {
    const int lead = in.get();
    if (lead == std::char_traits<char>::eof()) return {};
    if (lead < 0x80) return {static_cast<char32_t>(lead)};
    int length = 0;
    char32_t code = 0;
    int low = 0x80, high = 0xBF;  // the range of the next byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong form
        if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // no overlong form
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {Malformed};
    }
    std::vector<char32_t> malformed{Malformed};
    for (int i = 1; i < length; ++i) {
        const int next = in.peek();
        if (next < low || next > high) return malformed;
        in.get();
        malformed.push_back(Malformed);
        code = code << 6 | (next & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {code};
}

// The message with the argument in the place of its %s.
std::string Formatted(const char* message, std::string_view argument) {
    const std::string text(argument);
    std::string formatted(std::snprintf(nullptr, 0, message, text.c_str()), '\0');
    std::snprintf(formatted.data(), formatted.size() + 1, message, text.c_str());
    return formatted;
}

// The end of the output: output that cannot be written (a full disk, a
// closed file) ends the program with 1 and says so.
int EndOfOutput() {
    std::cout.flush();
    if (std::cout) return 0;
    std::cerr << "marvolt-keys: " << _("cannot write to standard output") << "\n";
    return 1;
}

int UsageError(std::string_view message) {
    std::cerr << "marvolt-keys: " << message << "\n" << _(Usage);
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The decimal mark and the language of the messages follow the locale;
    // the lines of the displays are the same in every language.
    std::setlocale(LC_ALL, "");
    UseTranslations();
    InitDecimalMark();
    std::string clipboard;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::cout << _(Usage);
            return EndOfOutput();
        }
        if (arg == "--clipboard") {
            if (++i == argc) return UsageError(_("--clipboard needs a text"));
            clipboard = argv[i];
            continue;
        }
        if (arg != "--decimal-mark") return UsageError(Formatted(_("unknown argument: %s"), arg));
        if (++i == argc) return UsageError(_("--decimal-mark needs a character"));
        const std::string_view mark = argv[i];
        // Any other character would also be a key of the keyboard map or of
        // the number texts, and the results would silently be wrong.
        if (mark != "." && mark != ",")
            return UsageError(
                Formatted(_("the decimal mark must be \".\" or \",\", not \"%s\""), mark));
        SetDecimalMark(mark[0]);
    }

    TKeyDriver driver;
    for (auto inputs = NextInputs(std::cin); !inputs.empty(); inputs = NextInputs(std::cin)) {
        for (const char32_t input : inputs) {
            std::string errorBox;
            if (input == PasteKey)
                driver.Paste(clipboard);
            else
                errorBox = driver.ScriptInput(input);
            const TTextDisplay& screen = driver.Screen();
            std::cout << screen.Main << '\t' << screen.Other << '\t' << screen.MainCurrency << '\t'
                      << screen.OtherCurrency << '\t' << errorBox << std::endl;
            if (!std::cout) return EndOfOutput();
        }
    }
    return EndOfOutput();
}

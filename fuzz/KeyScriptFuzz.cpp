// Fuzzes the calculator core with key scripts.  The first byte picks the
// decimal mark; every further byte is one input to the key driver, which
// follows it with one timer tick.  After every input the engine's
// invariants are checked, and the displays and labels are compared with a
// model: the engine's own text of its state, and after a swap the
// converted text of the result that "=" showed first, which the engine
// then holds as its result.  Seed scripts are text: see InputOf and
// TScriptCheck::Step.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "EngineFields.h"
#include "FuzzInput.h"
#include "KeyDriver.h"

namespace {

using namespace marvolt;
using fuzz::Fail;
using fuzz::IsEntryForm;
using enum TEntryState;

enum class TInputKind { Typed, Enter, Swap };

struct TInput {
    TInputKind Kind;
    char32_t Char = 0;
};

constexpr char32_t Backspace = 8;

// Bytes typed as they are: the key map's characters, both marks and a few
// that run nothing.
constexpr std::string_view TypedBytes = "0123456789.,+-*/=%Cc_x \r\x1b";

// The inputs that every other byte stands for, by its value modulo their count.
constexpr auto Inputs = [] {
    std::array<TInput, TypedBytes.size() + 4> inputs{};
    std::size_t i = 0;
    for (const char c : TypedBytes) inputs[i++] = {TInputKind::Typed, static_cast<char32_t>(c)};
    inputs[i++] = {TInputKind::Typed, Backspace};
    inputs[i++] = {TInputKind::Typed, U'\u00e9'};  // beyond ASCII: runs nothing
    inputs[i++] = {TInputKind::Enter};
    inputs[i++] = {TInputKind::Swap};
    return inputs;
}();

// "\n" Enter, "$" the swap, "<" and byte 8 backspace: seed scripts are text.
TInput InputOf(std::uint8_t byte) {
    switch (byte) {
        case '\n':
            return {TInputKind::Enter};
        case '$':
            return {TInputKind::Swap};
        case '<':
        case Backspace:
            return {TInputKind::Typed, Backspace};
    }
    if (TypedBytes.find(static_cast<char>(byte)) != std::string_view::npos)
        return {TInputKind::Typed, byte};
    return Inputs[byte % Inputs.size()];
}

// The engine command an input runs, as the key map lays it down.
enum class TCommand { None, Digit, Point, Back, Clear, Operator, Swap };

struct TCommandOf {
    TCommand Command;
    char Operator = 0;
};

TCommandOf CommandOf(const TInput& input, char mark) {
    if (input.Kind == TInputKind::Enter) return {TCommand::Operator, '='};
    if (input.Kind == TInputKind::Swap) return {TCommand::Swap};
    const char32_t c = input.Char;
    if (c >= '0' && c <= '9') return {TCommand::Digit};
    if (c == Backspace) return {TCommand::Back};
    if (c == 'C' || c == 'c') return {TCommand::Clear};
    if (std::u32string_view(U"+-*/=%").find(c) != std::u32string_view::npos)
        return {TCommand::Operator, static_cast<char>(c)};
    if (c == static_cast<unsigned char>(mark)) return {TCommand::Point};
    return {TCommand::None};
}

// The text the engine writes for its state.
std::string EngineText(const TFields& f) {
    if (f.EntryState == esError) return "Error";
    return f.ResultNegative ? "-" + f.EntryText : f.EntryText;
}

// What the converter should make of the main display's text: the amount
// in the other currency with two decimals, or the error box text when the
// text is no number or the amount is beyond a double.
struct TConversion {
    std::string Text;
    std::string ErrorBox;
};

TConversion ConversionOf(const std::string& text, bool inEuro) {
    Extended amount;
    try {
        amount = ParseNumber(text);
    } catch (const EConvertError& error) {
        return {"", ErrorBoxText(error.what())};
    }
    const double rounded = static_cast<double>(amount);
    if (std::isinf(rounded)) return {"", ErrorBoxText(EOverflow().what())};
    const Extended rate = KorunaPerEuro;
    return {FormatFixed(inEuro ? rounded * rate : rounded / rate), ""};
}

class TScriptCheck {
public:
    explicit TScriptCheck(char mark) : Mark(mark) {
        const TTextDisplay& s = Driver.Screen();
        Expect(s.Main == "0" && s.Other.empty() && s.MainCurrency == "SKK" &&
                   s.OtherCurrency == "EURO",
               "the start");
        CheckEngine();
    }

    // One byte of a script: an input, or "~", which runs once more the
    // group of inputs since the previous "~" (the same group again right
    // after one).  So short scripts reach deep states, such as a chain of
    // products up to an overflow; at most MaxInputs inputs run.
    void Step(std::uint8_t byte) {
        if (byte != Repeat) {
            Group.push_back(byte);
            return Run(byte);
        }
        if (!Group.empty()) Repeated = std::exchange(Group, {});
        for (const std::uint8_t input : Repeated) Run(input);
    }

private:
    static constexpr std::uint8_t Repeat = '~';
    static constexpr std::size_t MaxInputs = 8192;

    void Run(std::uint8_t byte) {
        if (Ran.size() == MaxInputs) return;
        Ran.push_back(byte);
        const TInput input = InputOf(byte);
        const TCommandOf command = CommandOf(input, Mark);
        const TFields before = FieldsOf(Driver.Engine());
        const std::string box = input.Kind == TInputKind::Enter  ? Driver.PressEnter()
                                : input.Kind == TInputKind::Swap ? Driver.ClickSwap()
                                                                 : Driver.TypeChar(input.Char);
        const TFields after = FieldsOf(Driver.Engine());
        CheckEngine();
        if (command.Command == TCommand::Swap) {
            ExpectSwap(before, after, box);
        } else {
            ExpectCommand(command, before, after, box);
        }
        CheckDisplays();
    }

    void Expect(bool holds, std::string_view check) const {
        if (holds) return;
        const TTextDisplay& s = Driver.Screen();
        const TFields f = FieldsOf(Driver.Engine());
        std::string script;
        for (const std::uint8_t byte : Ran) script += ByteText(byte);
        Fail(check, "mark '" + std::string(1, Mark) + "', inputs \"" + script + "\"\nmain '" +
                        s.Main + "' other '" + s.Other + "' labels '" + s.MainCurrency + "' '" +
                        s.OtherCurrency + "'\nstate " +
                        std::to_string(static_cast<int>(f.EntryState)) + " pending '" +
                        std::string(1, f.PendingOperator) + "' accumulator " +
                        std::to_string(static_cast<double>(f.Accumulator)) + " negative " +
                        std::to_string(f.ResultNegative) + " entry '" + f.EntryText + "'");
    }

    static std::string ByteText(std::uint8_t byte) {
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            return std::string(1, static_cast<char>(byte));
        constexpr char Hex[] = "0123456789abcdef";
        return {'\\', 'x', Hex[byte >> 4], Hex[byte & 15]};
    }

    // The swap runs "=" first (on "Error" it does not), then converts what
    // that showed, and the engine takes the converted text as its result.
    void ExpectSwap(const TFields& before, const TFields& after, const std::string& box) {
        std::string shown = ExpectedMain;
        if (before.EntryState != esError) {
            TTextDisplay display;
            TCalcEngine equals(display);
            SetFields(equals, before);
            try {
                equals.ApplyOperator('=');
            } catch (const EOverflow&) {
                Expect(box == ErrorBoxText(EOverflow().what()) && after == FieldsOf(equals),
                       "an overflow of \"=\" ends the swap");
                return;
            }
            if (equals.EntryState == esError) {
                Expect(box.empty() && after == FieldsOf(equals),
                       "\"Error\" of \"=\" ends the swap without a box");
                ExpectedMain = "Error";
                return;
            }
            shown = display.Main;
            ExpectedMain = shown;
            if (box.empty())
                Expect(after.EntryState == esNewNumber && after.PendingOperator == '=',
                       "the converted amount is the result of \"=\"");
            else
                Expect(after == FieldsOf(equals), "a failed conversion leaves the result of \"=\"");
        } else {
            Expect(after == before, "the swap on \"Error\" changes no engine field");
        }
        const TConversion conversion = ConversionOf(shown, InEuro);
        Expect(box == conversion.ErrorBox, "the swap's error box");
        if (!box.empty()) return;
        const std::string& text = conversion.Text;
        const bool negative = text.starts_with('-');
        Expect(after.ResultNegative == negative &&
                   after.EntryText == (negative ? text.substr(1) : text) &&
                   after.Accumulator == ParseNumber(text),
               "the engine holds the converted amount");
        ExpectedMain = text;
        InEuro = !InEuro;
        Labels = InEuro ? TCurrencyLabels{"EUR", "SKK"} : TCurrencyLabels{"SKK", "EUR"};
    }

    static void SetFields(TCalcEngine& engine, const TFields& f) {
        engine.EntryState = f.EntryState;
        engine.PendingOperator = f.PendingOperator;
        engine.Accumulator = f.Accumulator;
        engine.ResultNegative = f.ResultNegative;
        engine.EntryText = f.EntryText;
    }

    void ExpectCommand(const TCommandOf& command, const TFields& before, const TFields& after,
                       const std::string& box) {
        const bool inError = before.EntryState == esError;
        switch (command.Command) {
            case TCommand::None:
                Expect(after == before && box.empty(),
                       "an input that runs nothing changes nothing");
                return;
            case TCommand::Clear:
                Expect(after == TFields{esNewNumber, '=', 0, false, "0"} && box.empty(), "clear");
                break;
            case TCommand::Operator:
                if (!box.empty()) {
                    TFields overflowed = before;
                    overflowed.EntryState = esNewNumber;
                    Expect(box == ErrorBoxText(EOverflow().what()) && after == overflowed,
                           "an overflow changes only the state, and the display not");
                    return;
                }
                if (!inError && after.EntryState == esNewNumber)
                    ExpectResult(command.Operator, after);
                break;
            case TCommand::Digit:
            case TCommand::Point:
            case TCommand::Back:
                Expect(box.empty(), "entry raises nothing");
                Expect(inError ? after.EntryState == esError
                               : after.EntryState == (command.Command == TCommand::Back
                                                          ? before.EntryState
                                                          : esEntering),
                       "the entry state");
                break;
            case TCommand::Swap:
                return;
        }
        if (inError && command.Command != TCommand::Clear) {
            Expect(after == before, "the error state ignores all but clear");
            return;
        }
        ExpectedMain = EngineText(after);
    }

    // After an operator that showed its result.
    void ExpectResult(char op, const TFields& f) const {
        const Extended magnitude = std::fabs(f.Accumulator);
        Expect(f.PendingOperator == op, "the operator waits");
        Expect(f.ResultNegative == (f.Accumulator < 0), "the sign of the result");
        Expect(f.EntryText == FormatFixed(magnitude), "the result shows with two decimals");
        Expect(FormatGeneral(ParseNumber(f.EntryText)).size() <= 15,
               "the value shown has a general text of at most 15 characters");
    }

    void CheckEngine() const {
        const TFields f = FieldsOf(Driver.Engine());
        Expect(std::string_view("+-*/=%").find(f.PendingOperator) != std::string_view::npos,
               "the pending operator");
        switch (f.EntryState) {
            case esEntering:
                Expect(!f.ResultNegative, "no sign while entering");
                Expect(IsEntryForm(f.EntryText, Mark), "the form of a typed number");
                break;
            case esNewNumber:
                Expect(!f.EntryText.empty() && f.EntryText[0] != '-',
                       "the shown number is a magnitude");
                try {
                    ParseNumber(f.EntryText);
                } catch (const EConvertError&) {
                    Expect(false, "the shown number reads back for the next operator");
                }
                break;
            case esError:
                break;
        }
    }

    void CheckDisplays() const {
        const TTextDisplay& s = Driver.Screen();
        Expect(s.Main == ExpectedMain,
               "the main display: the engine's text, converted by each swap since");
        Expect((s.Main == "Error") == (Driver.Engine().EntryState == esError),
               "\"Error\" exactly in the error state");
        const TConversion conversion = ConversionOf(s.Main, InEuro);
        Expect(s.Other == (conversion.ErrorBox.empty() ? conversion.Text : "Error"),
               "the second display converts the main one");
        Expect(Driver.Converter().DisplayInEuro == InEuro && s.MainCurrency == Labels.Main &&
                   s.OtherCurrency == Labels.Other,
               "the currency and its labels");
    }

    const char Mark;
    TKeyDriver Driver;
    std::string ExpectedMain = "0";
    bool InEuro = false;
    TCurrencyLabels Labels = LabelsAtStart;
    std::vector<std::uint8_t> Ran;       // the inputs run so far
    std::vector<std::uint8_t> Group;     // since the last "~"
    std::vector<std::uint8_t> Repeated;  // what "~" runs
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    SetDecimalMark(fuzz::MarkOf(data[0]));
    TScriptCheck check(DecimalMark());
    for (std::size_t i = 1; i < size; ++i) check.Step(data[i]);
    return 0;
}

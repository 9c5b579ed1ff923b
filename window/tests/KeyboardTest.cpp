// The keyboard: every key of the map, the keypad with and without NumLock,
// Enter, Ctrl, and the copy shortcut.

#include <X11/keysym.h>

#include "WindowFixture.h"

namespace marvolt::test {

namespace {

// Key presses go through the whole window and the main display is read back, so a test covers the
// path from key symbol to command to shown text. Two tables drive the parameterised tests: one
// lists key sequences, the other a clipboard text with the keys typed before and after it is
// pasted. A last test copies in the other direction, from the display to the clipboard. The
// clipboard belongs to the display and not to a test, so a test that pastes sets its own text
// first.
struct TKey {
    KeySym Symbol;
    // Defaults to false so that a plain key in the table is just {XK_7}; only the Ctrl cases spell
    // it out.
    bool Control = false;
};

struct TKeyCase {
    const char* Name;
    std::vector<TKey> Keys;
    std::string Main;
};

// GoogleTest prints a failing parameter through this operator; without it the message would hold
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const TKeyCase& c) {
    return out << c.Name;
}

GtkClipboard* Clipboard() {
    return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

// The clipboard's text, as the next paste reads it; empty where it holds none.
std::string ClipboardText() {
    // The call returns a newly allocated string, which g_autofree releases, or null when there is
    // no text; a std::string must not be built from null. It runs the main loop while it waits, so
    // other events of the window may be handled here.
    g_autofree gchar* text = gtk_clipboard_wait_for_text(Clipboard());
    return text ? text : "";
}

class KeyboardTest : public WindowTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(KeyboardTest, RunsTheCommand) {
    // Only the display after the last key is checked, so a case has to be built so that a wrong
    // step in the middle shows at the end.
    for (const TKey& key : GetParam().Keys) Input().Key(key.Symbol, key.Control);
    ExpectMain(GetParam().Main);
}

// Typed numbers stay as typed, while results carry two decimals. Operators run from left to right:
// KeypadOperators goes 9*4=36, 36-6=30, 30/3=10, 10+1=11.00, where precedence would give 35.
// Percent takes its share of the first operand: 10 % of 200 is 20, so 220.00. Without NumLock the
// keypad sends other symbols, Begin for 5 and Delete for the point; the main Delete key is a
// different symbol and does nothing.
INSTANTIATE_TEST_SUITE_P(
    EveryKey, KeyboardTest,
    ::testing::Values(
        TKeyCase{"Digits",
                 {{XK_1}, {XK_2}, {XK_3}, {XK_4}, {XK_5}, {XK_6}, {XK_7}, {XK_8}, {XK_9}, {XK_0}},
                 "1234567890"},
        TKeyCase{"Backspace", {{XK_7}, {XK_8}, {XK_BackSpace}}, "7"},
        TKeyCase{"Plus", {{XK_2}, {XK_plus}, {XK_3}, {XK_equal}}, "5.00"},
        TKeyCase{"Minus", {{XK_9}, {XK_minus}, {XK_4}, {XK_equal}}, "5.00"},
        TKeyCase{"Multiply", {{XK_3}, {XK_asterisk}, {XK_4}, {XK_equal}}, "12.00"},
        TKeyCase{"Divide", {{XK_8}, {XK_slash}, {XK_2}, {XK_equal}}, "4.00"},
        TKeyCase{
            "Percent", {{XK_2}, {XK_0}, {XK_0}, {XK_plus}, {XK_1}, {XK_0}, {XK_percent}}, "220.00"},
        TKeyCase{"Return", {{XK_2}, {XK_plus}, {XK_3}, {XK_Return}}, "5.00"},
        TKeyCase{"KeypadEnter", {{XK_2}, {XK_plus}, {XK_3}, {XK_KP_Enter}}, "5.00"},
        TKeyCase{"ReturnOnce",
                 {{XK_2}, {XK_plus}, {XK_3}, {XK_Return}, {XK_plus}, {XK_1}, {XK_Return}},
                 "6.00"},
        TKeyCase{"CtrlReturn", {{XK_2}, {XK_plus}, {XK_3}, {XK_Return, true}}, "5.00"},
        TKeyCase{"LowerC", {{XK_7}, {XK_c}}, "0"}, TKeyCase{"UpperC", {{XK_7}, {XK_C}}, "0"},
        TKeyCase{"Underscore", {{XK_7}, {XK_underscore}}, "7"},
        TKeyCase{"Point", {{XK_1}, {XK_period}, {XK_5}}, "1.5"},
        TKeyCase{"CommaIsNoMark", {{XK_1}, {XK_comma}, {XK_5}}, "15"},
        TKeyCase{
            "Unmapped",
            {{XK_7}, {XK_x}, {XK_X}, {XK_Escape}, {XK_Delete}, {XK_space}, {XK_Left}, {XK_Tab}},
            "7"},
        TKeyCase{"CtrlCDoesNotClear", {{XK_7}, {XK_c, true}}, "7"},
        TKeyCase{"CtrlDigitTypesNothing", {{XK_7}, {XK_8, true}}, "7"},
        TKeyCase{"CtrlHIsBackspace", {{XK_7}, {XK_8}, {XK_h, true}}, "7"},
        TKeyCase{"KeypadWithNumLock",
                 {{XK_KP_7},
                  {XK_KP_8},
                  {XK_KP_9},
                  {XK_KP_4},
                  {XK_KP_5},
                  {XK_KP_6},
                  {XK_KP_1},
                  {XK_KP_2},
                  {XK_KP_3},
                  {XK_KP_0},
                  {XK_KP_Decimal},
                  {XK_KP_5}},
                 "7894561230.5"},
        TKeyCase{"KeypadWithoutNumLock",
                 {{XK_KP_Home},
                  {XK_KP_Up},
                  {XK_KP_Page_Up},
                  {XK_KP_Left},
                  {XK_KP_Begin},
                  {XK_KP_Right},
                  {XK_KP_End},
                  {XK_KP_Down},
                  {XK_KP_Page_Down},
                  {XK_KP_Insert},
                  {XK_KP_Delete},
                  {XK_KP_Begin}},
                 "7894561230.5"},
        TKeyCase{"KeypadOperators",
                 {{XK_KP_9},
                  {XK_KP_Multiply},
                  {XK_KP_4},
                  {XK_KP_Subtract},
                  {XK_KP_6},
                  {XK_KP_Divide},
                  {XK_KP_3},
                  {XK_KP_Add},
                  {XK_KP_1},
                  {XK_KP_Enter}},
                 "11.00"}),
    CaseName);

struct TPasteCase {
    const char* Name;
    std::vector<KeySym> Before;  // typed before the paste
    std::string Clipboard;
    std::vector<KeySym> After;  // typed after it
    std::string Main;
    // Last and defaulted, so the Ctrl+V cases can leave it out.
    bool ShiftInsert = false;  // instead of Ctrl+V
};

std::ostream& operator<<(std::ostream& out, const TPasteCase& c) {
    return out << c.Name;
}

class PasteTest : public WindowTest, public ::testing::WithParamInterface<TPasteCase> {};

// The one amount in the clipboard's text replaces the number being typed,
// as if typed; nothing in the text runs a command, and a text without one
// amount changes nothing.
TEST_P(PasteTest, EntersTheOneAmountOfTheClipboardsText) {
    const TPasteCase& paste = GetParam();
    for (const KeySym key : paste.Before) Input().Key(key);
    // The length -1 makes GTK measure the text up to its terminating null.
    gtk_clipboard_set_text(Clipboard(), paste.Clipboard.c_str(), -1);
    Settle();
    // The second argument of Key() is Ctrl, the third Shift.
    if (paste.ShiftInsert)
        Input().Key(XK_Insert, false, true);
    else
        Input().Key(XK_v, true);
    // The pasted number has to be in place before the next keys: 34 followed by 5 must give 345.
    Settle();
    for (const KeySym key : paste.After) Input().Key(key);
    ExpectMain(paste.Main);
    // Pasting must leave the clipboard as it was. For the empty case this holds whether the
    // clipboard has an empty text or none, as both read as "".
    EXPECT_EQ(ClipboardText(), paste.Clipboard);
}

// "Price" and "Cancel" hold the letter c, which clears when typed as a key, so they show that the
// text isn't replayed as keys: 5+12 still gives 17.00. Both grouped prices come out as 1234.50,
// with the comma as decimal mark, though a typed comma is ignored.
INSTANTIATE_TEST_SUITE_P(
    Clipboard, PasteTest,
    ::testing::Values(
        TPasteCase{"CtrlV", {}, "1234.5", {}, "1234.5"},
        TPasteCase{"ShiftInsert", {}, "1234.5", {}, "1234.5", true},
        TPasteCase{"WordsAroundAreNoCommands", {XK_5, XK_plus}, "Price: 12", {XK_equal}, "17.00"},
        TPasteCase{"SlovakPrice", {}, "1 234,50 \u20ac", {}, "1234.50"},
        TPasteCase{"GroupedWithPoints", {}, "Cena: 1.234,50 EUR", {}, "1234.50"},
        TPasteCase{"ReplacesTheNumberBeingTyped", {XK_9, XK_8}, "34", {XK_5}, "345"},
        TPasteCase{"TwoAmountsChangeNothing", {XK_7}, "2+3=", {}, "7"},
        TPasteCase{"TooLongChangesNothing", {XK_7}, "1234567890123456", {}, "7"},
        TPasteCase{"NoAmountChangesNothing", {XK_7}, "Cancel", {}, "7"},
        TPasteCase{"Empty", {}, "", {}, "0"}),
    CaseName);

// A plain TEST_F on the parameterised fixture: it runs once and has no parameter, so GetParam()
// must not be called here.
TEST_F(KeyboardTest, CtrlCAndCtrlInsertCopyTheMainDisplay) {
    Input().Key(XK_4);
    Input().Key(XK_2);
    Input().Key(XK_c, true);
    ExpectMain("42");
    EXPECT_EQ(ClipboardText(), "42");
    // The plus turns 42 into 42.00, so the second copy can't pass on the text left by the first.
    Input().Key(XK_plus);
    Input().Key(XK_Insert, true);
    ExpectMain("42.00");
    EXPECT_EQ(ClipboardText(), "42.00");
}

}  // namespace

}  // namespace marvolt::test

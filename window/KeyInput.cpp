/*
 * Classifies one key press from its key value and modifiers, keeping no state between calls. The
 * form asks about Enter, copy and paste first and calls TypedChar only when none of them matched;
 * in the other order Ctrl+C would already count as a typed control character.
 */
#include "KeyInput.h"

#include <algorithm>
#include <array>
#include <utility>

namespace marvolt {

namespace {

// The keypad with NumLock off.
constexpr std::array<std::pair<guint, char32_t>, 10> KeypadDigits{{
    {GDK_KEY_KP_Insert, U'0'},
    {GDK_KEY_KP_End, U'1'},
    {GDK_KEY_KP_Down, U'2'},
    {GDK_KEY_KP_Page_Down, U'3'},
    {GDK_KEY_KP_Left, U'4'},
    {GDK_KEY_KP_Begin, U'5'},
    {GDK_KEY_KP_Right, U'6'},
    {GDK_KEY_KP_Home, U'7'},
    {GDK_KEY_KP_Up, U'8'},
    {GDK_KEY_KP_Page_Up, U'9'},
}};

// The keypad's decimal key, with NumLock on (either character) and off.
constexpr std::array<guint, 3> KeypadDecimal{GDK_KEY_KP_Decimal, GDK_KEY_KP_Separator,
                                             GDK_KEY_KP_Delete};

constexpr std::array<guint, 3> EnterKeys{GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_ISO_Enter};

bool Contains(const auto& keys, guint keyval) {
    return std::find(keys.begin(), keys.end(), keyval) != keys.end();
}

char32_t ControlChar(char32_t c) {
    // Keeps the low five bits, so both cases of a letter agree: 'C' is 0x43, 'c' is 0x63, and each
    // gives 3.
    if ((c >= U'@' && c <= U'_') || (c >= U'a' && c <= U'z')) return c & 0x1F;
    return 0;
}

}  // namespace

bool IsEnterKey(guint keyval) {
    return Contains(EnterKeys, keyval);
}

bool IsCopyKey(guint keyval, GdkModifierType state) {
    return (state & GDK_CONTROL_MASK) && (keyval == GDK_KEY_c || keyval == GDK_KEY_C ||
                                          keyval == GDK_KEY_Insert || keyval == GDK_KEY_KP_Insert);
}

bool IsPasteKey(guint keyval, GdkModifierType state) {
    // Shift+Insert counts only without Ctrl, because IsCopyKey takes Ctrl+Insert whether or not
    // Shift is held.
    return ((state & GDK_CONTROL_MASK) && (keyval == GDK_KEY_v || keyval == GDK_KEY_V)) ||
           ((state & GDK_SHIFT_MASK) && !(state & GDK_CONTROL_MASK) && keyval == GDK_KEY_Insert);
}

char32_t TypedChar(guint keyval, GdkModifierType state, char decimalMark) {
    char32_t c = gdk_keyval_to_unicode(keyval);
    // Replaces GDK's own character, so the key types the given mark on any layout. The cast keeps
    // a char above 127 from being sign-extended.
    if (Contains(KeypadDecimal, keyval)) c = static_cast<unsigned char>(decimalMark);
    const auto digit = std::find_if(KeypadDigits.begin(), KeypadDigits.end(),
                                    [keyval](const auto& key) { return key.first == keyval; });
    if (digit != KeypadDigits.end()) c = digit->second;
    return (state & GDK_CONTROL_MASK) ? ControlChar(c) : c;
}

}  // namespace marvolt

// What a key press on the main window means before the keyboard map sees
// it: the Enter key, the copy and paste shortcuts, or the character the key
// types.
#pragma once

#include <gdk/gdk.h>

namespace marvolt {

// Return, keypad Enter and ISO Enter, with any modifiers.
bool IsEnterKey(guint keyval);

// Ctrl+C and Ctrl+Insert: copy the main display.
bool IsCopyKey(guint keyval, GdkModifierType state);

// Ctrl+V and Shift+Insert: type the clipboard's text.
bool IsPasteKey(guint keyval, GdkModifierType state);

// The character a key types, 0 for none.  With Ctrl held a letter or one of
// @ [ \ ] ^ _ types its control character and every other key nothing.  The
// keypad types its digits also with NumLock off, and its decimal key types
// the decimal mark, whichever character the keyboard layout gives it.
char32_t TypedChar(guint keyval, GdkModifierType state, char decimalMark);

}  // namespace marvolt

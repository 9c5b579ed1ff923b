// The font configurations the calculator draws its text from.
//
// The displays and the currency labels draw with one face, Liberation Sans
// Bold.  Finding it through the system's whole font configuration (dozens of
// files, every installed font) was the largest cost of the first text the
// window lays out, so the process makes a configuration of its own current:
// the face's folder and the system's rules for how text is rendered, nothing
// else.  The strip's message draws from it too.  Text
// that shows in the desktop's own font (the error box) draws from the
// system's configuration, read the first time such text is laid out.
#pragma once

#include <pango/pango.h>

namespace marvolt::fonts {

// The family of the calculator's one face.
inline constexpr char Family[] = "Liberation Sans";

// Makes the calculator's own configuration the process's current one.  Call
// it before any text is laid out.  False, and nothing changed, where the
// face is missing or the user names a configuration of their own
// (FONTCONFIG_FILE, FONTCONFIG_PATH): all text then draws from the system's.
bool UseOwnConfiguration();

// A font map over the system's whole configuration, for widgets that show
// the desktop's own font; the toolkit's default map where the process kept
// the system's configuration.  Owned by the process.
PangoFontMap* SystemFontMap();

}  // namespace marvolt::fonts

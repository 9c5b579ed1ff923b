// The one face the displays and the currency labels draw with, Liberation
// Sans Bold, looked up in a font configuration of the calculator's own.
#pragma once

#include <gtkmm/widget.h>

namespace marvolt {

// Lets the widget draw its text from the calculator's own small font
// configuration: the folder of the displays' face and the system's rules
// for how text is rendered, nothing else.  Looking that face up through the
// whole of the system's configuration (dozens of files, every installed
// font) was the largest cost of the first text the window lays out.  Other
// widgets (the error box, the strip's message) keep the system's
// configuration, which is read only when they first draw.  Where the face
// is missing, or the user names a configuration of their own
// (FONTCONFIG_FILE, FONTCONFIG_PATH), the widget keeps the system's too.
void UseDisplayFont(Gtk::Widget& widget);

}  // namespace marvolt

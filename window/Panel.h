// A display of the main window: a silver box with a lowered bevel whose
// caption is one line, right-aligned inside the bevel.  A caption wider than
// the display is drawn in a smaller font, just small enough to show whole:
// a cut could hide a result's sign or its leading digits.
#pragma once

#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/layout.h>

#include <string>

namespace marvolt {

class TPanel {
public:
    // The box, the area inside its bevel (sized in the layout description),
    // and the caption in it.
    TPanel(Gtk::EventBox& box, Gtk::Layout& clip, Gtk::Label& caption);

    std::string Caption() const;
    void SetCaption(const std::string& text);

    Gtk::EventBox& Box;

private:
    void Fit();
    void Align();

    Gtk::Layout& Clip;
    Gtk::Label& CaptionLabel;
};

}  // namespace marvolt

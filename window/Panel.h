// A display of the main window: a silver box with a lowered bevel whose
// caption is one line, right-aligned inside the bevel.  A caption wider than
// the display is drawn in a smaller font, just small enough to show whole:
// a cut could hide a result's sign or its leading digits.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace marvolt {

class TPanel {
public:
    // The box, the area inside its bevel (sized in the layout description),
    // and the caption in it; the window that holds them outlives the panel.
    TPanel(GtkWidget* box, GtkLayout* clip, GtkLabel* caption);

    std::string Caption() const;
    void SetCaption(const std::string& text);

    GtkWidget* Box() const { return BoxWidget; }

private:
    void Fit();
    void Align();

    GtkWidget* const BoxWidget;
    GtkLayout* const Clip;
    GtkLabel* const CaptionLabel;
};

}  // namespace marvolt

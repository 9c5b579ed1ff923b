// How the window lets the desktop show, and the pointer pass, wherever the
// skin picture has its key colour.
//
// The window's input shape is the picture's shape, always: compositors
// that route clicks by the input shape (and not by the bounding shape, as
// plain X does) then pass a click on a see-through pixel to what lies
// beneath.  Where the screen is composited, the window has an alpha
// channel and those pixels are fully transparent, with no bounding shape:
// compositors darken a shaped opaque window with a shadow under its whole
// rectangle or never repaint what lies beneath it.  Without a compositor
// the bounding shape cuts them away.
#pragma once

#include <gtk/gtk.h>

#include "Owned.h"

namespace marvolt {

class TSeeThrough {
public:
    // Takes the window before it is realised: picks its visual.
    explicit TSeeThrough(GtkWindow* window);
    ~TSeeThrough();
    TSeeThrough(const TSeeThrough&) = delete;
    TSeeThrough& operator=(const TSeeThrough&) = delete;

    // What the window shows of a picture drawn from its top-left corner:
    // where the window has an alpha channel, only the pixels inside the
    // shape, the others transparent; elsewhere the picture itself.
    TSurface Shown(cairo_surface_t* picture) const;

    // Sets the window's shapes on its window of the display; the toolkit
    // keeps a shape set on the widget only until the window has children.
    // Runs once the window is on the screen, after a change of scale and
    // when composition starts or stops.
    void ApplyShapes() const;

private:
    static gboolean Drawn(GtkWidget* window, cairo_t* cr, gpointer self);
    static gboolean Mapped(gpointer self);
    static gboolean Settled(gpointer self);
    static void Changed(gpointer self);

    // Whether pixels left transparent show what lies beneath.
    bool Composited() const;

    GtkWindow* const Window;
    GdkVisual* const Alpha;  // the window's visual with an alpha channel; null: none
    TSource OpaqueAgain;     // added while the window is to say once more that it is opaque
};

}  // namespace marvolt

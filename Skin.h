// The skin picture: what the window draws and where it is see-through.
#pragma once

#include <cairomm/region.h>
#include <cairomm/surface.h>
#include <gdkmm/pixbuf.h>
#include <gdkmm/window.h>

namespace marvolt::skin {

// The window's size in logical pixels; the picture is two pixels narrower.
constexpr int WindowWidth = 416;
constexpr int WindowHeight = 499;

// The see-through colour.
constexpr guint8 KeyRed = 172, KeyGreen = 172, KeyBlue = 172;

// The picture at its own size (scale 1) or at twice its size (scale 2 and
// more); throws when the resource is missing.
Glib::RefPtr<Gdk::Pixbuf> Picture(int scale);

// The picture ready to draw at the window's scale factor, in logical pixels.
Cairo::RefPtr<Cairo::Surface> Surface(int scale, const Glib::RefPtr<Gdk::Window>& window);

// The pixels of a width x height window that show the picture: every pixel
// of it that is not the key colour.  Pixels beyond the picture are outside.
Cairo::RefPtr<Cairo::Region> Shape(const Glib::RefPtr<Gdk::Pixbuf>& picture, int width,
                                   int height);

}  // namespace marvolt::skin

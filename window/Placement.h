// Where the main window appears: in the middle of the whole desktop.
#pragma once

#include <gdkmm/display.h>
#include <gdkmm/rectangle.h>

#include <vector>

namespace marvolt {

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

// The top-left corner of a width x height window centred on the rectangle
// that spans all the monitors: ((W - width) / 2, (H - height) / 2), where W
// and H are that rectangle's size; a negative coordinate becomes 0.
TPoint DesktopCentre(const std::vector<Gdk::Rectangle>& monitors, int width, int height);

// The monitors of a display.
std::vector<Gdk::Rectangle> Monitors(const Glib::RefPtr<Gdk::Display>& display);

}  // namespace marvolt

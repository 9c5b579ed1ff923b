// Where the main window appears, and where a window gone astray comes back
// to: centred in the work area of the primary monitor, wholly on it.
#pragma once

#include <gdk/gdk.h>

#include <vector>

namespace marvolt {

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// The top-left corner of a width x height window centred in the work area;
// where the window does not fit, its corner is the work area's, so that
// the corner stays on that monitor.
TPoint WorkAreaCentre(const TRect& workArea, int width, int height);

// Whether less than half of a width x height window at the corner lies on
// the monitors.
bool MostlyOffScreen(const std::vector<TRect>& monitors, TPoint corner, int width, int height);

// The work area of the display's primary monitor (or of its first, where it
// names none), and the geometry of all its monitors.
TRect PrimaryWorkArea(GdkDisplay* display);
std::vector<TRect> Monitors(GdkDisplay* display);

}  // namespace marvolt

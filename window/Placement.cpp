/*
 * Works out where the window goes by plain arithmetic on TRect and TPoint, which need no display.
 * PrimaryWorkArea and Monitors fetch those rectangles from GDK, and their results feed
 * WorkAreaCentre and MostlyOffScreen.
 */
#include "Placement.h"

#include <algorithm>

namespace marvolt {

namespace {

TRect Rect(const GdkRectangle& r) {
    return {r.x, r.y, r.width, r.height};
}

// Null only when the display has no monitor at all, so callers must check.
GdkMonitor* PrimaryMonitor(GdkDisplay* display) {
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    return primary ? primary : gdk_display_get_monitor(display, 0);
}

// The area two rectangles share.
long Overlap(const TRect& a, const TRect& b) {
    // Rectangles that are apart give a negative extent. Both signs are tested because two
    // negatives, such as -10 and -20, would multiply to a positive area.
    const long width = std::min(a.X + a.Width, b.X + b.Width) - std::max(a.X, b.X);
    const long height = std::min(a.Y + a.Height, b.Y + b.Height) - std::max(a.Y, b.Y);
    return width > 0 && height > 0 ? width * height : 0;
}

}  // namespace

TPoint WorkAreaCentre(const TRect& workArea, int width, int height) {
    return {workArea.X + std::max(0, (workArea.Width - width) / 2),
            workArea.Y + std::max(0, (workArea.Height - height) / 2)};
}

// Monitors do not overlap, so the window's parts on each add up.
bool MostlyOffScreen(const std::vector<TRect>& monitors, TPoint corner, int width, int height) {
    const TRect window{corner.X, corner.Y, width, height};
    long shown = 0;
    for (const TRect& monitor : monitors) shown += Overlap(window, monitor);
    // Doubling the shown area avoids the rounding of a halved one: 1 pixel shown of 3 counts as
    // mostly off, and exactly half does not.
    return 2 * shown < long(width) * height;
}

TRect PrimaryWorkArea(GdkDisplay* display) {
    GdkMonitor* monitor = PrimaryMonitor(display);
    if (!monitor) return {};
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    return Rect(area);
}

// These are full geometries, not work areas, so a part of the window under a desktop panel still
// counts as on screen.
std::vector<TRect> Monitors(GdkDisplay* display) {
    std::vector<TRect> monitors;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkRectangle geometry;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &geometry);
        monitors.push_back(Rect(geometry));
    }
    return monitors;
}

}  // namespace marvolt

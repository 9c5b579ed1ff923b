#include "Placement.h"

#include <gdkmm/monitor.h>

#include <algorithm>

namespace marvolt {

TPoint DesktopCentre(const std::vector<Gdk::Rectangle>& monitors, int width, int height) {
    Gdk::Rectangle desktop = monitors.empty() ? Gdk::Rectangle() : monitors.front();
    for (const auto& monitor : monitors) desktop.join(monitor);
    return {std::max(0, (desktop.get_width() - width) / 2),
            std::max(0, (desktop.get_height() - height) / 2)};
}

std::vector<Gdk::Rectangle> Monitors(const Glib::RefPtr<Gdk::Display>& display) {
    std::vector<Gdk::Rectangle> monitors(display->get_n_monitors());
    for (int i = 0; i < display->get_n_monitors(); ++i)
        display->get_monitor(i)->get_geometry(monitors[i]);
    return monitors;
}

}  // namespace marvolt

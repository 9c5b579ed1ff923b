// The rectangles of the main window's components, read from its layout
// description (a GtkBuilder file): each object placed in the window's
// fixed layout with its packing x, y and its width and height requests.
#pragma once

#include <map>
#include <set>
#include <string>

namespace marvolt::soak {

struct TComponent {
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::set<std::string> StyleClasses;
};

// Every object of the file by its id; throws when the file cannot be read.
std::map<std::string, TComponent> ReadLayout(const std::string& path);

}  // namespace marvolt::soak

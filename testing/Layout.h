// The main window's components as its one layout description declares
// them: where each lies in the window, and the click areas among them.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace marvolt::test {

struct TComponent {
    std::string Name;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::set<std::string> StyleClasses;
    std::string AccessibleName;

    int CentreX() const { return Left + Width / 2; }
    int CentreY() const { return Top + Height / 2; }
    bool Contains(int x, int y) const {
        return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
    }
};

// The components placed in the window, bottom to top.
const std::vector<TComponent>& Components();

// One of them by name; throws when there is none.
const TComponent& Component(const std::string& name);

// The click areas over the drawn keys and buttons, bottom to top.
const std::vector<TComponent>& ClickAreas();

// The click areas over the keypad: all but minimise and close.
std::vector<TComponent> KeypadAreas();

}  // namespace marvolt::test

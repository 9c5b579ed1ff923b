// The error box: the error's message (with the full stop rule), an error
// icon and one OK button, under the given title.
#pragma once

#include <gtkmm/messagedialog.h>

#include <memory>
#include <string>

namespace marvolt {

// A modal box over the parent, or standing alone when there is none.
std::unique_ptr<Gtk::MessageDialog> NewErrorBox(Gtk::Window* parent, const std::string& title,
                                                const std::string& message);

}  // namespace marvolt

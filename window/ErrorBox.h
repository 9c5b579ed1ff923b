// The error box: the error's message (with the full stop rule), an error
// icon and one OK button, under the given title.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "Owned.h"

namespace marvolt {

// A modal box over the parent, or standing alone when there is none.
TWidget<GtkMessageDialog> NewErrorBox(GtkWindow* parent, const std::string& title,
                                      const std::string& message);

}  // namespace marvolt

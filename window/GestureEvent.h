// What the form's gestures on its window read of the press they follow.
#pragma once

#include <gtk/gtk.h>

namespace marvolt {

// The event a gesture of one button has just taken.
inline const GdkEvent* LastEvent(GtkGesture* gesture) {
    return gtk_gesture_get_last_event(
        gesture, gtk_gesture_single_get_current_sequence(GTK_GESTURE_SINGLE(gesture)));
}

}  // namespace marvolt

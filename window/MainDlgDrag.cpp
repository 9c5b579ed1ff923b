// Moving the form by a drag on its skin picture.
#include <cmath>
#include <vector>

#include "GestureEvent.h"
#include "MainDlg.h"

namespace {

// The window's widgets in the order they were added: later ones lie above.
std::vector<GtkWidget*> Children(GtkContainer* container) {
    GList* list = gtk_container_get_children(container);
    std::vector<GtkWidget*> children;
    for (GList* child = list; child; child = child->next)
        children.push_back(GTK_WIDGET(child->data));
    g_list_free(list);
    return children;
}

}  // namespace

void TMarvoltForm::WireDrag() {
    MoveDrag.reset(gtk_gesture_drag_new(GTK_WIDGET(Window())));
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(MoveDrag.get()),
                                               GTK_PHASE_BUBBLE);
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(MoveDrag.get()), GDK_BUTTON_PRIMARY);
    g_signal_connect(MoveDrag.get(), "drag-begin", G_CALLBACK(DragBegun), this);
    g_signal_connect(MoveDrag.get(), "drag-update", G_CALLBACK(DragMoved), this);
}

void TMarvoltForm::DragBegun(GtkGestureDrag*, double x, double y, gpointer form) {
    static_cast<TMarvoltForm*>(form)->OnDragBegin(x, y);
}

void TMarvoltForm::DragMoved(GtkGestureDrag*, double dx, double dy, gpointer form) {
    static_cast<TMarvoltForm*>(form)->OnDragUpdate(dx, dy);
}

// A press on the picture itself, not on a click area, a display or the
// strip, followed by a drag, moves the window with the pointer.  A press
// without a drag does nothing.  The window moves itself: a window
// manager's move begun from the drag could start only after a quick
// release and then stay in the move, and it would take the release from
// the toolkit, whose gestures would stay half pressed.
void TMarvoltForm::OnDragBegin(double x, double y) {
    const GdkEvent* event = marvolt::LastEvent(MoveDrag.get());
    DragMoves = false;
    DragFromPicture = event &&
                      gtk_get_event_widget(const_cast<GdkEvent*>(event)) == GTK_WIDGET(Window()) &&
                      ComponentAt(x, y) == GTK_WIDGET(Image1) &&
                      gdk_event_get_root_coords(event, &DragStart.first, &DragStart.second);
    if (DragFromPicture) gtk_window_get_position(Window(), &DragOrigin.first, &DragOrigin.second);
}

// The gesture's offsets are taken in the window, which moves: the way is
// measured on the screen.
void TMarvoltForm::OnDragUpdate(double, double) {
    const GdkEvent* event = marvolt::LastEvent(MoveDrag.get());
    double x = 0, y = 0;
    if (!DragFromPicture || !event || !gdk_event_get_root_coords(event, &x, &y)) return;
    const double dx = x - DragStart.first, dy = y - DragStart.second;
    int threshold = 0;
    g_object_get(gtk_widget_get_settings(GTK_WIDGET(Window())), "gtk-dnd-drag-threshold",
                 &threshold, nullptr);
    if (!DragMoves && std::hypot(dx, dy) < threshold) return;
    DragMoves = true;
    gtk_window_move(Window(), DragOrigin.first + static_cast<int>(std::lround(dx)),
                    DragOrigin.second + static_cast<int>(std::lround(dy)));
}

// The topmost component shown at a window pixel.  Labels and the picture
// have no window of their own: a press on them reaches the window itself.
GtkWidget* TMarvoltForm::ComponentAt(double x, double y) const {
    const auto children = Children(GTK_CONTAINER(Component<GtkFixed>("Layout")));
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (!gtk_widget_get_visible(*child)) continue;
        GtkAllocation area;
        gtk_widget_get_allocation(*child, &area);
        if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height)
            return *child;
    }
    return nullptr;
}

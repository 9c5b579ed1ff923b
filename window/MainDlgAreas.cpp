// The form's click areas: the table of the areas over the drawn keys and of
// the hidden buttons bound to a command, how an area draws its key pressed,
// and the click that runs the area's command.
#include <iterator>
#include <stdexcept>

#include "MainDlg.h"
#include "Owned.h"
#include "Skin.h"

namespace {

using Handler = void (TMarvoltForm::*)(GtkWidget* Sender);

// The click areas over the drawn keys and buttons and the command each runs;
// what each is called for a screen reader stands beside it in the layout.
struct TClickArea {
    const char* Name;
    Handler OnClick;
};

constexpr TClickArea ClickAreas[] = {
    {"Image2", &TMarvoltForm::Image2Click},       {"Image3", &TMarvoltForm::ClearButtonClick},
    {"Image4", &TMarvoltForm::BackButtonClick},   {"Image5", &TMarvoltForm::Image5Click},
    {"cislo0", &TMarvoltForm::NumberButtonClick}, {"cislo1", &TMarvoltForm::NumberButtonClick},
    {"cislo4", &TMarvoltForm::NumberButtonClick}, {"cislo7", &TMarvoltForm::NumberButtonClick},
    {"cislo8", &TMarvoltForm::NumberButtonClick}, {"cislo5", &TMarvoltForm::NumberButtonClick},
    {"cislo2", &TMarvoltForm::NumberButtonClick}, {"cislo9", &TMarvoltForm::NumberButtonClick},
    {"cislo6", &TMarvoltForm::NumberButtonClick}, {"cislo3", &TMarvoltForm::NumberButtonClick},
    {"echange", &TMarvoltForm::EuroSBClick},      {"Image6", &TMarvoltForm::PointButtonClick},
    {"Image7", &TMarvoltForm::Image7Click},       {"Image8", &TMarvoltForm::Image8Click},
    {"Image9", &TMarvoltForm::Image9Click},       {"Image10", &TMarvoltForm::Image10Click},
    {"Image11", &TMarvoltForm::Image11Click},     {"Image12", &TMarvoltForm::Image12Click},
};

// The hidden buttons that are bound to a command.  Only PointButton is ever
// clicked, by the keyboard map.
struct THiddenButton {
    const char* Name;
    Handler OnClick;
};

constexpr THiddenButton HiddenButtons[] = {
    {"PointButton", &TMarvoltForm::PointButtonClick},
    {"EuroSB", &TMarvoltForm::EuroSBClick},
    {"NegativeButton", &TMarvoltForm::NegativeButtonClick},
};

// A click area has no window of its own to draw in, only an input window
// over its rectangle; the hand pointer belongs to that one.
void SetHandPointer(GtkWidget* area) {
    GdkWindow* parent = gtk_widget_get_window(area);
    const marvolt::TRef<GdkCursor> cursor(
        gdk_cursor_new_from_name(gdk_window_get_display(parent), "pointer"));
    for (GList* child = gdk_window_peek_children(parent); child; child = child->next) {
        gpointer owner = nullptr;
        gdk_window_get_user_data(GDK_WINDOW(child->data), &owner);
        if (owner == area) gdk_window_set_cursor(GDK_WINDOW(child->data), cursor.get());
    }
}

// Where a component lies in the window, as the layout description places
// and sizes it.
cairo_rectangle_int_t PlaceOf(GtkWidget* component) {
    cairo_rectangle_int_t place{};
    gtk_container_child_get(GTK_CONTAINER(gtk_widget_get_parent(component)), component, "x",
                            &place.x, "y", &place.y, nullptr);
    gtk_widget_get_size_request(component, &place.width, &place.height);
    return place;
}

}  // namespace

// The handlers hold the areas' addresses: the list has its full size before
// the first is added.
void TMarvoltForm::WireAreas() {
    Areas.reserve(std::size(ClickAreas) + std::size(HiddenButtons));
    for (const auto& [name, onClick] : ClickAreas) {
        GtkWidget* button = GTK_WIDGET(Component<GtkButton>(name));
        const auto place = PlaceOf(button);
        Areas.push_back({this, button, onClick, place, marvolt::skin::KeyFace(place)});
        TArea* area = &Areas.back();
        g_signal_connect(button, "realize", G_CALLBACK(AreaRealized), area);
        // Over the button's own drawing, which is transparent.
        g_signal_connect_after(button, "draw", G_CALLBACK(AreaDrawn), area);
        g_signal_connect(button, "state-flags-changed", G_CALLBACK(AreaStateChanged), area);
        g_signal_connect(button, "clicked", G_CALLBACK(AreaClicked), area);
    }
    for (const auto& [name, onClick] : HiddenButtons) {
        GtkWidget* button = GTK_WIDGET(Component<GtkButton>(name));
        Areas.push_back({this, button, onClick});
        g_signal_connect(button, "clicked", G_CALLBACK(AreaClicked), &Areas.back());
    }
}

void TMarvoltForm::AreaRealized(GtkWidget* button, gpointer) {
    SetHandPointer(button);
}

// While the left button is held on the area, the key under it looks
// pressed; the area's state says so.
gboolean TMarvoltForm::AreaDrawn(GtkWidget* button, cairo_t* cr, gpointer data) {
    const TArea& area = *static_cast<TArea*>(data);
    if (gtk_widget_get_state_flags(button) & GTK_STATE_FLAG_ACTIVE) {
        cairo_translate(cr, -area.Place.x, -area.Place.y);
        marvolt::skin::DrawPressed(cr, area.Form->SkinPicture.get(), area.Face);
    }
    return FALSE;
}

// Only a change of the pressed state changes how the area draws; the
// pointer passing over it costs no repaint.
void TMarvoltForm::AreaStateChanged(GtkWidget* button, GtkStateFlags previous, gpointer) {
    if ((previous ^ gtk_widget_get_state_flags(button)) & GTK_STATE_FLAG_ACTIVE)
        gtk_widget_queue_draw(button);
}

void TMarvoltForm::AreaClicked(GtkButton*, gpointer data) {
    const TArea& area = *static_cast<TArea*>(data);
    TMarvoltForm& form = *area.Form;
    form.Guarded([&] { (form.*area.OnClick)(area.Button); });
}

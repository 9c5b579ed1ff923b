#include "ErrorBox.h"

#include <gtkmm/image.h>

#include "Fonts.h"

#include "NumberText.h"

namespace marvolt {

std::unique_ptr<Gtk::MessageDialog> NewErrorBox(Gtk::Window* parent, const std::string& title,
                                                const std::string& message) {
    const std::string text = ErrorBoxText(message);
    auto box = parent ? std::make_unique<Gtk::MessageDialog>(
                            *parent, text, false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK, true)
                      : std::make_unique<Gtk::MessageDialog>(text, false, Gtk::MESSAGE_ERROR,
                                                             Gtk::BUTTONS_OK, true);
    box->set_title(title);
    // The box speaks in the desktop's own font.
    gtk_widget_set_font_map(GTK_WIDGET(box->gobj()), fonts::SystemFontMap());
    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_icon_name("dialog-error", Gtk::ICON_SIZE_DIALOG);
    box->set_image(*icon);
    box->property_message_type() = Gtk::MESSAGE_ERROR;  // set_image made it "other"
    icon->show();
    return box;
}

}  // namespace marvolt

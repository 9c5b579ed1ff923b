#include "ErrorBox.h"

#include "Fonts.h"

#include "NumberText.h"

namespace marvolt {

TWidget<GtkMessageDialog> NewErrorBox(GtkWindow* parent, const std::string& title,
                                      const std::string& message) {
    auto box = HoldWidget(GTK_MESSAGE_DIALOG(
        gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                               ErrorBoxText(message).c_str())));
    gtk_window_set_title(GTK_WINDOW(box.get()), title.c_str());
    // The box speaks in the desktop's own font.
    gtk_widget_set_font_map(GTK_WIDGET(box.get()), fonts::SystemFontMap());
    GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
    // The toolkit's message box shows no icon of its own any more; its
    // image is still the one place for one.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(box.get(), icon);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_object_set(box.get(), "message-type", GTK_MESSAGE_ERROR,
                 nullptr);  // set_image made it "other"
    gtk_widget_show(icon);
    return box;
}

}  // namespace marvolt

// The form's keys: a key press runs the Enter key's command, copies or
// pastes, or goes through the keyboard map to the handler that a click on
// the matching key runs; and the clipboard's side of copy and paste.
#include <stdexcept>
#include <string>
#include <utility>

#include "KeyInput.h"
#include "KeyMap.h"
#include "MainDlg.h"
#include "NumberText.h"

namespace {

// The senders a key hands to its command, as a click on the matching key
// would: the hidden operator carriers by the operator their caption holds,
// and the digit click areas "cislo0" to "cislo9".
constexpr std::pair<char, const char*> OperatorCarriers[] = {
    {'%', "PercentButton"}, {'/', "DivideButton"}, {'*', "MultiplyButton"},
    {'-', "MinusButton"},   {'+', "PlusButton"},   {'=', "EqualButton"},
};

std::string DigitArea(char digit) {
    return std::string("cislo") + digit;
}

}  // namespace

gboolean TMarvoltForm::KeyPressed(GtkWidget*, GdkEventKey* event, gpointer form) {
    return static_cast<TMarvoltForm*>(form)->OnKeyPress(*event);
}

// Keys of a focused child (the web strip) are the child's own; the window
// handles keys only while it holds the focus itself.
bool TMarvoltForm::OnKeyPress(const GdkEventKey& event) {
    if (gtk_window_get_focus(Window())) return false;
    const auto state = static_cast<GdkModifierType>(event.state);
    GtkWidget* self = GTK_WIDGET(Window());
    bool handled = false;
    Guarded([&] {
        if (FormKeyDown(self, event.keyval)) {
            handled = true;
        } else if (marvolt::IsCopyKey(event.keyval, state)) {
            CopyDisplay();
            handled = true;
        } else if (marvolt::IsPasteKey(event.keyval, state)) {
            PasteText();
            handled = true;
        } else {
            handled =
                FormKeyPress(self, marvolt::TypedChar(event.keyval, state, marvolt::DecimalMark()));
        }
    });
    return handled;
}

bool TMarvoltForm::FormKeyDown(GtkWidget*, guint Key) {
    if (!marvolt::IsEnterKey(Key)) return false;
    DoCalc(OperatorCarrier(marvolt::EnterKeyAction().Char));
    return true;
}

// A key runs the handler that a click on the matching key runs, with the
// component that click would send.
bool TMarvoltForm::FormKeyPress(GtkWidget* Sender, char32_t Key) {
    const auto action = marvolt::MapTypedChar(Key, marvolt::DecimalMark());
    switch (action.Command) {
        case marvolt::TKeyCommand::None:
            return false;
        case marvolt::TKeyCommand::Digit:
            NumberButtonClick(FindComponent(DigitArea(action.Char)));
            break;
        case marvolt::TKeyCommand::Point:
            gtk_button_clicked(Component<GtkButton>("PointButton"));
            break;
        case marvolt::TKeyCommand::Backspace:
            BackButtonClick(Sender);
            break;
        case marvolt::TKeyCommand::Clear:
            ClearButtonClick(Sender);
            break;
        case marvolt::TKeyCommand::Operator:
            DoCalc(OperatorCarrier(action.Char));
            break;
        case marvolt::TKeyCommand::Sign:
            NegativeButtonClick(Sender);
            break;
    }
    return true;
}

GtkButton* TMarvoltForm::OperatorCarrier(char op) const {
    for (const auto& [carried, name] : OperatorCarriers)
        if (carried == op) return Component<GtkButton>(name);
    throw std::logic_error(std::string("No operator carrier holds ") + op + ".");
}

void TMarvoltForm::CopyDisplay() {
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
                           DisplayPanel.Caption().c_str(), -1);
}

// The one amount in the clipboard's text replaces the number being typed,
// as if typed; nothing in the text runs a command.  A text without one
// amount changes nothing, and the desktop's error bell says so.  The
// clipboard answers later, maybe once the form has gone: the request holds
// the window, so that no later form's window can take its place meanwhile.
void TMarvoltForm::PasteText() {
    gtk_clipboard_request_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), ClipboardText,
                               g_object_ref(Window()));
}

void TMarvoltForm::ClipboardText(GtkClipboard*, const gchar* text, gpointer window) {
    const marvolt::TRef<GtkWindow> requester(static_cast<GtkWindow*>(window));
    if (MarvoltForm && MarvoltForm->Window() == requester.get())
        MarvoltForm->Guarded([&] { MarvoltForm->Paste(text ? text : ""); });
}

void TMarvoltForm::Paste(const std::string& text) {
    if (!Calculator.Paste(text)) gtk_widget_error_bell(GTK_WIDGET(Window()));
}

#include "MainDlg.h"

#include <atkmm/object.h>
#include <gdkmm/cursor.h>
#include <glibmm/main.h>
#include <glibmm/miscutils.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/fixed.h>
#include <gtkmm/layout.h>
#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "ErrorBox.h"
#include "KeyInput.h"
#include "KeyMap.h"
#include "NumberText.h"
#include "Placement.h"
#include "Resources.h"
#include "Skin.h"

TMarvoltForm* MarvoltForm = nullptr;

namespace {

using Handler = void (TMarvoltForm::*)(Gtk::Widget& Sender);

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

constexpr unsigned TimerInterval = 100;  // ms

std::string ComponentName(Gtk::Widget& component) {
    const char* name = gtk_buildable_get_name(GTK_BUILDABLE(component.gobj()));
    if (!name || !*name) throw std::logic_error("A component without a name sent a click.");
    return name;
}

// A click area has no window of its own to draw in, only an input window
// over its rectangle; the hand pointer belongs to that one.
void SetHandPointer(Gtk::Widget& area) {
    const auto parent = area.get_window();
    const auto cursor = Gdk::Cursor::create(parent->get_display(), "pointer");
    for (const auto& child : parent->get_children()) {
        gpointer owner = nullptr;
        child->get_user_data(&owner);
        if (owner == area.gobj()) child->set_cursor(cursor);
    }
}

// Where a component lies in the window, as the layout description places
// and sizes it.
cairo_rectangle_int_t PlaceOf(Gtk::Widget& component) {
    cairo_rectangle_int_t place{};
    gtk_container_child_get(GTK_CONTAINER(component.get_parent()->gobj()), component.gobj(), "x",
                            &place.x, "y", &place.y, nullptr);
    component.get_size_request(place.width, place.height);
    return place;
}

void LoadStyleSheet() {
    static const auto css = [] {
        auto provider = Gtk::CssProvider::create();
        provider->load_from_resource(marvolt::ResourcePath("marvolt.css"));
        Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        return provider;
    }();
}

}  // namespace

std::unique_ptr<TMarvoltForm> TMarvoltForm::Create() {
    marvolt::RegisterResources();
    LoadStyleSheet();
    const auto builder = Gtk::Builder::create_from_resource(marvolt::ResourcePath("MainDlg.ui"));
    TMarvoltForm* form = nullptr;
    builder->get_widget_derived("MarvoltForm", form);
    if (!form) throw std::runtime_error("The layout description has no window MarvoltForm.");
    return std::unique_ptr<TMarvoltForm>(form);
}

template <class T>
T& TMarvoltForm::Component(const std::string& name) const {
    T* component = nullptr;
    Builder->get_widget(name, component);
    if (!component)
        throw std::runtime_error("The layout description has no component " + name + ".");
    return *component;
}

Gtk::Widget& TMarvoltForm::FindComponent(const std::string& name) const {
    return Component<Gtk::Widget>(name);
}

TMarvoltForm::TMarvoltForm(BaseObjectType* object, const Glib::RefPtr<Gtk::Builder>& builder)
    : Gtk::Window(object),
      Builder(builder),
      OtherPanel(GTK_WIDGET(Component<Gtk::EventBox>("OtherPanel").gobj()),
                 Component<Gtk::Layout>("OtherPanelClip").gobj(),
                 Component<Gtk::Label>("OtherPanelCaption").gobj()),
      Image1(Component<Gtk::Image>("Image1")),
      DisplayPanel(GTK_WIDGET(Component<Gtk::EventBox>("DisplayPanel").gobj()),
                   Component<Gtk::Layout>("DisplayPanelClip").gobj(),
                   Component<Gtk::Label>("DisplayPanelCaption").gobj()),
      Label1(Component<Gtk::Label>("Label1")),
      Label2(Component<Gtk::Label>("Label2")),
      PercentButton(Component<Gtk::Button>("PercentButton")),
      DivideButton(Component<Gtk::Button>("DivideButton")),
      MultiplyButton(Component<Gtk::Button>("MultiplyButton")),
      MinusButton(Component<Gtk::Button>("MinusButton")),
      PlusButton(Component<Gtk::Button>("PlusButton")),
      EqualButton(Component<Gtk::Button>("EqualButton")),
      WebBrowser1(Component<Gtk::EventBox>("WebBrowser1").gobj()) {
    MarvoltForm = this;
    SetWindowProperties();
    WireSignals();
    Guarded([this] { FormCreate(*this); });
}

TMarvoltForm::~TMarvoltForm() {
    Timer1.disconnect();
    MarvoltForm = nullptr;
}

void TMarvoltForm::SetWindowProperties() {
    namespace skin = marvolt::skin;
    set_title(Glib::get_application_name());
    gtk_window_set_icon(gobj(), skin::Icon().get());
    set_keep_above(true);
    const auto shape = skin::Shape();
    gtk_widget_shape_combine_region(GTK_WIDGET(gobj()), shape.get());
    gtk_widget_input_shape_combine_region(GTK_WIDGET(gobj()), shape.get());
    MoveToFirstPlace();
    ApplySkin();
    atk_object_set_name(gtk_widget_get_accessible(DisplayPanel.Box()), "main display");
    atk_object_set_name(gtk_widget_get_accessible(OtherPanel.Box()), "second display");
}

void TMarvoltForm::MoveToFirstPlace() {
    const auto corner =
        marvolt::WorkAreaCentre(marvolt::PrimaryWorkArea(get_display()->gobj()),
                                marvolt::skin::WindowWidth, marvolt::skin::WindowHeight);
    move(corner.X, corner.Y);
}

// A window dragged mostly off the monitors, or left there by a monitor
// that has gone, comes back to where it first appeared.
void TMarvoltForm::PresentOnScreen() {
    int x = 0, y = 0;
    get_position(x, y);
    if (marvolt::MostlyOffScreen(marvolt::Monitors(get_display()->gobj()), {x, y},
                                 marvolt::skin::WindowWidth, marvolt::skin::WindowHeight))
        MoveToFirstPlace();
    present();
}

// Every signal of the window and its components is connected here.
void TMarvoltForm::WireSignals() {
    for (const auto& area : ClickAreas) {
        auto& button = Component<Gtk::Button>(area.Name);
        button.signal_realize().connect([&button] { SetHandPointer(button); }, true);
        // While the left button is held on the area, the key under it looks
        // pressed; the area's state says so.
        const auto place = PlaceOf(button);
        const auto face = marvolt::skin::KeyFace(place);
        button.signal_draw().connect(
            [this, &button, face, place](const Cairo::RefPtr<Cairo::Context>& cr) {
                if (button.get_state_flags() & Gtk::STATE_FLAG_ACTIVE) {
                    cr->translate(-place.x, -place.y);
                    marvolt::skin::DrawPressed(cr->cobj(), SkinPicture.get(), face);
                }
                return false;
            });
        button.signal_state_flags_changed().connect(
            [&button](Gtk::StateFlags) { button.queue_draw(); });
        button.signal_clicked().connect([this, &button, handler = area.OnClick] {
            Guarded([&] { (this->*handler)(button); });
        });
    }
    for (const auto& hidden : HiddenButtons) {
        auto& button = Component<Gtk::Button>(hidden.Name);
        button.signal_clicked().connect([this, &button, handler = hidden.OnClick] {
            Guarded([&] { (this->*handler)(button); });
        });
    }
    signal_key_press_event().connect(sigc::mem_fun(*this, &TMarvoltForm::OnKeyPress), false);
    PressWatch = Gtk::GestureMultiPress::create(*this);
    PressWatch->set_propagation_phase(Gtk::PHASE_CAPTURE);
    PressWatch->set_button(0);
    PressWatch->signal_pressed().connect(sigc::mem_fun(*this, &TMarvoltForm::OnPress));
    // When the window loses the keyboard, the page in the strip loses it too:
    // coming back to the window, the keys are the calculator's.  The page's
    // plug would otherwise keep a focus that no key reaches.
    signal_focus_out_event().connect(
        [this](GdkEventFocus*) {
            Glib::signal_idle().connect_once(
                sigc::track_obj([this] { WebBrowser1.GiveBackFocus(); }, *this));
            return false;
        },
        false);
    MoveDrag = Gtk::GestureDrag::create(*this);
    MoveDrag->set_propagation_phase(Gtk::PHASE_BUBBLE);
    MoveDrag->set_button(GDK_BUTTON_PRIMARY);
    MoveDrag->signal_drag_begin().connect(sigc::mem_fun(*this, &TMarvoltForm::OnDragBegin));
    MoveDrag->signal_drag_update().connect(sigc::mem_fun(*this, &TMarvoltForm::OnDragUpdate));
    property_scale_factor().signal_changed().connect([this] { Guarded([this] { ApplySkin(); }); });
}

// The second display follows the main one within one interval of a change
// of the main display or of the currency; while nothing changes, the timer
// sleeps.
void TMarvoltForm::ScheduleRefresh() {
    if (Timer1.connected()) return;
    Timer1 = Glib::signal_timeout().connect(
        [this] {
            Timer1.disconnect();
            Guarded([this] { Timer1Timer(); });
            return false;
        },
        TimerInterval);
}

void TMarvoltForm::ApplySkin() {
    SkinPicture = marvolt::skin::Surface(get_scale_factor());
    gtk_image_set_from_surface(Image1.gobj(), SkinPicture.get());
}

void TMarvoltForm::FormCreate(Gtk::Widget&) {
    Calculator.Start();
    WebBrowser1.Navigate(marvolt::StripAddress());
}

// A press anywhere on the calculator outside the web strip, on a click area
// or on the picture, gives the keyboard back to the calculator.
void TMarvoltForm::OnPress(int, double, double) {
    const GdkEvent* event = PressWatch->get_last_event(PressWatch->get_current_sequence());
    GtkWidget* target = event ? gtk_get_event_widget(const_cast<GdkEvent*>(event)) : nullptr;
    GtkWidget* strip = WebBrowser1.Box();
    if (target && target != strip && !gtk_widget_is_ancestor(target, strip))
        WebBrowser1.GiveBackFocus();
}

// A press on the picture itself, not on a click area, a display or the
// strip, followed by a drag, moves the window: with the window manager's
// own move where there is one, with the toolkit's otherwise.  A press
// without a drag does nothing.
void TMarvoltForm::OnDragBegin(double x, double y) {
    const GdkEvent* event = MoveDrag->get_last_event(MoveDrag->get_current_sequence());
    DragFromPicture = event &&
                      gtk_get_event_widget(const_cast<GdkEvent*>(event)) == GTK_WIDGET(gobj()) &&
                      ComponentAt(x, y) == &Image1 &&
                      gdk_event_get_root_coords(event, &DragStart.first, &DragStart.second);
}

void TMarvoltForm::OnDragUpdate(double dx, double dy) {
    if (!DragFromPicture) return;
    const int threshold = get_settings()->property_gtk_dnd_drag_threshold();
    if (std::hypot(dx, dy) < threshold) return;
    DragFromPicture = false;
    // The move starts where the press was, so the window follows the
    // pointer's whole way.
    begin_move_drag(GDK_BUTTON_PRIMARY, static_cast<int>(DragStart.first),
                    static_cast<int>(DragStart.second), gtk_get_current_event_time());
    // The move holds the pointer until the release, which the gesture then
    // never sees: left as it is, it would take the next press for the
    // rest of this drag and let that drag pass.
    MoveDrag->reset();
}

// The topmost component shown at a window pixel.  Labels and the picture
// have no window of their own: a press on them reaches the window itself.
const Gtk::Widget* TMarvoltForm::ComponentAt(double x, double y) const {
    const auto children = Component<Gtk::Fixed>("Layout").get_children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (!(*child)->get_visible()) continue;
        const auto area = (*child)->get_allocation();
        if (x >= area.get_x() && x < area.get_x() + area.get_width() && y >= area.get_y() &&
            y < area.get_y() + area.get_height())
            return *child;
    }
    return nullptr;
}

// Keys of a focused child (the web strip) are the child's own; the window
// handles keys only while it holds the focus itself.
bool TMarvoltForm::OnKeyPress(GdkEventKey* event) {
    if (get_focus()) return false;
    const auto state = static_cast<GdkModifierType>(event->state);
    bool handled = false;
    Guarded([&] {
        if (FormKeyDown(*this, event->keyval)) {
            handled = true;
        } else if (marvolt::IsCopyKey(event->keyval, state)) {
            CopyDisplay();
            handled = true;
        } else if (marvolt::IsPasteKey(event->keyval, state)) {
            PasteText();
            handled = true;
        } else {
            handled = FormKeyPress(
                *this, marvolt::TypedChar(event->keyval, state, marvolt::DecimalMark()));
        }
    });
    return handled;
}

bool TMarvoltForm::FormKeyDown(Gtk::Widget&, guint Key) {
    if (!marvolt::IsEnterKey(Key)) return false;
    DoCalc(OperatorCarrier(marvolt::EnterKeyAction().Char));
    return true;
}

// A key runs the handler that a click on the matching key runs, with the
// component that click would send.
bool TMarvoltForm::FormKeyPress(Gtk::Widget& Sender, char32_t Key) {
    const auto action = marvolt::MapTypedChar(Key, marvolt::DecimalMark());
    switch (action.Command) {
        case marvolt::TKeyCommand::None:
            return false;
        case marvolt::TKeyCommand::Digit:
            NumberButtonClick(FindComponent(DigitArea(action.Char)));
            break;
        case marvolt::TKeyCommand::Point:
            Component<Gtk::Button>("PointButton").clicked();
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

Gtk::Button& TMarvoltForm::OperatorCarrier(char op) const {
    for (const auto& [carried, name] : OperatorCarriers)
        if (carried == op) return Component<Gtk::Button>(name);
    throw std::logic_error(std::string("No operator carrier holds ") + op + ".");
}

void TMarvoltForm::CopyDisplay() {
    Gtk::Clipboard::get()->set_text(DisplayPanel.Caption());
}

// The one amount in the clipboard's text replaces the number being typed,
// as if typed; nothing in the text runs a command.  A text without one
// amount changes nothing, and the desktop's error bell says so.
void TMarvoltForm::PasteText() {
    Gtk::Clipboard::get()->request_text(sigc::track_obj(
        [this](const Glib::ustring& text) {
            Guarded([&] {
                if (!Calculator.Paste(text.raw())) error_bell();
            });
        },
        *this));
}

void TMarvoltForm::Timer1Timer() {
    Calculator.Refresh();
}

void TMarvoltForm::NumberButtonClick(Gtk::Widget& Sender) {
    Calculator.Run({marvolt::TKeyCommand::Digit, ComponentName(Sender).back()});
}

void TMarvoltForm::PointButtonClick(Gtk::Widget&) {
    Calculator.Run({marvolt::TKeyCommand::Point, marvolt::DecimalMark()});
}

void TMarvoltForm::BackButtonClick(Gtk::Widget&) {
    Calculator.Run({marvolt::TKeyCommand::Backspace});
}

void TMarvoltForm::ClearButtonClick(Gtk::Widget&) {
    Calculator.Run({marvolt::TKeyCommand::Clear});
}

void TMarvoltForm::DoCalc(Gtk::Button& Sender) {
    const std::string caption = Sender.get_label();
    if (caption.empty()) throw std::logic_error("An operator carrier has no caption.");
    Calculator.Run({marvolt::TKeyCommand::Operator, caption.front()});
}

void TMarvoltForm::NegativeButtonClick(Gtk::Widget&) {
    Calculator.Run({marvolt::TKeyCommand::Sign});
}

void TMarvoltForm::EuroSBClick(Gtk::Widget&) {
    Calculator.SwapCurrency();
}

void TMarvoltForm::Image2Click(Gtk::Widget&) {
    MarvoltForm->close();
}

void TMarvoltForm::Image5Click(Gtk::Widget&) {
    DoCalc(PercentButton);
}

void TMarvoltForm::Image7Click(Gtk::Widget&) {
    DoCalc(DivideButton);
}

void TMarvoltForm::Image8Click(Gtk::Widget&) {
    DoCalc(MultiplyButton);
}

void TMarvoltForm::Image9Click(Gtk::Widget&) {
    DoCalc(MinusButton);
}

void TMarvoltForm::Image10Click(Gtk::Widget&) {
    DoCalc(PlusButton);
}

void TMarvoltForm::Image11Click(Gtk::Widget&) {
    DoCalc(EqualButton);
}

void TMarvoltForm::Image12Click(Gtk::Widget&) {
    MarvoltForm->iconify();
}

std::string TMarvoltForm::MainText() const {
    return DisplayPanel.Caption();
}

void TMarvoltForm::SetMainText(const std::string& text) {
    DisplayPanel.SetCaption(text);
    ScheduleRefresh();
}

void TMarvoltForm::SetOtherText(const std::string& text) {
    OtherPanel.SetCaption(text);
}

void TMarvoltForm::SetMainCurrency(const std::string& code) {
    Label1.set_text(code);
    ScheduleRefresh();
}

void TMarvoltForm::SetOtherCurrency(const std::string& code) {
    Label2.set_text(code);
}

// An error raised in a handler ends the handler and shows in a modal error
// box; the program goes on with the state the handler left.
template <class F>
bool TMarvoltForm::Guarded(F&& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    } catch (const Glib::Exception& error) {
        ShowErrorBox(error.what());
    }
    return false;
}

// While the box is open the window leaves the layer above the others, so
// that it cannot hide the box, and takes no input (the box is modal).
void TMarvoltForm::ShowErrorBox(const std::string& message) {
    ErrorBox = marvolt::NewErrorBox(gobj(), Glib::get_application_name(), message);
    g_signal_connect(ErrorBox.get(), "response", G_CALLBACK(ErrorBoxAnswered), this);
    set_keep_above(false);
    if (get_mapped()) {
        gtk_widget_show(GTK_WIDGET(ErrorBox.get()));
        return;
    }
    // An error of the start-up comes before the window is shown: the box
    // waits for the window, which would otherwise cover it.
    const auto waiting = std::make_shared<sigc::connection>();
    *waiting = signal_map().connect([this, waiting] {
        waiting->disconnect();
        gtk_widget_show(GTK_WIDGET(ErrorBox.get()));
    });
}

void TMarvoltForm::ErrorBoxAnswered(GtkDialog* box, int, gpointer form) {
    gtk_widget_hide(GTK_WIDGET(box));
    static_cast<TMarvoltForm*>(form)->set_keep_above(true);
}

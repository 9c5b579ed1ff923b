#include "MainDlg.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "ErrorBox.h"
#include "KeyInput.h"
#include "KeyMap.h"
#include "NumberText.h"
#include "Placement.h"
#include "Resources.h"
#include "Skin.h"
#include "Translation.h"

TMarvoltForm* MarvoltForm = nullptr;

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

std::string ComponentName(GtkWidget* component) {
    const char* name = gtk_buildable_get_name(GTK_BUILDABLE(component));
    if (!name || !*name) throw std::logic_error("A component without a name sent a click.");
    return name;
}

// The toolkit's types of the components the form reaches by name.
using TTypeGetter = GType (*)();
template <class T>
constexpr TTypeGetter TypeOf = nullptr;
template <>
constexpr TTypeGetter TypeOf<GtkWidget> = gtk_widget_get_type;
template <>
constexpr TTypeGetter TypeOf<GtkWindow> = gtk_window_get_type;
template <>
constexpr TTypeGetter TypeOf<GtkFixed> = gtk_fixed_get_type;
template <>
constexpr TTypeGetter TypeOf<GtkLayout> = gtk_layout_get_type;
template <>
constexpr TTypeGetter TypeOf<GtkEventBox> = gtk_event_box_get_type;
template <>
constexpr TTypeGetter TypeOf<GtkImage> = gtk_image_get_type;
template <>
constexpr TTypeGetter TypeOf<GtkLabel> = gtk_label_get_type;
template <>
constexpr TTypeGetter TypeOf<GtkButton> = gtk_button_get_type;

// The window's widgets in the order they were added: later ones lie above.
std::vector<GtkWidget*> Children(GtkContainer* container) {
    GList* list = gtk_container_get_children(container);
    std::vector<GtkWidget*> children;
    for (GList* child = list; child; child = child->next)
        children.push_back(GTK_WIDGET(child->data));
    g_list_free(list);
    return children;
}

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

// Once per process: the screen keeps the style sheet.
void LoadStyleSheet() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    const marvolt::TRef<GtkCssProvider> provider(gtk_css_provider_new());
    gtk_css_provider_load_from_resource(provider.get(),
                                        marvolt::ResourcePath("marvolt.css").c_str());
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider.get()),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// The event a gesture of one button has just taken.
const GdkEvent* LastEvent(GtkGesture* gesture) {
    return gtk_gesture_get_last_event(
        gesture, gtk_gesture_single_get_current_sequence(GTK_GESTURE_SINGLE(gesture)));
}

TMarvoltForm& Of(gpointer form) {
    return *static_cast<TMarvoltForm*>(form);
}

}  // namespace

std::unique_ptr<TMarvoltForm> TMarvoltForm::Create() {
    marvolt::RegisterResources();
    marvolt::accessibility::RegisterTypes();
    LoadStyleSheet();
    marvolt::TRef<GtkBuilder> builder(gtk_builder_new());
    // The layout's texts marked translatable come in the user's language.
    gtk_builder_set_translation_domain(builder.get(), marvolt::TextDomain);
    g_autoptr(GError) error = nullptr;
    if (!gtk_builder_add_from_resource(builder.get(), marvolt::ResourcePath("MainDlg.ui").c_str(),
                                       &error))
        throw std::runtime_error(error->message);
    return std::unique_ptr<TMarvoltForm>(new TMarvoltForm(std::move(builder)));
}

template <class T>
T* TMarvoltForm::Component(const std::string& name) const {
    GObject* component = gtk_builder_get_object(Builder.get(), name.c_str());
    if (!component || !G_TYPE_CHECK_INSTANCE_TYPE(component, TypeOf<T>()))
        throw std::runtime_error("The layout description has no component " + name + ".");
    return reinterpret_cast<T*>(component);
}

GtkWidget* TMarvoltForm::FindComponent(const std::string& name) const {
    return Component<GtkWidget>(name);
}

TMarvoltForm::TMarvoltForm(marvolt::TRef<GtkBuilder> builder)
    : Builder(std::move(builder)),
      OtherPanel(GTK_WIDGET(Component<GtkEventBox>("OtherPanel")),
                 Component<GtkLayout>("OtherPanelClip"), Component<GtkLabel>("OtherPanelCaption")),
      Image1(Component<GtkImage>("Image1")),
      DisplayPanel(GTK_WIDGET(Component<GtkEventBox>("DisplayPanel")),
                   Component<GtkLayout>("DisplayPanelClip"),
                   Component<GtkLabel>("DisplayPanelCaption")),
      Label1(Component<GtkLabel>("Label1")),
      Label2(Component<GtkLabel>("Label2")),
      PercentButton(Component<GtkButton>("PercentButton")),
      DivideButton(Component<GtkButton>("DivideButton")),
      MultiplyButton(Component<GtkButton>("MultiplyButton")),
      MinusButton(Component<GtkButton>("MinusButton")),
      PlusButton(Component<GtkButton>("PlusButton")),
      EqualButton(Component<GtkButton>("EqualButton")),
      WebBrowser1(Component<GtkEventBox>("WebBrowser1")),
      ReaderFocus(Component<GtkWindow>("MarvoltForm"), Component<GtkLabel>("DisplayPanelCaption")),
      FormWindow(marvolt::HoldWidget(Component<GtkWindow>("MarvoltForm"))),
      SeeThrough(FormWindow.get()) {
    MarvoltForm = this;
    SetWindowProperties();
    WireSignals();
    Guarded([this] { FormCreate(GTK_WIDGET(Window())); });
}

TMarvoltForm::~TMarvoltForm() {
    MarvoltForm = nullptr;
}

void TMarvoltForm::SetWindowProperties() {
    namespace skin = marvolt::skin;
    GtkWindow* window = Window();
    gtk_window_set_title(window, g_get_application_name());
    gtk_window_set_icon(window, skin::Icon().get());
    gtk_window_set_keep_above(window, TRUE);
    MoveToFirstPlace();
    ApplySkin();
    atk_object_set_name(gtk_widget_get_accessible(DisplayPanel.Box()), _("main display"));
    atk_object_set_name(gtk_widget_get_accessible(OtherPanel.Box()), _("second display"));
    namespace accessibility = marvolt::accessibility;
    accessibility::LinkCurrencyLabel(Label1, Component<GtkLabel>("DisplayPanelCaption"));
    accessibility::LinkCurrencyLabel(Label2, Component<GtkLabel>("OtherPanelCaption"));
    accessibility::DescribeKeys([this](const std::string& name) { return FindComponent(name); });
}

marvolt::TPoint TMarvoltForm::FirstPlace() const {
    return marvolt::WorkAreaCentre(
        marvolt::PrimaryWorkArea(gtk_widget_get_display(GTK_WIDGET(Window()))),
        marvolt::skin::WindowWidth, marvolt::skin::WindowHeight);
}

void TMarvoltForm::MoveToFirstPlace() {
    const auto corner = FirstPlace();
    gtk_window_move(Window(), corner.X, corner.Y);
}

// A window manager that places a window as if it had the frame it would
// give others (i3 does) moves it when asked once it is on the screen.
gboolean TMarvoltForm::FirstShown(GtkWidget* window, GdkEvent*, gpointer form) {
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(FirstShown), form);
    const auto corner = Of(form).FirstPlace();
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(window), &x, &y);
    if (x != corner.X || y != corner.Y) gtk_window_move(GTK_WINDOW(window), corner.X, corner.Y);
    return FALSE;
}

// A window dragged mostly off the monitors, or left there by a monitor
// that has gone, comes back to where it first appeared.
void TMarvoltForm::PresentOnScreen() {
    int x = 0, y = 0;
    gtk_window_get_position(Window(), &x, &y);
    if (marvolt::MostlyOffScreen(marvolt::Monitors(gtk_widget_get_display(GTK_WIDGET(Window()))),
                                 {x, y}, marvolt::skin::WindowWidth, marvolt::skin::WindowHeight))
        MoveToFirstPlace();
    gtk_window_present(Window());
}

// Every signal of the window and its components is connected here, each
// to the object that the form holds and that takes it along when it goes.
void TMarvoltForm::WireSignals() {
    // The handlers hold the areas' addresses: the list has its full size
    // before the first is added.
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
    GtkWidget* window = GTK_WIDGET(Window());
    g_signal_connect(window, "key-press-event", G_CALLBACK(KeyPressed), this);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(FocusLeft), this);
    g_signal_connect(window, "map", G_CALLBACK(WindowMapped), this);
    g_signal_connect(window, "map-event", G_CALLBACK(FirstShown), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(CloseAsked), this);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(ScaleChanged), this);
    PressWatch.reset(gtk_gesture_multi_press_new(window));
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(PressWatch.get()),
                                               GTK_PHASE_CAPTURE);
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(PressWatch.get()), 0);
    g_signal_connect(PressWatch.get(), "pressed", G_CALLBACK(Pressed), this);
    MoveDrag.reset(gtk_gesture_drag_new(window));
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(MoveDrag.get()),
                                               GTK_PHASE_BUBBLE);
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(MoveDrag.get()), GDK_BUTTON_PRIMARY);
    g_signal_connect(MoveDrag.get(), "drag-begin", G_CALLBACK(DragBegun), this);
    g_signal_connect(MoveDrag.get(), "drag-update", G_CALLBACK(DragMoved), this);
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

gboolean TMarvoltForm::KeyPressed(GtkWidget*, GdkEventKey* event, gpointer form) {
    return Of(form).OnKeyPress(*event);
}

// When the window loses the keyboard, the page in the strip loses it too:
// coming back to the window, the keys are the calculator's.  The page's
// plug would otherwise keep a focus that no key reaches.
gboolean TMarvoltForm::FocusLeft(GtkWidget*, GdkEventFocus*, gpointer form) {
    Of(form).FocusIdle = g_idle_add(FocusLeftIdle, form);
    return FALSE;
}

gboolean TMarvoltForm::FocusLeftIdle(gpointer form) {
    Of(form).FocusIdle.Ended();
    Of(form).WebBrowser1.GiveBackFocus();
    return G_SOURCE_REMOVE;
}

// An error of the start-up comes before the window is shown: its box
// waits for the window, which would otherwise cover it.
void TMarvoltForm::WindowMapped(GtkWidget*, gpointer form) {
    TMarvoltForm& self = Of(form);
    if (!self.ErrorBoxWaits) return;
    self.ErrorBoxWaits = false;
    gtk_widget_show(GTK_WIDGET(self.ErrorBox.get()));
}

// Closing hides the window, which ends the program's main loop; the window
// itself goes with the form.
gboolean TMarvoltForm::CloseAsked(GtkWidget* window, GdkEvent*, gpointer) {
    gtk_widget_hide(window);
    return TRUE;
}

void TMarvoltForm::ScaleChanged(GObject*, GParamSpec*, gpointer form) {
    Of(form).Guarded([&] { Of(form).ApplySkin(); });
}

void TMarvoltForm::Pressed(GtkGestureMultiPress*, int, double, double, gpointer form) {
    Of(form).OnPress();
}

void TMarvoltForm::DragBegun(GtkGestureDrag*, double x, double y, gpointer form) {
    Of(form).OnDragBegin(x, y);
}

void TMarvoltForm::DragMoved(GtkGestureDrag*, double dx, double dy, gpointer form) {
    Of(form).OnDragUpdate(dx, dy);
}

// The second display follows the main one within one interval of a change
// of the main display or of the currency; while nothing changes, the timer
// sleeps.
void TMarvoltForm::ScheduleRefresh() {
    if (Timer1.Active()) return;
    Timer1 = g_timeout_add(TimerInterval, Timer1Elapsed, this);
}

gboolean TMarvoltForm::Timer1Elapsed(gpointer form) {
    Of(form).Timer1.Ended();
    Of(form).Guarded([&] { Of(form).Timer1Timer(); });
    return G_SOURCE_REMOVE;
}

void TMarvoltForm::ApplySkin() {
    SkinPicture = marvolt::skin::Surface(gtk_widget_get_scale_factor(GTK_WIDGET(Window())));
    gtk_image_set_from_surface(Image1, SeeThrough.Shown(SkinPicture.get()).get());
}

void TMarvoltForm::FormCreate(GtkWidget*) {
    Calculator.Start();
    WebBrowser1.Navigate(marvolt::StripAddress());
}

// A press anywhere on the calculator outside the web strip, on a click area
// or on the picture, gives the keyboard back to the calculator.
void TMarvoltForm::OnPress() {
    const GdkEvent* event = LastEvent(PressWatch.get());
    GtkWidget* target = event ? gtk_get_event_widget(const_cast<GdkEvent*>(event)) : nullptr;
    GtkWidget* strip = WebBrowser1.Box();
    if (target && target != strip && !gtk_widget_is_ancestor(target, strip))
        WebBrowser1.GiveBackFocus();
}

// A press on the picture itself, not on a click area, a display or the
// strip, followed by a drag, moves the window with the pointer.  A press
// without a drag does nothing.  The window moves itself: a window
// manager's move begun from the drag could start only after a quick
// release and then stay in the move, and it would take the release from
// the toolkit, whose gestures would stay half pressed.
void TMarvoltForm::OnDragBegin(double x, double y) {
    const GdkEvent* event = LastEvent(MoveDrag.get());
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
    const GdkEvent* event = LastEvent(MoveDrag.get());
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

void TMarvoltForm::Timer1Timer() {
    Calculator.Refresh();
}

void TMarvoltForm::NumberButtonClick(GtkWidget* Sender) {
    Calculator.Run({marvolt::TKeyCommand::Digit, ComponentName(Sender).back()});
}

void TMarvoltForm::PointButtonClick(GtkWidget*) {
    Calculator.Run({marvolt::TKeyCommand::Point, marvolt::DecimalMark()});
}

void TMarvoltForm::BackButtonClick(GtkWidget*) {
    Calculator.Run({marvolt::TKeyCommand::Backspace});
}

void TMarvoltForm::ClearButtonClick(GtkWidget*) {
    Calculator.Run({marvolt::TKeyCommand::Clear});
}

void TMarvoltForm::DoCalc(GtkButton* Sender) {
    const char* caption = gtk_button_get_label(Sender);
    if (!caption || !*caption) throw std::logic_error("An operator carrier has no caption.");
    Calculator.Run({marvolt::TKeyCommand::Operator, caption[0]});
}

void TMarvoltForm::NegativeButtonClick(GtkWidget*) {
    Calculator.Run({marvolt::TKeyCommand::Sign});
}

void TMarvoltForm::EuroSBClick(GtkWidget*) {
    Calculator.SwapCurrency();
}

void TMarvoltForm::Image2Click(GtkWidget*) {
    gtk_window_close(MarvoltForm->Window());
}

void TMarvoltForm::Image5Click(GtkWidget*) {
    DoCalc(PercentButton);
}

void TMarvoltForm::Image7Click(GtkWidget*) {
    DoCalc(DivideButton);
}

void TMarvoltForm::Image8Click(GtkWidget*) {
    DoCalc(MultiplyButton);
}

void TMarvoltForm::Image9Click(GtkWidget*) {
    DoCalc(MinusButton);
}

void TMarvoltForm::Image10Click(GtkWidget*) {
    DoCalc(PlusButton);
}

void TMarvoltForm::Image11Click(GtkWidget*) {
    DoCalc(EqualButton);
}

void TMarvoltForm::Image12Click(GtkWidget*) {
    gtk_window_iconify(MarvoltForm->Window());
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
    gtk_label_set_text(Label1, code.c_str());
    ScheduleRefresh();
}

void TMarvoltForm::SetOtherCurrency(const std::string& code) {
    gtk_label_set_text(Label2, code.c_str());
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
    }
    return false;
}

// While the box is open the window leaves the layer above the others, so
// that it cannot hide the box, and takes no input (the box is modal).
void TMarvoltForm::ShowErrorBox(const std::string& message) {
    const char* title = g_get_application_name();
    ErrorBox = marvolt::NewErrorBox(Window(), title ? title : "", message);
    g_signal_connect(ErrorBox.get(), "response", G_CALLBACK(ErrorBoxAnswered), this);
    gtk_window_set_keep_above(Window(), FALSE);
    if (gtk_widget_get_mapped(GTK_WIDGET(Window())))
        gtk_widget_show(GTK_WIDGET(ErrorBox.get()));
    else
        ErrorBoxWaits = true;  // see WindowMapped
}

void TMarvoltForm::ErrorBoxAnswered(GtkDialog* box, int, gpointer form) {
    gtk_widget_hide(GTK_WIDGET(box));
    gtk_window_set_keep_above(Of(form).Window(), TRUE);
}

#include "MainDlg.h"

#include <memory>
#include <stdexcept>

#include "ErrorBox.h"
#include "GestureEvent.h"
#include "KeyMap.h"
#include "NumberText.h"
#include "Placement.h"
#include "Resources.h"
#include "Skin.h"
#include "Translation.h"

TMarvoltForm* MarvoltForm = nullptr;

namespace {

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

// The kinds of component that the click areas, the drag and the keys reach
// by name from their own files.
template GtkButton* TMarvoltForm::Component<GtkButton>(const std::string& name) const;
template GtkFixed* TMarvoltForm::Component<GtkFixed>(const std::string& name) const;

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

// Every signal of the window and its components is connected here, the
// click areas' in WireAreas and the drag's in WireDrag, each to the object
// that the form holds and that takes it along when it goes.
void TMarvoltForm::WireSignals() {
    WireAreas();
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
    WireDrag();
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
    const GdkEvent* event = marvolt::LastEvent(PressWatch.get());
    GtkWidget* target = event ? gtk_get_event_widget(const_cast<GdkEvent*>(event)) : nullptr;
    GtkWidget* strip = WebBrowser1.Box();
    if (target && target != strip && !gtk_widget_is_ancestor(target, strip))
        WebBrowser1.GiveBackFocus();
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

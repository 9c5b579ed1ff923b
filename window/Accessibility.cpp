#include "Accessibility.h"

#include <gtk/gtk-a11y.h>

#include <stdexcept>

#include "NumberText.h"
#include "Translation.h"

namespace {

// A display's caption: a label whose accessible object is a read-only text
// that can hold the screen reader's focus.  Its name is the caption's text,
// so every new text is announced as a change of name.
struct MarvoltDisplayAccessible {
    GtkLabelAccessible Parent;
    gboolean Focused;  // set while the screen reader is to follow this display
};

struct MarvoltDisplayAccessibleClass {
    GtkLabelAccessibleClass ParentClass;
};

struct MarvoltDisplayCaption {
    GtkLabel Parent;
};

struct MarvoltDisplayCaptionClass {
    GtkLabelClass ParentClass;
};

G_DEFINE_TYPE(MarvoltDisplayAccessible, marvolt_display_accessible, GTK_TYPE_LABEL_ACCESSIBLE)
G_DEFINE_TYPE(MarvoltDisplayCaption, marvolt_display_caption, GTK_TYPE_LABEL)

void DisplayInitialize(AtkObject* object, gpointer widget) {
    ATK_OBJECT_CLASS(marvolt_display_accessible_parent_class)->initialize(object, widget);
    atk_object_set_role(object, ATK_ROLE_TEXT);
}

AtkStateSet* DisplayStates(AtkObject* object) {
    AtkStateSet* states =
        ATK_OBJECT_CLASS(marvolt_display_accessible_parent_class)->ref_state_set(object);
    if (atk_state_set_contains_state(states, ATK_STATE_DEFUNCT)) return states;
    atk_state_set_remove_state(states, ATK_STATE_MULTI_LINE);
    const AtkStateType own[] = {ATK_STATE_FOCUSABLE, ATK_STATE_READ_ONLY, ATK_STATE_SINGLE_LINE};
    atk_state_set_add_states(states, const_cast<AtkStateType*>(own), G_N_ELEMENTS(own));
    if (reinterpret_cast<MarvoltDisplayAccessible*>(object)->Focused)
        atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    return states;
}

void marvolt_display_accessible_class_init(MarvoltDisplayAccessibleClass* type) {
    AtkObjectClass* object = ATK_OBJECT_CLASS(type);
    object->initialize = DisplayInitialize;
    object->ref_state_set = DisplayStates;
}

void marvolt_display_accessible_init(MarvoltDisplayAccessible*) {}

void marvolt_display_caption_class_init(MarvoltDisplayCaptionClass* type) {
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(type),
                                         marvolt_display_accessible_get_type());
}

void marvolt_display_caption_init(MarvoltDisplayCaption*) {}

MarvoltDisplayAccessible& DisplayOf(GtkLabel* caption) {
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(caption));
    if (!G_TYPE_CHECK_INSTANCE_TYPE(accessible, marvolt_display_accessible_get_type()))
        throw std::runtime_error("A display's caption is no MarvoltDisplayCaption.");
    return *reinterpret_cast<MarvoltDisplayAccessible*>(accessible);
}

void SetFocused(GtkLabel* caption, bool focused) {
    MarvoltDisplayAccessible& display = DisplayOf(caption);
    if (bool(display.Focused) == focused) return;
    display.Focused = focused;
    atk_object_notify_state_change(ATK_OBJECT(&display), ATK_STATE_FOCUSED, focused);
}

void ShowCurrency(GtkLabel* currency, GtkLabel* caption) {
    AtkObject* display = gtk_widget_get_accessible(GTK_WIDGET(caption));
    const char* code = gtk_label_get_text(currency);
    const char* before = atk_object_get_description(display);
    if (g_strcmp0(before, code) != 0) atk_object_set_description(display, code);
}

void CurrencyChanged(GObject* currency, GParamSpec*, gpointer caption) {
    ShowCurrency(GTK_LABEL(currency), GTK_LABEL(caption));
}

// The key of the keyboard map that does what a click on the area does.
// The digits and the decimal mark are added to these.
struct TKeyEquivalent {
    const char* Area;
    const char* Key;
    bool Named;  // a name to translate, not a character as typed
};

constexpr TKeyEquivalent KeyEquivalents[] = {
    {"Image3", "C", false},  {"Image4", N_("Backspace"), true},
    {"Image5", "%", false},  {"Image7", "/", false},
    {"Image8", "*", false},  {"Image9", "-", false},
    {"Image10", "+", false}, {"Image11", N_("Enter or ="), true},
};

void Describe(GtkWidget* area, const std::string& key) {
    g_autofree gchar* text = g_strdup_printf(_("key: %s"), key.c_str());
    atk_object_set_description(gtk_widget_get_accessible(area), text);
}

}  // namespace

namespace marvolt::accessibility {

void RegisterTypes() {
    g_type_ensure(marvolt_display_caption_get_type());
}

// A screen reader that already runs learns of a program that has just
// started a moment after the program has registered on the accessibility
// bus, and drops what the program reports before then.  The window takes
// the keyboard within milliseconds of registering, so the focus is
// reported once more a while after the start.
constexpr unsigned StartReportDelay = 500;  // ms

TReaderFocus::TReaderFocus(GtkWindow* window, GtkLabel* mainCaption)
    : Window(window), Caption(mainCaption) {
    DisplayOf(Caption);
    g_signal_connect(Window, "notify::is-active", G_CALLBACK(ActiveChanged), this);
    // After the window has taken the new focus widget.
    g_signal_connect_after(Window, "set-focus", G_CALLBACK(FocusWidgetSet), this);
    StartReport = g_timeout_add(StartReportDelay, StartReported, this);
    Update();
}

bool TReaderFocus::Held() const {
    return DisplayOf(Caption).Focused;
}

void TReaderFocus::Update() {
    SetFocused(Caption, gtk_window_is_active(Window) && !gtk_window_get_focus(Window));
}

void TReaderFocus::ActiveChanged(GObject*, GParamSpec*, gpointer focus) {
    static_cast<TReaderFocus*>(focus)->Update();
}

void TReaderFocus::FocusWidgetSet(GtkWindow*, GtkWidget*, gpointer focus) {
    static_cast<TReaderFocus*>(focus)->Update();
}

gboolean TReaderFocus::StartReported(gpointer data) {
    TReaderFocus& focus = *static_cast<TReaderFocus*>(data);
    focus.StartReport.Ended();
    if (focus.Held())
        atk_object_notify_state_change(gtk_widget_get_accessible(GTK_WIDGET(focus.Caption)),
                                       ATK_STATE_FOCUSED, TRUE);
    return G_SOURCE_REMOVE;
}

void LinkCurrencyLabel(GtkLabel* currency, GtkLabel* caption) {
    AtkObject* label = gtk_widget_get_accessible(GTK_WIDGET(currency));
    AtkObject* display = gtk_widget_get_accessible(GTK_WIDGET(caption));
    atk_object_add_relationship(display, ATK_RELATION_LABELLED_BY, label);
    atk_object_add_relationship(label, ATK_RELATION_LABEL_FOR, display);
    ShowCurrency(currency, caption);
    g_signal_connect(currency, "notify::label", G_CALLBACK(CurrencyChanged), caption);
}

void DescribeKeys(const std::function<GtkWidget*(const std::string&)>& area) {
    for (char digit = '0'; digit <= '9'; ++digit)
        Describe(area(std::string("cislo") + digit), std::string(1, digit));
    Describe(area("Image6"), std::string(1, DecimalMark()));
    for (const auto& [name, key, named] : KeyEquivalents)
        Describe(area(name), named ? _(key) : key);
}

}  // namespace marvolt::accessibility

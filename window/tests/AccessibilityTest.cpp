// The calculator as a screen reader finds it: the program on a private X
// server with a window manager, under a session bus and an accessibility
// bus of its own, read through AT-SPI as a screen reader reads it and
// worked with real X input.

#include <atspi/atspi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AccessibilityBus.h"
#include "Layout.h"
#include "LoopbackServer.h"
#include "Owned.h"
#include "Program.h"
#include "Wait.h"
#include "XInput.h"
#include "XServer.h"

#include <X11/keysym.h>

namespace marvolt::test {

namespace {

constexpr auto Patience = std::chrono::seconds(20);

const TAccessibilityBus* Buses = nullptr;
TXInput* Input = nullptr;

using TObject = TRef<AtspiAccessible>;

// AT-SPI's events arrive through the main loop.
void Pump() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

bool WaitFor(const std::function<bool()>& done) {
    return WaitUntil(done, Patience, Pump);
}

std::string Take(gchar* text) {
    std::string taken = text ? text : "";
    g_free(text);
    return taken;
}

std::string NameOf(AtspiAccessible* object) {
    return Take(atspi_accessible_get_name(object, nullptr));
}

std::string DescriptionOf(AtspiAccessible* object) {
    return Take(atspi_accessible_get_description(object, nullptr));
}

std::string TextOf(AtspiAccessible* object) {
    const TRef<AtspiText> text(atspi_accessible_get_text_iface(object));
    return text ? Take(atspi_text_get_text(text.get(), 0, -1, nullptr)) : "";
}

bool HasState(AtspiAccessible* object, AtspiStateType state) {
    const TRef<AtspiStateSet> states(atspi_accessible_get_state_set(object));
    return states && atspi_state_set_contains(states.get(), state);
}

// The names of the objects that label this one.
std::set<std::string> LabelsOf(AtspiAccessible* object) {
    std::set<std::string> names;
    GArray* relations = atspi_accessible_get_relation_set(object, nullptr);
    if (!relations) return names;
    for (guint i = 0; i < relations->len; ++i) {
        const TRef<AtspiRelation> relation(g_array_index(relations, AtspiRelation*, i));
        if (atspi_relation_get_relation_type(relation.get()) != ATSPI_RELATION_LABELLED_BY)
            continue;
        for (int j = 0; j < atspi_relation_get_n_targets(relation.get()); ++j)
            names.insert(NameOf(TObject(atspi_relation_get_target(relation.get(), j)).get()));
    }
    g_array_free(relations, TRUE);
    return names;
}

// Every object below this one, depth first.
void Descendants(AtspiAccessible* object, std::vector<TObject>& found) {
    const int count = atspi_accessible_get_child_count(object, nullptr);
    for (int i = 0; i < count; ++i) {
        TObject child(atspi_accessible_get_child_at_index(object, i, nullptr));
        if (!child) continue;
        AtspiAccessible* view = child.get();
        found.push_back(std::move(child));
        Descendants(view, found);
    }
}

// The application of that name on the desktop; null while there is none.
TObject Application(const std::string& name) {
    const TObject desktop(atspi_get_desktop(0));
    const int count = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (int i = 0; i < count; ++i) {
        TObject application(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
        if (application && NameOf(application.get()) == name) return application;
    }
    return nullptr;
}

// An event as a screen reader hears it: its type, the object it comes from,
// the text it carries and its first detail (1 for a state gained).
struct THeard {
    std::string Type;
    TObject Source;
    std::string Text;
    int Detail;
};

void Heard(AtspiEvent* event, void* heard) {
    const char* text =
        G_VALUE_HOLDS_STRING(&event->any_data) ? g_value_get_string(&event->any_data) : nullptr;
    static_cast<std::vector<THeard>*>(heard)->push_back(
        {event->type, AddRef(event->source), text ? text : "", event->detail1});
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// Listens to these events while it lives.
class TListening {
public:
    explicit TListening(std::vector<std::string> types)
        : Types(std::move(types)), Listener(atspi_event_listener_new(Heard, &Events, nullptr)) {
        for (const auto& type : Types)
            atspi_event_listener_register(Listener.get(), type.c_str(), nullptr);
    }
    ~TListening() {
        for (const auto& type : Types)
            atspi_event_listener_deregister(Listener.get(), type.c_str(), nullptr);
    }
    TListening(const TListening&) = delete;
    TListening& operator=(const TListening&) = delete;

    // The texts of the events of a type that came from the object, in order.
    std::vector<std::string> From(AtspiAccessible* source, const std::string& type) const {
        std::vector<std::string> texts;
        for (const auto& event : Events)
            if (event.Source.get() == source && event.Type.rfind(type, 0) == 0)
                texts.push_back(event.Text);
        return texts;
    }

    // The first details of the events of a type that came from the object.
    std::vector<int> Details(AtspiAccessible* source, const std::string& type) const {
        std::vector<int> details;
        for (const auto& event : Events)
            if (event.Source.get() == source && event.Type.rfind(type, 0) == 0)
                details.push_back(event.Detail);
        return details;
    }

private:
    const std::vector<std::string> Types;
    std::vector<THeard> Events;
    const TRef<AtspiEventListener> Listener;
};

class ScreenReader : public ::testing::Test {
protected:
    void SetUp() override {
        TEnvironment environment = Buses->Environment();
        environment.push_back({"MARVOLT_STRIP_URL", TLoopbackServer::ClosedUrl()});
        // English, with a point for the decimal mark.
        environment.push_back({"LC_ALL", "C.UTF-8"});
        environment.push_back({"LANGUAGE", std::nullopt});
        Calculator =
            std::make_unique<TProgram>(std::vector<std::string>{MARVOLT_BINARY}, environment);
        ASSERT_TRUE(WaitFor([this] { return (App = Application("marvolt")) != nullptr; }))
            << "the calculator never reached the accessibility bus";
        ASSERT_TRUE(WaitFor([this] { return Focused() != nullptr; }))
            << "no object of the calculator holds the focus";
    }

    void TearDown() override {
        App.reset();
        Calculator.reset();
        // The next test's calculator is the only one on the display.
        EXPECT_TRUE(WaitFor([] { return !Application("marvolt"); }));
    }

    std::vector<TObject> Tree() const {
        std::vector<TObject> found;
        Descendants(App.get(), found);
        return found;
    }

    // The one object that holds the focus; null while none does.
    TObject Focused() const {
        TObject focused;
        for (auto& object : Tree()) {
            if (!HasState(object.get(), ATSPI_STATE_FOCUSED)) continue;
            EXPECT_FALSE(focused) << "two objects hold the focus";
            focused = std::move(object);
        }
        return focused;
    }

    // The object of that role and name; null where there is none.
    TObject Find(AtspiRole role, const std::string& name) const {
        for (auto& object : Tree())
            if (atspi_accessible_get_role(object.get(), nullptr) == role &&
                NameOf(object.get()) == name)
                return std::move(object);
        return nullptr;
    }

    // The display that the currency label of that text names.
    TObject DisplayLabelledBy(const std::string& currency) const {
        for (auto& object : Tree())
            if (atspi_accessible_get_role(object.get(), nullptr) == ATSPI_ROLE_TEXT &&
                LabelsOf(object.get()) == std::set<std::string>{currency})
                return std::move(object);
        return nullptr;
    }

    // A click at the middle of the key a screen reader knows by that name.
    void ClickKey(const std::string& name) {
        const TObject key = Find(ATSPI_ROLE_PUSH_BUTTON, name);
        ASSERT_TRUE(key) << name;
        const TRef<AtspiComponent> place(atspi_accessible_get_component_iface(key.get()));
        AtspiRect* extents =
            atspi_component_get_extents(place.get(), ATSPI_COORD_TYPE_SCREEN, nullptr);
        ASSERT_TRUE(extents) << name;
        Input->Click(extents->x + extents->width / 2, extents->y + extents->height / 2);
        g_boxed_free(ATSPI_TYPE_RECT, extents);
    }

    // Listens from before the calculator starts, as a screen reader that
    // already runs.
    const TListening StartEvents{{"object:state-changed:focused"}};
    std::unique_ptr<TProgram> Calculator;
    TObject App;
};

// The window takes the keyboard before a screen reader that already runs
// knows of the new program; the reader is told where the focus lies all
// the same.
TEST_F(ScreenReader, ReaderThatRunsBeforeTheStartHearsWhereTheFocusLies) {
    const TObject display = Focused();
    ASSERT_TRUE(display);
    EXPECT_TRUE(WaitFor([&] {
        const auto details = StartEvents.Details(display.get(), "object:state-changed:focused");
        return std::find(details.begin(), details.end(), 1) != details.end();
    })) << "no focus event from the main display";
}

TEST_F(ScreenReader, StartsOnTheMainDisplayWithItsAmountAndCurrency) {
    const TObject display = Focused();
    ASSERT_TRUE(display);
    EXPECT_EQ(atspi_accessible_get_role(display.get(), nullptr), ATSPI_ROLE_TEXT);
    EXPECT_EQ(TextOf(display.get()), "0");
    EXPECT_EQ(NameOf(display.get()), "0");
    EXPECT_EQ(DescriptionOf(display.get()), "SKK");
    EXPECT_EQ(LabelsOf(display.get()), std::set<std::string>{"SKK"});
    EXPECT_TRUE(HasState(display.get(), ATSPI_STATE_READ_ONLY));
    EXPECT_FALSE(HasState(display.get(), ATSPI_STATE_EDITABLE));
    const TObject clip(atspi_accessible_get_parent(display.get(), nullptr));
    const TObject panel(atspi_accessible_get_parent(clip.get(), nullptr));
    EXPECT_EQ(NameOf(panel.get()), "main display");
    // The second display, read where it is, says its own amount and currency.
    const TObject second = DisplayLabelledBy("EURO");
    ASSERT_TRUE(second);
    EXPECT_TRUE(WaitFor([&] { return TextOf(second.get()) == "0.00"; }));
    EXPECT_EQ(DescriptionOf(second.get()), "EURO");
    EXPECT_FALSE(HasState(second.get(), ATSPI_STATE_FOCUSED));
}

// Each new text of the main display is a change of the focused object's
// name, which a screen reader announces where it stands.
TEST_F(ScreenReader, FocusedDisplayFollowsTypedKeys) {
    const TListening listening(
        {"object:property-change:accessible-name", "object:text-changed:insert"});
    const TObject display = Focused();
    ASSERT_TRUE(display);
    for (const KeySym key : {XK_7, XK_plus, XK_8, XK_Return}) Input->Key(key);
    EXPECT_TRUE(WaitFor([&] { return TextOf(display.get()) == "15.00"; }));
    EXPECT_TRUE(WaitFor([&] {
        return listening.From(display.get(), "object:property-change:accessible-name") ==
               std::vector<std::string>{"7", "7.00", "8", "15.00"};
    })) << "the names heard from the focused display";
    EXPECT_FALSE(listening.From(display.get(), "object:text-changed").empty());
    EXPECT_EQ(Focused().get(), display.get()) << "the focus moved";
}

TEST_F(ScreenReader, DisplaysSayTheirCurrencyAfterASwap) {
    const TListening listening({"object:property-change:accessible-name",
                                "object:property-change:accessible-description"});
    const TObject display = Focused();
    ASSERT_TRUE(display);
    for (const KeySym key : {XK_1, XK_0, XK_0}) Input->Key(key);
    ASSERT_TRUE(WaitFor([&] { return TextOf(display.get()) == "100"; }));
    ClickKey("swap currencies");
    EXPECT_TRUE(WaitFor([&] { return TextOf(display.get()) == "3.32"; }));
    EXPECT_TRUE(WaitFor([&] {
        return listening.From(display.get(), "object:property-change:accessible-description") ==
               std::vector<std::string>{"EUR"};
    }));
    EXPECT_EQ(listening.From(display.get(), "object:property-change:accessible-name").back(),
              "3.32");
    EXPECT_EQ(NameOf(display.get()), "3.32");
    EXPECT_EQ(LabelsOf(display.get()), std::set<std::string>{"EUR"});
    const TObject second = DisplayLabelledBy("SKK");
    ASSERT_TRUE(second);
    EXPECT_TRUE(WaitFor([&] { return TextOf(second.get()) == "100.02"; }));
    EXPECT_EQ(DescriptionOf(second.get()), "SKK");
    EXPECT_EQ(Focused().get(), display.get());
}

// The keys a screen reader finds are the click areas over the drawn keys,
// each under its name, and nothing else: no hidden button.
TEST_F(ScreenReader, FindsTheDrawnKeysAndNoHiddenButton) {
    std::multiset<std::string> buttons;
    for (const auto& object : Tree())
        if (atspi_accessible_get_role(object.get(), nullptr) == ATSPI_ROLE_PUSH_BUTTON) {
            buttons.insert(NameOf(object.get()));
            EXPECT_TRUE(HasState(object.get(), ATSPI_STATE_SHOWING)) << NameOf(object.get());
        }
    std::multiset<std::string> drawn;
    for (const TComponent& area : ClickAreas()) drawn.insert(area.AccessibleName);
    EXPECT_EQ(drawn.size(), 22u);
    EXPECT_EQ(buttons, drawn);
}

struct TKeyCase {
    const char* Name;         // as a screen reader names the key
    const char* Description;  // the keyboard's key that does the same
};

const TKeyCase KeyCases[] = {
    {"0", "key: 0"},
    {"1", "key: 1"},
    {"2", "key: 2"},
    {"3", "key: 3"},
    {"4", "key: 4"},
    {"5", "key: 5"},
    {"6", "key: 6"},
    {"7", "key: 7"},
    {"8", "key: 8"},
    {"9", "key: 9"},
    {"clear", "key: C"},
    {"backspace", "key: Backspace"},
    {"percent", "key: %"},
    {"divide", "key: /"},
    {"multiply", "key: *"},
    {"minus", "key: -"},
    {"plus", "key: +"},
    {"equals", "key: Enter or ="},
    {"decimal point", "key: ."},
    {"swap currencies", ""},
    {"minimise", ""},
    {"close", ""},
};

TEST_F(ScreenReader, EveryKeySaysItsKeyboardKey) {
    for (const auto& [name, description] : KeyCases) {
        const TObject key = Find(ATSPI_ROLE_PUSH_BUTTON, name);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(DescriptionOf(key.get()), description) << name;
    }
}

}  // namespace

}  // namespace marvolt::test

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    marvolt::test::TXServer server(true);
    marvolt::test::TAccessibilityBus buses(server);
    // This program reads the tree as a screen reader would, on these buses.
    setenv("DISPLAY", server.Name().c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", buses.SessionAddress().c_str(), 1);
    unsetenv("AT_SPI_BUS_ADDRESS");
    if (atspi_init() != 0) return 1;
    marvolt::test::TXInput input(server.Name());
    marvolt::test::Buses = &buses;
    marvolt::test::Input = &input;
    const int result = RUN_ALL_TESTS();
    atspi_exit();
    return result;
}

// The click areas: each runs its command, clicks are recognised as the
// window system reports them, and a click never takes the keyboard focus.

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Skin.h"
#include "WindowFixture.h"

namespace marvolt::test {

namespace {

struct TClickCase {
    const char* Name;
    std::vector<std::string> Areas;
    std::string Main;
    std::string Label1 = "SKK";
    std::string Label2 = "EURO";
    std::string Other = "";  // after the timer's next tick; not checked when empty
};

std::ostream& operator<<(std::ostream& out, const TClickCase& c) {
    out << c.Name << ": ";
    for (const auto& area : c.Areas) out << area << ' ';
    return out << "-> " << c.Main;
}

class ClickAreaTest : public WindowTest, public ::testing::WithParamInterface<TClickCase> {};

TEST_P(ClickAreaTest, RunsItsCommand) {
    for (const auto& area : GetParam().Areas) ClickArea(area);
    ExpectMain(GetParam().Main);
    EXPECT_EQ(TextOf(Form->MainCurrencyLabel()), GetParam().Label1);
    EXPECT_EQ(TextOf(Form->SecondCurrencyLabel()), GetParam().Label2);
    if (!GetParam().Other.empty()) {
        PumpUntil([&] { return Form->SecondDisplay().Caption() == GetParam().Other; });
        EXPECT_EQ(Form->SecondDisplay().Caption(), GetParam().Other);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryArea, ClickAreaTest,
    ::testing::Values(
        TClickCase{"Digits",
                   {"cislo1", "cislo2", "cislo3", "cislo4", "cislo5", "cislo6", "cislo7", "cislo8",
                    "cislo9", "cislo0"},
                   "1234567890"},
        TClickCase{"Clear", {"cislo7", "Image3"}, "0"},
        TClickCase{"Backspace", {"cislo7", "cislo8", "Image4"}, "7"},
        // The key drawn as % runs percent.
        TClickCase{"PercentKey",
                   {"cislo2", "cislo0", "cislo0", "Image10", "cislo1", "cislo0", "Image5"},
                   "220.00"},
        TClickCase{"Divide", {"cislo8", "Image7", "cislo2", "Image11"}, "4.00"},
        TClickCase{"Multiply", {"cislo3", "Image8", "cislo4", "Image11"}, "12.00"},
        TClickCase{"Minus", {"cislo3", "Image9", "cislo5", "Image11"}, "-2.00"},
        TClickCase{"Plus", {"cislo2", "Image10", "cislo3", "Image11"}, "5.00"},
        TClickCase{"Point", {"cislo1", "Image6", "cislo5"}, "1.5", "SKK", "EURO", "0.05"},
        TClickCase{
            "Swap", {"cislo1", "cislo0", "cislo0", "echange"}, "3.32", "EUR", "SKK", "100.02"},
        TClickCase{"SwapTwice",
                   {"cislo1", "cislo0", "cislo0", "echange", "echange"},
                   "100.02",
                   "SKK",
                   "EUR",
                   "3.32"},
        // After "=", the swap converts the result, and the next step goes on
        // with the converted amount.
        TClickCase{
            "SwapAfterEqualsGoesOn",
            {"cislo1", "cislo0", "cislo0", "Image11", "echange", "Image10", "cislo1", "Image11"},
            "4.32",
            "EUR",
            "SKK",
            "130.14"}),
    CaseName);

// Pixels at the edges of the areas: the top row's second area stands two
// pixels left of the column below it.
struct TPixelCase {
    const char* Name;
    int X, Y;
    std::string Main;  // after a click there and then on the key 5
};

std::ostream& operator<<(std::ostream& out, const TPixelCase& c) {
    return out << c.Name << " (" << c.X << "," << c.Y << ")";
}

class EdgePixelTest : public WindowTest, public ::testing::WithParamInterface<TPixelCase> {};

TEST_P(EdgePixelTest, HitsTheRightArea) {
    ClickArea("cislo1");
    ClickArea("cislo2");
    ClickAt(GetParam().X, GetParam().Y);
    ClickArea("cislo5");
    ExpectMain(GetParam().Main);
}

INSTANTIATE_TEST_SUITE_P(Edges, EdgePixelTest,
                         ::testing::Values(TPixelCase{"RightOfBackspace", 137, 260, "125"},
                                           TPixelCase{"BackspacesLastColumn", 136, 260, "15"},
                                           TPixelCase{"BackspacesCorner", 116, 256, "15"},
                                           TPixelCase{"EightsLastColumn", 138, 290, "1285"},
                                           TPixelCase{"EightsLastRow", 118, 309, "1285"},
                                           TPixelCase{"BelowEight", 118, 310, "125"},
                                           TPixelCase{"BetweenTheKeys", 110, 300, "125"}),
                         CaseName);

gboolean NoteDoubleClick(GtkWidget*, GdkEventButton* event, gpointer reportedDouble) {
    *static_cast<bool*>(reportedDouble) |= event->type == GDK_2BUTTON_PRESS;
    return FALSE;
}

TEST_F(ClickAreaTest, DoubleClickCountsBothClicks) {
    GtkWidget* seven = Form->FindComponent("cislo7");
    bool reportedDouble = false;
    gulong watch =
        g_signal_connect(seven, "button-press-event", G_CALLBACK(NoteDoubleClick), &reportedDouble);
    // The toolkit would count clicks of the test before, on a window that
    // may have had the same address, as the first of a triple click.
    int doubleClickTime = 0;
    g_object_get(gtk_widget_get_settings(seven), "gtk-double-click-time", &doubleClickTime,
                 nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * doubleClickTime + 100));
    ClickArea("cislo7");
    ClickArea("cislo7");
    ExpectMain("77");
    g_clear_signal_handler(&watch, seven);  // before reportedDouble goes
    EXPECT_TRUE(reportedDouble) << "the window system did not report a double click";
}

TEST_F(ClickAreaTest, ReleaseOverAnotherAreaRunsNothing) {
    const TComponent& seven = Component("cislo7");
    const TComponent& eight = Component("cislo8");
    Input().MoveTo(WindowLeft + seven.CentreX(), WindowTop + seven.CentreY());
    Input().Press(1);
    ReleaseOnScreen(WindowLeft + eight.CentreX(), WindowTop + eight.CentreY());
    ClickArea("cislo9");
    ExpectMain("9");
}

// Whether the screen shows the key under the area as drawn, or pressed:
// its face one pixel right and down and a fifth darker, the panel around it
// as drawn.
bool KeyLooks(const TComponent& area, bool pressed) {
    const auto face = skin::KeyFace({area.Left, area.Top, area.Width, area.Height});
    const auto shown =
        Input().Pixels(WindowLeft + area.Left, WindowTop + area.Top, area.Width, area.Height);
    for (int y = area.Top; y < area.Top + area.Height; ++y)
        for (int x = area.Left; x < area.Left + area.Width; ++x) {
            const std::uint32_t pixel =
                shown.at(std::size_t(y - area.Top) * area.Width + x - area.Left);
            const bool moved = pressed && x >= face.x && x <= face.x + face.width && y >= face.y &&
                               y <= face.y + face.height;
            const bool darker = moved && x > face.x && y > face.y;
            const std::uint32_t drawn = moved ? skin::PixelAt(x - 1, y - 1) : skin::PixelAt(x, y);
            for (const int shift : {16, 8, 0}) {
                const int channel = pixel >> shift & 0xFF, picture = drawn >> shift & 0xFF;
                if (std::abs(channel - (darker ? picture * 4 / 5 : picture)) > 1) return false;
            }
        }
    return true;
}

// While the left button is held on a key, the key looks pressed; it looks
// as before when the pointer leaves, pressed again when it comes back, and
// as before once the click has run.
TEST_F(ClickAreaTest, KeyLooksPressedWhileTheButtonIsHeldOnIt) {
    const TComponent& five = Component("cislo5");
    ASSERT_TRUE(KeyLooks(five, false));
    Input().MoveTo(WindowLeft + five.CentreX(), WindowTop + five.CentreY());
    Input().Press(1);
    EXPECT_TRUE(PumpUntil([&] { return KeyLooks(five, true); })) << "no pressed look";
    Input().MoveTo(WindowLeft + 110, WindowTop + 300);  // between the keys
    EXPECT_TRUE(PumpUntil([&] { return KeyLooks(five, false); })) << "pressed outside the key";
    Input().MoveTo(WindowLeft + five.CentreX() + 3, WindowTop + five.CentreY());
    EXPECT_TRUE(PumpUntil([&] { return KeyLooks(five, true); })) << "not pressed on return";
    EXPECT_TRUE(KeyLooks(Component("cislo6"), false));
    ReleaseOnScreen(WindowLeft + five.CentreX() + 3, WindowTop + five.CentreY());
    ExpectMain("5");
    EXPECT_TRUE(PumpUntil([&] { return KeyLooks(five, false); })) << "still pressed";
}

TEST_F(ClickAreaTest, RightAndMiddleButtonsRunNothing) {
    ClickArea("cislo7", 3);
    ClickArea("cislo7", 2);
    ClickArea("Image2", 3);
    ClickArea("Image12", 2);
    ClickArea("cislo8");
    ExpectMain("8");
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(FormWindow())));
    EXPECT_EQ(Input().WmState(Xid()), 1);
}

TEST_F(ClickAreaTest, ClickKeepsTheFocusAndTheKeyboardWorks) {
    ClickArea("cislo4");
    ExpectMain("4");
    EXPECT_EQ(gtk_window_get_focus(FormWindow()), nullptr);
    EXPECT_TRUE(FormIsActive());
    Input().Key(XK_2);
    ExpectMain("42");
}

}  // namespace

}  // namespace marvolt::test

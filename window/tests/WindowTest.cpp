// The window itself: its components, placement, layer, shape, error box
// and minimise.

#include <atkmm/object.h>
#include <gtkmm/fixed.h>
#include <gtkmm/image.h>
#include <gtkmm/messagedialog.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "NumberText.h"
#include "Skin.h"
#include "WindowFixture.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace marvolt::test {

namespace {

using WindowShape = WindowTest;

// The layout's children, bottom to top.
const std::vector<std::string> StackingOrder{
    "Image1",       "Label1",      "Label2",  "ClearButton", "BackButton",     "PercentButton",
    "DivideButton", "Button7",     "Button8", "Button9",     "MultiplyButton", "MinusButton",
    "Button6",      "Button5",     "Button4", "Button1",     "Button2",        "Button3",
    "PlusButton",   "EqualButton", "EuroSB",  "PointButton", "Button0",        "NegativeButton",
    "Image2",       "Image3",      "Image4",  "Image5",      "cislo0",         "cislo1",
    "cislo4",       "cislo7",      "cislo8",  "cislo5",      "cislo2",         "cislo9",
    "cislo6",       "cislo3",      "echange", "Image6",      "Image7",         "Image8",
    "Image9",       "Image10",     "Image11", "Image12",     "WebBrowser1",    "OtherPanel",
    "DisplayPanel"};

std::string NameOf(Gtk::Widget& widget) {
    return gtk_buildable_get_name(GTK_BUILDABLE(widget.gobj()));
}

Gtk::Allocation Rectangle(int x, int y, int width, int height) {
    return Gtk::Allocation(x, y, width, height);
}

// The pointer shape over a click area: the one of the input window that
// the area owns.
Glib::RefPtr<Gdk::Cursor> PointerOver(Gtk::Widget& area) {
    for (const auto& child : area.get_window()->get_children()) {
        gpointer owner = nullptr;
        child->get_user_data(&owner);
        if (owner == area.gobj()) return child->get_cursor();
    }
    return {};
}

bool SameRectangle(const Gtk::Allocation& a, const Gtk::Allocation& b) {
    return a.get_x() == b.get_x() && a.get_y() == b.get_y() && a.get_width() == b.get_width() &&
           a.get_height() == b.get_height();
}

TEST_F(WindowShape, ComponentsLieInTheirOrderAtTheirPlaces) {
    auto* layout = dynamic_cast<Gtk::Fixed*>(Form->get_child());
    ASSERT_NE(layout, nullptr);
    std::vector<std::string> names;
    for (auto* child : layout->get_children()) names.push_back(NameOf(*child));
    EXPECT_EQ(names, StackingOrder);
    for (const TComponent& area : ClickAreas()) {
        auto& widget = Form->FindComponent(area.Name);
        EXPECT_TRUE(SameRectangle(widget.get_allocation(),
                                  Rectangle(area.Left, area.Top, area.Width, area.Height)))
            << area.Name;
        EXPECT_FALSE(widget.get_can_focus()) << area.Name;
        EXPECT_EQ(widget.get_accessible()->get_role(), Atk::ROLE_PUSH_BUTTON) << area.Name;
        EXPECT_EQ(widget.get_accessible()->get_name(), area.AccessibleName) << area.Name;
        EXPECT_TRUE(PointerOver(widget)) << area.Name << " shows no hand pointer";
    }
    EXPECT_FALSE(Form->get_window()->get_cursor()) << "the picture shows the hand pointer";
    EXPECT_EQ(Form->FindComponent("DisplayPanelCaption").get_accessible()->get_name(), "0");
    EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(Form->DisplayPanel.Box())),
                 "main display");
    EXPECT_EQ(Form->FindComponent("cislo7").get_accessible()->get_name(), "7");
    EXPECT_EQ(Form->FindComponent("echange").get_accessible()->get_name(), "swap currencies");
    const auto display = Glib::wrap(Form->DisplayPanel.Box())->get_allocation();
    EXPECT_TRUE(SameRectangle(display, Rectangle(88, 145, 113, 21)))
        << display.get_x() << "," << display.get_y() << " " << display.get_width() << "x"
        << display.get_height();
    EXPECT_TRUE(SameRectangle(Glib::wrap(Form->OtherPanel.Box())->get_allocation(),
                              Rectangle(88, 192, 113, 21)));
    EXPECT_TRUE(SameRectangle(Glib::wrap(Form->WebBrowser1.Box())->get_allocation(),
                              Rectangle(10, 452, 393, 38)));
    EXPECT_EQ(Form->Label1.get_allocation().get_x(), 86);
    EXPECT_EQ(Form->Label1.get_allocation().get_y(), 126);
    EXPECT_EQ(Form->Label2.get_allocation().get_y(), 173);
    EXPECT_FALSE(Form->FindComponent("PlusButton").get_visible());
}

// On the screen, each keypad click area lies on the key drawn under it: the
// key fills the area to within a pixel, and around the area lies the
// keypad's orange panel, not the key.
TEST_F(WindowShape, ClickAreasLieOnTheirDrawnKeys) {
    const auto grey = [](std::uint32_t pixel) {
        const int red = pixel >> 16, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
        return std::max({red, green, blue}) - std::min({red, green, blue}) <= 64;
    };
    for (const TComponent& area : KeypadAreas()) {
        const auto inside = Input().Pixels(WindowLeft + area.Left + 1, WindowTop + area.Top + 1,
                                           area.Width - 2, area.Height - 2);
        EXPECT_TRUE(std::all_of(inside.begin(), inside.end(), grey))
            << area.Name << ": the drawn key does not fill its area";
        const std::pair<int, int> around[] = {
            {area.Left - 2, area.CentreY()},
            {area.Left + area.Width + 1, area.CentreY()},
            {area.CentreX(), area.Top - 2},
            {area.CentreX(), area.Top + area.Height + 1},
        };
        for (const auto& [x, y] : around)
            EXPECT_FALSE(grey(Input().Pixels(WindowLeft + x, WindowTop + y, 1, 1).at(0)))
                << area.Name << ": the drawn key reaches " << x << "," << y;
    }
}

TEST_F(WindowShape, StartsWithZeroAndTheCurrencyLabels) {
    EXPECT_EQ(Form->MainText(), "0");
    EXPECT_EQ(Form->Label1.get_text(), "SKK");
    EXPECT_EQ(Form->Label2.get_text(), "EURO");
    PumpUntil([this] { return Form->OtherPanel.Caption() == "0.00"; });
    EXPECT_EQ(Form->OtherPanel.Caption(), "0.00");
}

// Where a display's text is drawn inside its bevel, in pixels of that
// inside: the box around every pixel that is not silver.
struct TInk {
    int Left = 0, Top = 0, Right = -1, Bottom = -1;
    bool Any() const { return Right >= Left; }
    int Height() const { return Bottom - Top + 1; }
    bool operator==(const TInk&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TInk& ink) {
    return out << "ink " << ink.Left << "," << ink.Top << " .. " << ink.Right << "," << ink.Bottom;
}

TInk InkOf(const std::string& display) {
    const TComponent& panel = Component(display);
    const int left = panel.Left + 1, top = panel.Top + 1, width = panel.Width - 2,
              height = panel.Height - 2;
    const auto pixels = Input().Pixels(WindowLeft + left, WindowTop + top, width, height);
    TInk ink{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels.at(std::size_t(y) * width + x) != 0xC0C0C0)
                ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x),
                       std::max(ink.Bottom, y)};
    return ink;
}

// A text wider than its display is drawn smaller, just small enough to show
// whole: nothing of it in the first column inside the bevel, its right end
// where a text that fits has it.  The text itself does not change, and a
// text that fits keeps the display's font.
TEST_F(WindowShape, DisplaysShowEveryTextWholeInASmallerFontWhereItIsWide) {
    ASSERT_TRUE(PumpUntil([] { return InkOf("DisplayPanel").Any(); }));
    const TInk zero = InkOf("DisplayPanel");
    const int inside = Component("DisplayPanel").Width - 2;
    EXPECT_GE(zero.Right, inside - 3) << zero;

    for (const KeySym key : {XK_0, XK_minus, XK_9, XK_9, XK_9, XK_9, XK_9, XK_9, XK_9, XK_9, XK_9,
                             XK_9, XK_9, XK_9, XK_9, XK_9, XK_equal})
        Input().Key(key);
    ExpectMain("-99999999999999.00");
    ASSERT_TRUE(PumpUntil([&] { return InkOf("DisplayPanel").Left < zero.Left - 50; }));
    const TInk wide = InkOf("DisplayPanel");
    EXPECT_GE(wide.Left, 1) << wide << ": the text touches the display's left edge";
    EXPECT_LE(wide.Left, 4) << wide << ": the text is smaller than it needs to be";
    EXPECT_NEAR(wide.Right, zero.Right, 1) << wide;

    Input().Key(XK_c);
    ExpectMain("0");
    EXPECT_TRUE(PumpUntil([&] { return InkOf("DisplayPanel") == zero; }))
        << InkOf("DisplayPanel") << " after a long text, " << zero << " at start";

    // The longest texts the converter can write into the second display,
    // once the refresh after the clear has been.
    ASSERT_TRUE(PumpUntil(
        [this] { return Form->OtherPanel.Caption() == "0.00" && !Form->Timer1.connected(); }));
    for (const std::string text : {"9.999999998E19", "3.31939188740622850E18",
                                   "-1.18973149535723E4932", "-1.18973149535723177E4932"}) {
        Form->SetOtherText(text);
        Settle();
        EXPECT_EQ(Form->OtherPanel.Caption(), text);
        const auto& caption = dynamic_cast<Gtk::Label&>(Form->FindComponent("OtherPanelCaption"));
        // The new text is placed at the window's next layout, a frame later.
        int minimum = 0, natural = 0;
        caption.get_preferred_width(minimum, natural);
        ASSERT_TRUE(PumpUntil([&] { return caption.get_allocated_width() == natural; })) << text;
        const auto shown = caption.get_allocation();
        EXPECT_GE(shown.get_x(), 0) << text;
        EXPECT_LE(shown.get_x() + shown.get_width(), inside) << text;
        ASSERT_TRUE(PumpUntil([&] {
            const TInk ink = InkOf("OtherPanel");
            return ink.Any() && ink.Left < inside / 4;
        })) << text;
        const TInk ink = InkOf("OtherPanel");
        EXPECT_GE(ink.Left, 1) << text << " " << ink;
        EXPECT_NEAR(ink.Right, zero.Right, 1) << text << " " << ink;
    }
}

// The second display is refreshed within one interval of a change of the
// main display or of the currency; while nothing changes the timer sleeps.
TEST_F(WindowShape, TimerSleepsWhileNothingChanges) {
    EXPECT_TRUE(PumpUntil(
        [this] { return Form->OtherPanel.Caption() == "0.00" && !Form->Timer1.connected(); }));
    Input().Key(XK_7);
    ExpectMain("7");
    EXPECT_TRUE(PumpUntil([this] { return Form->OtherPanel.Caption() == "0.23"; }));
    EXPECT_TRUE(PumpUntil([this] { return !Form->Timer1.connected(); }));
    ClickArea("echange");
    EXPECT_TRUE(PumpUntil([this] { return Form->OtherPanel.Caption() == "6.93"; }));
    EXPECT_TRUE(PumpUntil([this] { return !Form->Timer1.connected(); }));
}

// Where a drag starts, in window pixels, and whether it moves the window.
struct TDragCase {
    const char* Name;
    int X, Y;
    bool Moves;
};

std::ostream& operator<<(std::ostream& out, const TDragCase& c) {
    return out << c.Name;
}

class WindowDrag : public WindowTest, public ::testing::WithParamInterface<TDragCase> {
protected:
    std::pair<int, int> Origin() {
        std::pair<int, int> corner;
        Input().Origin(Xid(), corner.first, corner.second);
        return corner;
    }

    // Presses at a window pixel and drags by (dx, dy) at a hand's pace,
    // then releases.
    void Drag(int x, int y, int dx, int dy) {
        const auto [left, top] = Origin();
        Input().MoveTo(left + x, top + y);
        Input().Press(1);
        for (int step = 1; step <= 10; ++step) {
            Input().MoveTo(left + x + dx * step / 10, top + y + dy * step / 10);
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        Input().Release(1);
        EXPECT_TRUE(PumpUntil([] { return Input().PointerFree(); })) << "the move did not end";
    }

    void SetUp() override {
        WindowTest::SetUp();
        // A user's drag comes once the window is up, its strip settled.
        ASSERT_TRUE(PumpUntil(
            [this] { return GTK_IS_LABEL(gtk_bin_get_child(GTK_BIN(Form->WebBrowser1.Box()))); }));
    }
};

// A press on the picture followed by a drag moves the window by the
// pointer's way; a press on a key, a display, a label or the strip moves
// nothing.  The keys and the click areas work at the new place.
TEST_P(WindowDrag, MovesTheWindowFromThePictureOnly) {
    const TDragCase& drag = GetParam();
    Drag(drag.X, drag.Y, 60, 40);
    const auto expected =
        drag.Moves ? std::pair(WindowLeft + 60, WindowTop + 40) : std::pair(WindowLeft, WindowTop);
    if (drag.Moves)
        EXPECT_TRUE(PumpUntil([&] { return Origin() == expected; }));
    else
        PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(Origin(), expected) << Origin().first << "," << Origin().second;
    Input().Key(XK_7);
    ExpectMain("7");
    const TComponent& eight = Component("cislo8");
    ClickOnScreen(expected.first + eight.CentreX(), expected.second + eight.CentreY());
    ExpectMain("78");
}

INSTANTIATE_TEST_SUITE_P(From, WindowDrag,
                         ::testing::Values(TDragCase{"Picture", 150, 120, true},
                                           TDragCase{"Key", Component("cislo5").CentreX(),
                                                     Component("cislo5").CentreY(), false},
                                           TDragCase{"Display", Component("DisplayPanel").CentreX(),
                                                     Component("DisplayPanel").CentreY(), false},
                                           TDragCase{"Label", Component("Label2").Left + 5,
                                                     Component("Label2").Top + 8, false},
                                           TDragCase{"Strip", Component("WebBrowser1").CentreX(),
                                                     Component("WebBrowser1").CentreY(), false}),
                         CaseName);

// A click moves nothing, and every drag of a row moves the window.
TEST_F(WindowDrag, EveryDragOfARowMoves) {
    ClickAt(150, 120);
    Settle();
    EXPECT_EQ(Origin(), std::pair(WindowLeft, WindowTop)) << "a click moved the window";
    for (int drag = 1; drag <= 3; ++drag) {
        Drag(150, 120, 20, 10);
        const std::pair expected(WindowLeft + 20 * drag, WindowTop + 10 * drag);
        EXPECT_TRUE(PumpUntil([&] { return Origin() == expected; }))
            << "drag " << drag << ": " << Origin().first << "," << Origin().second;
    }
}

TEST_F(WindowShape, IsCentredOnTheDesktopAboveOtherWindows) {
    int x = 0, y = 0;
    Input().Origin(Xid(), x, y);
    EXPECT_EQ(x, WindowLeft);
    EXPECT_EQ(y, WindowTop);
    EXPECT_EQ(Form->get_width(), 416);
    EXPECT_EQ(Form->get_height(), 499);
    EXPECT_TRUE(HasAbove(Xid()));
    EXPECT_FALSE(Form->get_decorated());
    EXPECT_FALSE(Form->get_resizable());
    EXPECT_EQ(Form->get_title(), "Marvolt");
}

// A window beneath the calculator gets the presses that the calculator's
// shape lets through.
class WindowBeneath {
public:
    WindowBeneath() {
        Display* display = Input().Connection;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ButtonPressMask;
        Id =
            XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1024, 768, 0, CopyFromParent,
                          InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        XMapWindow(display, Id);
        XLowerWindow(display, Id);
        XSync(display, False);
    }
    ~WindowBeneath() {
        XDestroyWindow(Input().Connection, Id);
        XSync(Input().Connection, False);
    }
    // The screen positions of the presses it got.
    std::vector<std::pair<int, int>> Presses() {
        std::vector<std::pair<int, int>> presses;
        XSync(Input().Connection, False);
        XEvent event;
        while (XCheckWindowEvent(Input().Connection, Id, ButtonPressMask, &event))
            presses.emplace_back(event.xbutton.x_root, event.xbutton.y_root);
        return presses;
    }
    ::Window Id;
};

TEST_F(WindowShape, KeyColourPixelsLetPressesThrough) {
    const std::vector<std::pair<int, int>> seeThrough{{52, 325}, {414, 250}, {415, 250}, {2, 2}};
    ASSERT_EQ(skin::PixelAt(52, 325), skin::KeyColour) << "the gap between hose and pump moved";
    WindowBeneath beneath;
    ClickArea("cislo1");
    ClickAt(110, 300);  // the picture between two keys: the calculator's own
    std::vector<std::pair<int, int>> presses, expected;
    for (const auto& [x, y] : seeThrough) {
        expected.emplace_back(WindowLeft + x, WindowTop + y);
        Input().Click(WindowLeft + x, WindowTop + y);
        PumpUntil([&] {
            for (const auto& press : beneath.Presses()) presses.push_back(press);
            return presses.size() >= expected.size();
        });
    }
    EXPECT_EQ(presses, expected);
    ClickArea("cislo2");
    ExpectMain("12");
}

Gtk::MessageDialog* OpenErrorBox() {
    for (auto* window : Gtk::Window::list_toplevels())
        if (auto* box = dynamic_cast<Gtk::MessageDialog*>(window); box && box->get_mapped())
            return box;
    return nullptr;
}

TEST_F(WindowShape, ErrorBoxShowsTheErrorAndTheWindowStaysUsable) {
    for (const char* area : {"cislo5", "Image7", "cislo0", "Image11"}) ClickArea(area);
    ExpectMain("Error");
    ClickArea("echange");
    ASSERT_TRUE(PumpUntil([] { return OpenErrorBox() != nullptr; }));
    Gtk::MessageDialog& box = *OpenErrorBox();
    EXPECT_EQ(box.get_title(), "Marvolt");
    EXPECT_EQ(box.property_text().get_value(), ErrorBoxText(EConvertError("Error").what()));
    EXPECT_EQ(box.property_message_type().get_value(), Gtk::MESSAGE_ERROR);
    auto* icon = dynamic_cast<Gtk::Image*>(box.get_image());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->get_visible());
    EXPECT_EQ(icon->property_icon_name().get_value(), "dialog-error");
    EXPECT_TRUE(box.get_modal());
    const ::Window boxId = gdk_x11_window_get_xid(box.get_window()->gobj());
    ASSERT_TRUE(PumpUntil([&] { return Input().WmState(boxId) == 1 && !HasAbove(Xid()); }))
        << "the window stayed above the error box";

    ClickArea("Image3");  // the window takes no input while the box is open
    auto* ok = box.get_widget_for_response(Gtk::RESPONSE_OK);
    ASSERT_NE(ok, nullptr);
    // The program's own theme styles the box; programs started from here
    // get the user's theme.
    GdkRGBA* border = nullptr;
    gtk_style_context_get(ok->get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL,
                          "border-top-color", &border, nullptr);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(Gdk::RGBA(border, true).to_string(), "rgb(182,182,179)");
    gdk_rgba_free(border);
    EXPECT_STREQ(g_getenv("GTK_THEME"), UserTheme);
    int x = 0, y = 0;
    box.get_window()->get_origin(x, y);
    const auto button = ok->get_allocation();
    ClickOnScreen(x + button.get_x() + button.get_width() / 2,
                  y + button.get_y() + button.get_height() / 2);
    ASSERT_TRUE(PumpUntil([&] { return OpenErrorBox() == nullptr && HasAbove(Xid()); }));
    EXPECT_EQ(Form->MainText(), "Error");
    EXPECT_EQ(Form->Label1.get_text(), "SKK");
    ClickArea("Image3");
    ExpectMain("0");
}

TEST_F(WindowShape, MinimisesAgainAfterARestore) {
    ClickArea("Image12");
    ASSERT_TRUE(PumpUntil([this] { return Input().WmState(Xid()) == IconicState; }));
    Form->present();
    ASSERT_TRUE(
        PumpUntil([this] { return Input().WmState(Xid()) == NormalState && Form->is_active(); }));
    ClickArea("Image12");
    EXPECT_TRUE(PumpUntil([this] { return Input().WmState(Xid()) == IconicState; }));
}

}  // namespace

}  // namespace marvolt::test

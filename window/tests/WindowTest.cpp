// The window itself: its components, placement, layer, shape, error box
// and minimise.

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "NumberText.h"
#include "Skin.h"
#include "WindowFixture.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace marvolt::test {

namespace {

using WindowShape = WindowTest;

// The layout's children, bottom to top.
const std::vector<std::string> StackingOrder{
    "Image1", "Label1",  "Label2",  "Image2",  "Image3",      "Image4",     "Image5",
    "cislo0", "cislo1",  "cislo4",  "cislo7",  "cislo8",      "cislo5",     "cislo2",
    "cislo9", "cislo6",  "cislo3",  "echange", "Image6",      "Image7",     "Image8",
    "Image9", "Image10", "Image11", "Image12", "WebBrowser1", "OtherPanel", "DisplayPanel"};

std::string NameOf(GtkWidget* widget) {
    return gtk_buildable_get_name(GTK_BUILDABLE(widget));
}

// The position counts from the GdkWindow that the widget lies in, which need not be the form's.
GtkAllocation AllocationOf(GtkWidget* widget) {
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    return allocation;
}

GtkAllocation Rectangle(int x, int y, int width, int height) {
    return {x, y, width, height};
}

// The pointer shape over a click area: the one of the input window that
// the area owns.
GdkCursor* PointerOver(GtkWidget* area) {
    // For a widget without a window of its own this is the window around it, so the children of
    // neighbouring areas turn up here too and the owner has to be compared. The peeked list
    // belongs to GDK and must not be freed. Null means either that the area has no input window or
    // that this window has no cursor set.
    for (GList* child = gdk_window_peek_children(gtk_widget_get_window(area)); child;
         child = child->next) {
        gpointer owner = nullptr;
        gdk_window_get_user_data(GDK_WINDOW(child->data), &owner);
        if (owner == area) return gdk_window_get_cursor(GDK_WINDOW(child->data));
    }
    return nullptr;
}

std::string AccessibleName(GtkWidget* widget) {
    return atk_object_get_name(gtk_widget_get_accessible(widget));
}

// GtkAllocation is a plain C struct without a comparison of its own.
bool SameRectangle(const GtkAllocation& a, const GtkAllocation& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST_F(WindowShape, ComponentsLieInTheirOrderAtTheirPlaces) {
    GtkWidget* layout = gtk_bin_get_child(GTK_BIN(FormWindow()));
    ASSERT_TRUE(GTK_IS_FIXED(layout));
    std::vector<std::string> names;
    GList* children = gtk_container_get_children(GTK_CONTAINER(layout));
    for (GList* child = children; child; child = child->next)
        names.push_back(NameOf(GTK_WIDGET(child->data)));
    // Only the list is the caller's; the widgets stay with the container.
    g_list_free(children);
    EXPECT_EQ(names, StackingOrder);
    for (const TComponent& area : ClickAreas()) {
        GtkWidget* widget = Form->FindComponent(area.Name);
        EXPECT_TRUE(SameRectangle(AllocationOf(widget),
                                  Rectangle(area.Left, area.Top, area.Width, area.Height)))
            << area.Name;
        EXPECT_FALSE(gtk_widget_get_can_focus(widget)) << area.Name;
        EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(widget)), ATK_ROLE_PUSH_BUTTON)
            << area.Name;
        EXPECT_EQ(AccessibleName(widget), area.AccessibleName) << area.Name;
        EXPECT_TRUE(PointerOver(widget)) << area.Name << " shows no hand pointer";
    }
    // The form's window must have no cursor of its own, or places outside the click areas would
    // show the hand as well.
    EXPECT_FALSE(gdk_window_get_cursor(GdkWindowOf(FormWindow())))
        << "the picture shows the hand pointer";
    EXPECT_EQ(AccessibleName(Form->FindComponent("DisplayPanelCaption")), "0");
    EXPECT_EQ(AccessibleName(Form->MainDisplay().Box()), "main display");
    EXPECT_EQ(AccessibleName(Form->FindComponent("cislo7")), "7");
    EXPECT_EQ(AccessibleName(Form->FindComponent("echange")), "swap currencies");
    const auto display = AllocationOf(Form->MainDisplay().Box());
    EXPECT_TRUE(SameRectangle(display, Rectangle(88, 145, 113, 21)))
        << display.x << "," << display.y << " " << display.width << "x" << display.height;
    EXPECT_TRUE(
        SameRectangle(AllocationOf(Form->SecondDisplay().Box()), Rectangle(88, 192, 113, 21)));
    EXPECT_TRUE(SameRectangle(AllocationOf(Form->Strip().Box()), Rectangle(10, 452, 393, 38)));
    EXPECT_EQ(AllocationOf(GTK_WIDGET(Form->MainCurrencyLabel())).x, 86);
    EXPECT_EQ(AllocationOf(GTK_WIDGET(Form->MainCurrencyLabel())).y, 126);
    EXPECT_EQ(AllocationOf(GTK_WIDGET(Form->SecondCurrencyLabel())).y, 173);
    // A hidden component still counts as a child of the layout, which is why PlusButton also
    // stands in StackingOrder.
    EXPECT_FALSE(gtk_widget_get_visible(Form->FindComponent("PlusButton")));
}

// On the screen, each keypad click area lies on the key drawn under it: the
// key fills the area to within a pixel, and around the area lies the
// keypad's orange panel, not the key.
TEST_F(WindowShape, ClickAreasLieOnTheirDrawnKeys) {
    // Grey is judged by the spread between the strongest and the weakest channel: 0xC0C0C0 has a
    // spread of 0, an orange such as 0xFF8000 one of 255. Red is not masked, so a pixel must carry
    // nothing above its 24 colour bits.
    const auto grey = [](std::uint32_t pixel) {
        const int red = pixel >> 16, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
        return std::max({red, green, blue}) - std::min({red, green, blue}) <= 64;
    };
    for (const TComponent& area : KeypadAreas()) {
        // Leaves out a rim of one pixel on each side: of an area 20 pixels wide, the middle 18
        // columns are read.
        const auto inside = Input().Pixels(WindowLeft + area.Left + 1, WindowTop + area.Top + 1,
                                           area.Width - 2, area.Height - 2);
        EXPECT_TRUE(std::all_of(inside.begin(), inside.end(), grey))
            << area.Name << ": the drawn key does not fill its area";
        // One pixel is skipped on each side before the probe. An area with Left 100 and Width 20
        // covers columns 100 to 119, so the probes are at 98 and 121, and 99 and 120 are left free
        // for the key's edge.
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

// A screen reader follows the main display while the window holds the
// keyboard itself; a child that takes the keyboard (the strip, after a
// click into it) takes the reader along.  The strip's box stands in for
// the page here, which this test program does not start.
TEST_F(WindowShape, MainDisplayHoldsTheReadersFocusWhileTheWindowHoldsTheKeyboard) {
    AtkObject* display = gtk_widget_get_accessible(Form->FindComponent("DisplayPanelCaption"));
    const auto followed = [display] {
        const TRef<AtkStateSet> states(atk_object_ref_state_set(display));
        return atk_state_set_contains_state(states.get(), ATK_STATE_FOCUSED);
    };
    EXPECT_TRUE(followed());
    EXPECT_EQ(gtk_window_get_focus(FormWindow()), nullptr) << "the display took the keyboard";
    GtkWidget* strip = Form->Strip().Box();
    gtk_widget_set_can_focus(strip, TRUE);
    gtk_widget_grab_focus(strip);
    EXPECT_FALSE(followed());
    gtk_window_set_focus(FormWindow(), nullptr);
    EXPECT_TRUE(followed());
    gtk_widget_set_can_focus(strip, FALSE);
}

TEST_F(WindowShape, StartsWithZeroAndTheCurrencyLabels) {
    EXPECT_EQ(Form->MainText(), "0");
    EXPECT_EQ(TextOf(Form->MainCurrencyLabel()), "SKK");
    EXPECT_EQ(TextOf(Form->SecondCurrencyLabel()), "EURO");
    // The second display is filled by a later refresh, not at creation, so its first value has to
    // be waited for.
    PumpUntil([this] { return Form->SecondDisplay().Caption() == "0.00"; });
    EXPECT_EQ(Form->SecondDisplay().Caption(), "0.00");
}

// Where a display's text is drawn inside its bevel, in pixels of that
// inside: the box around every pixel that is not silver.
struct TInk {
    // The default box is empty, since its right edge lies before its left one; Height then gives
    // -1 - 0 + 1 = 0.
    int Left = 0, Top = 0, Right = -1, Bottom = -1;
    bool Any() const { return Right >= Left; }
    int Height() const { return Bottom - Top + 1; }
    bool operator==(const TInk&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TInk& ink) {
    return out << "ink " << ink.Left << "," << ink.Top << " .. " << ink.Right << "," << ink.Bottom;
}

// Reads the screen and not the widget, so it sees a new text only once that has been drawn;
// callers therefore poll it.
TInk InkOf(const std::string& display) {
    const TComponent& panel = Component(display);
    const int left = panel.Left + 1, top = panel.Top + 1, width = panel.Width - 2,
              height = panel.Height - 2;
    const auto pixels = Input().Pixels(WindowLeft + left, WindowTop + top, width, height);
    // Starts inside out, so that the first inked pixel sets all four edges: a single pixel at 5,3
    // gives 5,3 .. 5,3. With no ink at all Right stays -1 and Any is false.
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
    // With 111 pixels inside the bevel the last column is 110, so the ink of the zero has to end
    // at 108 or beyond. This measured box is the yardstick for the rest of the test.
    EXPECT_GE(zero.Right, inside - 3) << zero;

    // Types 0 - 99999999999999 =, because a long negative number can only come about as a result
    // here: fourteen nines, then the sign and two decimals make the text wide.
    for (const KeySym key : {XK_0, XK_minus, XK_9, XK_9, XK_9, XK_9, XK_9, XK_9, XK_9, XK_9, XK_9,
                             XK_9, XK_9, XK_9, XK_9, XK_9, XK_equal})
        Input().Key(key);
    ExpectMain("-99999999999999.00");
    // ExpectMain has only seen the label's text change. The pixels follow with the next drawing,
    // so the test waits until the ink starts well to the left of where the zero did.
    ASSERT_TRUE(PumpUntil([&] { return InkOf("DisplayPanel").Left < zero.Left - 50; }));
    const TInk wide = InkOf("DisplayPanel");
    // Column 0 must stay empty, and an upper bound of 4 catches a font that was shrunk too far.
    EXPECT_GE(wide.Left, 1) << wide << ": the text touches the display's left edge";
    EXPECT_LE(wide.Left, 4) << wide << ": the text is smaller than it needs to be";
    EXPECT_NEAR(wide.Right, zero.Right, 1) << wide;

    Input().Key(XK_c);
    ExpectMain("0");
    // All four edges are compared, so a font that stayed small would show even if the text ended
    // at the right place.
    EXPECT_TRUE(PumpUntil([&] { return InkOf("DisplayPanel") == zero; }))
        << InkOf("DisplayPanel") << " after a long text, " << zero << " at start";

    // The longest texts the converter can write into the second display,
    // once the refresh after the clear has been.
    ASSERT_TRUE(PumpUntil(
        [this] { return Form->SecondDisplay().Caption() == "0.00" && !Form->RefreshDue(); }));
    for (const std::string text : {"9.999999998E19", "3.31939188740622850E18",
                                   "-1.18973149535723E4932", "-1.18973149535723177E4932"}) {
        // Writes the display directly, past the converter. This holds only while no refresh is
        // due, which is why the wait above asks for both the caption and RefreshDue.
        Form->SetOtherText(text);
        Settle();
        EXPECT_EQ(Form->SecondDisplay().Caption(), text);
        GtkWidget* caption = Form->FindComponent("OtherPanelCaption");
        ASSERT_TRUE(GTK_IS_LABEL(caption));
        // The new text is placed at the window's next layout, a frame later.
        int minimum = 0, natural = 0;
        // The natural width follows the new text at once, the allocated width only after layout.
        // When the two agree, layout has caught up and the label has been given all the room it
        // asks for.
        gtk_widget_get_preferred_width(caption, &minimum, &natural);
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_allocated_width(caption) == natural; }))
            << text;
        const auto shown = AllocationOf(caption);
        EXPECT_GE(shown.x, 0) << text;
        EXPECT_LE(shown.x + shown.width, inside) << text;
        // Tells a wide text from the short one shown before the loop: with 111 pixels inside, 111
        // / 4 is 27, so the ink has to start at column 26 or further left.
        ASSERT_TRUE(PumpUntil([&] {
            const TInk ink = InkOf("OtherPanel");
            return ink.Any() && ink.Left < inside / 4;
        })) << text;
        const TInk ink = InkOf("OtherPanel");
        EXPECT_GE(ink.Left, 1) << text << " " << ink;
        // The yardstick was measured in the main display, so this comparison needs both displays
        // to be equally wide inside.
        EXPECT_NEAR(ink.Right, zero.Right, 1) << text << " " << ink;
    }
}

// The second display is refreshed within one interval of a change of the
// main display or of the currency; while nothing changes the timer sleeps.
TEST_F(WindowShape, TimerSleepsWhileNothingChanges) {
    // Begins from rest, so that the refresh seen below is the one that the key causes.
    EXPECT_TRUE(PumpUntil(
        [this] { return Form->SecondDisplay().Caption() == "0.00" && !Form->RefreshDue(); }));
    Input().Key(XK_7);
    ExpectMain("7");
    EXPECT_TRUE(PumpUntil([this] { return Form->SecondDisplay().Caption() == "0.23"; }));
    EXPECT_TRUE(PumpUntil([this] { return !Form->RefreshDue(); }));
    ClickArea("echange");
    // It is 6.93 and not 7.00 because the rounded 0.23 is converted back: at about 30.13 to one, 7
    // gives 0.23 and 0.23 gives 6.93.
    EXPECT_TRUE(PumpUntil([this] { return Form->SecondDisplay().Caption() == "6.93"; }));
    EXPECT_TRUE(PumpUntil([this] { return !Form->RefreshDue(); }));
}

// Where a drag starts, in window pixels, its way, in how many motions it
// goes there, and whether it moves the window.
struct TDragCase {
    const char* Name;
    int X, Y;
    bool Moves;
    int Dx = 60, Dy = 40, Motions = 10;
};

// Lets GoogleTest print the case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const TDragCase& c) {
    return out << c.Name;
}

class WindowDrag : public WindowTest, public ::testing::WithParamInterface<TDragCase> {
protected:
    // Asks the display for the corner each time, since the window manager can move the window at
    // any moment.
    std::pair<int, int> Origin() {
        std::pair<int, int> corner;
        Input().Origin(Xid(), corner.first, corner.second);
        return corner;
    }

    // Presses at a pixel of the window where it is now and drags.
    void Drag(int x, int y, int dx, int dy, int motions = 10) {
        const auto [left, top] = Origin();
        DragOnScreen(left + x, top + y, dx, dy, motions);
    }

    void SetUp() override {
        // Has to come first, as it creates the form whose strip is looked at next.
        WindowTest::SetUp();
        // A user's drag comes once the window is up, its strip settled.
        ASSERT_TRUE(PumpUntil(
            [this] { return GTK_IS_LABEL(gtk_bin_get_child(GTK_BIN(Form->Strip().Box()))); }));
    }
};

// A press on the picture followed by a drag moves the window by the
// pointer's way, also a flick of one motion released at once, wherever it
// ends (a key, a display, a see-through pixel); a press on a key, a
// display, a label or the strip moves nothing.  No move is left half done:
// the keys and the click areas work at the new place.
TEST_P(WindowDrag, MovesTheWindowFromThePictureOnly) {
    const TDragCase& drag = GetParam();
    Drag(drag.X, drag.Y, drag.Dx, drag.Dy, drag.Motions);
    const auto expected = drag.Moves ? std::pair(WindowLeft + drag.Dx, WindowTop + drag.Dy)
                                     : std::pair(WindowLeft, WindowTop);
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
                                                     Component("WebBrowser1").CentreY(), false},
                                           TDragCase{"FlickOntoAKey", 110, 300, true, -14, -2, 1},
                                           TDragCase{"FlickOntoADisplay", 150, 120, true, 0, 30, 1},
                                           TDragCase{"FlickOntoSeeThrough", 70, 325, true, -18, 0,
                                                     1}),
                         CaseName);

// A click moves nothing, and every drag of a row moves the window.
TEST_F(WindowDrag, EveryDragOfARowMoves) {
    // Runs once and outside the table, so GetParam must not be used in this test.
    ClickAt(150, 120);
    Settle();
    EXPECT_EQ(Origin(), std::pair(WindowLeft, WindowTop)) << "a click moved the window";
    for (int drag = 1; drag <= 3; ++drag) {
        Drag(150, 120, 20, 10);
        // Each drag starts from where the last one ended, so the ways add up: after the third the
        // corner is at 304 + 60, 134 + 30. The wait matters for the next round too, because Drag
        // reads the corner at its start.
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
    EXPECT_EQ(gtk_widget_get_allocated_width(GTK_WIDGET(FormWindow())), 416);
    EXPECT_EQ(gtk_widget_get_allocated_height(GTK_WIDGET(FormWindow())), 499);
    EXPECT_TRUE(HasAbove(Xid()));
    EXPECT_FALSE(gtk_window_get_decorated(FormWindow()));
    EXPECT_FALSE(gtk_window_get_resizable(FormWindow()));
    EXPECT_STREQ(gtk_window_get_title(FormWindow()), "marvolt");
}

// A window beneath the calculator, over the whole screen, in one colour:
// it gets the presses that the calculator's shape lets through.
class WindowBeneath {
public:
    explicit WindowBeneath(std::uint32_t colour) {
        Display* display = Input().Connection;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ButtonPressMask;
        attributes.background_pixel = colour;
        Id = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1024, 768, 0, 24, InputOutput,
                           DefaultVisual(display, DefaultScreen(display)),
                           CWOverrideRedirect | CWEventMask | CWBackPixel, &attributes);
        XMapWindow(display, Id);
        XLowerWindow(display, Id);
        XSync(display, False);
    }
    ~WindowBeneath() {
        XDestroyWindow(Input().Connection, Id);
        XSync(Input().Connection, False);
    }
    void Paint(std::uint32_t colour) {
        XSetWindowBackground(Input().Connection, Id, colour);
        XClearWindow(Input().Connection, Id);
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

// How many pixels of the screen around and under the window that the
// picture leaves see-through do not show the colour: a margin as wide as
// a compositor's shadow around the window, the key-coloured pixels and the
// column beyond the picture inside it.
int SeeThroughUnlike(std::uint32_t colour) {
    constexpr int margin = 24;
    const int width = skin::WindowWidth + 2 * margin, height = skin::WindowHeight + 2 * margin;
    const auto pixels = Input().Pixels(WindowLeft - margin, WindowTop - margin, width, height);
    const auto shape = skin::Shape();
    int unlike = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!cairo_region_contains_point(shape.get(), x - margin, y - margin) &&
                pixels.at(std::size_t(y) * width + x) != colour)
                ++unlike;
    return unlike;
}

// How many pixels of the picture's pump and keypad, which nothing covers,
// the screen shows unlike the picture.
int PictureUnlike() {
    constexpr int left = 20, top = 240, width = 250, height = 200;
    const auto pixels = Input().Pixels(WindowLeft + left, WindowTop + top, width, height);
    const auto shape = skin::Shape();
    int unlike = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (cairo_region_contains_point(shape.get(), left + x, top + y) &&
                pixels.at(std::size_t(y) * width + x) != skin::PixelAt(left + x, top + y))
                ++unlike;
    return unlike;
}

// Every see-through pixel shows the window beneath exactly, with or
// without a compositor: no shadow, no dark box, and a change beneath
// shows at once; the picture's own pixels show as drawn.  Presses there
// reach that window.
TEST_F(WindowShape, SeeThroughPixelsShowTheWindowBeneathAndLetPressesThrough) {
    const std::vector<std::pair<int, int>> seeThrough{{52, 325}, {414, 250}, {415, 250}, {2, 2}};
    ASSERT_EQ(skin::PixelAt(52, 325), skin::KeyColour) << "the gap between hose and pump moved";
    WindowBeneath beneath(0xFF0000);
    for (const std::uint32_t colour : {0xFF0000u, 0x0000FFu}) {
        beneath.Paint(colour);
        EXPECT_TRUE(PumpUntil([&] { return SeeThroughUnlike(colour) == 0; }))
            << SeeThroughUnlike(colour) << " see-through pixels do not show " << std::hex << colour;
    }
    EXPECT_TRUE(PumpUntil([] { return PictureUnlike() == 0; }))
        << PictureUnlike() << " pixels of the picture show unlike it";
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

// A shape of the window as the X server holds it.
TRegion ShapeOf(::Window window, int kind) {
    const auto rectangles = Input().Shape(window, kind);
    TRegion region(cairo_region_create());
    for (const XRectangle& r : rectangles) {
        const cairo_rectangle_int_t rectangle{r.x, r.y, r.width, r.height};
        cairo_region_union_rectangle(region.get(), &rectangle);
    }
    return region;
}

// The X window takes input exactly where the picture is, also after a
// change of scale (which sets the shapes anew): a compositor that routes
// clicks by the input shape alone passes those on see-through pixels
// beneath.  Without a compositor the bounding shape is the same; with one
// the window is see-through by its alpha channel and has none.
TEST_F(WindowShape, TakesInputWhereThePictureIsOnly) {
    // The test program runs a compositor where the environment names one.
    ASSERT_EQ(gdk_screen_is_composited(gdk_screen_get_default()),
              getenv("MARVOLT_TEST_COMPOSITOR") != nullptr);
    const auto picture = skin::Shape();
    EXPECT_TRUE(cairo_region_equal(ShapeOf(Xid(), ShapeInput).get(), picture.get()));
    const cairo_rectangle_int_t whole{0, 0, skin::WindowWidth, skin::WindowHeight};
    const TRegion bounding(gdk_screen_is_composited(gdk_screen_get_default())
                               ? cairo_region_create_rectangle(&whole)
                               : skin::Shape().release());
    EXPECT_TRUE(cairo_region_equal(ShapeOf(Xid(), ShapeBounding).get(), bounding.get()));
    gdk_window_input_shape_combine_region(GdkWindowOf(FormWindow()), nullptr, 0, 0);
    Settle();
    ASSERT_FALSE(cairo_region_equal(ShapeOf(Xid(), ShapeInput).get(), picture.get()));
    g_object_notify(G_OBJECT(FormWindow()), "scale-factor");
    Settle();
    EXPECT_TRUE(cairo_region_equal(ShapeOf(Xid(), ShapeInput).get(), picture.get()));
}

TEST_F(WindowShape, ErrorBoxShowsTheErrorAndTheWindowStaysUsable) {
    for (const char* area : {"cislo5", "Image7", "cislo0", "Image11"}) ClickArea(area);
    ExpectMain("Error");
    ClickArea("echange");
    ASSERT_TRUE(PumpUntil([] { return ShownErrorBox() != nullptr; }));
    GtkMessageDialog* box = ShownErrorBox();
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "marvolt");
    EXPECT_EQ(StringProperty(box, "text"), ErrorBoxText(EConvertError("Error").what()));
    GtkMessageType type = GTK_MESSAGE_OTHER;
    g_object_get(box, "message-type", &type, nullptr);
    EXPECT_EQ(type, GTK_MESSAGE_ERROR);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* icon = gtk_message_dialog_get_image(box);
    G_GNUC_END_IGNORE_DEPRECATIONS
    ASSERT_TRUE(GTK_IS_IMAGE(icon));
    EXPECT_TRUE(gtk_widget_get_visible(icon));
    EXPECT_EQ(StringProperty(icon, "icon-name"), "dialog-error");
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(box)));
    const ::Window boxId = gdk_x11_window_get_xid(GdkWindowOf(box));
    ASSERT_TRUE(PumpUntil([&] { return Input().WmState(boxId) == 1 && !HasAbove(Xid()); }))
        << "the window stayed above the error box";

    ClickArea("Image3");  // the window takes no input while the box is open
    GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    ASSERT_NE(ok, nullptr);
    // The program's own theme styles the box; programs started from here
    // get the user's theme.
    GdkRGBA* border = nullptr;
    gtk_style_context_get(gtk_widget_get_style_context(ok), GTK_STATE_FLAG_NORMAL,
                          "border-top-color", &border, nullptr);
    ASSERT_NE(border, nullptr);
    g_autofree gchar* borderColour = gdk_rgba_to_string(border);
    EXPECT_STREQ(borderColour, "rgb(182,182,179)");
    gdk_rgba_free(border);
    EXPECT_STREQ(g_getenv("GTK_THEME"), UserTheme);
    int x = 0, y = 0;
    gdk_window_get_origin(GdkWindowOf(box), &x, &y);
    const auto button = AllocationOf(ok);
    ClickOnScreen(x + button.x + button.width / 2, y + button.y + button.height / 2);
    ASSERT_TRUE(PumpUntil([&] { return ShownErrorBox() == nullptr && HasAbove(Xid()); }));
    EXPECT_EQ(Form->MainText(), "Error");
    EXPECT_EQ(TextOf(Form->MainCurrencyLabel()), "SKK");
    ClickArea("Image3");
    ExpectMain("0");
}

TEST_F(WindowShape, MinimisesAgainAfterARestore) {
    ClickArea("Image12");
    ASSERT_TRUE(PumpUntil([this] { return Input().WmState(Xid()) == IconicState; }));
    // Restores the window and asks for the focus. The test waits for both, since the next click
    // needs a window that is on screen again at its old place.
    gtk_window_present(FormWindow());
    ASSERT_TRUE(
        PumpUntil([this] { return Input().WmState(Xid()) == NormalState && FormIsActive(); }));
    // The second round catches a state left over from the first minimise that would make the
    // button work only once.
    ClickArea("Image12");
    EXPECT_TRUE(PumpUntil([this] { return Input().WmState(Xid()) == IconicState; }));
}

}  // namespace

}  // namespace marvolt::test

// The main window: the skinned calculator with its displays, its click
// areas over the drawn keys and its keyboard map.  The handlers are thin:
// each hands its sender's digit or operator to the calculator in one line.
// MainDlg.cpp holds the window's set-up, the handlers of the clicks and the
// timer, and the display interface; the click areas, the drag that moves
// the window, and the keys (FormKeyPress, FormKeyDown) with copy and paste
// have a file each, named below where their members are declared.
//
// The names of the layout description, and the roles they stand for:
//   MarvoltForm                   the window
//   Image1                        the skin picture
//   DisplayPanel, OtherPanel      the main display and the second display
//   Label1, Label2                the main and the second currency label
//   cislo0 ... cislo9             the click areas over the digit keys
//   Image3, Image4, Image6        clear, backspace, decimal point
//   Image5, Image7 ... Image11    percent, divide, multiply, minus, plus, equals
//   echange                       the currency swap key (EUR above SKK)
//   Image12, Image2               minimise and close, drawn at the top right
//   PercentButton ... EqualButton the hidden operator carriers, whose captions
//                                 hold the operators
//   PointButton, EuroSB, NegativeButton  hidden buttons bound to a command
//   WebBrowser1                   the web strip
//   Timer1                        the refresh of the second display
#pragma once

#include <gtk/gtk.h>

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Accessibility.h"
#include "Calculator.h"
#include "Owned.h"
#include "Panel.h"
#include "Placement.h"
#include "SeeThrough.h"
#include "WebBrowser.h"

// A plain class around the window that the layout description builds; the
// window and everything in it live as long as the form.
class TMarvoltForm : public marvolt::IDisplay {
public:
    // Builds the window from its layout description in the resources and
    // runs FormCreate; throws when a resource or a component is missing.
    static std::unique_ptr<TMarvoltForm> Create();

    ~TMarvoltForm() override;
    TMarvoltForm(const TMarvoltForm&) = delete;
    TMarvoltForm& operator=(const TMarvoltForm&) = delete;

    // The component of that name in the layout description; throws when
    // there is none.
    GtkWidget* FindComponent(const std::string& name) const;

    // Brings the window to the front, back onto the screen where it lies
    // mostly outside every monitor.
    void PresentOnScreen();

    // The components by their roles, for the program block and the tests.
    GtkWindow* Window() const { return FormWindow.get(); }
    const marvolt::TPanel& MainDisplay() const { return DisplayPanel; }
    const marvolt::TPanel& SecondDisplay() const { return OtherPanel; }
    GtkLabel* MainCurrencyLabel() const { return Label1; }
    GtkLabel* SecondCurrencyLabel() const { return Label2; }
    const marvolt::TWebBrowser& Strip() const { return WebBrowser1; }
    bool RefreshDue() const { return Timer1.Active(); }

    // Handlers.
    void FormCreate(GtkWidget* Sender);
    bool FormKeyPress(GtkWidget* Sender, char32_t Key);  // true when a command ran
    bool FormKeyDown(GtkWidget* Sender, guint Key);      // true for the Enter key
    void Timer1Timer();
    void NumberButtonClick(GtkWidget* Sender);
    void PointButtonClick(GtkWidget* Sender);
    void BackButtonClick(GtkWidget* Sender);
    void ClearButtonClick(GtkWidget* Sender);
    void DoCalc(GtkButton* Sender);
    void NegativeButtonClick(GtkWidget* Sender);
    void EuroSBClick(GtkWidget* Sender);
    void Image2Click(GtkWidget* Sender);
    void Image5Click(GtkWidget* Sender);
    void Image7Click(GtkWidget* Sender);
    void Image8Click(GtkWidget* Sender);
    void Image9Click(GtkWidget* Sender);
    void Image10Click(GtkWidget* Sender);
    void Image11Click(GtkWidget* Sender);
    void Image12Click(GtkWidget* Sender);

    // The displays and labels as the core sees them.
    std::string MainText() const override;
    void SetMainText(const std::string& text) override;
    void SetOtherText(const std::string& text) override;
    void SetMainCurrency(const std::string& code) override;
    void SetOtherCurrency(const std::string& code) override;

private:
    using THandler = void (TMarvoltForm::*)(GtkWidget* Sender);

    // A button that runs a handler when clicked: a click area over a drawn
    // key, which also draws its key pressed while held, or a hidden button.
    struct TArea {
        TMarvoltForm* Form;
        GtkWidget* Button;
        THandler OnClick;
        cairo_rectangle_int_t Place{}, Face{};  // in the picture; no face for a hidden button
    };

    explicit TMarvoltForm(marvolt::TRef<GtkBuilder> builder);

    template <class T>
    T* Component(const std::string& name) const;

    // The signals' handlers: each forwards to the form's member.
    static gboolean FocusLeft(GtkWidget* window, GdkEventFocus* event, gpointer form);
    static gboolean FocusLeftIdle(gpointer form);
    static void WindowMapped(GtkWidget* window, gpointer form);
    static gboolean FirstShown(GtkWidget* window, GdkEvent* event, gpointer form);
    static gboolean CloseAsked(GtkWidget* window, GdkEvent* event, gpointer form);
    static void ScaleChanged(GObject* window, GParamSpec* property, gpointer form);
    static void Pressed(GtkGestureMultiPress* gesture, int count, double x, double y,
                        gpointer form);
    static gboolean Timer1Elapsed(gpointer form);
    static void ErrorBoxAnswered(GtkDialog* box, int response, gpointer form);

    void WireSignals();
    void ScheduleRefresh();
    void SetWindowProperties();
    marvolt::TPoint FirstPlace() const;
    void MoveToFirstPlace();
    void ApplySkin();
    void OnPress();
    // Runs a handler; an error it raises goes to the error box.  False then.
    template <class F>
    bool Guarded(F&& handler);
    void ShowErrorBox(const std::string& message);

    // The click areas and the hidden buttons, in MainDlgAreas.cpp.
    void WireAreas();
    static void AreaRealized(GtkWidget* button, gpointer area);
    static gboolean AreaDrawn(GtkWidget* button, cairo_t* cr, gpointer area);
    static void AreaStateChanged(GtkWidget* button, GtkStateFlags previous, gpointer area);
    static void AreaClicked(GtkButton* button, gpointer area);

    // Moving the window by a drag on its picture, in MainDlgDrag.cpp.
    void WireDrag();
    static void DragBegun(GtkGestureDrag* gesture, double x, double y, gpointer form);
    static void DragMoved(GtkGestureDrag* gesture, double dx, double dy, gpointer form);
    void OnDragBegin(double x, double y);
    void OnDragUpdate(double dx, double dy);
    GtkWidget* ComponentAt(double x, double y) const;

    // The keys with copy and paste, in MainDlgKeys.cpp with FormKeyPress
    // and FormKeyDown.
    static gboolean KeyPressed(GtkWidget* window, GdkEventKey* event, gpointer form);
    static void ClipboardText(GtkClipboard* clipboard, const gchar* text, gpointer window);
    bool OnKeyPress(const GdkEventKey& event);
    void CopyDisplay();
    void PasteText();
    void Paste(const std::string& text);
    GtkButton* OperatorCarrier(char op) const;

    // The members go in the reverse of this order: the gestures, which watch
    // the window; then the window, with its widgets and every handler
    // connected to them, while the sources, the strip and the calculator
    // those handlers reach are still here; then the rest.
    marvolt::TRef<GtkBuilder> Builder;
    std::vector<TArea> Areas;  // never grows once built: the handlers hold its elements
    marvolt::TPanel OtherPanel;
    GtkImage* const Image1;
    marvolt::TPanel DisplayPanel;
    GtkLabel* const Label1;
    GtkLabel* const Label2;
    GtkButton* const PercentButton;
    GtkButton* const DivideButton;
    GtkButton* const MultiplyButton;
    GtkButton* const MinusButton;
    GtkButton* const PlusButton;
    GtkButton* const EqualButton;
    marvolt::TWebBrowser WebBrowser1;
    marvolt::TCalculator Calculator{*this};
    // The main display as the object a screen reader follows.
    marvolt::accessibility::TReaderFocus ReaderFocus;
    marvolt::TSource Timer1;     // added while a refresh is due
    marvolt::TSource FocusIdle;  // hands the keyboard back from the strip
    marvolt::TWidget<GtkMessageDialog> ErrorBox;
    bool ErrorBoxWaits = false;              // for the window to be mapped
    marvolt::TSurface SkinPicture;           // what Image1 shows, at the window's scale
    marvolt::TWidget<GtkWindow> FormWindow;  // MarvoltForm itself
    marvolt::TSeeThrough SeeThrough;         // its visual and shapes
    marvolt::TRef<GtkGesture> PressWatch;    // gives the keyboard back from the strip
    marvolt::TRef<GtkGesture> MoveDrag;      // moves the window by its picture
    bool DragFromPicture = false;
    bool DragMoves = false;               // past the threshold: the window follows
    std::pair<double, double> DragStart;  // the press, on the screen
    std::pair<int, int> DragOrigin;       // the window's corner at the press
};

// The one main window, set while it is being built.
extern TMarvoltForm* MarvoltForm;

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

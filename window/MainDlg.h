// The main window: the skinned calculator with its displays, its click
// areas over the drawn keys and its keyboard map.  The handlers are thin:
// each hands its sender's digit or operator to the calculator in one line.
#pragma once

#include <gtkmm/builder.h>
#include <gtkmm/button.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/gesturemultipress.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <utility>

#include "Calculator.h"
#include "Owned.h"
#include "Panel.h"
#include "WebBrowser.h"

class TMarvoltForm : public Gtk::Window, public marvolt::IDisplay {
public:
    // Builds the window from its layout description in the resources and
    // runs FormCreate; throws when a resource or a component is missing.
    static std::unique_ptr<TMarvoltForm> Create();

    TMarvoltForm(BaseObjectType* object, const Glib::RefPtr<Gtk::Builder>& builder);
    ~TMarvoltForm() override;

    // The component of that name in the layout description; throws when
    // there is none.
    Gtk::Widget& FindComponent(const std::string& name) const;

    // Brings the window to the front, back onto the screen where it lies
    // mostly outside every monitor.
    void PresentOnScreen();

private:
    Glib::RefPtr<Gtk::Builder> Builder;

    template <class T>
    T& Component(const std::string& name) const;

public:
    // The components that the handlers use by name.
    marvolt::TPanel OtherPanel;
    sigc::connection Timer1;  // connected while a refresh is due
    Gtk::Image& Image1;
    marvolt::TPanel DisplayPanel;
    Gtk::Label& Label1;
    Gtk::Label& Label2;
    Gtk::Button& PercentButton;
    Gtk::Button& DivideButton;
    Gtk::Button& MultiplyButton;
    Gtk::Button& MinusButton;
    Gtk::Button& PlusButton;
    Gtk::Button& EqualButton;
    marvolt::TWebBrowser WebBrowser1;

    // Handlers.
    void FormCreate(Gtk::Widget& Sender);
    bool FormKeyPress(Gtk::Widget& Sender, char32_t Key);  // true when a command ran
    bool FormKeyDown(Gtk::Widget& Sender, guint Key);      // true for the Enter key
    void Timer1Timer();
    void NumberButtonClick(Gtk::Widget& Sender);
    void PointButtonClick(Gtk::Widget& Sender);
    void BackButtonClick(Gtk::Widget& Sender);
    void ClearButtonClick(Gtk::Widget& Sender);
    void DoCalc(Gtk::Button& Sender);
    void NegativeButtonClick(Gtk::Widget& Sender);
    void EuroSBClick(Gtk::Widget& Sender);
    void Image2Click(Gtk::Widget& Sender);
    void Image5Click(Gtk::Widget& Sender);
    void Image7Click(Gtk::Widget& Sender);
    void Image8Click(Gtk::Widget& Sender);
    void Image9Click(Gtk::Widget& Sender);
    void Image10Click(Gtk::Widget& Sender);
    void Image11Click(Gtk::Widget& Sender);
    void Image12Click(Gtk::Widget& Sender);

    // The displays and labels as the core sees them.
    std::string MainText() const override;
    void SetMainText(const std::string& text) override;
    void SetOtherText(const std::string& text) override;
    void SetMainCurrency(const std::string& code) override;
    void SetOtherCurrency(const std::string& code) override;

private:
    void WireSignals();
    void ScheduleRefresh();
    void SetWindowProperties();
    void MoveToFirstPlace();
    void ApplySkin();
    bool OnKeyPress(GdkEventKey* event);
    void OnPress(int count, double x, double y);
    void OnDragBegin(double x, double y);
    void OnDragUpdate(double dx, double dy);
    const Gtk::Widget* ComponentAt(double x, double y) const;
    void CopyDisplay();
    void PasteText();
    Gtk::Button& OperatorCarrier(char op) const;
    // Runs a handler; an error it raises goes to the error box.  False then.
    template <class F>
    bool Guarded(F&& handler);
    void ShowErrorBox(const std::string& message);

    marvolt::TCalculator Calculator{*this};
    static void ErrorBoxAnswered(GtkDialog* box, int response, gpointer form);

    marvolt::TWidget<GtkMessageDialog> ErrorBox;
    Glib::RefPtr<Gtk::GestureMultiPress> PressWatch;  // gives the keyboard back from the strip
    Glib::RefPtr<Gtk::GestureDrag> MoveDrag;          // moves the window by its picture
    marvolt::TSurface SkinPicture;                    // what Image1 shows, at the window's scale
    bool DragFromPicture = false;
    std::pair<double, double> DragStart;  // on the screen
};

// The one main window, set while it is being built.
extern TMarvoltForm* MarvoltForm;

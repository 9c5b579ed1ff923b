// What a screen reader finds in the main window.  The main display is the
// object it follows: a read-only text that holds the screen reader's focus
// while the window is active and the strip does not hold the keyboard, so
// that the reader lands on it and reads every new text as it is written.
// That focus is the accessible object's alone: the toolkit's keyboard focus
// stays where it is, and nothing is drawn for it.  A display's accessible
// name is its text and its description its currency, so that a screen
// reader announces each new amount, and the new currency after a swap.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "Owned.h"

namespace marvolt::accessibility {

// The toolkit type of the displays' captions, MarvoltDisplayCaption in the
// layout description: a label read as a read-only text.  Registered before
// the layout is built.
void RegisterTypes();

// The main display's caption holds the screen reader's focus while the
// window is active and no child of it holds the keyboard (the strip, after
// a click into it).  Lives no longer than the window.
class TReaderFocus {
public:
    TReaderFocus(GtkWindow* window, GtkLabel* mainCaption);
    TReaderFocus(const TReaderFocus&) = delete;
    TReaderFocus& operator=(const TReaderFocus&) = delete;

    // Whether the main display holds the screen reader's focus.
    bool Held() const;

private:
    static void ActiveChanged(GObject* window, GParamSpec* property, gpointer focus);
    static void FocusWidgetSet(GtkWindow* window, GtkWidget* widget, gpointer focus);
    static gboolean StartReported(gpointer focus);
    void Update();

    GtkWindow* const Window;
    GtkLabel* const Caption;
    TSource StartReport;
};

// The currency label names its display (labelled-by) and the display's
// description follows the label's text, a swap included.
void LinkCurrencyLabel(GtkLabel* currency, GtkLabel* caption);

// Each click area says which key of the keyboard does the same, where one
// does ("key: 7"); `area` finds a click area by its name.
void DescribeKeys(const std::function<GtkWidget*(const std::string&)>& area);

}  // namespace marvolt::accessibility

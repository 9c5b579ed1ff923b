#include "Panel.h"

#include <cmath>

#include "Owned.h"

namespace marvolt {

namespace {

// A caption drawn smaller keeps this many pixels clear of the bevel on its left.
constexpr int Margin = 1;

// The caption's natural width in pixels.
int NaturalWidth(GtkLabel* caption) {
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(GTK_WIDGET(caption), &minimum, &natural);
    return natural;
}

int ClipWidth(GtkLayout* clip) {
    int width = 0;
    gtk_widget_get_size_request(GTK_WIDGET(clip), &width, nullptr);
    return width;
}

}  // namespace

TPanel::TPanel(GtkWidget* box, GtkLayout* clip, GtkLabel* caption)
    : BoxWidget(box), Clip(clip), CaptionLabel(caption) {
    Fit();
    Align();
}

std::string TPanel::Caption() const {
    return gtk_label_get_text(CaptionLabel);
}

// The second display is written at every refresh: the same text again is
// no change, and costs no new layout and no repaint.
void TPanel::SetCaption(const std::string& text) {
    if (Caption() == text) return;
    gtk_label_set_text(CaptionLabel, text.c_str());
    Fit();
    Align();
}

// A caption that fits keeps the style sheet's font.  A wider one gets the
// largest font, in steps of about a quarter pixel, at which it fits: its
// width shrinks about in proportion to the font, and each step is checked.
void TPanel::Fit() {
    GtkWidget* caption = GTK_WIDGET(CaptionLabel);
    gtk_label_set_attributes(CaptionLabel, nullptr);
    gtk_widget_set_font_options(caption, nullptr);
    pango_context_set_round_glyph_positions(gtk_widget_get_pango_context(caption), TRUE);
    const int width = ClipWidth(Clip);
    const int natural = NaturalWidth(CaptionLabel);
    if (natural <= width) return;
    // Glyphs placed on whole pixels would make the width jump from size to
    // size, by a pixel a character.
    const TFontOptions smooth(cairo_font_options_create());
    cairo_font_options_set_hint_metrics(smooth.get(), CAIRO_HINT_METRICS_OFF);
    gtk_widget_set_font_options(caption, smooth.get());
    pango_context_set_round_glyph_positions(gtk_widget_get_pango_context(caption), FALSE);
    const double room = width - Margin;
    constexpr double Step = 1.0 / 52;
    for (double scale = std::floor(room / natural / Step) * Step; scale > Step; scale -= Step) {
        const TAttrList smaller(pango_attr_list_new());
        pango_attr_list_insert(smaller.get(), pango_attr_scale_new(scale));
        gtk_label_set_attributes(CaptionLabel, smaller.get());
        if (NaturalWidth(CaptionLabel) <= room) return;
    }
}

// The caption keeps its natural size; its right edge sits on the inner
// right edge, and it stands in the middle from top to bottom.
void TPanel::Align() {
    int minimumHeight = 0, naturalHeight = 0;
    gtk_widget_get_preferred_height(GTK_WIDGET(CaptionLabel), &minimumHeight, &naturalHeight);
    int width = 0, height = 0;
    gtk_widget_get_size_request(GTK_WIDGET(Clip), &width, &height);
    gtk_layout_move(Clip, GTK_WIDGET(CaptionLabel), width - NaturalWidth(CaptionLabel),
                    (height - naturalHeight) / 2);
}

}  // namespace marvolt

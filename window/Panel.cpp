#include "Panel.h"

#include <pangomm/attrlist.h>

#include <cmath>

namespace marvolt {

namespace {

// A caption drawn smaller keeps this many pixels clear of the bevel on its left.
constexpr int Margin = 1;

// The caption's natural width in pixels.
int NaturalWidth(Gtk::Label& caption) {
    int minimum = 0, natural = 0;
    caption.get_preferred_width(minimum, natural);
    return natural;
}

}  // namespace

TPanel::TPanel(Gtk::EventBox& box, Gtk::Layout& clip, Gtk::Label& caption)
    : Box(box), Clip(clip), CaptionLabel(caption) {
    Fit();
    Align();
}

std::string TPanel::Caption() const {
    return CaptionLabel.get_text();
}

// The second display is written at every refresh: the same text again is
// no change, and costs no new layout and no repaint.
void TPanel::SetCaption(const std::string& text) {
    if (CaptionLabel.get_text().raw() == text) return;
    CaptionLabel.set_text(text);
    Fit();
    Align();
}

// A caption that fits keeps the style sheet's font.  A wider one gets the
// largest font, in steps of about a quarter pixel, at which it fits: its
// width shrinks about in proportion to the font, and each step is checked.
void TPanel::Fit() {
    Pango::AttrList none;
    CaptionLabel.set_attributes(none);
    gtk_widget_set_font_options(GTK_WIDGET(CaptionLabel.gobj()), nullptr);
    pango_context_set_round_glyph_positions(CaptionLabel.get_pango_context()->gobj(), TRUE);
    int width = 0, height = 0;
    Clip.get_size_request(width, height);
    const int natural = NaturalWidth(CaptionLabel);
    if (natural <= width) return;
    // Glyphs placed on whole pixels would make the width jump from size to
    // size, by a pixel a character.
    Cairo::FontOptions smooth;
    smooth.set_hint_metrics(Cairo::HINT_METRICS_OFF);
    CaptionLabel.set_font_options(smooth);
    pango_context_set_round_glyph_positions(CaptionLabel.get_pango_context()->gobj(), FALSE);
    const double room = width - Margin;
    constexpr double Step = 1.0 / 52;
    for (double scale = std::floor(room / natural / Step) * Step; scale > Step; scale -= Step) {
        Pango::AttrList smaller;
        auto attribute = Pango::Attribute::create_attr_scale(scale);
        smaller.insert(attribute);
        CaptionLabel.set_attributes(smaller);
        if (NaturalWidth(CaptionLabel) <= room) return;
    }
}

// The caption keeps its natural size; its right edge sits on the inner
// right edge, and it stands in the middle from top to bottom.
void TPanel::Align() {
    int minimumHeight = 0, naturalHeight = 0;
    CaptionLabel.get_preferred_height(minimumHeight, naturalHeight);
    int width = 0, height = 0;
    Clip.get_size_request(width, height);
    Clip.move(CaptionLabel, width - NaturalWidth(CaptionLabel), (height - naturalHeight) / 2);
}

}  // namespace marvolt

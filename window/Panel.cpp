#include "Panel.h"

namespace marvolt {

TPanel::TPanel(Gtk::EventBox& box, Gtk::Layout& clip, Gtk::Label& caption)
    : Box(box), Clip(clip), CaptionLabel(caption) {
    Align();
}

std::string TPanel::Caption() const {
    return CaptionLabel.get_text();
}

// The second display is written at every tick of the timer: the same text
// again is no change, and costs no new layout and no repaint.
void TPanel::SetCaption(const std::string& text) {
    if (CaptionLabel.get_text().raw() == text) return;
    CaptionLabel.set_text(text);
    Align();
}

// The caption keeps its natural size; its right edge sits on the inner
// right edge and the clip area cuts off whatever sticks out at the left.
void TPanel::Align() {
    int minimum = 0, natural = 0, minimumHeight = 0, naturalHeight = 0;
    CaptionLabel.get_preferred_width(minimum, natural);
    CaptionLabel.get_preferred_height(minimumHeight, naturalHeight);
    int width = 0, height = 0;
    Clip.get_size_request(width, height);
    Clip.move(CaptionLabel, width - natural, (height - naturalHeight) / 2);
}

}  // namespace marvolt

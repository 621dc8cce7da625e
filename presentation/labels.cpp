/*
 * Looks up the label's `scoreplus` in `label_codes` for its text and font, and draws it while
 * opacity counts down its life.
 */
#include "presentation/labels.hpp"

#include "runtime/canvas.hpp"

namespace plk {

void FlotingScore::on_create() {
    // Runs inside create(), so a code the creator writes afterwards is kept.
    scoreplus = 0;
    set_motion(3, 90);
}

void FlotingScore::on_step() {
    image_alpha -= 0.1;
    if (image_alpha < 0) game().remove(*this);
}

void FlotingScore::on_draw(Canvas& c) {
    // A code outside the table draws nothing.
    if (scoreplus < 0 || scoreplus >= static_cast<int>(label_codes.size())) return;
    const LabelCode& code = label_codes[static_cast<std::size_t>(scoreplus)];
    if (code.font) draw_plus_score(*this, c, code.text.view(), game().fonts.*code.font);
}

void draw_plus_score(const FlotingScore& label, Canvas& c, std::string_view text,
                     const BitmapFont& font) {
    c.draw_text(font, text, label.x + 5, label.y, HAlign::left, VAlign::top, white, 1);
}

}  // namespace plk

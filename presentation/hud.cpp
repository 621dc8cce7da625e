/*
 * Prints the current score and health as bare numbers at fixed spots, reading both anew on each
 * draw.
 */
#include "presentation/hud.hpp"

#include <string>

#include "runtime/canvas.hpp"

namespace plk {

void ScoreHud::on_draw(Canvas& c) {
    const Fonts& f = game().fonts;
    c.draw_text(f.combo_score, std::to_string(st().score), 37, 10, HAlign::left, VAlign::top, white, 1);
    c.draw_text(f.combo_life, std::to_string(st().health), 310, 10, HAlign::left, VAlign::top, white, 1);
}

}  // namespace plk

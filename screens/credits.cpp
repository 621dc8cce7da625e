#include "screens/credits.hpp"

#include <array>
#include <string_view>

#include "runtime/canvas.hpp"

namespace plk {

void DrawInformation::on_create() {
    tutorial_font = &game().fonts.credits_font;
    offx = game().scene_width() / 2;
}

void DrawInformation::on_draw(Canvas& c) {
    c.draw_sprite(Sprite::spr_misc, 0, 242, 531, 1, 1, 0, white, 1);
    const Settings& s = game().settings;
    // Three groups, 38 apart within a group and one empty row between groups. "[" is the
    // strip's studio glyph.
    const std::array<std::pair<double, std::string_view>, 7> lines{{
        {350, "PUBLISHED BY"},
        {388, "[ QUILLMOTH"},
        {464, "MAIN PROGRAMMER"},
        {502, s.credit_main},
        {578, "ADDITIONAL"},
        {616, "PROGRAMMER"},
        {654, s.credit_additional},
    }};
    for (const auto& [y, text] : lines)
        c.draw_text(*tutorial_font, text, offx, y, HAlign::center, VAlign::middle, white, 1);
}

}  // namespace plk

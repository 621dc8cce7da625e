/*
 * Fills the font record one font at a time, then gives each font the strip information and spans
 * that the sprite catalog holds for its strip.
 */
#include "game/fonts.hpp"

#include "assets/content.hpp"

namespace plk {

Fonts make_fonts(const SpriteCatalog& sprites) {
    constexpr const char* letters = "!0123456789:@ABCDEFGHIJKLMNOPQRSTUVWXYZ' ";
    Fonts f;
    f.combo_score = {"combo_score", Sprite::spr_font_score, "", '0', true, 2};
    f.combo_life = {"combo_life", Sprite::spr_font_life, "", '0', true, 2};
    f.score_font = {"score_font", Sprite::spr_font_card, "", '0', true, 2};
    f.floatingfont = {"floatingfont", Sprite::spr_font_label, "", '+', true, 2};
    f.floatingfont2 = {"floatingfont2", Sprite::spr_font_label_life, "", '+', true, 2};
    f.tutorial_font = {"tutorial_font", Sprite::spr_font_letters, letters, '0', true, 1};
    // The bracket goes last, so the letters before it keep the positions they have in
    // tutorial_font, which uses the same strip.
    f.credits_font = {"tutorial_font", Sprite::spr_font_letters, std::string(letters) + "[", '0', true, 0};
    f.font1 = {"font1", Sprite::none, "", '0', true, 0, true, 30};
    // Has to follow the assignments above, since each of them replaces a whole font and would wipe
    // these two fields.
    for (BitmapFont* font : {&f.combo_score, &f.combo_life, &f.score_font, &f.floatingfont, &f.floatingfont2,
                             &f.tutorial_font, &f.credits_font, &f.font1}) {
        font->strip_info = sprites.info(font->strip);
        font->spans = sprites.spans(font->strip);
    }
    return f;
}

}  // namespace plk

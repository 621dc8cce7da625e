#pragma once
// The game's fonts, made once per launch and shared by name.
#include "runtime/font.hpp"

namespace plk {

struct Fonts {
    BitmapFont combo_score, combo_life, score_font, floatingfont, floatingfont2;
    BitmapFont tutorial_font;  // the tutorial pages' letter font
    BitmapFont credits_font;   // the credits screen's letter font (same strip, "[" added)
    BitmapFont font1;          // the ready-made face of the high-score screen
};

// Made over the strips of `sprites`.
Fonts make_fonts(const SpriteCatalog& sprites);

}  // namespace plk

#pragma once
// Text drawn from the game's TTF face into a Raster: filled with a vertical gradient and a
// gloss, wrapped in an outline and a drop shadow so that it reads on any background.
#include <string>
#include <string_view>
#include <vector>

#include "assets/art/raster.hpp"
#include "runtime/font.hpp"

struct stbtt_fontinfo;

namespace plk::art {

// The loaded face, or nullptr when the font file cannot be read (text is then left out).
const stbtt_fontinfo* face();
// Another face, read from its file on first use and kept; nullptr when it cannot be read.
const stbtt_fontinfo* face_from_file(const FaceFile&);

// Font metrics in units of the em (so multiply by the em size in field units).
inline constexpr float cap_height = 0.781f;

struct TextStyle {
    Rgba top{1, 1, 1, 1}, bottom{0.8f, 0.9f, 1, 1};
    Rgba outline = rgb(20, 30, 70);
    float outline_width = 2;  // local units
    Rgba shadow{0, 0, 0, 0.35f};
    float shadow_dy = 0;  // local units, 0 = no shadow
    float gloss = 0.3f;   // white mixed into the upper half of the fill
};

// Ink extent of a text set on a baseline at pen x = 0, in local units, outline excluded.
struct TextExtent {
    float left = 0, right = 0, top = 0, bottom = 0, advance = 0;
    bool empty = true;
};
TextExtent measure_text(std::string_view text, float em);

struct TextMask;

// Masks of drawn texts kept for a repeat of the same draw: a big image is drawn band by band,
// and each band runs the whole recipe again. Texts use it on this thread while a
// TextMaskScope over it lives.
class TextMasks {
public:
    TextMasks();
    ~TextMasks();
    TextMasks(const TextMasks&) = delete;
    TextMasks& operator=(const TextMasks&) = delete;

private:
    friend class TextMaskScope;
    friend void draw_text(Raster&, std::string_view, float, float, float, const TextStyle&);
    std::vector<TextMask> kept_;
};

class TextMaskScope {
public:
    explicit TextMaskScope(TextMasks&);
    ~TextMaskScope();  // the store in use before it is in use again
    TextMaskScope(const TextMaskScope&) = delete;
    TextMaskScope& operator=(const TextMaskScope&) = delete;

private:
    TextMasks* previous_;
};

// Draws `text` with its pen starting at x and its baseline at y.
void draw_text(Raster&, std::string_view text, float x, float baseline, float em, const TextStyle&);
// Draws `text` centred horizontally on cx with its capitals centred vertically on cy.
void draw_text_centred(Raster&, std::string_view text, float cx, float cy, float em, const TextStyle&);

}  // namespace plk::art

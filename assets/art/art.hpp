#pragma once
// Every image of the game is drawn by code at load time, at the display's pixel density.
#include <span>
#include <string>

#include "assets/content.hpp"
#include "runtime/art_source.hpp"

namespace plk {

// The facts of every image: the table the engine and the backends are handed.
const SpriteInfo& sprite_info(Sprite);
// Per-frame drawn spans of a font strip; empty for images that are not font strips.
std::span<const FrameSpan> frame_spans(Sprite);

// The game's images as the engine (sprites()) and the drawing backends see them.
const ArtSource& game_art();

}  // namespace plk

namespace plk::art {

// One frame of a sprite at `density` pixels per field unit: the image spans
// ceil(width * density) x ceil(height * density) pixels of the sprite's size in field units.
Image render_frame(Sprite sprite, int frame, double density);

// A glyph of the game's TTF face for texts drawn with the ready-made font (names on the
// high-score screen can hold any character). Metrics in pixels at the requested size.
Glyph render_glyph(char32_t codepoint, double pixel_height);
double line_height(double pixel_height);

// Path of the TTF face (found at build time; an installed copy or an override wins).
std::string font_path();

}  // namespace plk::art

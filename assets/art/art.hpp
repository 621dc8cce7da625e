#pragma once
// Every image of the game is drawn by code at load time, at the display's pixel density.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "assets/content.hpp"
#include "runtime/art_source.hpp"
#include "runtime/font.hpp"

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
// The same image made a band of rows a step.
std::unique_ptr<FrameMaker> frame_maker(Sprite sprite, int frame, double density);

// The game's icon on a transparent square of `size` pixels (the desktop files' icons and the
// window's own).
Image render_icon(int size);
// The icon for launchers that cut it to a shape of their own: the title's sea fills the
// square, and the bubble keeps inside the middle circle that every shape leaves whole.
Image render_maskable_icon(int size);

// A glyph of the game's TTF face for texts drawn with the ready-made font (names on the
// high-score screen can hold any character). Metrics in pixels at the requested size. A
// character the game's face lacks is drawn from the face that the fallback finder names for it,
// at the same em size and on the same baseline; one that no face covers is a visible box.
// Invisible format characters (joiners, variation selectors) take no room.
Glyph render_glyph(char32_t codepoint, double pixel_height);
double line_height(double pixel_height);
// The em size and the ascent (line top to baseline) of the face at a pixel height.
double em_pixels(double pixel_height);
double ascent_pixels(double pixel_height);

// Where faces for characters that the game's own face lacks come from (the desktop asks the
// system's font configuration); without it, or when it finds none, those are boxes.
using FaceFinder = std::function<std::optional<FaceFile>(char32_t)>;
void set_fallback_faces(FaceFinder);
// Width of a UTF-8 text in the ready-made font at `size`, as the backends lay it out.
double ready_text_width(std::string_view utf8, double size);
// The text as it fits in `max_width`: whole, or cut at a character and ended with an ellipsis.
std::string fit_ready_text(std::string_view utf8, double size, double max_width);

// Where the desktop game's data directory holds the TTF face; told at start, before anything is
// drawn. It wins over the face found at build time, and the PLINKORA_FONT variable over both.
void set_font_path(std::string path);
// Path of the TTF face: PLINKORA_FONT, the path set above, the face found at build time, or an
// installed copy.
std::string font_path();

}  // namespace plk::art

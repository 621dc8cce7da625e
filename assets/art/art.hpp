#pragma once
// Every image of the game is drawn by code at load time, at the display's pixel density.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/content.hpp"

namespace plk::art {

// Straight (not premultiplied) RGBA, 8 bits a channel, row-major, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// One frame of a sprite at `density` pixels per field unit: the image spans
// ceil(width * density) x ceil(height * density) pixels of the sprite's size in field units.
Image render_frame(Sprite sprite, int frame, double density);

// The game's icon on a transparent square of `size` pixels (the desktop files' icons and the
// window's own).
Image render_icon(int size);

// A glyph of the game's TTF face for texts drawn with the ready-made font (names on the
// high-score screen can hold any character). Metrics in pixels at the requested size.
struct Glyph {
    Image image;
    double advance = 0, xoffset = 0, yoffset = 0;  // yoffset from the line's top
};
Glyph render_glyph(char32_t codepoint, double pixel_height);
double line_height(double pixel_height);

// Path of the TTF face (found at build time; an installed copy or an override wins).
std::string font_path();

}  // namespace plk::art

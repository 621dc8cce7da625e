#pragma once
// The drawing recipes, one family a file. Each draws one frame of a sprite into a Raster whose
// local units are the sprite's image units (0..width, 0..height).
#include "assets/art/raster.hpp"

namespace plk::art {

void draw_recipe(Raster&, Sprite, int frame);
// Draws a sprite frame with its origin at (x, y) of the current local units, at `scale`.
void place(Raster&, Sprite, int frame, float x, float y, float scale = 1);

bool draw_bubble_family(Raster&, Sprite, int frame);  // bubbles.cpp
bool draw_bomb_family(Raster&, Sprite, int frame);    // bombs.cpp
bool draw_button_family(Raster&, Sprite, int frame);  // buttons.cpp
bool draw_screen_family(Raster&, Sprite, int frame);  // screens.cpp
bool draw_panel_family(Raster&, Sprite, int frame);   // panels.cpp
void draw_tutorial_page(Raster&, int page);           // tutorial.cpp
void draw_strip_frame(Raster&, Sprite, int frame);    // fonts.cpp

// Shared looks.
void glossy_sphere(Raster&, float cx, float cy, float r, Rgba base, float body_alpha = 1);
void specular(Raster&, float cx, float cy, float r, float strength = 1);
void heart(Raster&, float cx, float cy, float size, Rgba);
struct TextStyle;
// The publisher's moth emblem, set like a capital letter of size `em` at pen x on a baseline.
void draw_emblem(Raster&, float x, float baseline, float em, const TextStyle&);
float emblem_width(float em);

}  // namespace plk::art

#pragma once
// The growing bubble kinds, one row each, with every fact the game keeps about a kind: its
// sprite, its points and label, its colours on the field and in the art, how it grows, how
// often the respawn makes it, where the detonator's sweep takes it, and whether a run's end
// freezes it. Every other list of bubble kinds (the sprite names, the art, the kind table, the
// respawn, the sweep, the labels) is expanded from these rows. They live here, the lowest layer
// that draws them, so that the art and the game read the same rows.
//
// A row is X(A, kind, sprite, facts...): `kind` and `sprite` are the names of the kind and its
// image, and the facts initialise a BubbleFacts. A passes through, for expansions that call a
// macro of their own (PLK_BUBBLES(PLK_SPRITE_OF_BUBBLE, X)).
#include <optional>

#include "runtime/color.hpp"

namespace plk {

struct BubbleFacts {
    int points = 1;      // per pop or sweep; also the pips on its art
    int label_code = 0;  // `scoreplus` of the label that its pop makes
    Color colour;        // of the pop effect, on a tap and on a burst
    Color look;          // of the glossy body in the art
    float centre_alpha = 1;  // the art's opacity in the middle: the plain bubble is clear there
    double start_scale = 0.2;
    bool grows_before_start = true;  // grows (and may burst) under the title and the countdown
    int respawn = 1;                 // entries in the respawn table
    int sweep = 0;                   // place in the detonator's sweep, lowest first; the bombs go at 5
    std::optional<Color> sweep_colour{};  // of the sweep's pop effect, when not `colour`
    bool labelled_in_sweep = true;
    bool on_field = true;  // frozen with the field when a run ends
};

// clang-format off
#define PLK_BUBBLES(X, A)                                                                            \
    X(A, bubble, spr_bubble, .points = 1, .label_code = 0, .colour = {0, 255, 255},                  \
      .look = {110, 225, 255}, .centre_alpha = 0.35f, .start_scale = 0.3,                            \
      .grows_before_start = false, .respawn = 6, .sweep = 1)                                         \
    X(A, orange_bubble, spr_orange_bubble, .points = 2, .label_code = 3, .colour = {255, 0, 0},      \
      .look = {255, 128, 24}, .respawn = 1, .sweep = 2, .sweep_colour = Color{255, 160, 64})          \
    X(A, blue_bubble, spr_blue_bubble, .points = 3, .label_code = 4, .colour = {0, 0, 255},          \
      .look = {38, 104, 236}, .respawn = 1, .sweep = 4)                                              \
    X(A, yellow_bubble, spr_yellow_bubble, .points = 4, .label_code = 5, .colour = {255, 255, 0},    \
      .look = {255, 212, 28}, .respawn = 1, .sweep = 3)                                              \
    X(A, green_bubble, spr_green_bubble, .points = 5, .label_code = 1, .colour = {0, 255, 0},        \
      .look = {52, 196, 70}, .respawn = 1, .sweep = 6, .labelled_in_sweep = false)
// clang-format on

// For the list of image names: X(sprite) of each row.
#define PLK_SPRITE_OF_BUBBLE(X, kind, sprite, ...) X(sprite)

}  // namespace plk

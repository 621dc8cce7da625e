// What the engine knows of every image: size, frames, origin and collision shape.
#include <array>

#include "assets/art/font_strips.hpp"
#include "assets/art/sprite_layout.hpp"
#include "runtime/sprite.hpp"

namespace plk {
namespace {

using S = Sprite;

// A centred image whose collision shape is inset by `inset` on every side.
constexpr SpriteInfo centred(S id, double w, double h, int frames, Shape shape, double inset = 0) {
    return {id, w, h, frames, w / 2, h / 2, shape, inset, inset, w - inset, h - inset};
}
constexpr SpriteInfo top_left(S id, double w, double h, int frames = 1) {
    return {id, w, h, frames, 0, 0, Shape::rectangle, 0, 0, w, h};
}
constexpr SpriteInfo strip(const art::StripGeometry& g) {
    const double w = g.width(), h = g.height();
    return {g.id, w, h, static_cast<int>(g.chars.size()), 0, 0, Shape::rectangle, 0, 0, w, h};
}

constexpr SpriteInfo with_detail(SpriteInfo i, double detail) {
    i.detail = detail;
    return i;
}

constexpr std::array<SpriteInfo, sprite_count> build() {
    std::array<SpriteInfo, sprite_count> t{};
    auto set = [&](SpriteInfo i) { t[static_cast<std::size_t>(i.id)] = i; };
    set(top_left(S::none, 1, 1));
    for (const art::BubbleLook& b : art::bubble_looks) set(centred(b.sprite, 150, 150, art::armour_frames, Shape::ellipse, 2));
    set(centred(S::spr_life_bubble, 150, 150, art::life_frames, Shape::ellipse, 2));
    set({S::spr_bomb, 150, 150, 5, 75, 75, Shape::ellipse, 16, 14, 134, 142});
    set({S::spr_bomb_detonator, 120, 120, 1, 60, 60, Shape::ellipse, 10, 10, 110, 116});
    set(centred(S::spr_bomb_detonator_icon, 90, 90, 1, Shape::rectangle, 3));
    set(centred(S::spr_explosion_bomb, 150, 150, art::explosion_bomb_frames, Shape::ellipse, 10));
    // A soft fireball of many frames: half the display's pixels look the same.
    set(with_detail(centred(S::spr_explosion_g_o, 320, 320, art::explosion_g_o_frames, Shape::ellipse, 20), 0.5));
    set(centred(S::spr_particle, 26, 26, 1, Shape::ellipse));
    set(centred(S::spr_pop_ring, 120, 120, 4, Shape::ellipse));
    set(centred(S::spr_numbers, 260, 200, 4, Shape::rectangle));
    // A plain translucent backdrop inside a soft glowing frame.
    set(with_detail(top_left(S::spr_game_over, 480, 800), 0.6));
    // The lettering sits low in a tall image, under the band of the name entry's texts.
    set({S::spr_game_over_tittle, 520, art::title_height, 1, 260, 75, Shape::rectangle, 0, 0, 520, art::title_height});
    set(centred(S::spr_new_hi_score, 130, 130, 1, Shape::ellipse));
    set({S::spr_misc, art::card_width, art::card_height, 1, art::card_width / 2 + art::card_shift, art::card_yorigin,
         Shape::rectangle, 0, 0, art::card_width, art::card_height});
    set(centred(S::spr_pause, 80, 80, 2, Shape::ellipse));
    set(centred(S::spr_pause2, 80, 80, 2, Shape::ellipse));
    set(top_left(S::spr_pause_title, 430, 110));
    set(centred(S::spr_restart, 180, 180, 2, Shape::ellipse, 6));
    set(centred(S::spr_hi_score_mini_button, 170, 170, 2, Shape::ellipse, 6));
    set(centred(S::spr_main_button, 170, 170, 2, Shape::ellipse, 6));
    set(centred(S::spr_submmit_hi_score_button, 150, 150, 2, Shape::ellipse, 5));
    set(centred(S::spr_star, 64, 64, 1, Shape::ellipse));
    // Soft gradients and blurred bubbles: a little over half the display's pixels suffice.
    set(with_detail(top_left(S::spr_tittle_background, 480, 800), 0.6));
    // One colour all over: a few pixels stretched over the field are the same image.
    set(with_detail(top_left(S::spr_dark_layer, 480, 800), 1.0 / 16));
    set(centred(S::spr_title, 440, 170, 1, Shape::rectangle));
    set(centred(S::spr_play_button, 180, 180, 2, Shape::ellipse, 6));
    for (S s : {S::spr_information_button, S::spr_tutorial_button, S::spr_hi_score_button})
        set(centred(s, 110, 110, 2, Shape::ellipse, 4));
    set(centred(S::spr_rate_button, 140, 140, 2, Shape::ellipse, 5));
    set(centred(S::spr_share_button, 140, 140, 3, Shape::ellipse, 5));
    set(centred(S::spr_sound_controller_on, 140, 140, 2, Shape::ellipse, 5));
    set(centred(S::spr_title_bubble, 100, 100, 1, Shape::ellipse, 2));
    set({S::spr_tutorial, art::tutorial_size, art::tutorial_height, art::tutorial_frames, art::tutorial_size / 2,
         art::tutorial_size / 2, Shape::rectangle, 0, 0, art::tutorial_size, art::tutorial_size});
    set(centred(S::spr_forward_button, 200, 200, 2, Shape::ellipse, 8));
    set(centred(S::spr_back_button, 200, 200, 2, Shape::ellipse, 8));
    set({S::spr_score_background, 470, 400 + art::score_heading_height, 1, 0, art::score_background_yorigin, Shape::rectangle,
         0, 0, 470, 400 + art::score_heading_height});
    set(top_left(S::spr_publisher, 480, 800));
    set(with_detail(top_left(S::spr_fade, 480, 800), 1.0 / 16));
    for (const art::StripGeometry& g : art::strips) set(strip(g));
    set(top_left(S::spr_counter, 1, 1));
    set(with_detail(top_left(S::spr_field, 480, 800), 0.6));
    return t;
}

constexpr std::array<SpriteInfo, sprite_count> table = build();

}  // namespace

const SpriteInfo& sprite_info(Sprite s) { return table[static_cast<std::size_t>(s)]; }

}  // namespace plk

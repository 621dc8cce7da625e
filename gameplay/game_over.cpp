#include "gameplay/game_over.hpp"

#include <array>
#include <string>

#include "gameplay/controller.hpp"
#include "game/persistent.hpp"
#include "game/sound.hpp"
#include "runtime/canvas.hpp"

namespace plk {
namespace {

struct ButtonPlace {
    Kind kind;
    double x, y;
};
constexpr std::array<ButtonPlace, 3> game_over_buttons{{
    {Kind::restart, 239, 699},
    {Kind::hi_score_mini_button, 110, 681},
    {Kind::main_button, 369, 690},
}};

}  // namespace

// ---------------------------------------------------------------- game-ending explosion

void ExplosionGO::on_create() {
    image_speed = 0.6;
    freeze_field(game());
}

// As the panel does after it: a harmless explosion that ends during this one leaves a plain
// bubble, which must not grow, pop or respawn once the run is over.
void ExplosionGO::on_end_step() { game().freeze_kind(Kind::bubble); }

void ExplosionGO::on_animation_end() {
    game().create(Kind::game_over, 320, 0);
    game().remove(*this);
}

// ---------------------------------------------------------------- panel

void GameOver::on_create() {
    Game& g = game();
    per().play = 0;
    music_gain(g, 0.3);
    animate_move(320, 0, 0, 0, 15, Curve::slide, 0);
    g.create(Kind::game_over_tittle, 240, 170);
    g.create(Kind::draw_score, 0, 0);
    per().start = 0;
    g.services().ads_show();
    // The game-over screen cannot be paused.
    g.each(Kind::pause, [&](Entity& e) { g.remove(e); });
}

void GameOver::on_end_step() {
    // Harmless explosions still running turn into plain bubbles after the end; they must not grow.
    game().freeze_kind(Kind::bubble);
}

void GameOver::on_user(int k) {
    if (k != 0) return;
    Game& g = game();
    const double bar = highscore_list(st().g_HighScoreTable).value(10);
    st().g_HighScoreShowInsert =
        static_cast<double>(st().score) >= bar ? HighScoreMode::new_entry : HighScoreMode::not_qualified;
    g.create(Kind::HighScore, 0, 0);
    for (const ButtonPlace& b : game_over_buttons) {
        Entity& e = g.create(b.kind, b.x, b.y);
        e.xscale = e.yscale = 0.1;
    }
}

void GameOver::on_draw(Canvas& c) {
    draw_self(c);
    // The decoration stays put while the panel slides.
    c.draw_sprite(Sprite::spr_misc, 0, 241, 449, 1, 1, 0, white, 1);
}

// ---------------------------------------------------------------- title and score card

void GameOverTittle::on_create() {
    animate_move(246, -224, 240, 170, 15, Curve::pop);
    xscale = 0.8;
    yscale = 0.75;
}

void GameOverTittle::on_draw(Canvas& c) {
    draw_self(c);
    if (per().newscore == 1) c.draw_sprite(Sprite::spr_new_hi_score, 0, 390, 300, 1, 1, 0, white, 1);
}

void DrawScore::on_draw(Canvas& c) {
    const BitmapFont& font = game().fonts.score_font;
    const std::array<std::pair<double, std::string>, 4> lines{{
        {324, "SCORE!"},
        {389, std::to_string(st().score)},
        {450, "BEST"},
        {515, std::to_string(st().hscore)},
    }};
    for (const auto& [y_top, text] : lines)
        c.draw_text(font, text, 215, y_top, HAlign::center, VAlign::top, white, 1);
}

}  // namespace plk

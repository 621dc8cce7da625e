#include "screens/gameover_buttons.hpp"

#include <array>

#include "game/persistent.hpp"
#include "game/sound.hpp"
#include "screens/button_fade.hpp"
#include "screens/scene_flow.hpp"

namespace plk {
namespace {

using P = FadePhase;

// The restart press lets the title bubbles fall until the play scene starts.
void restart_flags(Game& g) { g.per().bubbles = 1; }
void hiscore_flags(Game& g) { g.st.g_HighScoreShowInsert = HighScoreMode::show; }
void main_flags(Game& g) {
    g.per().start = 0;
    g.per().play = 0;
}
void submit_flags(Game& g) { g.per().play = 0; }

constexpr std::array<GameOverButtonRule, 4> rules{{
    // kind, size, created scale, fade phase, blocked, flags, code, restores, stars
    {Kind::restart, 0.7, 0.7, P::end_step, true, restart_flags, SceneCode::play, true, -1},
    {Kind::hi_score_mini_button, 0.6, 0, P::step, true, hiscore_flags, SceneCode::hiscore, false, -1},
    {Kind::main_button, 0.6, 0, P::end_step, true, main_flags, SceneCode::title, false, -1},
    {Kind::submmit_hi_score_button, 0.9, 0, P::step, false, submit_flags, SceneCode::hiscore, false, 5},
}};

}  // namespace

std::span<const GameOverButtonRule> gameover_button_rules() { return rules; }

const GameOverButtonRule& gameover_button_rule(Kind kind) {
    for (const GameOverButtonRule& r : rules)
        if (r.kind == kind) return r;
    return rules.front();
}

void GameOverButton::on_create() {
    image_index = 0;
    image_speed = 0;
    touch = 0;
    animate_scale(0.2, 0.2, rule_.size, rule_.size, 20, Curve::pop);
    if (rule_.created_scale > 0) xscale = yscale = rule_.created_scale;
    if (rule_.star_delay >= 0) set_timer(0, rule_.star_delay);
}

void GameOverButton::on_timer(int k) {
    if (k != 0) return;
    for (int i = 0; i < star_burst_count; ++i) game().create(Kind::star, x, y);
}

void GameOverButton::on_press() {
    if (touch != 0) return;
    // Dropped, not remembered: the name dialog is open.
    if (rule_.blocked_by_highscore && game().exists(Kind::HighScore)) return;
    touch = 1;
    image_index = 1;
    rule_.set_flags(game());
    play_sound(game(), Sound::snd_buttons_sounds);
}

void GameOverButton::on_step() {
    if (rule_.fade_phase == FadePhase::step) fade();
}

void GameOverButton::on_end_step() {
    if (rule_.fade_phase == FadePhase::end_step) fade();
}

void GameOverButton::fade() {
    if (!fade_after_press(*this)) return;
    Game& g = game();
    request_scene(g, rule_.scene_code);
    // The music, not the bomb sound: that one stays lowered for the rest of the launch.
    if (rule_.restores_volume) music_gain(g, 1);
    g.remove(*this);
}

}  // namespace plk

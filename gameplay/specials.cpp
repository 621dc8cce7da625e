#include "gameplay/specials.hpp"

#include <algorithm>
#include <cmath>

#include "assets/art/sprite_layout.hpp"
#include "gameplay/bubbles.hpp"
#include "gameplay/controller.hpp"
#include "game/persistent.hpp"
#include "gameplay/pop_burst.hpp"
#include "game/shared_kinds.hpp"
#include "game/sound.hpp"

namespace plk {
namespace {

// The colour is cosmetic: it comes from the effects' own generator.
Color life_colour(Game& g) { return g.fx_random().pick(std::span<const Color>(life_colours)); }

struct DetonatorStage {
    double from, to;
    int frames;
};
// Each stage's finish runs the next user event; the last one's is the expiry.
constexpr std::array<DetonatorStage, 4> detonator_pulse{{
    {0.2, 1, 10}, {1, 0.9, 10}, {0.9, 1.1, 12}, {1.1, 0.1, 8},
}};

void start_stage(Entity& e, int stage) {
    const DetonatorStage& s = detonator_pulse[static_cast<std::size_t>(stage)];
    e.animate_scale(s.from, s.from, s.to, s.to, s.frames, Curve::pop, stage);
}

// The sweep's steps in order: the growing bubble kinds by their rows' places, and the bombs at
// theirs (no row).
constexpr int sweep_bombs_place = 5;
struct SweepStep {
    const BubbleKind* bubble;  // null: the bombs
    int place;
};
constexpr auto sweep_steps = [] {
    std::array<SweepStep, bubble_kinds.size() + 1> steps{};
    for (std::size_t i = 0; i < bubble_kinds.size(); ++i) steps[i] = {&bubble_kinds[i], bubble_kinds[i].sweep};
    steps.back() = {nullptr, sweep_bombs_place};
    std::sort(steps.begin(), steps.end(), [](const SweepStep& a, const SweepStep& b) { return a.place < b.place; });
    return steps;
}();
static_assert(std::adjacent_find(sweep_steps.begin(), sweep_steps.end(), [](const SweepStep& a, const SweepStep& b) {
                  return a.place == b.place;
              }) == sweep_steps.end(),
              "each bubble kind needs a place of its own in the sweep");

// One sweep step over a bubble kind: its tap's points, its row's colour and label.
void sweep_kind(Game& g, const BubbleKind& type) {
    g.each(type.kind, [&](Entity& e) {
        g.st.score += type.points;
        g.remove(e);
        particles(g, type.sweep_colour.value_or(type.colour), e.x, e.y);
        if (type.labelled_in_sweep) make_label(g, e.x, e.y, type.label_code);
    });
}

void sweep_bombs(Game& g) {
    g.each(Kind::bomb, [&](Entity& e) {
        g.remove(e);
        g.create(Kind::explosion_bomb, e.x, e.y);
    });
}

}  // namespace

// ---------------------------------------------------------------- life bubble

void LifeBubble::on_create() {
    xscale = yscale = 0.2;
    image_speed = 0.6;
}

void LifeBubble::on_step() {
    Game& g = game();
    xscale += 0.015;
    yscale += 0.015;
    if (xscale > 1) {
        g.remove(*this);
        particles(g, life_colour(g), x, y);
        play_sound(g, Sound::snd_bubble_pop_bad);
    }
    audio_sfx_gain(g, bubble_sfxgain);
    if (removed() || !pointer_pressed_on(*this)) return;
    play_sound(g, Sound::snd_bubble);
    particles(g, life_colour(g), x, y);
    g.remove(*this);
    st().health += life_bubble_health;
    make_label(g, x, y, life_label_code);
}

// ---------------------------------------------------------------- bomb

void Bomb::on_create() {
    xscale = yscale = 0.2;
    image_speed = 0;
    image_index = game().random().whole(0, 4);
}

// A red halo that beats about twice a second behind the body: danger at a glance.
void Bomb::on_draw(Canvas& c) {
    const double beat = 0.5 + 0.5 * std::sin(static_cast<double>(game().frame()) * 0.21);
    const double s = xscale * (1.25 + 0.15 * beat);
    c.draw_sprite(Sprite::spr_pop_ring, 2, x + (art::bomb_body_x - 75) * xscale, y + (art::bomb_body_y - 75) * yscale, s, s, 0,
                  {255, 36, 24}, 0.45 + 0.45 * beat);
    draw_self(c);
}

void Bomb::on_step() {
    Game& g = game();
    xscale += 0.002;
    yscale += 0.002;
    // 0.2 plus 150 steps of 0.002 lies just above 0.5 in doubles: the 150th step expires it.
    if (xscale > 0.5) {
        g.remove(*this);
        g.create(Kind::explosion_bomb, x, y);
        play_sound(g, Sound::snd_bomb);
        return;
    }
    if (!pointer_pressed_on(*this)) return;
    play_sound(g, Sound::snd_bomb);
    feel(g, Feel::bomb_ending);
    g.create(Kind::explosion_g_o, x, y);
    keep_best(g);
    g.remove(*this);
}

// ---------------------------------------------------------------- black bomb

void BombDetonator::on_create() {
    image_speed = 0;
    start_stage(*this, 0);
}

void BombDetonator::on_user(int k) {
    if (k >= 0 && k < 3) {
        start_stage(*this, k + 1);
        return;
    }
    if (k != 3) return;
    Game& g = game();
    g.remove(*this);
    g.create(Kind::explosion_bomb, x, y);
    if (per().soundonoff == 1) {
        play_sound(g, Sound::snd_bomb);
        // Holds for every later bomb sound of the launch.
        g.audio().set_sound_gain(Sound::snd_bomb, 0.3);
    }
}

void BombDetonator::on_step() {
    if (!pointer_pressed_on(*this)) return;
    Game& g = game();
    g.create(Kind::explosion_bomb, x, y);
    g.remove(*this);
    if (Controller* c = active_controller(g)) c->bombcounter += 1;
    play_sound(g, Sound::snd_bomb);
}

// ---------------------------------------------------------------- detonator icon

void BombDetonatorIcon::on_create() {
    soundup = 0;
    contador = 10;
    image_speed = 0;
}

void BombDetonatorIcon::on_step() {
    Game& g = game();
    if (soundup == 0) {
        --contador;
        if (contador < 0) {
            play_sound(g, Sound::snd_detonator);
            soundup = 1;
        }
    }
    if (!pointer_pressed_on(*this)) return;
    const Controller* c = active_controller(g);
    if (c && c->bombcounter > 5) sweep_field(g);
}

void sweep_field(Game& g) {
    // The payoff: a white flash and a golden wave from the plunger across the whole field.
    g.each(Kind::bomb_detonator_icon, [&](Entity& e) { impact_flash(g, {255, 200, 60}, e.x, e.y, 8); });
    g.each(Kind::bomb_detonator_icon, [&](Entity& e) { g.remove(e); });
    for (const SweepStep& step : sweep_steps) {
        if (step.bubble)
            sweep_kind(g, *step.bubble);
        else
            sweep_bombs(g);
    }
    g.each(Kind::life_bubble, [&](Entity& e) {
        g.st.health += life_bubble_health;
        g.remove(e);
        particles(g, life_colour(g), e.x, e.y);
        make_label(g, e.x, e.y, life_label_code);
    });
    if (Controller* c = active_controller(g)) c->bombcounter = 0;
}

}  // namespace plk

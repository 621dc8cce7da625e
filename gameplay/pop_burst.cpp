#include "gameplay/pop_burst.hpp"

#include "game/depths.hpp"

namespace plk {

ParticleType pop_particle_type(Color colour) {
    ParticleType t;
    t.sprite = Sprite::spr_particle;
    t.frame = 0;
    t.color = colour;
    t.size = 1;
    t.size_step = -0.07;
    t.scale = 1;
    t.speed_min = 2.64;
    t.speed_max = 4.24;
    t.speed_step = 0.04;
    t.direction_min = 0;
    t.direction_max = 359;
    t.direction_step = 0;
    t.direction_wiggle = 3;
    t.angle_min = 0;
    t.angle_max = 359;
    t.angle_step = 0.4;
    t.angle_wiggle = 6;
    t.life_min = 61;
    t.life_max = 87;
    // A white-hot centre: a blue pop reads on the navy field too.
    t.core = Sprite::spr_pop_ring;
    t.core_frame = 3;
    t.core_scale = 0.13;
    return t;
}

namespace {

Color lighter(Color c, double t) {
    const auto up = [t](std::uint8_t v) { return static_cast<std::uint8_t>(v + (255 - v) * t); };
    return {up(c.r), up(c.g), up(c.b)};
}

ParticleType still(Sprite sprite, int frame, Color colour, double size, double size_step, int life) {
    ParticleType t;
    t.sprite = sprite;
    t.frame = frame;
    t.color = colour;
    t.size = size;
    t.size_step = size_step;
    t.life_min = t.life_max = life;
    t.fade = 1;
    return t;
}

}  // namespace

void impact_flash(Game& g, Color colour, double x, double y, double size) {
    g.burst(still(Sprite::spr_pop_ring, 0, lighter(colour, 0.45), 0.3 * size, 0.075 * size, 14), x, y, 1, depth::particles);
    g.burst(still(Sprite::spr_pop_ring, 1, white, 0.7 * size, -0.09 * size, 7), x, y, 1, depth::particles);
}

void particles(Game& g, Color colour, double x, double y) {
    // The engine releases the system once its last particle has died.
    g.burst(pop_particle_type(colour), x, y, pop_particle_count, depth::particles);
    static_cast<PopBurst&>(g.create(Kind::pop_burst, x, y)).flash = lighter(colour, 0.45);
}

void PopBurst::on_create() { contador = 15; }

// The moment of impact, while the respawn waits: a flash at once, and a ring in a light shade
// of the pop's colour that spreads and fades.
void PopBurst::on_draw(Canvas& c) {
    const double t = 15 - contador;  // 0 in the frame of the pop
    if (t < 7) c.draw_sprite(Sprite::spr_pop_ring, 1, x, y, 0.7 - 0.09 * t, 0.7 - 0.09 * t, 0, white, 1 - t / 7);
    if (t < 10) c.draw_sprite(Sprite::spr_pop_ring, 0, x, y, 0.35 + 0.08 * t, 0.35 + 0.08 * t, 0, flash, 1 - t / 10);
}

void PopBurst::on_step() {
    --contador;
    if (contador >= 0) return;
    Game& g = game();
    const Kind next = g.random().pick(std::span<const Kind>(respawn_table));
    const double px = x, py = y;
    g.remove(*this);
    g.create(next, px, py);
}

void ExplosionBomb::on_create() { image_speed = 0.3; }

void ExplosionBomb::on_animation_end() {
    Game& g = game();
    g.create(Kind::bubble, x, y);
    g.remove(*this);
}

}  // namespace plk

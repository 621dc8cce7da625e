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
    return t;
}

void particles(Game& g, Color colour, double x, double y) {
    // The engine releases the system once its last particle has died.
    g.burst(pop_particle_type(colour), x, y, pop_particle_count, depth::particles);
    g.create(Kind::pop_burst, x, y);
}

void PopBurst::on_create() { contador = 15; }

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

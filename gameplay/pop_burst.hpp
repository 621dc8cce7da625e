#pragma once
// The pop effect left by every bubble that leaves the field, the pending respawn it leaves
// behind, and the bomb's harmless explosion that turns back into a plain bubble.
#include <array>

#include "game/bubble_kinds.hpp"
#include "game/game.hpp"
#include "runtime/particles.hpp"

namespace plk {

// The particle kind of one pop effect in a colour.
ParticleType pop_particle_type(Color);
inline constexpr int pop_particle_count = 15;

// Starts a pop effect at the point and leaves a pop_burst there.
void particles(Game&, Color, double x, double y);

// The moment of an impact where nothing else marks it (an armour layer breaking, the field's
// sweep), as cosmetic particles: a flash and a ring in a light shade of the colour that
// spreads and fades in a quarter of a second. `size` 1 fits a bubble.
void impact_flash(Game&, Color, double x, double y, double size = 1);

// What a pop_burst may spawn, each entry equally likely: every growing bubble kind as often as
// its row says, in the rows' order, then one of each of these.
inline constexpr Kind respawned_specials[] = {Kind::life_bubble, Kind::bomb, Kind::bomb_detonator};

inline constexpr auto respawn_table = bubble_kinds_then<&BubbleFacts::respawn, respawned_specials>();

class PopBurst : public GameEntity {
public:
    int contador = 15;
    Color flash = white;  // drawing only: the shade of the impact's ring

    void on_create() override;
    void on_step() override;
    void on_draw(Canvas&) override;
};

class ExplosionBomb : public GameEntity {
public:
    void on_create() override;
    void on_animation_end() override;
};

}  // namespace plk

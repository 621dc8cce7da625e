// Found by the soak: what is still going on in the field when a tapped bomb ends the run must
// not bring the run back to life.
#include <map>

#include "tests/hardening/hardening_fixture.hpp"

namespace plk::hardening {
namespace {

class RunEnd : public SaveDirTest {};

int all_of_kind(Game& g, Kind k) {
    int n = 0;
    for (Entity* e : g.all()) n += e->kind() == k;
    return n;
}

// A bomb explosion that is still running when a tapped bomb ends the run later turns into a
// plain bubble. That bubble must not grow, pop or respawn: in the soak it respawned as a bomb,
// whose tap on the game-over screen brought a second panel and a second name entry.
TEST_F(RunEnd, AnExplosionRunningWhenABombEndsTheRunLeavesNothingToTap) {
    auto sim = boot(dir);
    ASSERT_TRUE(start_run(*sim));
    Game& g = sim->game();
    g.st.score = 40;  // enough for the list
    // Away from the scene's bubbles: a bomb to tap and an explosion already running.
    Entity& bomb = g.create(Kind::bomb, 60, 780);
    Entity& explosion = g.create(Kind::explosion_bomb, 420, 780);
    const EntityId explosion_id = explosion.id();
    sim->press(bomb.x, bomb.y);
    sim->step();
    sim->release();
    ASSERT_TRUE(g.exists(Kind::explosion_g_o)) << "the tap on the bomb did not end the run";
    const std::int64_t final_score = g.st.score;
    std::map<EntityId, double> left_behind;  // scale when first seen

    // Tap every spot where something of the field stands, now and then, for a long while.
    for (int frame = 0; frame < 2400; ++frame) {
        int pointer = 0;
        if (frame % 4 == 0) {
            for (Entity* e : g.all())
                if (pointer < pointer_count && e->active() && e->kind() != Kind::persistent &&
                    (is_field_bubble(e->kind()) || e->kind() == Kind::bomb || e->kind() == Kind::pop_burst))
                    sim->press(e->x, e->y, pointer++);
        }
        sim->step();
        for (int p = 0; p < pointer; ++p) sim->release(p);
        ASSERT_LE(all_of_kind(g, Kind::game_over), 1) << "a second game-over panel at frame " << g.frame() - 1;
        ASSERT_LE(all_of_kind(g, Kind::HighScore), 1) << "a second name entry at frame " << g.frame() - 1;
        ASSERT_EQ(g.st.score, final_score) << "the score moved after the run ended, frame " << g.frame() - 1;
        if (g.find(explosion_id) != nullptr) continue;
        // What the explosion left behind stands still.
        for (Entity* e : g.all()) {
            if (!is_field_bubble(e->kind()) || e->id() < explosion_id) continue;
            const double first = left_behind.try_emplace(e->id(), e->xscale).first->second;
            ASSERT_EQ(e->xscale, first) << name_of(e->kind()) << " " << e->id() << " grows at frame " << g.frame() - 1;
        }
        if (g.st.g_HighScoreShowInsert == HighScoreMode::new_entry && frame % 300 == 299) sim->answer_dialog(true, "Once");
    }
    EXPECT_FALSE(left_behind.empty()) << "the explosion never turned into a bubble";
}

}  // namespace
}  // namespace plk::hardening

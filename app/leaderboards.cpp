/*
 * Drops the request during play or a fade, otherwise sets the table's mode before asking for its
 * scene.
 */
#include "app/leaderboards.hpp"

#include "game/persistent.hpp"
#include "screens/scene_flow.hpp"

namespace plk {

void show_own_leaderboards(Game& g) {
    if (g.per().play == 1 || g.exists(Kind::fade_in) || g.exists(Kind::fade_out)) return;
    g.st.g_HighScoreShowInsert = HighScoreMode::show;
    request_scene(g, SceneCode::hiscore);
}

}  // namespace plk

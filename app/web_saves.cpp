#include "app/web_saves.hpp"

#include <emscripten/emscripten.h>

#include "game/game.hpp"
#include "game/highscore_table.hpp"
#include "scores/save.hpp"

namespace plk {
namespace {

struct Stored {
    Game* game = nullptr;
    HighScoreTable table{};    // as this tab last read or wrote it in IndexedDB
    HighScoreTable writing{};  // as being written now
};
Stored stored;

}  // namespace

void web_saves_attach(Game* g) {
    stored.game = g;
    if (g) stored.table = g->st.stored_table;
}

}  // namespace plk

extern "C" {

// The save area in memory holds what IndexedDB holds now, with this tab's own writes kept;
// `table_changed`: another tab stored a table since this one last did. The table this launch
// added to since is merged into that one, as the game merges with a file another copy wrote.
EMSCRIPTEN_KEEPALIVE void plk_web_saves_merged(int table_changed) {
    using namespace plk;
    Game* g = stored.game;
    if (!g) return;
    if (table_changed) {
        // What the file held when this launch last had it: the entries since are its own.
        g->st.stored_table = stored.table;
        SaveHighScore(*g);
    }
    stored.writing = g->st.stored_table;  // what the game last wrote, which goes out now
}

EMSCRIPTEN_KEEPALIVE void plk_web_saves_written(int ok) {
    if (ok) plk::stored.table = plk::stored.writing;
}

}  // extern "C"

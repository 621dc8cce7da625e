#pragma once
// The web game's side of a save's merge with what another tab stored (web/saves.js runs it,
// under the lock every tab shares): this launch's high scores go into the table the other tab
// wrote, by the game's own merge, and the table last stored is remembered for the next one.
namespace plk {

class Game;

// The running game, once its first frame has read the saved table.
void web_saves_attach(Game*);

}  // namespace plk

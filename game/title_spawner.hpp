#pragma once
// The falling title bubbles' spawner, run by the game-wide entity.
namespace plk {

class Persistent;

// At creation: the first pair of title bubbles.
void start_title_bubbles(Persistent&);
// Every end step: the spawner while `bubbles` is 1, else the removal of every title bubble.
void run_title_bubbles(Persistent&);

}  // namespace plk

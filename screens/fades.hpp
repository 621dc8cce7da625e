#pragma once
// The cover and uncover of a scene change.
#include "game/game.hpp"

namespace plk {

// Covers the view step by step; once fully covered it makes the fade-out and zeroes the score.
class FadeIn : public GameEntity {
public:
    double fadeamount = 0.1;  // opacity added per end step; the maker may change it at once

    void on_create() override;
    void on_end_step() override;
};

// Performs the change named by the pending scene code when made, outlives it, and uncovers the
// new scene; at the end it clears the pending code and the new-best mark.
class FadeOut : public GameEntity {
public:
    double fadeamount = 0.1;  // opacity taken away per end step

    void on_create() override;
    void on_end_step() override;
};

// The scene a code leads to: performs the change (code 1 restarts the current scene); codes
// without a destination change nothing.
void perform_scene_change(Game&, SceneCode code);

}  // namespace plk

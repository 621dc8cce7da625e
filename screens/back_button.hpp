#pragma once
// The way back to the title from the tutorial, credits and high-score screens. Backspace (the
// phone's back key arrives as Backspace) and Escape press it too.
#include "game/game.hpp"

namespace plk {

class BackButton : public GameEntity {
public:
    int touch = 0;  // 1 once pressed; later presses and keys are ignored

    void on_create() override;
    void on_press() override;
    void on_key(Key) override;
    void on_end_step() override;

private:
    void take_press();
};

}  // namespace plk

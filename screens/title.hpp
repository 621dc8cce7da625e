#pragma once
// The title screen's scenery: the background (also behind the three menu scenes), the pulsing
// logo and the decorative falling bubbles.
#include "game/game.hpp"

namespace plk {

// Hides the field until the play press: freezes the scene's plain bubbles when made. In the
// menu scenes it darkens itself. User event 0 removes it (the finish of its slide-out).
class TittleBackground : public GameEntity {
public:
    void on_create() override;
    void on_draw(Canvas&) override;
    void on_user(int k) override;
};

// The logo, pulsing between scale 1 and 1.03 and drawn with a drop shadow. User event 0 removes
// it (the finish of its slide-out).
class TitleLogo : public GameEntity {
public:
    int scale = 1;  // pulse direction: 1 growing, 0 shrinking

    void on_create() override;
    void on_end_step() override;
    void on_draw(Canvas&) override;
    void on_user(int k) override;
};

// Falls straight down at 2 units a frame and removes itself below the field.
class TitleBubble : public GameEntity {
public:
    int maxspeed = 2;

    void on_create() override;
    void on_step() override;
};

}  // namespace plk

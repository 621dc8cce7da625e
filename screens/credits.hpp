#pragma once
// The credits screen's text (`draw_information`): seven centred lines on the panel. The two
// names come from the settings, so a distributor can change them.
#include "game/game.hpp"

namespace plk {

class DrawInformation : public GameEntity {
public:
    const BitmapFont* tutorial_font = nullptr;  // the credits font, despite the name
    double offx = 0;                            // x of every line

    void on_create() override;
    void on_draw(Canvas&) override;
};

}  // namespace plk

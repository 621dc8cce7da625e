#pragma once
// The sound on/off toggle: frame 0 while sound is on, frame 1 while off. Menus that go away
// set `destroybutton` to make it fade out with them.
#include "game/shared_kinds.hpp"

namespace plk {

class SoundToggle : public Dismissible {
public:
    void on_create() override;
    void on_step() override;
    void on_press() override;
};

}  // namespace plk

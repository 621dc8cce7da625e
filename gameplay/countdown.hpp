#pragma once
// The countdown before every run: four numerals pass through the middle of the field, then a
// short delay, then the run starts.
#include "game/shared_kinds.hpp"

namespace plk {

class CounterController : public GameEntity {
public:
    int fadeout = 0;  // 1 once the final delay has begun

    void on_create() override;
    void on_timer(int k) override;
    void on_step() override;
};

// One numeral; its sprite frame says which. Slides in, swells, settles, slides out.
class Numbers : public GameEntity {
public:
    void on_create() override;
    void on_user(int k) override;
};

}  // namespace plk

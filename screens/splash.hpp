#pragma once
// The publisher's splash: after two seconds it fades to the title; a late press hurries it.
#include "game/game.hpp"

namespace plk {

class Publisher : public GameEntity {
public:
    void on_create() override;
    void on_timer(int k) override;
    void on_press_anywhere() override;
    void on_scene_end() override;
};

}  // namespace plk

#pragma once
// The title's five menu buttons: one family that differs in its pop-in, its press and what it
// does once faded out.
#include <array>

#include "game/game.hpp"

namespace plk {

enum class MenuRole : std::uint8_t {
    scene,  // pressed look, fade, then a scene change unless a run has begun
    rate,   // opens the store page once; no pressed look, so no fade of its own
    share,  // asks to show the leaderboards on every press (not on Windows), no pressed look
};

struct MenuMember {
    Kind kind;
    double s0, s1;  // pop-in scales
    MenuRole role;
    SceneCode code;  // of a scene button
};

extern const std::array<MenuMember, 5> menu_members;

class MenuButton : public GameEntity {
public:
    explicit MenuButton(const MenuMember& m) : member(&m) {}

    int touch = 0;          // 1 once pressed (the share button ignores it)
    int destroybutton = 0;  // 1: fade out and go (the play button sets it)
    const MenuMember* member;
    SceneCode leads_to = SceneCode::none;  // requested once faded out; none for no change

    void on_create() override;
    void on_press() override;
    void on_step() override;

private:
    void press_to_scene(SceneCode code);
};

}  // namespace plk

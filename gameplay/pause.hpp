#pragma once
// The pause: the pause button, `game_pause`, the overlay `sys_pause` with its still picture
// of the frozen scene, and the resume button `pause2`. The pause freezes entities, not time:
// whatever it froze goes on from where it stood.
#include <vector>

#include "game/shared_kinds.hpp"
#include "runtime/canvas.hpp"

namespace plk {

// Records and freezes every active entity, makes the overlay and clears the frame's input, so
// the press that opened the pause reaches nothing else.
void game_pause(Game&);

// What a lost window and the pause keys do: press the pause button, where there is one.
void press_pause_button(Game&);

class PauseButton : public GameEntity {
public:
    void on_create() override;
    void on_press() override;
};

class PauseOverlay : public GameEntity {
public:
    Key unpause_key = Key::enter;
    std::vector<EntityId> active_list;  // active when the pause began; unfrozen on removal
    SurfaceId surf_pause = no_surface;  // the still; the platform may discard it at any time

    void on_create() override;
    void on_end_step() override;
    void on_draw(Canvas&) override;
    void on_scene_end() override;
    void on_remove() override;
    // Back-to-title was pressed: the run is stopped and the title on its way.
    bool leaving_for_title() const;

private:
    void end_by_key();
    bool run_goes_on_by_itself() const;
    // The overlay's own entities: resume button, score card, sound toggle, main button.
    std::vector<EntityId> made_;
    EntityId main_button_ = 0;
};

class ResumeButton : public GameEntity {
public:
    void on_create() override;
    void on_draw(Canvas&) override;
    void on_press() override;
    void on_key(Key) override;
};

}  // namespace plk

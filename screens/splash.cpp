#include "screens/splash.hpp"

#include "screens/scene_flow.hpp"

namespace plk {

void Publisher::on_create() {
    image_speed = 0;
    set_timer(0, 2 * game().scene_speed());
}

void Publisher::on_timer(int k) {
    if (k != 0) return;
    // About three times slower than every other cover: full on its 34th end step.
    request_scene(game(), SceneCode::title, 0.03);
}

void Publisher::on_press_anywhere() {
    // A timer that has already fired reads -1, so a press during the cover requests again.
    if (timer(0) < 20) set_timer(0, 2);
}

void Publisher::on_scene_end() { game().services().ads_show(); }

}  // namespace plk

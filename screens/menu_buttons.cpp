#include "screens/menu_buttons.hpp"

#include "game/persistent.hpp"
#include "game/sound.hpp"
#include "screens/button_fade.hpp"
#include "screens/scene_flow.hpp"

namespace plk {

const std::array<MenuMember, 5> menu_members{{
    {Kind::information_button, 0.2, 0.9, MenuRole::scene, SceneCode::info},
    {Kind::tutorial_button, 0.2, 0.9, MenuRole::scene, SceneCode::tutorial},
    {Kind::hi_score_button, 0.2, 0.9, MenuRole::scene, SceneCode::hiscore},
    {Kind::rate_button, 0.1, 0.6, MenuRole::rate, SceneCode::none},
    {Kind::share_button, 0.1, 0.6, MenuRole::share, SceneCode::none},
}};

void MenuButton::on_create() {
    animate_scale(member->s0, member->s0, member->s1, member->s1, 20, Curve::pop);
    image_index = 0;
    image_speed = 0;
    destroybutton = 0;
    touch = 0;
    leads_to = member->code;
    if (member->role == MenuRole::share) {
        // Shows only in the first frame; the pop-in drives the scale from the next one.
        xscale = 0.5;
        yscale = 0.5;
        if (game().services().os() == Os::ios) image_index = 2;
    }
}

void MenuButton::on_press() {
    Game& g = game();
    switch (member->role) {
    case MenuRole::scene:
        press_to_scene(member->code);
        return;
    case MenuRole::rate:
        if (touch != 0) return;
        touch = 1;
        g.services().open_url(g.settings.store_url);
        play_sound(g, Sound::snd_buttons_sounds);
        return;
    case MenuRole::share: {
        play_sound(g, Sound::snd_buttons_sounds);
        Services& s = g.services();
        if (s.os() == Os::windows) return;
        if (s.os() == Os::android && !s.leaderboard_signed_in()) s.leaderboard_sign_in();
        s.leaderboard_show();
        return;
    }
    }
}

// Pressed look, sound and fade; once faded out, the scene change unless a run has begun.
void MenuButton::press_to_scene(SceneCode code) {
    if (touch != 0) return;
    touch = 1;
    image_index = 1;
    leads_to = code;
    // The high-score screen reached from the title only shows the table.
    if (code == SceneCode::hiscore) st().g_HighScoreShowInsert = HighScoreMode::show;
    play_sound(game(), Sound::snd_buttons_sounds);
}

void MenuButton::on_step() {
    Game& g = game();
    if (fade_after_press(*this)) g.remove(*this);
    // A pressed button that is also told to go loses 0.2 a step; the removal above does not
    // stop the rest of this step.
    if (destroybutton == 1) image_alpha -= 0.1;
    if (image_alpha < 0) {
        g.remove(*this);
        // Once a run has begun the scene buttons only go.
        if (leads_to != SceneCode::none && per().play == 0) request_scene(g, leads_to);
    }
}

}  // namespace plk

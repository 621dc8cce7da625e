#include "gameplay/pause.hpp"

#include "game/persistent.hpp"
#include "game/sound.hpp"
#include "game/system_keys.hpp"
#include "game/shared_kinds.hpp"
#include "game/depths.hpp"

namespace plk {

namespace {
constexpr double darkening = 0.8;
constexpr double main_button_scale = 0.7;  // its pop-in takes over in the next frame
}  // namespace

void game_pause(Game& g) {
    // Nothing of this game draws in a screen-space layer, so the last frame is already complete.
    std::vector<EntityId> list = g.active_ids();
    g.freeze_all();
    g.set_particles_frozen(true);
    auto& overlay = static_cast<PauseOverlay&>(g.create(Kind::sys_pause, 0, 0));
    overlay.active_list = std::move(list);
    g.input().clear();
}

namespace {

// The pause button's press: the sound, the lowered music, the pause, the button gone.
void pause_with_sound(Game& g) {
    std::vector<Entity*> buttons;
    g.each(Kind::pause, [&](Entity& e) { buttons.push_back(&e); });
    play_sound(g, Sound::snd_buttons_sounds);
    music_gain(g, 0.3);
    game_pause(g);
    for (Entity* b : buttons) g.remove(*b);
}

}  // namespace

// Called in the input phase, as a press would be: whatever comes first in the frame must not
// get a step that the rest does not.
void press_pause_button(Game& g) {
    if (can_pause(g)) pause_with_sound(g);
}

// ---------------------------------------------------------------- pause button

void PauseButton::on_create() {
    image_index = 0;
    image_speed = 0;
}

void PauseButton::on_press() { pause_with_sound(game()); }

// ---------------------------------------------------------------- overlay

void PauseOverlay::on_create() {
    Game& g = game();
    unpause_key = Key::enter;
    surf_pause = g.canvas().surface_create(static_cast<int>(view_width), static_cast<int>(view_height));
    g.canvas().surface_copy_frame(surf_pause);

    struct Made {
        Kind kind;
        double x, y;
        int depth;
    };
    static constexpr Made own[] = {
        {Kind::pause2, pause_button_x, pause_button_y, depth::pause_panel},
        {Kind::draw_score, 0, 0, depth::pause_controls},
        {Kind::sound_controller_on, 415, 690, depth::pause_controls},
        {Kind::main_button, 67, 690, depth::pause_controls},
    };
    for (const Made& m : own) {
        Entity& e = g.create(m.kind, m.x, m.y);
        e.depth = m.depth;
        made_.push_back(e.id());
        if (m.kind == Kind::main_button) {
            e.xscale = e.yscale = main_button_scale;
            main_button_ = e.id();
        }
    }
    // The buttons read and write its flags, and its per-frame duties go on.
    g.unfreeze(g.per());
}

void PauseOverlay::on_end_step() {
    if (game().input().key_pressed(unpause_key)) end_by_key();
}

// Once back-to-title was pressed the run is stopped and the title is on its way; ending the
// pause then would leave a stopped field, so the key waits for the change instead.
bool PauseOverlay::leaving_for_title() const {
    const Entity* e = game().find(main_button_);
    if (!e) return true;  // it has faded and handed over to the cover
    return static_cast<const OncePressed*>(e)->touch == 1;
}

// A run stopped by back-to-title and then resumed stands still with `start` 0 for good unless a
// countdown (frozen with the rest) is still to set it. Only the pause button leads on from such a
// field, and the key does not bring it back, so the key must not end that pause.
bool PauseOverlay::run_goes_on_by_itself() const {
    Game& g = game();
    if (g.per().start == 1) return true;
    for (EntityId id : active_list)
        if (const Entity* e = g.find(id); e && e->kind() == Kind::counter_controller) return true;
    return false;
}

void PauseOverlay::end_by_key() {
    if (leaving_for_title() || !run_goes_on_by_itself()) return;
    Game& g = game();
    for (EntityId id : made_)
        if (Entity* e = g.find(id)) g.remove(*e);
    g.remove(*this);
}

void PauseOverlay::on_draw(Canvas& c) {
    if (c.surface_exists(surf_pause)) {
        c.draw_surface_opaque(surf_pause, 0, 0);
    } else {
        // Lost with the platform's images: a fresh one serves from now on, holding nothing.
        surf_pause = c.surface_create(static_cast<int>(view_width), static_cast<int>(view_height));
    }
    c.fill_rect(0, 0, view_width, view_height, black, darkening);
}

void PauseOverlay::on_scene_end() { game().remove(*this); }

void PauseOverlay::on_remove() {
    Game& g = game();
    for (EntityId id : active_list)
        if (Entity* e = g.find(id)) g.unfreeze(*e);
    active_list.clear();
    g.set_particles_frozen(false);
    if (surf_pause != no_surface) g.canvas().surface_free(surf_pause);
    surf_pause = no_surface;
}

// ---------------------------------------------------------------- resume button

void ResumeButton::on_create() {
    image_index = 0;
    image_speed = 0;
}

void ResumeButton::on_draw(Canvas& c) {
    draw_self(c);
    c.draw_sprite(Sprite::spr_misc, 0, 241, 449, 1, 1, 0, white, 1);
    c.draw_sprite(Sprite::spr_pause_title, 0, 25, 140, 1, 1, 0, white, 1);
}

// The keys that paused resume too, as the button does (Enter keeps its own way out); not once
// back-to-title was pressed, when a key would leave a stopped run instead of the title.
void ResumeButton::on_key(Key k) {
    if (!pauses(k)) return;
    const auto* overlay = static_cast<const PauseOverlay*>(game().first(Kind::sys_pause));
    if (overlay && overlay->leaving_for_title()) return;
    on_press();
}

void ResumeButton::on_press() {
    Game& g = game();
    play_sound(g, Sound::snd_buttons_sounds);
    music_gain(g, 1);
    g.create(Kind::pause, pause_button_x, pause_button_y);
    g.remove(*this);
    g.each(Kind::sys_pause, [&](Entity& e) { g.remove(e); });
    for (Kind k : {Kind::draw_score, Kind::sound_controller_on, Kind::main_button})
        g.each(k, [&](Entity& e) { g.remove(e); });
}

}  // namespace plk

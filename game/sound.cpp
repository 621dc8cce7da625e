#include "game/sound.hpp"

#include "game/persistent.hpp"

namespace plk {
namespace {

bool sound_on(Game& g) { return g.per().soundonoff == 1; }

}  // namespace

double gain_scale(double g) { return g * g * g; }

// The master gain is a game-wide number, not a platform change, so it follows the bubbles
// whatever the flag says; plays only take it while sound is on.
void audio_sfx_gain(Game& g, double gain) { g.st.gain_master_sfx = gain_scale(gain); }

PlayHandle audio_sfx_play(Game& g, Sound s, int priority) {
    if (!sound_on(g)) return no_play;
    Audio& a = g.audio();
    const PlayHandle h = a.play(s, priority, false);
    a.set_play_gain(h, g.st.gain_master_sfx);
    return h;
}

void play_sound(Game& g, Sound s) {
    if (sound_on(g)) g.audio().play(s, 0, false);
}

void feel(Game& g, Feel f) {
    if (sound_on(g)) g.services().vibrate(feel_milliseconds[static_cast<int>(f)]);
}

void music_gain(Game& g, double gain) {
    if (sound_on(g)) g.audio().set_sound_gain(Sound::runner_2, gain);
}

void music_start(Game& g) {
    if (sound_on(g)) g.per().music = g.audio().play(Sound::runner_2, 0, true);
}

void music_stop(Game& g) {
    g.audio().stop_sound(Sound::runner_2);
    g.per().music = no_play;
}

void enforce_sound(Game& g) {
    if (sound_on(g))
        g.audio().resume_all();
    else
        g.audio().stop_all();
}

}  // namespace plk

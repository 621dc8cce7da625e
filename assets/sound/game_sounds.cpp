#include <array>

#include "assets/sound/music.hpp"
#include "assets/sound/synth.hpp"

namespace plk {
namespace {

// Music last: it is needed least urgently, and measuring it takes longest.
constexpr std::array<Sound, sound_count> making_order_{
    Sound::snd_pop, Sound::snd_armour_hit, Sound::snd_buttons_sounds, Sound::snd_bubble_pop_bad,
    Sound::snd_bubble, Sound::snd_bomb, Sound::snd_detonator, Sound::runner_2};

class GameSounds final : public SoundSource {
public:
    int count() const override { return sound_count; }
    std::span<const Sound> making_order() const override { return making_order_; }
    synth::Pcm synthesize(Sound s) const override { return synth::synthesize(s); }
    bool made_as_it_plays(Sound s) const override { return synth::made_as_it_plays(s); }
    float stream_scale(Sound, const std::atomic<bool>* stop) const override {
        // The loudest sample of a pass at the music's level, under the effects.
        const float peak = synth::music_peak(stop);
        return peak > 0 ? synth::music_level / peak : 0;
    }
    std::unique_ptr<SoundStream> open_stream(Sound, float scale) const override {
        return std::make_unique<synth::MusicStream>(scale);
    }
    int stream_frames(Sound) const override { return synth::music_loop_frames; }
};

}  // namespace

const SoundSource& game_sounds() {
    static const GameSounds sounds;
    return sounds;
}

}  // namespace plk

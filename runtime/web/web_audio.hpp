#pragma once
// The sound model over Web Audio. Every sound is synthesised once at start-up into an
// AudioBuffer; a play is a buffer source through its own gain node. Browsers start audio
// suspended until the player touches or clicks the page (web/plinkora.js unlocks it then);
// a one-shot that cannot be heard at the moment it is played is dropped rather than heard
// late, while a looping play starts and is heard once the audio runs.
#include "runtime/audio.hpp"
#include "runtime/sound_source.hpp"
#include "runtime/web/voice_table.hpp"

namespace plk {

class WebAudio : public Audio {
public:
    // Phones mix many voices well; beyond this the lowest priority gives way.
    static constexpr std::size_t voice_limit = 32;

    // Makes every sound of `sounds` once, into the page's buffers.
    explicit WebAudio(const SoundSource& sounds);

    PlayHandle play(Sound, int priority, bool loop) override;
    void set_sound_gain(Sound, double gain) override;
    void set_play_gain(PlayHandle, double gain) override;
    void set_play_pitch(PlayHandle, double pitch) override;
    void stop_sound(Sound) override;
    void stop_all() override;
    // The game itself pauses no play, so there is nothing here to resume; silence of the
    // platform's own is set_platform_muted's.
    void resume_all() override {}
    void set_platform_muted(bool) override;

    // Forgets the plays that ended by themselves; called once per frame.
    void collect_ended();
    int sounding() const { return static_cast<int>(table_.voices().size()); }

private:
    void stop(PlayHandle);

    VoiceTable table_{voice_limit};
};

}  // namespace plk

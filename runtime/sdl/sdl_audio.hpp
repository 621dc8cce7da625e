#pragma once
// The sound model over SDL2_mixer. Every effect is synthesised on a worker thread at start-up so
// that the first frame never waits for it; the game thread never waits either. The music is
// not recorded at all: its channel plays a short silent loop and a channel effect writes the
// tune over it as it plays, so gains, priorities, stops and the platform mute work on it as
// on any other channel. The worker only measures the tune's level first (it comes last). A
// play of a sound that is not ready yet is dropped, except a looping play (the music), which
// starts as soon as its sound is ready, with the gains set meanwhile. With no audio device
// everything is silent and nothing fails.
//
// SDL_mixer's own sum clamps at 16 bits channel by channel, so no later stage could undo a
// clip. Each channel's samples are therefore taken by a channel effect into our float bus (and
// handed on as silence), and the post-mix writes the bus through the limiter: the mixing rules
// of runtime/platform/mixing.hpp, which the offline sound check runs too.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/audio.hpp"
#include "runtime/platform/mixing.hpp"
#include "runtime/sound_source.hpp"

struct Mix_Chunk;

namespace plk {

class SdlAudio : public Audio {
public:
    static constexpr int channels = mixing::channels;
    static constexpr int buffer_frames = mixing::buffer_frames;

    // Opens the device (SDL_INIT_AUDIO must be done by the caller or is done here) and makes
    // the sounds of `sounds`, which must outlive the audio, on a worker: from now, or without
    // `make_now` from start_making() (so that a window's first picture need not share the
    // machine with it).
    explicit SdlAudio(const SoundSource& sounds, bool make_now = true);
    // Starts making the sounds, unless begun already.
    void start_making();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    PlayHandle play(Sound, int priority, bool loop) override;
    void set_sound_gain(Sound, double gain) override;
    void set_play_gain(PlayHandle, double gain) override;
    void stop_sound(Sound) override;
    void stop_all() override;
    void resume_all() override;
    void set_platform_muted(bool) override;

    // Once a frame: starts a waiting looping play whose sound became ready.
    void update();
    bool device_open() const { return open_; }
    // Blocks until every sound is synthesised (tests and benchmarks only).
    void wait_until_ready();
    // Whether a play is sounding (or, for a looping one, waiting for its sound), and its
    // channel volume (0-128), for tests; -1 when it is not sounding.
    bool sounding(PlayHandle) const;
    int volume_of(PlayHandle) const;
    // Sees every buffer the device is handed (tests only; on the audio thread).
    using Tap = void (*)(void* user, const std::int16_t* samples, int frames);
    void set_output_tap(Tap, void* user);

private:
    struct Slot {
        synth::Pcm pcm;  // for the music, a short stretch of silence to loop
        float music_scale = 0;
        std::atomic<bool> ready{false};
        Mix_Chunk* chunk = nullptr;  // made on the game thread from `pcm`
        double gain = 1;
    };
    struct Voice {
        PlayHandle handle = no_play;
        Sound sound{};
        int priority = 0;
        double gain = 1;
    };

    Mix_Chunk* chunk(Sound);
    int free_channel(int priority);
    void apply_volume(int channel);
    void start(PlayHandle, Sound, int priority, bool loop, double gain);
    bool take_into_bus(int channel);
    static void capture(int channel, void* stream, int bytes, void* self);
    static void post_mix(void* self, std::uint8_t* stream, int bytes);

    const SoundSource& sounds_;
    bool open_ = false;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::array<Voice, channels> voices_{};
    // The music's place in the tune, one per channel that has played it; used by the audio
    // thread only while the channel plays it.
    std::array<std::unique_ptr<SoundStream>, channels> streams_{};
    std::vector<Voice> waiting_;  // looping plays whose sound is not ready yet
    // The audio thread's side: the bus, each channel's level and its place in this buffer.
    mixing::MixBus bus_;
    std::array<std::atomic<float>, channels> channel_gain_{};
    std::array<int, channels> offset_{};
    std::atomic<bool> muted_{false};
    std::atomic<Tap> tap_{nullptr};
    std::atomic<void*> tap_user_{nullptr};
    PlayHandle next_handle_ = 1;
    std::atomic<bool> quit_{false};
    std::thread worker_;
    bool making_started_ = false;  // once: a finished worker is joined, not started again
};

}  // namespace plk

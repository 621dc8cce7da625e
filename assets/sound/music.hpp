#pragma once
// The looping tune, made as it plays: nothing of it is held but the few notes sounding now, so
// the game keeps no 30-second recording in memory. The same stream makes the whole recording
// where one is wanted (the browser build, the tests).
#include <atomic>
#include <cstdint>
#include <vector>

#include "assets/sound/synth.hpp"

namespace plk::synth {

// The sounds made by a stream rather than recorded: the music.
inline bool made_as_it_plays(Sound s) { return s == Sound::runner_2; }

// The loop's loudest sample once made: a background under the effects.
inline constexpr float music_level = 0.25f;

// 16 bars of 4 beats at 128 beats a minute.
inline constexpr int music_loop_frames = 30 * sample_rate;

// The loudest sample of the loop's raw mix, found by making the whole loop once (about a tenth
// of a second of work). Returns 0 when `stop` turns true first.
float music_peak(const std::atomic<bool>* stop = nullptr);

class MusicStream final : public SoundStream {
public:
    // `scale` multiplies the raw mix (0.8 / music_peak() brings the loudest sample to 0.8).
    explicit MusicStream(float scale);
    ~MusicStream() override;
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Back to the loop's first frame, with the tails of its last notes already ringing there,
    // as they will on every later pass, so the seam is continuous from the first pass on.
    void restart() override;
    // The next `frames` frames, interleaved stereo. Allocates nothing: safe on the audio thread.
    void render(std::int16_t* out, int frames) override;
    // The same without scaling or rounding, one channel each.
    void mix(float* left, float* right, int frames);

private:
    struct Voice;

    float scale_;
    int pos_ = 0;          // frame within the loop
    std::size_t next_ = 0; // next note to start
    std::vector<Voice> active_;
    std::vector<float> l_, r_;
};

}  // namespace plk::synth

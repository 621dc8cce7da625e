#pragma once
// What a sound backend is handed to play: every sound as PCM made once, or for a sound made as
// it plays (the music) a stream. The game supplies it (its sounds are synthesised in
// assets/sound); a backend never knows what a sound is.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "runtime/content.hpp"

namespace plk {

namespace synth {

inline constexpr int sample_rate = 44100;

// Interleaved stereo 16-bit PCM at sample_rate.
struct Pcm {
    std::vector<std::int16_t> samples;
    int frames() const { return static_cast<int>(samples.size() / 2); }
};

}  // namespace synth

// A sound made as it plays, one pass after another.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    // Back to the start of a pass.
    virtual void restart() = 0;
    // The next `frames` frames, interleaved stereo. Allocates nothing: safe on the audio thread.
    virtual void render(std::int16_t* out, int frames) = 0;
};

class SoundSource {
public:
    virtual ~SoundSource() = default;
    // Ids run from 0 to count() - 1.
    virtual int count() const = 0;
    // Every sound, in the order they are best made: the most urgent first.
    virtual std::span<const Sound> making_order() const = 0;
    virtual synth::Pcm synthesize(Sound) const = 0;
    virtual bool made_as_it_plays(Sound) const = 0;
    // For a sound made as it plays: the gain of its stream, found by making one whole pass;
    // 0 when `stop` turns true first.
    virtual float stream_scale(Sound, const std::atomic<bool>* stop) const = 0;
    virtual std::unique_ptr<SoundStream> open_stream(Sound, float scale) const = 0;
    // Frames of one pass of the stream.
    virtual int stream_frames(Sound) const = 0;
};

}  // namespace plk

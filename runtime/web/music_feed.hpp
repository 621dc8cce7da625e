#pragma once
// The browser's music, made as it plays: the tune's level is measured a slice at a time while
// the page runs (one whole pass must be made to find its loudest sample, too long to do at once
// before the first picture; a play started meanwhile waits for it), then the tune is made a piece at a time just ahead of the audio
// clock, so the page holds a fraction of a second of it rather than a 30-second recording.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "runtime/sound_source.hpp"

namespace plk {

class MusicFeed {
public:
    // Frames of the pass measured per measure() call: about a tenth of a second of sound.
    static constexpr int measure_slice = 4096;
    // The largest piece next() makes at once.
    static constexpr int piece_frames = 8192;

    // Feeds `sound`, one of `sounds` made as it plays.
    MusicFeed(const SoundSource& sounds, Sound sound);
    ~MusicFeed();

    // Measures the next slice of the pass; true once the level is known.
    bool measure();
    bool measured() const { return scale_ > 0; }

    // A play from the pass's start: looping, or one pass. Started before the level is known,
    // it waits for the measuring (measure() keeps being called) and then begins: a page's
    // first frames cannot wait for a whole pass to be made.
    void start(bool loop);
    void stop() { playing_ = false; }
    bool playing() const { return playing_; }
    // Playing, with nothing to give until the level is known.
    bool waiting() const { return playing_ && !measured(); }

    // The next frames of the play (at most `frames` and piece_frames), interleaved stereo
    // int16; empty once a single pass is all made, when nothing plays, or while the play
    // waits. Allocates nothing.
    std::span<const std::int16_t> next(int frames);

private:
    const SoundSource& sounds_;
    Sound sound_;
    int pass_frames_;
    std::unique_ptr<SoundStream> measuring_;
    int measured_frames_ = 0;
    float loudest_ = 0;
    float scale_ = 0;
    std::unique_ptr<SoundStream> stream_;
    bool playing_ = false, loop_ = false;
    bool rewind_ = false;  // the next piece starts the pass again
    int left_ = 0;  // frames of a single pass still to make
    std::vector<std::int16_t> piece_;
};

}  // namespace plk

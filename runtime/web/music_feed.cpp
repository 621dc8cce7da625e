/*
 * Two streams of one tune take turns. The first, opened at gain 1, is run through a whole pass by
 * repeated measure() calls and then dropped; the gain found from it opens the second, which next()
 * plays from. A scale_ above zero is what marks the measuring as done.
 */
#include "runtime/web/music_feed.hpp"

#include <algorithm>

namespace plk {

MusicFeed::MusicFeed(const SoundSource& sounds, Sound sound)
    : sounds_(sounds), sound_(sound), pass_frames_(sounds.stream_frames(sound)),
      measuring_(sounds.open_stream(sound, 1)), piece_(static_cast<std::size_t>(piece_frames) * 2) {}

MusicFeed::~MusicFeed() = default;

bool MusicFeed::measure() {
    if (measured()) return true;
    // The last slice is cut to what remains: a pass of 10000 frames goes as 4096, 4096 and 1808.
    const int n = std::min(measure_slice, pass_frames_ - measured_frames_);
    if (n > 0) loudest_ = std::max(loudest_, measuring_->loudest(n));
    measured_frames_ += std::max(n, 0);
    if (measured_frames_ < pass_frames_) return false;
    // A silent pass keeps a gain of 1 rather than none.
    scale_ = loudest_ > 0 ? sounds_.stream_scale_for(sound_, loudest_) : 1;
    measuring_.reset();
    return true;
}

void MusicFeed::start(bool loop) {
    playing_ = true;
    loop_ = loop;
    left_ = pass_frames_;
    // The rewind is left to next(), because the stream cannot be opened until its gain is known.
    rewind_ = true;
}

std::span<const std::int16_t> MusicFeed::next(int frames) {
    if (!playing_ || !measured() || frames <= 0) return {};
    if (rewind_) {
        if (!stream_)
            stream_ = sounds_.open_stream(sound_, scale_);
        else
            stream_->restart();
        rewind_ = false;
    }
    int n = std::min(frames, piece_frames);
    if (!loop_) n = std::min(n, left_);
    if (n <= 0) {
        playing_ = false;
        return {};
    }
    stream_->render(piece_.data(), n);
    if (!loop_) left_ -= n;
    // The span points into piece_, so the following call overwrites it.
    return {piece_.data(), static_cast<std::size_t>(n) * 2};
}

}  // namespace plk

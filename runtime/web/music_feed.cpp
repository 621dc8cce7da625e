#include "runtime/web/music_feed.hpp"

#include <algorithm>
#include <cmath>

namespace plk {

MusicFeed::MusicFeed()
    : measuring_(std::make_unique<synth::MusicStream>(1.0f)), l_(measure_slice), r_(measure_slice),
      piece_(static_cast<std::size_t>(piece_frames) * 2) {}

MusicFeed::~MusicFeed() = default;

bool MusicFeed::measure() {
    if (measured()) return true;
    const int n = std::min(measure_slice, synth::music_loop_frames - measured_frames_);
    measuring_->mix(l_.data(), r_.data(), n);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) peak_ = std::max({peak_, std::abs(l_[i]), std::abs(r_[i])});
    measured_frames_ += n;
    if (measured_frames_ < synth::music_loop_frames) return false;
    // The desktop's level: the loudest sample at 0.8.
    scale_ = 0.8f / peak_;
    measuring_.reset();
    return true;
}

void MusicFeed::start(bool loop) {
    while (!measure()) {
    }
    if (!stream_)
        stream_ = std::make_unique<synth::MusicStream>(scale_);
    else
        stream_->restart();
    playing_ = true;
    loop_ = loop;
    left_ = synth::music_loop_frames;
}

std::span<const std::int16_t> MusicFeed::next(int frames) {
    if (!playing_ || frames <= 0) return {};
    int n = std::min(frames, piece_frames);
    if (!loop_) n = std::min(n, left_);
    if (n <= 0) {
        playing_ = false;
        return {};
    }
    stream_->render(piece_.data(), n);
    if (!loop_) left_ -= n;
    return {piece_.data(), static_cast<std::size_t>(n) * 2};
}

}  // namespace plk

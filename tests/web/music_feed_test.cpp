// The browser's music feed: measured a slice at a time (a play started meanwhile waits), then made in pieces that join into
// exactly what the stream makes from a pass's start, at the level the source sets for the
// loudest sample of a whole pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/web/music_feed.hpp"

namespace plk {
namespace {

constexpr int pass = 50000;  // frames

// A pass whose frame i sounds (left, right) = (raw(i), -raw(i) / 2), loudest at frame 41234.
float raw(int i) { return i == 41234 ? 2.5f : std::sin(static_cast<float>(i) * 0.01f); }

class RampStream final : public SoundStream {
public:
    explicit RampStream(float scale) : scale_(scale) {}
    void restart() override { pos_ = 0; }
    void render(std::int16_t* out, int frames) override {
        for (int k = 0; k < frames; ++k, pos_ = (pos_ + 1) % pass) {
            *out++ = static_cast<std::int16_t>(std::lround(std::clamp(raw(pos_) * scale_, -1.f, 1.f) * 32767));
            *out++ = static_cast<std::int16_t>(std::lround(std::clamp(-raw(pos_) / 2 * scale_, -1.f, 1.f) * 32767));
        }
    }
    float loudest(int frames) override {
        float top = 0;
        for (int k = 0; k < frames; ++k, pos_ = (pos_ + 1) % pass) top = std::max(top, std::abs(raw(pos_)));
        return top;
    }

private:
    float scale_;
    int pos_ = 0;
};

class RampSource final : public SoundSource {
public:
    int count() const override { return 1; }
    std::span<const Sound> making_order() const override { return {}; }
    synth::Pcm synthesize(Sound) const override { return {}; }
    bool made_as_it_plays(Sound) const override { return true; }
    float stream_scale(Sound s, const std::atomic<bool>*) const override { return stream_scale_for(s, 2.5f); }
    float stream_scale_for(Sound, float loudest) const override { return 0.8f / loudest; }
    std::unique_ptr<SoundStream> open_stream(Sound, float scale) const override {
        ++opened;
        return std::make_unique<RampStream>(scale);
    }
    int stream_frames(Sound) const override { return pass; }
    mutable int opened = 0;
};

// What the source's own stream makes from the start of a pass at its level.
std::vector<std::int16_t> expected(int frames) {
    RampStream stream(0.8f / 2.5f);
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    stream.render(out.data(), frames);
    return out;
}

// Everything the feed makes, asked for in pieces of the given sizes in turn, up to `frames`.
std::vector<std::int16_t> drain(MusicFeed& feed, int frames, const std::vector<int>& asks) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; static_cast<int>(out.size() / 2) < frames; ++i) {
        const int want = std::min(asks[i % asks.size()], frames - static_cast<int>(out.size() / 2));
        const auto piece = feed.next(want);
        if (piece.empty()) break;
        EXPECT_LE(piece.size(), static_cast<std::size_t>(std::min(want, MusicFeed::piece_frames)) * 2);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

TEST(MusicFeed, MeasuredInSlicesThenMadeInPiecesFromThePassStart) {
    RampSource source;
    MusicFeed feed(source, Sound{});
    EXPECT_FALSE(feed.measured());
    EXPECT_TRUE(feed.next(1000).empty());  // nothing plays yet
    int slices = 1;
    while (!feed.measure()) ++slices;
    EXPECT_EQ(slices, (pass + MusicFeed::measure_slice - 1) / MusicFeed::measure_slice);

    // Past the pass's end, in uneven pieces, some larger than a piece is made.
    feed.start(true);
    EXPECT_EQ(drain(feed, pass + 30000, {17640, 1, 9000, 300}), expected(pass + 30000));
    EXPECT_TRUE(feed.playing());

    // Started again, it begins at the pass's start again, from the same stream.
    feed.start(true);
    EXPECT_EQ(drain(feed, 20000, {5000}), expected(20000));
    EXPECT_EQ(source.opened, 2);  // the measuring stream and the playing one
    feed.stop();
    EXPECT_TRUE(feed.next(1000).empty());
}

TEST(MusicFeed, AnEarlyStartWaitsForTheLevelAndASinglePassEndsWithThePass) {
    RampSource source;
    MusicFeed feed(source, Sound{});
    feed.measure();
    feed.start(false);  // before the level is known: nothing until it is, not played silent
    EXPECT_TRUE(feed.waiting());
    EXPECT_TRUE(feed.next(1000).empty());
    EXPECT_TRUE(feed.playing());
    while (!feed.measure()) EXPECT_TRUE(feed.next(1000).empty());
    EXPECT_FALSE(feed.waiting());
    // The whole pass from its start, then nothing.
    EXPECT_EQ(drain(feed, pass + 20000, {MusicFeed::piece_frames}), expected(pass));
    EXPECT_TRUE(feed.next(1000).empty());
    EXPECT_FALSE(feed.playing());
}

}  // namespace
}  // namespace plk

// The browser's music feed: measured a slice at a time, then made in pieces that join into
// exactly the tune the desktop streams, at the desktop's level.
#include <gtest/gtest.h>

#include <vector>

#include "assets/sound/music.hpp"
#include "runtime/web/music_feed.hpp"

namespace plk {
namespace {

// The desktop's stream of the tune: `frames` frames from the loop's start.
std::vector<std::int16_t> desktop_tune(int frames) {
    synth::MusicStream stream(0.8f / synth::music_peak());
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

TEST(MusicFeed, MeasuredInSlicesThenMadeInPiecesAsTheDesktopStreamsIt) {
    MusicFeed feed;
    EXPECT_FALSE(feed.measured());
    EXPECT_TRUE(feed.next(1000).empty());  // nothing plays yet
    int slices = 1;
    while (!feed.measure()) ++slices;
    EXPECT_EQ(slices, (synth::music_loop_frames + MusicFeed::measure_slice - 1) / MusicFeed::measure_slice);

    // Past the loop's seam, in uneven pieces, some larger than a piece is made.
    const int frames = synth::music_loop_frames + 30000;
    feed.start(true);
    EXPECT_EQ(drain(feed, frames, {17640, 1, 9000, 300}), desktop_tune(frames));
    EXPECT_TRUE(feed.playing());

    // Started again, it begins at the loop's start again.
    feed.start(true);
    EXPECT_EQ(drain(feed, 20000, {5000}), desktop_tune(20000));
    feed.stop();
    EXPECT_TRUE(feed.next(1000).empty());
}

TEST(MusicFeed, ASinglePassEndsWithTheLoopAndAnEarlyStartMeasuresFirst) {
    MusicFeed feed;
    feed.measure();
    feed.start(false);  // before the level was known: measured at once, not played silent
    EXPECT_TRUE(feed.measured());
    const std::vector<std::int16_t> pass = drain(feed, synth::music_loop_frames + 50000, {MusicFeed::piece_frames});
    EXPECT_EQ(pass, desktop_tune(synth::music_loop_frames));
    EXPECT_TRUE(feed.next(1000).empty());
    EXPECT_FALSE(feed.playing());
}

}  // namespace
}  // namespace plk

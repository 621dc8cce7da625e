#pragma once
// A run's input as a score server receives it: every event the game consumed, by frame, from
// the launch's first frame, in a compact binary form (and that form as URL-safe base64 text).
// Decoding treats its input as hostile: any malformed byte fails the whole record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/input.hpp"

namespace plk {

struct RecordedEvent {
    std::uint64_t frame = 0;
    InputEvent event;
};

// Collects what each frame consumed, in frame order.
class RunRecorder {
public:
    void add(std::uint64_t frame, const std::vector<InputEvent>& events);
    const std::vector<RecordedEvent>& events() const { return events_; }
    // Bytes the encoded record would take, kept up to date as events arrive.
    std::size_t encoded_size() const { return bytes_; }

private:
    std::vector<RecordedEvent> events_;
    std::size_t bytes_ = 2;
};

// The longest request body a score server takes by default: the post of the longest run it
// replays fits, and the game keeps and sends any post up to this length.
inline constexpr std::size_t max_run_post_bytes = 2 * 1024 * 1024;

// Longest dialog text a record carries; the game keeps far fewer characters of it.
inline constexpr std::size_t record_max_text_bytes = 256;

std::string encode_events(const std::vector<RecordedEvent>&);
// False (and `out` empty) unless `bytes` is exactly what encode_events makes for some events
// with frames in order, no later than `last_frame`, and at most `max_events` of them.
bool decode_events(std::string_view bytes, std::uint64_t last_frame, std::size_t max_events,
                   std::vector<RecordedEvent>& out);

// One finished run as a score server takes it. `frames` counts the frames from the launch's
// first to the one in which the game reported the run finished; `save` is the settings file as
// the launch found it, since the table it held decides where each run's end leads.
struct RunPost {
    std::string name;
    std::int64_t score = 0;
    std::string build;
    std::uint64_t seed = 0;
    std::string os;
    std::uint64_t frames = 0;
    std::string save;
    std::vector<RecordedEvent> events;
};

// The text with every byte that is not part of a well-formed UTF-8 character left out
// (overlong forms, surrogates and values past Unicode count as broken).
std::string drop_broken_utf8(std::string_view);

// The request body: a JSON object, the seed as decimal text (a browser's numbers hold 53 bits),
// the save and the input as URL-safe base64.
std::string run_post_json(const RunPost&);

std::string base64url_encode(std::string_view bytes);
// False for any character outside the URL-safe alphabet, padding or a bad length.
bool base64url_decode(std::string_view text, std::string& out);

}  // namespace plk

#pragma once
// What the desktop and web backends share to send finished runs to a score server: the run's
// input recorded from the launch, the post made from it, and the queue of posts not yet
// delivered, kept in a section of the settings file of its own (a file from before there was
// one reads as an empty queue). The network itself is each backend's.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/run_record.hpp"

namespace plk {

inline constexpr std::string_view score_queue_section = "score_queue";

// The text of a settings file less one section: the launch's file as a server replays it, with
// no queued posts inside the next post.
std::string without_section(std::string_view file_text, std::string_view section);

class ScoreQueue {
public:
    // At most this many posts wait, and in all at most this many bytes; the oldest go first.
    static constexpr std::size_t max_posts = 8;
    static constexpr std::size_t max_bytes = 384 * 1024;

    explicit ScoreQueue(std::filesystem::path settings_file);
    const std::vector<std::string>& pending() const { return posts_; }
    void push(std::string body);
    // The oldest post was delivered, or refused for good.
    void pop_front();

private:
    void save();
    std::filesystem::path file_;
    std::vector<std::string> posts_;
};

// What a post's answer means for it: kept for a later attempt only when the server could not be
// reached, was overloaded or asked to slow down; a refusal is for good.
enum class PostOutcome { delivered, refused, retry };
// `http_status` 0: no answer came at all.
PostOutcome post_outcome(int http_status);

// One post at a time on its way to the server, however the backend sends it.
class ScoreTransport {
public:
    virtual ~ScoreTransport() = default;
    virtual void send(const std::string& body) = 0;
    // The HTTP status of the post sent, once it has one (0: it failed without an answer).
    virtual std::optional<int> take_status() = 0;
};

// Sends the queue's posts oldest first, one at a time, on the game's thread; after a failure
// it waits longer each time before trying again (a new run is tried at once).
class ScoreDelivery {
public:
    using Clock = std::chrono::steady_clock;
    ScoreDelivery(ScoreQueue& queue, ScoreTransport& transport) : queue_(queue), transport_(transport) {}

    void submit(std::string body, Clock::time_point now = Clock::now());
    // Once a frame: takes the answer of the post in flight and sends the next one when due.
    void poll(Clock::time_point now = Clock::now());
    // The last attempt found no server; nothing is shown, the posts wait.
    bool offline() const { return offline_; }

private:
    ScoreQueue& queue_;
    ScoreTransport& transport_;
    std::string sent_;
    bool in_flight_ = false, offline_ = false;
    Clock::time_point next_try_{};
    std::chrono::seconds backoff_{0};
};

// Makes the posts of one launch: the identity of the build and the launch, and every event
// the game consumed since its first frame.
class RunPoster {
public:
    RunPoster(std::string build, std::uint64_t seed, std::string os, std::string launch_save)
        : build_(std::move(build)), seed_(seed), os_(std::move(os)), save_(std::move(launch_save)) {}

    RunRecorder& recorder() { return recorder_; }
    // The body for a run the game reported finished while running frame `frame`.
    std::string body(std::string_view name, std::int64_t score, std::uint64_t frame);
    // The name of the latest post, for the board's "your rank" line.
    const std::string& last_name() const { return last_name_; }

private:
    std::string build_;
    std::uint64_t seed_;
    std::string os_;
    std::string save_;
    RunRecorder recorder_;
    std::string last_name_;
};

// The board page of a server for a mode, marking the player's name when there is one.
std::string board_url(std::string_view server, std::string_view mode, std::string_view name);

}  // namespace plk

#pragma once
// What the desktop and web backends share to send finished runs to a score server: the run's
// input recorded from the launch, the post made from it, and the queue of posts not yet
// delivered, kept in a section of the settings file of its own (a file from before there was
// one reads as an empty queue). The network itself is each backend's.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/run_record.hpp"

namespace plk {

class FileOps;
class SettingsFile;

inline constexpr std::string_view score_queue_section = "score_queue";

// The text of a settings file less one section: the launch's file as a server replays it, with
// no queued posts inside the next post.
std::string without_section(std::string_view file_text, std::string_view section);

// What the queue tells whoever runs the game (each kind once in a launch): the desktop writes
// every line to standard error and shows the ones meant for the player over the field too.
enum class QueueNotice : std::uint8_t {
    damaged,     // what the file held did not read back and was dropped; the table is kept
    not_saved,   // the file could not be read or locked: the queue waits in memory
    lock_found,  // something odd stood in the save lock's place
    too_long,    // a run the score server would not take (for the player)
    full,        // the oldest post made room for a newer one (for the player)
};
using QueueSay = std::function<void(QueueNotice, const std::string& line)>;

class ScoreQueue {
public:
    // At most this many posts wait, and in all at most this many bytes; the oldest go first.
    // One post may be as long as the score server takes any (its longest run fits).
    static constexpr std::size_t max_posts = 8;
    static constexpr std::size_t max_post_bytes = max_run_post_bytes;
    static constexpr std::size_t max_bytes = 2 * max_run_post_bytes;

    // `ops`: the file system (null: the real one); `say`: where its lines go (none: stderr).
    explicit ScoreQueue(std::filesystem::path settings_file, FileOps* ops = nullptr, QueueSay tell = {});
    const std::vector<std::string>& pending() const { return posts_; }
    void push(std::string body);
    // The oldest post was delivered, or refused for good.
    void pop_front();

private:
    void save();
    void say(QueueNotice, const std::string& line);
    std::filesystem::path file_;
    FileOps* ops_;
    QueueSay say_;
    std::vector<std::string> posts_;
    // The queue as this launch last read it from the file or wrote it there: a save takes what
    // the file holds now, less what this launch sent since, plus what it added.
    std::vector<std::string> stored_;
    std::set<std::string> said_;
};

// The posts of the queue section of `f`, bounded by what real posts can hold; false when any of
// it does not read back (what did read is still in `out`).
bool read_score_queue(const SettingsFile& f, std::vector<std::string>& out);

// Whether `url` names a score server this build can post to: http:// (or https:// where `tls`),
// a host name, an IPv4 address or a bracketed IPv6 one, an optional port, nothing after it but
// an optional "/". `why` says what is wrong otherwise.
bool check_server_address(std::string_view url, bool tls, std::string& why);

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
    // Told once when the server refuses a post for its length, with a line for the player.
    std::function<void(const std::string&)> on_too_long;

private:
    ScoreQueue& queue_;
    ScoreTransport& transport_;
    std::string sent_;
    bool in_flight_ = false, offline_ = false;
    Clock::time_point next_try_{};
    std::chrono::seconds backoff_{0};
    bool told_too_long_ = false;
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

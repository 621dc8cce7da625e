#pragma once
// Replays a submitted run with the game's own code and says whether it earned what it claims.
// Nothing here trusts the submission: sizes are bounded before anything is decoded, and the
// replay is bounded in frames before it starts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "assets/config/settings.hpp"
#include "runtime/platform/run_record.hpp"

namespace plk::server {

struct Limits {
    // A run from the launch to its end may take this many frames (an hour at 60 a second);
    // a longer one is refused without being replayed.
    std::uint64_t max_frames = 60 * 60 * 60;
    std::size_t max_events = 200000;
    std::size_t max_save_bytes = 64 * 1024;
};

enum class Verdict {
    accepted,
    malformed,       // not a submission: bad JSON, missing or mistyped fields, bad encoding
    unknown_build,   // made by a build whose code this server does not run
    too_long,        // longer than the limits allow
    no_run_end,      // the replay did not end a run in the claimed last frame
    score_mismatch,  // the replay ended the run with another score
    name_mismatch,   // the replay entered the run under another name
};

std::string_view verdict_code(Verdict);

// A board per way of playing: the desktops (mouse, desktop flow) and the phones (touch).
std::string_view mode_of_os(std::string_view os);

struct Verified {
    Verdict verdict = Verdict::malformed;
    // Set when accepted.
    std::string mode;
    std::string name;  // as the board shows it
    std::int64_t score = 0;
    std::uint64_t frames = 0;
    // What the replay did, whatever the name: the same for every submission that plays the same.
    std::string run_id;
};

class Verifier {
public:
    Verifier(Settings settings, Limits limits) : settings_(std::move(settings)), limits_(limits) {}

    // `body` is the request body as sent.
    Verified verify(std::string_view body) const;
    // For a run already decoded (the benchmarks call this directly).
    Verified verify(const RunPost&) const;

    const std::string& build() const { return build_; }
    const Limits& limits() const { return limits_; }
    const Settings& settings() const { return settings_; }

private:
    Settings settings_;
    Limits limits_;
    std::string build_ = build_identity(settings_);
};

// The text the board shows for a name: the game's own cut, then control characters and broken
// UTF-8 taken out; the game's default name when nothing is left.
std::string board_name(std::string_view);

// Removes the replay folders that servers killed mid-replay left in the temporary directory;
// returns how many. Another running server's folders are left alone.
int sweep_scratch_dirs();

// Parses a request body into `out`; false for anything that is not a well-formed submission.
bool parse_run_post(std::string_view body, const Limits&, RunPost& out);

}  // namespace plk::server

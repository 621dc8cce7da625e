#pragma once
// A run fetched from a score server to be watched (its GET /api/runs/ID answer): whose it is,
// the score and date the board keeps, and the run itself, decoded. The answer is outside
// input: it is parsed with bounds on every size, and any malformed part refuses the whole.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "runtime/platform/run_record.hpp"
#include "runtime/services.hpp"

namespace plk {

struct WatchedRun {
    std::string id, mode, name;  // the board's cleaned name
    std::int64_t score = 0;      // as the board stored it
    std::int64_t created = 0;    // seconds since 1970
    Os os = Os::linux;
    RunPost run;
};

// Bounds of what is watched: well past the longest run a server takes.
inline constexpr std::size_t watch_max_answer_bytes = 32u << 20;
inline constexpr std::uint64_t watch_max_frames = 60ull * 60 * 60 * 12;
inline constexpr std::size_t watch_max_events = 2000000;
inline constexpr std::size_t watch_max_save_bytes = 1u << 20;

// False, with `error` saying what is wrong in a few words, unless `answer` is a whole answer.
bool parse_watched_run(std::string_view answer, WatchedRun& out, std::string& error);
// A run's id as a server names it: 32 lowercase hex digits.
bool is_run_id(std::string_view);

// One value of a JSON object read flat: strings unescaped, numbers as written.
struct JsonLeaf {
    enum class Form { string, number, literal } form = Form::literal;
    std::string text;
};
// Reads a JSON object of strings, numbers, booleans and nulls, and objects of those up to
// `max_depth` deep, into path -> value (nested keys joined with '.'). False for anything
// else, a duplicate key among them.
bool read_flat_json(std::string_view text, std::map<std::string, JsonLeaf, std::less<>>& out, int max_depth = 2);

}  // namespace plk

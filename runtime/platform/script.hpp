#pragma once
// The input script of the simulator and of recorded sessions: one event a line,
//   seed N                      (first line, optional)
//   F press X Y [P]   F release [P]   F move X Y [P]
//   F key enter|backspace|escape|space|p
//   F dialog ok TEXT            (the rest of the line, may be empty)   F dialog cancel
//   F lose-surfaces   F focus lost|gained
// where F is the frame whose start the event applies at; `#` starts a comment line.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/input.hpp"

namespace plk {

struct Script {
    std::optional<std::uint64_t> seed;
    std::map<std::uint64_t, std::vector<InputEvent>> frames;

    const std::vector<InputEvent>& at(std::uint64_t frame) const;
};

// A scripted answer names no request: it goes to the dialog open at that moment.
void address_answers(std::vector<InputEvent>& events, int open_dialog);

// On a bad line: false, and `error` names the line and the problem.
bool parse_script(std::string_view text, Script& out, std::string& error);
// A script longer than this is refused unread: an hour of recorded play is a few megabytes.
inline constexpr std::uintmax_t max_script_bytes = std::uintmax_t{64} << 20;
// Reads and parses a script file, a regular file of at most max_script_bytes; on failure
// `error` says why in one line, naming the file.
bool load_script(const std::string& path, Script& out, std::string& error);
// One script line for an event (without the line break).
std::string script_line(std::uint64_t frame, const InputEvent&);

}  // namespace plk

#pragma once
// `plinkora --watch URL/ID`: a kept run fetched from a score server and played in the window as
// a replay is, from its launch's first frame, with the run's own settings file in a scratch
// save area that goes with it: nothing of the player's own is read or written, nothing posted.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "runtime/platform/script.hpp"
#include "runtime/platform/watched_run.hpp"
#include "runtime/sdl/sdl_services.hpp"

namespace plk {

class Game;
class Session;

class DesktopWatch {
public:
    // `where` is the server's address and the run's id, "http://host:port/ID" (the board's
    // /api/runs/ID address too). Null, with `error` set, when the run cannot be had.
    static std::unique_ptr<DesktopWatch> fetch(const std::string& where, std::string& error);
    ~DesktopWatch();
    DesktopWatch(const DesktopWatch&) = delete;
    DesktopWatch& operator=(const DesktopWatch&) = delete;

    const WatchedRun& run() const { return run_; }
    const Script& script() const { return script_; }
    // The services as the server's replay had them: the run's system and a scratch save area.
    std::unique_ptr<SdlServices> services(std::int64_t game_id) const;
    // Says on `out` at the run's last frame how it ended beside the board's score.
    void report(Session&, Game&, SdlServices&, std::ostream& out);

private:
    DesktopWatch() = default;
    WatchedRun run_;
    Script script_;
    std::filesystem::path dir_;
    struct Finished {
        std::string name;
        std::int64_t score = 0;
        bool any = false;
    } finished_;
};

// The server's base address and the run's id of `where`; false when it names no run.
bool split_watch_address(const std::string& where, std::string& server, std::string& prefix, std::string& id);

}  // namespace plk

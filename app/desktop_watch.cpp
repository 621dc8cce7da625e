/*
 * Turns an address into a run that can be played in the desktop window. fetch splits the address,
 * downloads and parses the run, then fills the script and a scratch directory, so a DesktopWatch
 * that reaches its caller is complete. services and report work from that state: the first sets up
 * the game's services over the directory, the second compares the replayed score with the stored
 * one. The object must outlive the services and the session, since report's callbacks hold its
 * pointer and its destructor deletes the directory.
 */
#include "app/desktop_watch.hpp"

#include <httplib.h>

#include <fstream>
#include <ostream>
#include <system_error>

#include "game/game.hpp"
#include "runtime/sdl/session.hpp"
#include "runtime/temp_dir.hpp"

namespace plk {
namespace {

// The services as the score server's replay had them (the run's system, no sign-in), over a
// save area of the watch's own; dialogs are answered by the run itself.
class WatchServices final : public SdlServices {
public:
    WatchServices(Os os, std::int64_t game_id, std::filesystem::path dir)
        : SdlServices(game_id, std::move(dir), true), os_(os) {}
    Os os() const override { return os_; }
    // Fixed, so whatever reads the clock sees the same moment on each watch.
    double now() const override { return 46014.5; }
    void open_url(std::string_view) override {}

private:
    Os os_;
};

}  // namespace

bool split_watch_address(const std::string& where, std::string& server, std::string& prefix, std::string& id) {
    const std::size_t scheme = where.starts_with("https://") ? 8 : where.starts_with("http://") ? 7 : 0;
    if (!scheme) return false;
    const std::size_t path = where.find('/', scheme);
    const std::size_t last = where.rfind('/');
    if (path == std::string::npos || last < path) return false;
    server = where.substr(0, path);
    id = where.substr(last + 1);
    prefix = where.substr(path, last - path);
    // fetch adds this part back, so the short and long addresses lead to the same request:
    // /base/api/runs/ID and /base/ID both leave /base.
    if (prefix.ends_with("/api/runs")) prefix.resize(prefix.size() - 9);
    // The path goes into a request line: plain characters only.
    if (prefix.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/") !=
        std::string::npos)
        return false;
    return server.size() > scheme && server.find_first_of("?#@ ") == std::string::npos && is_run_id(id);
}

std::unique_ptr<DesktopWatch> DesktopWatch::fetch(const std::string& where, std::string& error) {
    std::string server, prefix, id;
    if (!split_watch_address(where, server, prefix, id)) {
        error = "--watch needs a score server's address and a run's id, as http://host:port/ID";
        return nullptr;
    }
    httplib::Client client(server);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(30, 0);
    std::size_t got = 0;
    std::string body;
    const auto res = client.Get(prefix + "/api/runs/" + id, [&](const char* data, std::size_t n) {
        got += n;
        // Counted before the append, so body never grows past the limit; returning false cancels
        // the request, which then ends in the !res branch below.
        if (got > watch_max_answer_bytes) return false;
        body.append(data, n);
        return true;
    });
    if (!res) {
        error = "cannot fetch the run from " + server + " (" + httplib::to_string(res.error()) + ")";
        return nullptr;
    }
    if (res->status == 404) {
        error = server + " keeps no run " + id;
        return nullptr;
    }
    if (res->status != 200) {
        error = server + " answered " + std::to_string(res->status) + " for run " + id;
        return nullptr;
    }
    std::unique_ptr<DesktopWatch> w(new DesktopWatch);
    std::string why;
    // A run that parses but carries another id is refused too; why is then still empty, which
    // picks the message.
    if (!parse_watched_run(body, w->run_, why) || w->run_.id != id) {
        error = "the run from " + server + " does not read: " + (why.empty() ? "another run's id" : why);
        return nullptr;
    }
    w->script_.seed = w->run_.run.seed;
    for (const RecordedEvent& r : w->run_.run.events) w->script_.frames[r.frame].push_back(r.event);
    std::error_code ec;
    w->dir_ = make_unique_dir(std::filesystem::temp_directory_path(ec), "plinkora-watch");
    if (w->dir_.empty()) {
        error = "no scratch directory for the run's settings file";
        return nullptr;
    }
    // From here a failed return destroys w, and its destructor removes the directory just made.
    if (!w->run_.run.save.empty()) {
        std::ofstream f(w->dir_ / save_name, std::ios::binary);
        f << w->run_.run.save;
        if (!f) {
            error = "cannot write the run's settings file";
            return nullptr;
        }
    }
    return w;
}

DesktopWatch::~DesktopWatch() {
    // The error code keeps a failed removal from throwing out of the destructor; dir_ is empty
    // when fetch gave up before making it.
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

std::unique_ptr<SdlServices> DesktopWatch::services(std::int64_t game_id) const {
    return std::make_unique<WatchServices>(run_.os, game_id, dir_);
}

// Replaces both callbacks, so a caller with its own on_frame must wrap this one afterwards, as
// plinkora's main does.
void DesktopWatch::report(Session& session, Game& game, SdlServices& services, std::ostream& out) {
    services.on_run_finished = [this](std::string_view name, std::int64_t score) {
        finished_ = {std::string(name), score, true};
    };
    session.on_frame = [this, &game, &out] {
        // Tested for equality, so later frames print nothing; a finish counts only if it was
        // reported before this callback runs.
        if (game.frame() != run_.run.frames) return;
        out << "plinkora: the run of " << run_.name;
        if (finished_.any) out << " ended with " << finished_.score << " points; the board has " << run_.score;
        else out << " did not end where the board says it did (with " << run_.score << " points)";
        if (!finished_.any || finished_.score != run_.score) out << ": THEY DIFFER, this is not the run the board stored";
        out << std::endl;
    };
}

}  // namespace plk

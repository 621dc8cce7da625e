// The game in a browser: the web backend (runtime/web/) under the frame engine, driven by the
// page's animation frames at a fixed 60 game frames a second, each due frame run and the last
// one drawn. The save area is read in from IndexedDB before the game is made, so the first
// launch frame already sees the saved table.
// Between frames the page asks the game what the system back key means and whether a run is
// under way (to keep the screen awake).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "assets/art/art.hpp"
#include "assets/sound/synth.hpp"
#include "app/launch.hpp"
#include "app/leaderboards.hpp"
#include "app/web_saves.hpp"
#include "app/web_watch.hpp"
#include "game/game.hpp"
#include "game/kinds.hpp"
#include "game/persistent.hpp"
#include "game/system_keys.hpp"
#include "runtime/file_text.hpp"
#include "runtime/platform/json.hpp"
#include "runtime/platform/frame_clock.hpp"
#include "runtime/platform/frame_hold.hpp"
#include "runtime/web/web_audio.hpp"
#include "runtime/web/web_canvas.hpp"
#include "runtime/platform/score_service.hpp"
#include "runtime/web/web_input.hpp"
#include "runtime/web/web_score_transport.hpp"
#include "runtime/web/web_services.hpp"

EM_JS(void, plk_page_install, (int phone), { PLK.page.install(!!phone); });
EM_JS(void, plk_page_set_awake, (int on), { PLK.page.setAwake(!!on); });
EM_JS(void, plk_page_ready, (), { PLK.page.ready(); });
EM_JS(void, plk_mount_save_area, (const char* dir),
      { PLK.services.mountSaveArea(UTF8ToString(dir), function () { Module._plk_web_start(); }); });

namespace plk {
namespace {

// Every frame that is due runs, so the game keeps real time on a slow device; past this many
// in one animation frame (a stall, a tab coming back) the rest is dropped rather than raced
// through. Six keep the speed down to ten pictures a second.
constexpr int max_catch_up = 6;
// Milliseconds of an animation frame (16.7 at 60 a second) after which nothing more is made
// ahead of need.
constexpr double ahead_budget_ms = 10;

// The way to a score server when the page names one: the launch's posts, their queue in the
// settings file (written back to IndexedDB with it) and fetch; showing the leaderboards opens the
// server's board page too.
struct ScoreLink {
    ScoreLink(const Settings& settings, std::string server, std::uint64_t seed, WebServices& services)
        : file(services.save_dir() / save_name),
          queue(file),
          poster(build_identity(settings), seed, std::string(name_of(services.os())), launch_save(file)),
          transport(server),
          delivery(queue, transport), server(std::move(server)) {}
    void show_board(WebServices& services) {
        const bool phone = services.os() == Os::android || services.os() == Os::ios;
        services.open_url(board_url(server, phone ? "phone" : "desktop", poster.last_name()));
    }
    static std::string launch_save(const std::filesystem::path& path) {
        return without_section(read_file_text(path).value_or(""), score_queue_section);
    }
    std::filesystem::path file;
    ScoreQueue queue;
    RunPoster poster;
    WebScoreTransport transport;
    ScoreDelivery delivery;
    std::string server;
};

struct WebGame {
    WebCanvas canvas;
    WebAudio audio;
    WebServices services;
    WebInput input;
    std::unique_ptr<Game> game;
    std::unique_ptr<FrameClock> clock;
    std::unique_ptr<ScoreLink> scores;
    double last_ms = 0;
    std::string state_json;
    std::uint64_t frames_run = 0;
    bool awake = false;

    explicit WebGame(const Settings& settings)
        : canvas(game_art()), audio(game_sounds()), services(settings.game_id),
          input(canvas, audio, services) {
        canvas.load_face(art::font_path());
    }

    void frame(std::vector<InputEvent> events) {
        audio.update();
        if (scores) scores->poster.recorder().add(game->frame(), events);
        game->step(events);
        if (scores) {
            const std::size_t waiting = scores->queue.pending().size();
            scores->delivery.poll();
            // A delivered post leaves the queue in IndexedDB too, or a reload would send it again.
            if (scores->queue.pending().size() != waiting) services.saved();
        }
        // The launch's first frame reads the saved table (and draws nothing).
        if (++frames_run == 1) web_saves_attach(game.get());
        const bool run = keeps_screen_awake(*game);
        if (run != awake) plk_page_set_awake(run);
        awake = run;
    }

    // The images of the scene that follows the running one, and the sounds, made in the spare
    // time of the page's frames: a scene's first frame would otherwise wait for all of them at
    // once (the splash leaves plenty of time for the title's). Presentation only: the game's
    // frames never wait for them nor depend on them.
    std::vector<Sprite> coming;
    std::string coming_after;  // the scene they follow

    void make_ahead(double tick_start) {
        if (game->scene_name() != coming_after) {
            coming_after = game->scene_name();
            coming.clear();
            if (const SceneDesc* next = game->following_scene()) {
                auto add = [this](Sprite s) {
                    if (s != no_sprite && std::find(coming.begin(), coming.end(), s) == coming.end()) coming.push_back(s);
                };
                add(next->background);
                for (const Placement& p : next->placements) add(kind_row(p.kind).sprite);
                std::reverse(coming.begin(), coming.end());  // taken from the back
            }
        }
        // The images first, then the music's level and the sounds, which no scene needs
        // before a tap.
        while (emscripten_get_now() - tick_start < ahead_budget_ms) {
            if (!coming.empty()) {
                if (canvas.make_ahead(coming.back())) coming.pop_back();
            } else if (!audio.measure_music() && !audio.make_next()) {
                break;
            }
        }
    }

    // A phone turned on its side mid-run pauses it through its pause button; the page asks
    // for it upright meanwhile (web/index.html).
    bool sideways = false;
    bool page_ready = false;
    void turned() {
        const Os os = services.os();
        const bool side = (os == Os::android || os == Os::ios) && canvas.landscape();
        if (side && !sideways)
            if (const Entity* pause = game->first(Kind::pause)) input.push_tap({pause->x, pause->y, true});
        sideways = side;
    }

    // A hidden tab holds a run that nothing would pause, as a phone's system suspends an app;
    // true while held. Its time away is not caught up afterwards.
    FrameHold hold;
    bool held(double now) {
        hold.set_minimised(input.hidden());
        const FrameHold::Step step = hold.next(unattended_run(*game));
        if (step == FrameHold::Step::resume) clock->reset();
        if (step != FrameHold::Step::run) last_ms = now;
        return step == FrameHold::Step::hold;
    }

    void tick() {
        const double start = emscripten_get_now();
        canvas.fit_to_page();
        const double now = emscripten_get_now();
        if (input.take_shown()) {
            clock->reset();
            last_ms = now;
        }
        if (held(now)) return;
        const double elapsed_ms = std::max(0.0, now - last_ms);
        last_ms = now;
        const int due = clock->advance(static_cast<std::int64_t>(elapsed_ms * 1e6));
        for (int i = 0; i < due; ++i) frame(i == 0 ? input.take() : std::vector<InputEvent>{});
        turned();
        // One picture per animation frame, the last frame's, and none when it shows already.
        // The splash's first whole picture ends the page's loading screen.
        canvas.present(start);
        if (!page_ready && frames_run >= 2 && canvas.whole()) {
            page_ready = true;
            plk_page_ready();
        }
        make_ahead(start);
    }
};

WebGame* app = nullptr;

void tick() { app->tick(); }

std::uint64_t launch_seed() {
    // Each launch plays differently; a replay is the simulator's business.
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace
}  // namespace plk

extern "C" {

// Called from JavaScript once the save area has been read in.
EMSCRIPTEN_KEEPALIVE void plk_web_start() {
    using namespace plk;
    if (app) return;
    const Settings settings = load_settings();
    app = new WebGame(settings);
    const std::uint64_t seed = launch_seed();
    if (const std::string server = WebServices::score_server(); !server.empty()) {
        app->scores = std::make_unique<ScoreLink>(settings, server, seed, app->services);
        app->services.on_run_finished = [](std::string_view name, std::int64_t score) {
            app->scores->delivery.submit(app->scores->poster.body(name, score, app->game->frame()));
            app->services.saved();  // the queue is in the save area too
        };
    }
    // A game that cannot start says why on the console and leaves the page without a game.
    if (run_launch("plinkora", 1, say_on_stderr, [&] {
            app->game = launch_game(Platform{app->canvas, app->audio, app->services}, seed, settings);
            app->services.on_leaderboard_show = [] {
                show_own_leaderboards(*app->game);
                if (app->scores) app->scores->show_board(app->services);
            };
            return 0;
        }) != 0) {
        delete app;
        app = nullptr;
        return;
    }
    app->clock = std::make_unique<FrameClock>(app->game->scene_speed(), max_catch_up);
    app->input.on_hidden = [] { app->frame(app->input.take()); };
    app->input.install();
    const Os os = app->services.os();
    plk_page_install(os == Os::android || os == Os::ios);
    app->last_ms = emscripten_get_now();
    emscripten_set_main_loop(tick, 0, false);
}

// The system back key was pressed: what it means now, as SystemBack's value (0: leave the
// page). Backspace and the pause reach the game in its next frame.
EMSCRIPTEN_KEEPALIVE int plk_web_back() {
    using namespace plk;
    if (!app || !app->game) return static_cast<int>(SystemBack::leave);
    const SystemBack meaning = system_back(*app->game);
    if (meaning == SystemBack::backspace) app->input.push_key(Key::backspace);
    if (meaning == SystemBack::pause) app->input.push_pause();
    return static_cast<int>(meaning);
}

// The read-only state of the running game as JSON, for window.plinkora.state().
EMSCRIPTEN_KEEPALIVE const char* plk_web_state_json() {
    using namespace plk;
    if (!app || !app->game) return nullptr;
    Game& g = *app->game;
    const GameState& st = g.st;
    std::string s = "{\"frame\":" + std::to_string(g.frame());
    s += ",\"scene\":" + json::quote(g.scene_name());
    s += ",\"score\":" + std::to_string(st.score);
    s += ",\"health\":" + std::to_string(st.health);
    s += ",\"hscore\":" + std::to_string(st.hscore);
    s += ",\"mode\":" + std::to_string(static_cast<int>(st.g_HighScoreShowInsert));
    s += ",\"os\":" + json::quote(name_of(app->services.os()));
    if (const Entity* e = g.first(Kind::persistent)) {
        const auto& p = static_cast<const Persistent&>(*e);
        s += ",\"start\":" + std::to_string(p.start) + ",\"play\":" + std::to_string(p.play) +
             ",\"soundonoff\":" + std::to_string(p.soundonoff);
    }
    bool paused = false;  // the overlay may be frozen with the rest, so look at all
    for (const Entity* e : g.all()) paused = paused || e->kind() == Kind::sys_pause;
    s += ",\"paused\":" + std::string(paused ? "true" : "false");
    s += ",\"hidden\":" + std::string(app->input.hidden() ? "true" : "false");
    s += ",\"focused\":" + std::string(app->input.focused() ? "true" : "false");
    s += ",\"sounding\":" + std::to_string(app->audio.sounding());
    s += ",\"awake\":" + std::string(app->awake ? "true" : "false");
    const Letterbox& box = app->canvas.letterbox();
    // Where the field lies: backing-store pixels of its top-left, pixels per field unit, and
    // backing-store pixels per CSS pixel, so that a test can aim at field points.
    s += ",\"view\":{\"x\":" + json::number(box.x) + ",\"y\":" + json::number(box.y) +
         ",\"density\":" + json::number(box.density) +
         ",\"scale\":" + json::number(app->canvas.css_to_pixels()) + "}";
    s += ",\"table\":[";
    for (std::size_t i = 0; i < st.g_HighScoreTable.size(); ++i) {
        if (i) s += ",";
        s += "[" + json::quote(st.g_HighScoreTable[i][0]) + "," + json::quote(st.g_HighScoreTable[i][1]) + "]";
    }
    s += "],\"entities\":[";
    bool first = true;
    for (const Entity* e : g.all()) {
        if (!e->active()) continue;
        if (!first) s += ",";
        first = false;
        s += "{\"kind\":" + json::quote(name_of(e->kind())) + ",\"x\":" + std::to_string(e->x) +
             ",\"y\":" + std::to_string(e->y) + "}";
    }
    s += "]}";
    app->state_json = std::move(s);
    return app->state_json.c_str();
}

}  // extern "C"

int main() {
    // The watch page starts its game itself, once the run has come; the player's save area
    // is never opened there.
    if (plk::web_watch_page()) return 0;
    // The game starts when the save area is in (see plk_web_start).
    plk_mount_save_area(plk::WebServices::save_mount);
    return 0;
}

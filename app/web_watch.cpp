#include "app/web_watch.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/launch.hpp"
#include "app/leaderboards.hpp"
#include "assets/art/art.hpp"
#include "assets/sound/synth.hpp"
#include "runtime/file_text.hpp"
#include "game/game.hpp"
#include "game/kinds.hpp"
#include "runtime/platform/frame_clock.hpp"
#include "runtime/platform/json.hpp"
#include "runtime/platform/script.hpp"
#include "runtime/platform/watched_run.hpp"
#include "runtime/web/web_audio.hpp"
#include "runtime/web/web_canvas.hpp"

// The page's half is web/watch.js (PLK_WATCH).
EM_JS(int, plk_watch_is_page, (), { return typeof PLK_WATCH === 'object' ? 1 : 0; });
EM_JS(void, plk_watch_mark, (double x, double y, double frame), { PLK_WATCH.mark(x, y, frame); });
EM_JS(void, plk_watch_at, (double frame), { PLK_WATCH.at(frame); });
EM_JS(void, plk_watch_ready, (), { PLK_WATCH.ready(); });

namespace plk {
namespace {

constexpr const char* watch_dir = "/watch";
// Frames a skip runs in one animation frame: the page stays responsive while it skips.
constexpr int skip_per_tick = 240;
constexpr double spare_budget_ms = 8;

// The services as the score server's replay has them, so that the run goes where it went
// there: the run's system, its settings file in memory, the dialogs answered by the run
// itself, and nothing sent, opened or saved anywhere.
class WatchServices final : public Services {
public:
    WatchServices(Os os, std::int64_t game_id) : os_(os), game_id_(game_id) {}
    Os os() const override { return os_; }
    std::int64_t game_id() const override { return game_id_; }
    double now() const override { return 46014.5; }
    std::filesystem::path save_dir() const override { return watch_dir; }
    int dialog_request(std::string_view, std::string_view) override { return ++last_dialog_; }
    bool leaderboard_signed_in() const override { return false; }
    void leaderboard_sign_in() override {}
    void leaderboard_show() override {
        if (on_leaderboard_show) on_leaderboard_show();
    }
    void leaderboard_post(std::string_view, std::int64_t) override {}
    void ads_init(std::string_view) override {}
    void ads_load() override {}
    void ads_show() override {}
    void open_url(std::string_view) override {}
    void set_double_click_emulation(bool) override {}
    void notice(std::string_view) override {}
    void run_finished(std::string_view name, std::int64_t score) override { finished = {std::string(name), score}; }

    std::function<void()> on_leaderboard_show;
    int last_dialog() const { return last_dialog_; }
    struct Finished {
        std::string name;
        std::int64_t score = 0;
    };
    std::optional<Finished> finished;  // the latest run the game reported finished

private:
    Os os_;
    std::int64_t game_id_;
    int last_dialog_ = 0;
};

// The page's canvas for the frames that are shown: at 2x and 4x, and while skipping, a page's
// frame runs several game frames, and only the last of them is drawn. The game's draw
// handlers still run for every frame (some of them keep time), and off-screen images are
// always the page's.
class ShownCanvas final : public Canvas {
public:
    explicit ShownCanvas(WebCanvas& page) : page_(page) {}
    bool shown = true;

    void begin_frame() override {
        if (shown) page_.begin_frame();
    }
    void end_frame() override {
        if (shown) page_.end_frame();
    }
    void draw_sprite(Sprite s, int frame, double x, double y, double xscale, double yscale, double angle, Color tint,
                     double alpha) override {
        if (shown) page_.draw_sprite(s, frame, x, y, xscale, yscale, angle, tint, alpha);
    }
    void fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) override {
        if (shown) page_.fill_rect(x1, y1, x2, y2, c, alpha);
    }
    void draw_text(const BitmapFont& f, std::string_view text, double x, double y, HAlign h, VAlign v, Color c,
                   double alpha) override {
        if (shown) page_.draw_text(f, text, x, y, h, v, c, alpha);
    }
    SurfaceId surface_create(int width, int height) override { return page_.surface_create(width, height); }
    bool surface_exists(SurfaceId id) const override { return page_.surface_exists(id); }
    void surface_free(SurfaceId id) override { page_.surface_free(id); }
    void surface_copy_frame(SurfaceId id) override { page_.surface_copy_frame(id); }
    void draw_surface_opaque(SurfaceId id, double x, double y) override {
        if (shown) page_.draw_surface_opaque(id, x, y);
    }
    void lose_surfaces() override { page_.lose_surfaces(); }

private:
    WebCanvas& page_;
};

struct Watch {
    WatchedRun watched;
    Settings settings = load_settings();
    Script script;
    WebCanvas canvas{game_art()};
    ShownCanvas shown{canvas};
    WebAudio audio{game_sounds()};
    WatchServices services;
    std::unique_ptr<Game> game;
    FrameClock clock{settings.scene_speed};
    double last_ms = 0;
    int speed = 1;
    bool paused = false, skipping = false, ended = false;
    bool counted_down = false;  // a countdown was on screen when the skip began
    std::optional<WatchServices::Finished> final;  // what the run's last frame reported
    std::string state_json;

    explicit Watch(WatchedRun run) : watched(std::move(run)), services(watched.os, settings.game_id) {
        canvas.load_face(art::font_path());
        script.seed = watched.run.seed;
        for (const RecordedEvent& r : watched.run.events) script.frames[r.frame].push_back(r.event);
    }

    bool counting_down() const { return game->exists(Kind::counter_controller); }

    // `last`: the last game frame of this page's frame, the one drawn.
    void step(bool last = true) {
        const std::uint64_t f = game->frame();
        shown.shown = last || f + 1 >= watched.run.frames;  // and the run's end, always
        std::vector<InputEvent> events = script.at(f);
        address_answers(events, services.last_dialog());
        for (const InputEvent& e : events)
            if (e.type == InputEvent::Type::press) plk_watch_mark(e.x, e.y, static_cast<double>(f));
        plk_watch_at(static_cast<double>(f));
        audio.update();
        game->step(events);
        // The run's last frame is the one that reported it finished.
        if (game->frame() >= watched.run.frames) end();
    }

    void end() {
        ended = true;
        skipping = false;
        final = services.finished;
        audio.stop_all();
    }

    void tick() {
        const double start = emscripten_get_now();
        canvas.fit_to_page();
        const double elapsed = std::max(0.0, start - last_ms);
        last_ms = start;
        if (ended) return;
        if (skipping) {
            for (int i = 0; i < skip_per_tick && skipping && !ended; ++i) {
                step(i + 1 == skip_per_tick);
                const bool now = counting_down();
                if (now && !counted_down) skipping = false;
                counted_down = now;
            }
            canvas.present(start);
            if (!skipping) {
                audio.set_platform_muted(paused);
                clock.reset();
            }
            return;
        }
        if (paused) return;
        const int due = clock.advance(static_cast<std::int64_t>(elapsed * 1e6));
        for (int i = 0; i < due * speed && !ended; ++i) step(i + 1 == due * speed);
        canvas.present(start);  // the last frame's picture, once per animation frame
        while (emscripten_get_now() - start < spare_budget_ms)
            if (!audio.measure_music() && !audio.make_next()) break;
    }

    void skip() {
        if (ended || skipping) return;
        skipping = true;
        counted_down = counting_down();
        audio.set_platform_muted(true);
    }

    const char* state() {
        std::string s = "{\"frame\":" + std::to_string(game->frame());
        s += ",\"frames\":" + std::to_string(watched.run.frames);
        s += ",\"scene\":" + json::quote(game->scene_name());
        s += ",\"score\":" + std::to_string(game->st.score);
        s += ",\"speed\":" + std::to_string(speed);
        s += ",\"paused\":" + std::string(paused ? "true" : "false");
        s += ",\"skipping\":" + std::string(skipping ? "true" : "false");
        s += ",\"countdown\":" + std::string(counting_down() ? "true" : "false");
        s += ",\"ended\":" + std::string(ended ? "true" : "false");
        s += ",\"sameBuild\":" + std::string(watched.run.build == build_identity(settings) ? "true" : "false");
        s += ",\"build\":" + json::quote(build_identity(settings));
        s += ",\"stored\":" + std::to_string(watched.score);
        if (final) s += ",\"final\":{\"name\":" + json::quote(final->name) + ",\"score\":" + std::to_string(final->score) + "}";
        else s += ",\"final\":null";
        s += ",\"sounding\":" + std::to_string(audio.sounding());
        s += "}";
        state_json = std::move(s);
        return state_json.c_str();
    }
};

Watch* watch = nullptr;

}  // namespace

bool web_watch_page() { return plk_watch_is_page() != 0; }

}  // namespace plk

extern "C" {

// The page hands over the server's answer; 0 when the game started, otherwise the reason it
// could not as text the page shows (and frees).
EMSCRIPTEN_KEEPALIVE const char* plk_watch_start(const char* answer) {
    using namespace plk;
    static std::string why;
    if (watch) return "already watching";
    WatchedRun run;
    if (!parse_watched_run(answer ? answer : "", run, why)) return why.c_str();
    std::error_code ec;
    std::filesystem::create_directories(watch_dir, ec);
    if (!run.run.save.empty()) write_file_text(std::filesystem::path(watch_dir) / save_name, run.run.save);
    auto made = std::make_unique<Watch>(std::move(run));
    Watch& w = *made;
    if (run_launch("plinkora", 1, say_on_stderr, [&] {
            w.game = launch_game(Platform{w.shown, w.audio, w.services}, w.watched.run.seed, w.settings);
            return 0;
        }) != 0) {
        why = "the game could not start";
        return why.c_str();
    }
    w.services.on_leaderboard_show = [&w] { show_own_leaderboards(*w.game); };
    watch = made.release();
    watch->last_ms = emscripten_get_now();
    plk_watch_ready();
    emscripten_set_main_loop([] { watch->tick(); }, 0, false);
    return nullptr;
}

// pause 0|1, speed 1|2|4, skip: to the next run's countdown.
EMSCRIPTEN_KEEPALIVE void plk_watch_control(int what, int value) {
    if (!plk::watch) return;
    plk::Watch& w = *plk::watch;
    switch (what) {
        case 0:
            w.paused = value != 0;
            w.audio.set_platform_muted(w.paused);
            if (!w.paused) w.clock.reset();
            break;
        case 1: w.speed = value == 2 || value == 4 ? value : 1; break;
        case 2: w.skip(); break;
        default: break;
    }
}

EMSCRIPTEN_KEEPALIVE const char* plk_watch_state_json() { return plk::watch ? plk::watch->state() : nullptr; }

}  // extern "C"

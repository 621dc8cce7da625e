// plinkora: the desktop game. A resizable portrait window with the field letterboxed in it,
// a fixed-timestep loop at the game's own frame rate, mouse and touch, sound, and the input of
// a session recorded or replayed in the simulator's script format.
#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "assets/art/art.hpp"
#include "assets/art/text.hpp"
#include "assets/sound/synth.hpp"
#include "app/desktop_watch.hpp"
#include "app/launch.hpp"
#include "app/leaderboards.hpp"
#include "game/game.hpp"
#include "game/system_keys.hpp"
#include "runtime/platform/script.hpp"
#include "runtime/sdl/console.hpp"
#include "runtime/sdl/data_dir.hpp"
#include "runtime/sdl/desktop_loop.hpp"
#include "runtime/sdl/fullscreen.hpp"
#include "runtime/sdl/fallback_faces.hpp"
#include "runtime/sdl/http_post.hpp"
#include "runtime/sdl/notice.hpp"
#include "runtime/sdl/quit_signals.hpp"
#include "runtime/sdl/sdl_audio.hpp"
#include "runtime/sdl/sdl_canvas.hpp"
#include "runtime/sdl/sdl_services.hpp"
#include "runtime/sdl/score_client.hpp"
#include "runtime/sdl/session.hpp"
#include "runtime/settings_store.hpp"

namespace {

constexpr const char* usage =
    "usage: plinkora [--fullscreen] [--record FILE] [--replay FILE] [--frames N]\n"
    "                [--score-server URL] [--watch URL/ID] [--help] [--version]\n"
    "  --fullscreen     start in desktop fullscreen (F11 or Alt+Enter toggles it)\n"
    "  --record FILE    write the session's input as a script the simulator replays\n"
    "  --replay FILE    play a recorded script instead of live input\n"
    "  --frames N       run N frames back to back, unpaced, then exit\n"
    "  --score-server URL  post finished runs to this score server (http://host:port), which\n"
    "                   verifies them; the leaderboard button then shows its board\n"
    "  --watch URL/ID   watch a run of a score server's board (its address and the run's id,\n"
    "                   as the board's watch link has them), played as --replay plays a script;\n"
    "                   nothing is saved or posted\n";

int bad(const std::string& message) {
    plk::tell_start_failed(message);
    return 2;
}

// A start that cannot go on, said where a player sees it.
int failed(const std::string& message) {
    plk::tell_start_failed(message);
    return 1;
}

struct Options {
    bool fullscreen = false;
    std::string record, replay, score_server, watch;
    std::optional<std::uint64_t> frames;
};

// The font and its licence: tell the art code where the data directory put them.
void locate_data(const char* argv0) {
    char* base = SDL_GetBasePath();
    std::filesystem::path exe = base ? std::filesystem::path(base) / "plinkora" : std::filesystem::path(argv0);
    SDL_free(base);
    const char* override_dir = std::getenv("PLINKORA_DATA_DIR");
    const auto dir = plk::find_data_dir(plk::data_dir_candidates(exe, override_dir ? override_dir : ""));
    if (!dir.empty()) plk::art::set_font_path((dir / plk::data_font_file).string());
}

// The game's face, or another of the system's with a warning when it is missing: without one
// the game would show no text at all. False (after one line saying so) when there is none.
bool find_face(const std::function<plk::FallbackFaces&()>& faces) {
    const std::string wanted = plk::art::font_path();
    if (plk::art::face_from_file({wanted, 0})) return true;
    for (const char* family : {"Comfortaa:bold", "sans-serif:bold"}) {
        const std::optional<plk::FaceFile> other = faces().face_named(family);
        if (!other || !plk::art::face_from_file(*other)) continue;
        std::cerr << "plinkora: warning: the game's font " << wanted << " is missing or unreadable; drawing text with "
                  << other->path << " instead\n";
        SDL_setenv("PLINKORA_FONT", other->path.c_str(), 1);
        return true;
    }
    plk::tell_start_failed("the game's font " + wanted +
                           " is missing or unreadable and the system has no other face to draw text with"
                           " (install fonts-comfortaa)");
    return false;
}

// The window's class (X11) and app id (Wayland) name the desktop file, so a desktop groups the
// window with its launcher and shows the launcher's icon. A value the player set wins.
void name_the_window() {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", PLINKORA_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", PLINKORA_APP_ID, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Plinkora");
}

SDL_Window* open_window() {
    SDL_Rect usable{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int h = std::max(400, usable.h * 85 / 100);
    const int w = h * 480 / 800;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    return SDL_CreateWindow("Plinkora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
}

// Set once the renderer exists: making an OpenGL renderer recreates the window on X11, which
// forgets its minimum size and icon.
void finish_window(SDL_Window* window) {
    SDL_SetWindowMinimumSize(window, 240, 400);
    constexpr int icon_size = 64;
    plk::art::Image icon = plk::art::render_icon(icon_size);
    if (icon.rgba.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// The way to a score server: the launch's posts, their queue in the settings file and the
// worker that delivers them; showing the leaderboards opens the server's board in the browser too.
struct ScoreLink {
    ScoreLink(const plk::Settings& settings, std::uint64_t seed, plk::SdlServices& services)
        : file(services.save_dir() / plk::save_name),
          queue(file, nullptr, [&services](plk::QueueNotice kind, const std::string& line) {
              std::cerr << "plinkora: " << line << "\n";
              if (kind == plk::QueueNotice::too_long || kind == plk::QueueNotice::full) services.tell_player(line);
          }),
          poster(plk::build_identity(settings), seed, std::string(plk::name_of(services.os())), launch_save(file)),
          client(settings.score_server, queue), server(settings.score_server) {
        client.on_too_long([&services](const std::string& line) {
            std::cerr << "plinkora: " << line << "\n";
            services.tell_player(line);
        });
    }
    void show_board(plk::SdlServices& services) {
        services.open_url(plk::board_url(server, "desktop", poster.last_name()));
    }
    // The file as the launch finds it, less the queue: what the server's replay starts from.
    static std::string launch_save(const std::filesystem::path& path) {
        std::string text;
        plk::default_file_ops().read(path, text, plk::settings_max_file_bytes);
        return plk::without_section(text, plk::score_queue_section);
    }
    std::filesystem::path file;
    plk::ScoreQueue queue;
    plk::RunPoster poster;
    plk::ScoreClient client;
    std::string server;
};

std::uint64_t seed_from_clock() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) & 0x7fffffffffffULL;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace plk;
    attach_parent_console();
    Options opt;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        } else if (a == "--version") {
            std::cout << "plinkora " << PLINKORA_VERSION << "\n";
            return 0;
        } else if (a == "--fullscreen") {
            opt.fullscreen = true;
        } else if (a == "--record") {
            if (!value(opt.record) || opt.record.empty()) return bad("--record needs a file");
        } else if (a == "--replay") {
            if (!value(opt.replay) || opt.replay.empty()) return bad("--replay needs a file");
        } else if (a == "--watch") {
            if (!value(opt.watch) || opt.watch.empty()) return bad("--watch needs a server's address and a run's id");
        } else if (a == "--score-server") {
            if (!value(opt.score_server) || opt.score_server.empty()) return bad("--score-server needs an address");
            if (std::string why; !check_server_address(opt.score_server, HttpPost::has_tls(), why)) return bad(why);
        } else if (a == "--frames") {
            std::string v;
            std::uint64_t n = 0;
            if (!value(v)) return bad("--frames needs a whole number");
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc{} || end != v.data() + v.size() || v.empty()) return bad("--frames needs a whole number");
            opt.frames = n;
        } else {
            return bad("unknown argument '" + a + "' (try --help)");
        }
    }

    Script script;
    if (!opt.replay.empty()) {
        std::string error;
        if (!load_script(opt.replay, script, error)) return bad(error);
    }
    std::unique_ptr<DesktopWatch> watch;
    if (!opt.watch.empty()) {
        if (!opt.replay.empty()) return bad("--watch and --replay each name what to play: give one");
        std::string error;
        watch = DesktopWatch::fetch(opt.watch, error);
        if (!watch) return bad(error);
        script = watch->script();
    }
    const bool replaying = !opt.replay.empty() || watch;
    std::ofstream record;
    if (!opt.record.empty()) {
        record.open(opt.record, std::ios::binary | std::ios::trunc);
        if (!record) return bad("cannot write record file '" + opt.record + "'");
    }

    // Touches arrive as touches only; SDL's made-up mouse events would press pointer 0 twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Windows: sharp on every monitor, the window sized in points and drawn in pixels as
    // elsewhere (the manifest asks for the same awareness before any code runs).
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
    name_the_window();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // QuitSignals' own, which end a stuck launch too
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return failed(std::string("no display to open a window on (") + SDL_GetError() + ")");
    const QuitSignals quit_signals;
    // SDL falls back to its window-less drivers when no display answers; unless one was asked
    // for by name, that means there is nowhere to show the game.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
        SDL_Quit();
        return failed("no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
    SDL_StopTextInput();  // on only while the name dialog's field has focus
    locate_data(argv[0]);
    // The system's faces are looked into (fontconfig's start-up is no small cost) only once a
    // text needs them, so never before the first picture when the game's own face is there.
    std::optional<FallbackFaces> fallback;
    const auto faces = [&fallback]() -> FallbackFaces& { return fallback ? *fallback : fallback.emplace(); };
    if (!find_face(faces)) {
        SDL_Quit();
        return 1;
    }
    // Names in any script: what the game's face lacks comes from the system's faces.
    art::set_fallback_faces([&faces](char32_t c) { return faces().face_for(c); });

    SDL_Window* window = open_window();
    if (!window) {
        const std::string why = SDL_GetError();
        SDL_Quit();
        return failed("cannot open a window (" + why + ")");
    }
    const bool paced = !opt.frames;
    Uint32 renderer_flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (paced) renderer_flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, renderer_flags);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return failed("cannot draw in the window (" + why + ")");
    }
    finish_window(window);
    // Made fullscreen once it is whole, as F11 makes it (runtime/sdl/fullscreen.hpp).
    Fullscreen fullscreen(window);
    if (opt.fullscreen) fullscreen.set(true);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

    std::string launch_error;
    const int status = run_launch("plinkora", 1, [&](std::string_view line) { launch_error += line; }, [&] {
        int status = 0;
        Settings settings = load_settings();
        if (!opt.score_server.empty()) settings.score_server = opt.score_server;
        SdlCanvas canvas(game_art(), renderer);
        SdlAudio audio(game_sounds(), false);
        std::string no_save_area;
        // A watched run has a save area of its own: the player's is not even looked for.
        const std::filesystem::path save_area = watch ? std::filesystem::path() : pref_path(&no_save_area);
        if (save_area.empty() && !watch)
            std::cerr << "plinkora: no per-user save area (" << no_save_area << "); playing without saving\n";
        const std::unique_ptr<SdlServices> own_services =
            watch ? watch->services(settings.game_id) : std::make_unique<SdlServices>(settings.game_id, save_area, replaying);
        SdlServices& services = *own_services;
        services.dialog().set_panel(Sprite::spr_misc);  // the score card, in the game's style
        const std::uint64_t seed = replaying ? script.seed.value_or(1) : seed_from_clock();
        // A replay is not a run of this player's: nothing of it is posted.
        std::unique_ptr<ScoreLink> scores;
        if (!settings.score_server.empty() && !replaying)
            scores = std::make_unique<ScoreLink>(settings, seed, services);
        const std::unique_ptr<Game> game = launch_game(Platform{canvas, audio, services}, seed, settings);
        services.on_leaderboard_show = [&] {
            show_own_leaderboards(*game);
            if (scores) scores->show_board(services);
        };
        Session session(*game, services, seed, record.is_open() ? &record : nullptr,
                        replaying ? &script : nullptr);
        if (watch) watch->report(session, *game, services, std::cout);
        session.on_frame = [&, then = std::move(session.on_frame)] {
            // The sounds are made from the second frame on, once the first picture is shown.
            if (game->frame() > 1) audio.start_making();
            if (then) then();
            if (scores) scores->client.poll();
        };
        if (scores) {
            session.set_recorder(&scores->poster.recorder());
            services.on_run_finished = [&](std::string_view name, std::int64_t score) {
                scores->client.submit(scores->poster.body(name, score, game->frame()));
            };
        }
        DesktopLoop loop(window, renderer, canvas, audio, services, session);
        loop.fullscreen = &fullscreen;
        loop.unattended = [&] { return unattended_run(*game); };
        loop.run({settings.scene_speed, paced, vsync, opt.frames});
        if (record.is_open()) {
            record.flush();
            if (!record) {
                std::cerr << "plinkora: could not write the record file '" << opt.record << "'\n";
                status = 1;
            }
        }
        return status;
    });
    if (std::string line = launch_error; !line.empty()) {
        while (!line.empty() && line.back() == '\n') line.pop_back();
        tell_start_failed(line.starts_with("plinkora: ") ? line.substr(10) : line);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

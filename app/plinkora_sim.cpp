// plinkora-sim: the game with no window, no sound device and no clock, stepped frame by frame
// from an input script, writing a trace.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/launch.hpp"
#include "runtime/file_text.hpp"
#include "app/sim_runner.hpp"
#include "app/trace.hpp"
#include "assets/art/art.hpp"
#include "runtime/platform/pixel_canvas.hpp"
#ifdef PLINKORA_SDL_SCREENSHOTS
#include "runtime/sdl/fallback_faces.hpp"
#include "runtime/sdl/software_canvas.hpp"
#endif

namespace {

// Printed for --help or -h alone; a bad argument gets just its own message through bad().
constexpr const char* usage =
    "usage: plinkora-sim [--seed N] [--frames N] [--input FILE] [--save-dir DIR]\n"
    "                    [--os linux|windows|macos|android|ios] [--signed-in 0|1]\n"
    "                    [--trace FILE] [--entities] [--draws] [--screenshot FRAME:FILE.png]...\n";

// Hands back 2, the exit status for a failed run, so that main and the launch lambda can both
// report and leave in a single return statement.
int bad(const std::string& message) {
    std::cerr << "plinkora-sim: " << message << "\n";
    return 2;
}

// Reads the whole string as one number or fails. from_chars stops at the first character it cannot
// use, so "12x" parses 12 but leaves end at the x and is refused. Leading spaces and a plus sign
// are refused too, and so is a minus sign for the unsigned types used here. A value too large for
// T comes back as an error in ec.
template <class T>
bool number(const std::string& s, T& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && !s.empty();
}

// One --screenshot request. The frame counts from 0 and is matched against the run loop's index,
// so with the default 600 frames 0 to 599 can be hit.
struct Shot {
    std::uint64_t frame;
    std::string path;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace plk;
    SimConfig config;
    std::uint64_t frames = 600;
    std::string input, trace_path;
    TraceOptions trace_options;
    std::vector<Shot> shots;
    // Kept apart from the seed because 1 is both the default and a value the user may ask for.
    bool seed_given = false;
    std::uint64_t seed = 1;

    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the current option's value and moves i past it, so the loop
        // does not read it as an option. It returns false, leaving out untouched, when the option
        // came last. The reference a still names the option afterwards.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        } else if (a == "--seed") {
            if (!value(v) || !number(v, seed)) return bad("--seed needs a whole number");
            seed_given = true;
        } else if (a == "--frames") {
            if (!value(v) || !number(v, frames)) return bad("--frames needs a whole number");
        } else if (a == "--input") {
            if (!value(input)) return bad("--input needs a file");
        } else if (a == "--save-dir") {
            if (!value(v) || v.empty()) return bad("--save-dir needs a directory");
            std::error_code ec;
            // A relative path is resolved against the working directory here; the error_code form
            // turns a failure into a message instead of an exception.
            config.save_dir = std::filesystem::absolute(v, ec);
            if (ec) return bad("cannot use '" + v + "' as the save directory");
        } else if (a == "--os") {
            if (!value(v)) return bad("--os needs a system");
            if (v == "linux") config.os = Os::linux;
            else if (v == "windows") config.os = Os::windows;
            else if (v == "macos") config.os = Os::macos;
            else if (v == "android") config.os = Os::android;
            else if (v == "ios") config.os = Os::ios;
            else return bad("unknown system '" + v + "' for --os");
        } else if (a == "--signed-in") {
            if (!value(v) || (v != "0" && v != "1")) return bad("--signed-in needs 0 or 1");
            config.signed_in = v == "1";
        } else if (a == "--trace") {
            if (!value(trace_path)) return bad("--trace needs a file");
        } else if (a == "--entities") {
            trace_options.entities = true;
        } else if (a == "--draws") {
            trace_options.draws = true;
        } else if (a == "--screenshot") {
            if (!value(v)) return bad("--screenshot needs FRAME:FILE.png");
            // The first colon splits the request, so later ones stay in the path: "10:a.png" gives
            // frame 10 and "a.png", while "10:" has no path and is refused. The npos test must
            // come first, since the other two use colon as a position.
            const auto colon = v.find(':');
            Shot shot;
            if (colon == std::string::npos || !number(v.substr(0, colon), shot.frame) ||
                colon + 1 == v.size())
                return bad("--screenshot needs FRAME:FILE.png, got '" + v + "'");
            shot.path = v.substr(colon + 1);
            shots.push_back(shot);
        } else {
            return bad("unknown argument '" + a + "'");
        }
    }

    if (!input.empty()) {
        std::string error;
        if (!load_script(input, config.script, error)) return bad(error);
    }
    // Simulation prefers the script's seed to config.seed, so an explicit --seed has to replace
    // the one in the script. With a script seed of 7, --seed 3 plays 3; without --seed the 7
    // stands, and with neither the seed is 1.
    if (seed_given) config.script.seed = seed;
    config.seed = seed;

    if (!shots.empty()) {
#ifdef PLINKORA_SDL_SCREENSHOTS
        // Names in any script, drawn as the game draws them.
        static FallbackFaces faces;
        // The lambda can name faces without capturing it because faces is static, which also keeps
        // it alive for later calls.
        art::set_fallback_faces([](char32_t c) { return faces.face_for(c); });
        config.image_canvas = make_software_canvas(game_art(), 1);
        if (!config.image_canvas) return bad("cannot make the software renderer for screenshots");
#else
        // No desktop renderer in this build: the canvas in memory draws the same frame.
        config.image_canvas = std::make_unique<PixelCanvas>(game_art(), 1);
#endif
    }

    std::ofstream trace;
    if (!trace_path.empty()) {
        // Opened before the game is made, so an unwritable path ends the run early. Binary mode
        // keeps each line ending a single newline byte on every system.
        trace.open(trace_path, std::ios::binary | std::ios::trunc);
        if (!trace) return bad("cannot write trace file '" + trace_path + "'");
    }

    config.echo_notices = true;
    if (config.save_dir.empty()) {
        // Never the working directory: without a save area of its own the run is not made.
        config.save_dir = make_temp_save_dir();
        if (config.save_dir.empty()) return bad("cannot make a temporary save directory");
        // Simulation gets a directory that is already set, so only this flag tells it to delete
        // that directory at the end. One given with --save-dir is left in place.
        config.remove_save_dir = true;
    }
    return run_launch("plinkora-sim", 2, say_on_stderr, [&] {
        // The simulation lives inside the lambda, so its destructor clears up on a failed
        // screenshot as well as on a full run. config is moved from here, and the image canvas is
        // reached through sim afterwards.
        Simulation sim(std::move(config));
        for (std::uint64_t f = 0; f < frames; ++f) {
            sim.step();
            if (trace.is_open()) trace << trace_line(sim, trace_options) << '\n';
            // A non-empty shots list means an image canvas was set above, so the pointer is valid
            // here. Several shots may name the same frame.
            for (const Shot& shot : shots)
                if (shot.frame == f && !sim.image_canvas()->save_png(shot.path))
                    return bad("cannot write screenshot '" + shot.path + "'");
        }
        return 0;
    });
}

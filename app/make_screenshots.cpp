// make_screenshots: pictures of the game being played, for the web app's install dialog, made
// by the game itself: the launch run headless from a script of input, each picture drawn by the
// canvas in memory at the size asked, as a screen of that shape shows the game.
//   make_screenshots SCRIPT FRAME:WIDTHxHEIGHT:FILE.png...
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/launch.hpp"
#include "app/sim_runner.hpp"
#include "assets/art/art.hpp"
#include "runtime/file_text.hpp"
#include "runtime/platform/letterbox.hpp"
#include "runtime/platform/pixel_canvas.hpp"
#include "runtime/platform/png_file.hpp"

namespace {

struct Shot {
    std::uint64_t frame = 0;
    int width = 0, height = 0;
    std::string path;
};

template <class T>
bool number(std::string_view s, T& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && !s.empty();
}

// FRAME:WIDTHxHEIGHT:FILE; the sides as the install dialogs take them.
bool parse(std::string_view arg, Shot& shot) {
    const auto first = arg.find(':');
    if (first == std::string_view::npos) return false;
    const auto second = arg.find(':', first + 1);
    if (second == std::string_view::npos || second + 1 == arg.size()) return false;
    const std::string_view size = arg.substr(first + 1, second - first - 1);
    const auto x = size.find('x');
    if (x == std::string_view::npos) return false;
    shot.path = std::string(arg.substr(second + 1));
    return number(arg.substr(0, first), shot.frame) && number(size.substr(0, x), shot.width) &&
           number(size.substr(x + 1), shot.height) && shot.width >= 320 && shot.height >= 320 &&
           shot.width <= 3840 && shot.height <= 3840;
}

// Status 2 for a bad command line or script, 1 for a picture that cannot be written.
int fail(const std::string& message, int status = 2) {
    std::cerr << "make_screenshots: " << message << "\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace plk;
    if (argc < 3) return fail("usage: make_screenshots SCRIPT FRAME:WIDTHxHEIGHT:FILE.png...");
    SimConfig config;
    std::string error;
    if (!load_script(argv[1], config.script, error)) return fail(error);
    config.seed = config.script.seed.value_or(1);
    std::vector<Shot> shots;
    std::uint64_t last = 0;
    double density = 1;
    for (int i = 2; i < argc; ++i) {
        Shot shot;
        if (!parse(argv[i], shot)) return fail(std::string("bad picture '") + argv[i] + "': FRAME:WIDTHxHEIGHT:FILE.png, sides 320 to 3840");
        last = std::max(last, shot.frame);
        // The off-screen images at the finest density asked for.
        const Letterbox box = fit_field(shot.width, shot.height);
        density = std::max(density, box.density);
        shots.push_back(shot);
    }
    auto owned = std::make_unique<PixelCanvas>(game_art(), density);
    PixelCanvas& canvas = *owned;
    config.image_canvas = std::move(owned);
    config.save_dir = make_temp_save_dir();
    if (config.save_dir.empty()) return fail("cannot make a temporary save directory", 1);
    config.remove_save_dir = true;
    return run_launch("make_screenshots", 2, say_on_stderr, [&] {
        Simulation sim(std::move(config));
        for (std::uint64_t f = 0; f <= last; ++f) {
            sim.step();
            for (const Shot& shot : shots)
                if (shot.frame == f && !write_png(shot.path, canvas.screen(shot.width, shot.height)))
                    return fail("cannot write '" + shot.path + "'", 1);
        }
        return 0;
    });
}

#include "game/sound_choice.hpp"

#include "game/persistent.hpp"
#include "runtime/settings_store.hpp"

namespace plk {
namespace {

constexpr std::string_view sound_section = "sound";
constexpr std::string_view on_key = "on";

SettingsFile open_file(Game& g) { return SettingsFile(g.services().save_dir() / save_name, g.st.file_ops); }

}  // namespace

int stored_soundonoff(Game& g) {
    // Anything but a stored 0 is on: a damaged value must not silence the game for good.
    return open_file(g).read_real(sound_section, on_key, 1) == 0 ? 0 : 1;
}

void store_soundonoff(Game& g) {
    SettingsFile f = open_file(g);
    const int flag = g.per().soundonoff;
    if ((f.read_real(sound_section, on_key, 1) == 0 ? 0 : 1) == flag) return;
    f.write_real(sound_section, on_key, flag);
    // A failed save is silent: the choice holds for this launch.
    if (f.close()) g.services().saved();
}

}  // namespace plk

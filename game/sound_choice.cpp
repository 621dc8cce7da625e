#include "game/sound_choice.hpp"

#include "game/persistent.hpp"
#include "runtime/settings_store.hpp"

namespace plk {
namespace {

constexpr std::string_view sound_section = "sound";
constexpr std::string_view on_key = "on";

}  // namespace

int stored_soundonoff(Game& g) {
    const std::filesystem::path path = g.settings_path();
    if (path.empty()) return 1;
    // Anything but a stored 0 is on: a damaged value must not silence the game for good.
    return SettingsFile(path, g.st.file_ops).read_real(sound_section, on_key, 1) == 0 ? 0 : 1;
}

void store_soundonoff(Game& g) {
    // Like the table's saves: never outside the save area, never over a file that could not be
    // read, and one copy of the game at a time.
    const std::filesystem::path path = g.settings_path();
    if (g.st.saves_off || path.empty()) return;
    const SettingsLock lock(path, g.st.file_ops);
    if (!lock.held()) return;
    SettingsFile f(path, g.st.file_ops);
    if (f.read_status() != ReadStatus::ok && f.read_status() != ReadStatus::absent) return;
    const int flag = g.per().soundonoff;
    if ((f.read_real(sound_section, on_key, 1) == 0 ? 0 : 1) == flag) return;
    f.write_real(sound_section, on_key, flag);
    // A failed save is silent: the choice holds for this launch.
    if (f.close()) g.services().saved();
}

}  // namespace plk

#pragma once
// Values that a distributor may change, with their defaults in one place.
#include <cstdint>
#include <string>

namespace plk {

struct Settings {
    int scene_speed = 60;
    std::int64_t game_id = 48151623;  // keys the scrambled copies in the save file
    std::string store_url = "https://plinkora.example.org/store";  // the game's page: the title's star
    std::string ad_unit = "plinkora-interstitial";
    std::string board_android = "plinkora.android.best";
    std::string board_ios = "plinkora.ios.best";
    std::string credit_main = "PLINKORA TEAM";
    std::string credit_additional = "CONTRIBUTORS";
};

// The defaults, overridden by `key = value` lines of a settings file when one is given.
Settings load_settings(const std::string& override_file = {});

}  // namespace plk

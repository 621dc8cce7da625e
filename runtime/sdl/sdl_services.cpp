/*
 * Answers the engine's platform calls on the desktop: system name, local clock, save folder, name
 * dialog and browser. Opening a URL only hands the request to the opener; its outcome is collected
 * in update(), which turns failures and lines queued by tell_player() into notices. So update()
 * has to keep being called for either to appear.
 */
#include "runtime/sdl/sdl_services.hpp"

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace plk {

namespace {

void say(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

}  // namespace

std::filesystem::path xdg_save_area(const char* xdg_data_home, const char* home, std::string* why) {
    const std::filesystem::path base = xdg_data_home ? std::filesystem::path(xdg_data_home) : std::filesystem::path();
    // An empty path is not absolute, so null, empty and relative values all fall through to HOME.
    if (base.is_absolute()) return base / "Plinkora" / "Plinkora";
    const std::filesystem::path home_dir = home ? std::filesystem::path(home) : std::filesystem::path();
    if (!home_dir.is_absolute()) {
        say(why, home == nullptr || *home == 0 ? "HOME is not set" : "HOME is not an absolute path");
        return {};
    }
    return home_dir / ".local" / "share" / "Plinkora" / "Plinkora";
}

std::filesystem::path pref_path(std::string* why) {
#if defined(_WIN32) || defined(__APPLE__)
    char* p = SDL_GetPrefPath("Plinkora", "Plinkora");
    if (!p) {
        say(why, SDL_GetError());
        return {};
    }
    // UTF-8, which a plain char path would read in the local code page on Windows.
    std::filesystem::path out(reinterpret_cast<const char8_t*>(p));
    // SDL allocated the string and `out` holds its own copy, so it is released before any return
    // below.
    SDL_free(p);
    if (!out.is_absolute()) {
        say(why, "the system gave no absolute place for it");
        return {};
    }
    return out;
#else
    // Not SDL's: it takes an empty or relative XDG_DATA_HOME as a place, the root or the
    // working directory.
    std::filesystem::path dir = xdg_save_area(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), why);
    if (dir.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories also returns false when the folder already exists, so success is judged
    // by `ec` and by what is there now.
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        say(why, dir.string() + " cannot be made");
        return {};
    }
    return dir;
#endif
}

Os SdlServices::os() const {
#if defined(_WIN32)
    return Os::windows;
#elif defined(__APPLE__)
    return Os::macos;
#else
    return Os::linux;
#endif
}

double SdlServices::now() const {
    // Local date-time, as a calendar shows it: days since 1899-12-30 with the time as a fraction.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &t);
    std::tm utc{};
    gmtime_s(&utc, &t);
    const double offset = std::difftime(std::mktime(&local), std::mktime(&utc));
#else
    localtime_r(&t, &local);
    const double offset = static_cast<double>(local.tm_gmtoff);
#endif
    constexpr double unix_epoch_days = 25569;  // 1970-01-01 counted from 1899-12-30
    // For example, t = 64800 with an offset of 21600 gives 25569 + 86400 / 86400 = 25570, midnight
    // on 1970-01-02.
    return unix_epoch_days + (static_cast<double>(t) + offset) / 86400.0;
}

int SdlServices::dialog_request(std::string_view prompt, std::string_view default_text) {
    // Counts up in scripted runs too, so a replay gives its requests the same numbers as live
    // play, starting at 1.
    ++last_dialog_;
    if (!scripted_) dialog_.open(last_dialog_, prompt, default_text);
    return last_dialog_;
}

void SdlServices::open_url(std::string_view url) {
    opener_.open(std::string(url));
}

void SdlServices::update(std::uint64_t now_ms) {
    while (const std::optional<bool> opened = opener_.take_result())
        if (!*opened) notice_.show("Could not open a web browser", now_ms);
    if (!told_.empty()) notice_.show(std::move(told_), now_ms);
    // A moved-from string has unspecified contents; without this the same line could show again on
    // the next update.
    told_.clear();
}

}  // namespace plk

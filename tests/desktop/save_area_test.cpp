// The settings file in SDL's real per-user save area, under a temporary home, and the data
// directory's lookup order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/sdl/data_dir.hpp"
#include "runtime/sdl/sdl_services.hpp"
#include "runtime/settings_store.hpp"
#include "tests/scratch_files.hpp"

namespace plk {
namespace {

namespace fs = std::filesystem;

using test::ScratchDir;

TEST(SaveArea, SettingsFileLivesInThePrefPathUnderTheUsersDataHome) {
    ScratchDir home;
    const char* old_home = std::getenv("HOME");
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const std::string saved_home = old_home ? old_home : "", saved_xdg = old_xdg ? old_xdg : "";
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    const fs::path dir = pref_path();
    if (old_home) setenv("HOME", saved_home.c_str(), 1);
    if (old_xdg) setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");

    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(fs::weakly_canonical(dir), fs::weakly_canonical(home.path() / "data" / "Plinkora" / "Plinkora"));
    EXPECT_TRUE(fs::is_directory(dir));  // made on first use

    SdlServices services(48151623, dir);
    const fs::path file = services.save_dir() / "Plinkora.ini";
    {
        SettingsFile s(file);
        s.write_string("hscore", "name0", "Zoë");
        s.write_real("check", "init", 1);
        ASSERT_TRUE(s.close());
    }
    ASSERT_TRUE(fs::is_regular_file(file));
    const SettingsFile back(file);
    EXPECT_EQ(back.read_string("hscore", "name0", ""), "Zoë");
    EXPECT_EQ(back.read_real("check", "init", 0), 1);
}

// The XDG rules: an empty or relative XDG_DATA_HOME counts as unset; without an absolute HOME
// there is no save area at all, rather than one in the working directory or at the root.
TEST(SaveArea, XdgRulesGiveAnAbsolutePlaceOrNone) {
    struct Case {
        const char *xdg, *home, *place;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/Plinkora/Plinkora"},
        {nullptr, "/home/p", "/home/p/.local/share/Plinkora/Plinkora"},
        {"", "/home/p", "/home/p/.local/share/Plinkora/Plinkora"},
        {"relative/data", "/home/p", "/home/p/.local/share/Plinkora/Plinkora"},
        {nullptr, nullptr, ""},
        {"", "", ""},
        {"", "relative-home", ""},
        {"relative", nullptr, ""},
        {"/data", nullptr, "/data/Plinkora/Plinkora"},
    };
    for (const Case& c : cases) {
        std::string why;
        const fs::path got = xdg_save_area(c.xdg, c.home, &why);
        EXPECT_EQ(got, fs::path(c.place)) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
        EXPECT_EQ(why.empty(), *c.place != 0);
    }
}

// No usable place: the game gets none, and the caller plays without saving.
TEST(SaveArea, AnAreaThatCannotBeMadeIsNone) {
    ScratchDir t;
    test::spit(t.path() / "file", "not a directory");
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const std::string saved_xdg = old_xdg ? old_xdg : "";
    setenv("XDG_DATA_HOME", (t.path() / "file").c_str(), 1);
    std::string why;
    const fs::path dir = pref_path(&why);
    if (old_xdg) setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(dir.empty()) << dir;
    EXPECT_FALSE(why.empty());
}

TEST(SaveArea, ClockCountsDaysSince1899) {
    SdlServices services(1, {});
    const double now = services.now();
    // 2020-01-01 is day 43831; a day later than 2100 would be a wrong epoch or unit.
    EXPECT_GT(now, 43831);
    EXPECT_LT(now, 73051);
    EXPECT_EQ(services.os(), Os::linux);
    EXPECT_EQ(services.game_id(), 1);
}

TEST(DataDir, OverrideThenInstalledThenTheBuildTreesLayout) {
    ScratchDir t;
    const fs::path override_dir = t.path() / "override", prefix = t.path() / "prefix";
    const fs::path exe = prefix / "bin" / "plinkora", beside = prefix / "share" / "plinkora";
    auto place_font = [](const fs::path& dir) {
        fs::create_directories(dir / "fonts");
        std::ofstream(dir / data_font_file) << "face";
    };
    const auto candidates = data_dir_candidates(exe, override_dir.string());
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[0], override_dir);
    EXPECT_EQ(candidates[1].lexically_normal(), beside);
    EXPECT_EQ(candidates[2], fs::path(PLINKORA_DATA_DIR));
    EXPECT_EQ(candidates[3], prefix / "bin" / "share" / "plinkora");  // as build/share/plinkora

    // Only directories that hold the font count.
    const std::vector<fs::path> ours{override_dir, candidates[1]};
    EXPECT_TRUE(find_data_dir(ours).empty());
    place_font(beside);
    EXPECT_EQ(find_data_dir(ours), beside);
    place_font(override_dir);
    EXPECT_EQ(find_data_dir(ours), override_dir);
    // No override given: the installed layout is found first.
    EXPECT_EQ(data_dir_candidates(exe, "")[0].lexically_normal(), beside);
}

}  // namespace
}  // namespace plk

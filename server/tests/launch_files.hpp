#pragma once
// Settings files as a launch finds them on a machine that several people play on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/config/settings.hpp"
#include "runtime/settings_store.hpp"
#include "scores/scrambler.hpp"
#include "server/run_maker.hpp"

namespace plk::server::testing {

inline const std::string key = std::to_string(Settings{}.game_id);

struct Row {
    std::string name, score;
};

// A settings file as a launch finds it: the table with both copies of each cell (or a plain
// copy that disagrees with its twin), the first launch's date, a sound choice of an older
// version, and whatever else a file may hold.
inline std::string launch_file(const std::vector<Row>& rows, int damaged_row = -1) {
    const auto path = std::filesystem::temp_directory_path() / ("plinkora-archive-" + std::to_string(getpid()) + ".ini");
    std::filesystem::remove(path);
    {
        SettingsFile f(path);
        f.write_real("check", "init", 1);
        f.write_real("check", "date", 46001.73);
        f.write_real("sound", "on", 0);
        f.write_string("notes", "diary", "met BOB at the lake");
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::string d = std::to_string(r);
            f.write_string("hscore", "name0" + d, EncDecVIGE(rows[r].name, key, 1));
            f.write_string("hscore", "name1" + d, static_cast<int>(r) == damaged_row ? "EVE EDITED" : rows[r].name);
            f.write_string("hscore", "score0" + d, EncDecVIGE(rows[r].score, key, 1));
            f.write_string("hscore", "score1" + d, rows[r].score);
        }
        EXPECT_TRUE(f.close());
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return text;
}

// A desktop run on such a machine: its table holds other people's names with low scores, so the
// run qualifies and its player enters "ALICE".
inline const RunPost& shared_table_run() {
    static const RunPost run = [] {
        RunPlan plan;
        plan.seed = 21;
        plan.name = "ALICE";
        plan.save = launch_file({{"BOB SECRET", "9"}, {"MUM", "8"}, {"ALICE", "7"}, {"DAD", "6"}, {"X", "5"},
                                 {"Y", "4"}, {"Z", "3"}, {"W", "2"}, {"V", "1"}, {"U", "1"}});
        return make_run(plan).post;
    }();
    return run;
}

}  // namespace plk::server::testing

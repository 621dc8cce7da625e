// A save that fails, or a process that dies, at any step of writing the settings file: the next
// launch finds the whole old table or the whole new one, never a mix and never the defaults
// where a good table was stored, and the game goes on without a word.
#include <algorithm>
#include <optional>

#include "tests/hardening/child_process.hpp"
#include "tests/hardening/hardening_fixture.hpp"

namespace plk::hardening {
namespace {

enum class Fault { once, forever, crash };

const char* name_of(Fault f) {
    switch (f) {
        case Fault::once: return "fails once";
        case Fault::forever: return "fails from then on";
        case Fault::crash: return "process dies";
    }
    return "";
}

// Dies in the middle of a save, before step `at` runs.
class DyingOps final : public test::RelayFileOps {
public:
    explicit DyingOps(int at) : at_(at) {}
    bool create_temp(const fs::path& t, fs::path& temp, int& h) override {
        if (!step() || !real().create_temp(t, temp, h)) return false;
        open_ = h;
        return true;
    }
    bool write(int h, std::string_view b) override {
        // Half of the bytes may reach the file before the end.
        if (steps_ + 1 == at_) real().write(h, b.substr(0, b.size() / 2));
        return step() && real().write(h, b);
    }
    bool sync(int h) override { return step() && real().sync(h); }
    bool close(int h) override {
        if (!step()) return false;
        open_.reset();
        return real().close(h);
    }
    bool rename(const fs::path& a, const fs::path& b) override { return step() && real().rename(a, b); }
    bool sync_dir(const fs::path& d) override { return step() && real().sync_dir(d); }

private:
    bool step() {
        if (++steps_ != at_) return true;
        // The end of a process closes its files; where the end is only simulated, so does this.
        if (open_) real().close(*open_);
        end_process_now();
    }
    int at_;
    int steps_ = 0;
    std::optional<int> open_;
};

bool renamed(const std::vector<std::string>& log) { return std::count(log.begin(), log.end(), "rename") > 0; }

// A file system whose step `at` fails, once or from then on.
FaultyOps failing_at(Fault fault, int at) {
    FaultyOps ops;
    ops.mode = fault == Fault::once ? FaultyOps::Mode::once : FaultyOps::Mode::forever;
    ops.fail_at = at;
    return ops;
}

class SaveFaults : public SaveDirTest {
protected:
    // The saved table the game starts from in every case.
    const Table old_table = custom_table("Old");

    // The real path of a new entry: a run, the name dialog, the answer; the save runs in the
    // answer's frame, whose `save` events are returned.
    int new_entry(Simulation& s, const std::string& name) {
        if (!play_to_name_dialog(s, 40)) return -1;
        s.answer_dialog(true, name);
        s.step();
        const int saves = save_events(s);
        EXPECT_NE(s.game().st.g_HighScoreShowInsert, HighScoreMode::new_entry) << "the entry was not made in the answer's frame";
        return saves;
    }

    // A launch over `dir` in a child process that dies before save step `at`; false when the
    // child ended in any other way.
    bool launch_dying_at(int at) {
        const auto out = in_child([&] {
            DyingOps ops(at);
            boot(dir, &ops);
            return std::string();
        });
        return out.has_value();
    }
};

TEST_F(SaveFaults, ANewEntryFailingAtAnyStepLeavesTheOldTableOrTheNew) {
    // A clean entry first: the table it makes and the number of steps its save takes. The same
    // seed and input make the same table in every case below.
    store_table(dir, old_table);
    FaultyOps counting;
    Table new_table;
    {
        auto sim = boot(dir, &counting);
        ASSERT_EQ(counting.steps, 0) << "a launch over an untouched file writes nothing";
        ASSERT_EQ(new_entry(*sim, "Newcomer"), 1);
        new_table = table_of(*sim);
    }
    ASSERT_NE(new_table, old_table);
    ASSERT_EQ(table_of(*boot(dir)), new_table);
    const int steps = counting.steps;
    ASSERT_GE(steps, 6) << "open, write, sync, close, rename and the directory's sync";

    for (const Fault fault : {Fault::once, Fault::forever, Fault::crash}) {
        for (int at = 1; at <= steps; ++at) {
            SCOPED_TRACE(testing::Message() << "step " << at << " of " << steps << " " << name_of(fault));
            clear_dir();
            store_table(dir, old_table);
            bool took_new = false;
            if (fault == Fault::crash) {
                const auto out = in_child([&] {
                    DyingOps ops(at);
                    auto sim = boot(dir, &ops);
                    new_entry(*sim, "Newcomer");
                    return std::string("survived");
                });
                ASSERT_TRUE(out.has_value());
                EXPECT_EQ(*out, "") << "the process was to die at this step";
                const auto rename_step = std::find(counting.log.begin(), counting.log.end(), "rename") - counting.log.begin() + 1;
                took_new = at > rename_step;
            } else {
                FaultyOps ops = failing_at(fault, at);
                auto sim = boot(dir, &ops);
                const int saves = new_entry(*sim, "Newcomer");
                took_new = renamed(ops.log);
                // Silent: no save is reported, and the game keeps the new table and plays on.
                EXPECT_EQ(saves, 0) << testing::PrintToString(ops.log);
                EXPECT_EQ(table_of(*sim), new_table);
                const auto after = std::find_if(ops.log.begin(), ops.log.end(),
                                                [](const std::string& s) { return s.ends_with('!'); });
                // Nothing after a failed step may make the half-written file the real one.
                if (after != ops.log.end() && !after->starts_with("sync_dir")) {
                    EXPECT_FALSE(renamed(ops.log)) << testing::PrintToString(ops.log);
                }
                sim->run(600);
                EXPECT_TRUE(sim->game().exists(Kind::persistent));
                if (fault == Fault::once) {
                    const Table found = table_of(*boot(dir));
                    EXPECT_EQ(found, took_new ? new_table : old_table) << describe(found);
                    // The disk is well again: the next entry of the same launch is saved.
                    ASSERT_EQ(new_entry(*sim, "Second"), 1);
                    const Table newest = table_of(*sim);
                    EXPECT_EQ(table_of(*boot(dir)), newest);
                    // Once in the file, the first entry is not added again by the next save,
                    // whatever the failed step came after.
                    for (const auto& row : new_table) {
                        if (std::find(old_table.begin(), old_table.end(), row) == old_table.end()) {
                            EXPECT_EQ(std::count(newest.begin(), newest.end(), row), 1) << describe(newest);
                        }
                    }
                    continue;
                }
            }
            const Table found = table_of(*boot(dir));
            EXPECT_TRUE(found == old_table || found == new_table) << describe(found);
            EXPECT_EQ(found, took_new ? new_table : old_table) << describe(found);
            // Whatever the failure left behind (a temp file, say) does not stop the next save.
            store_table(dir, new_table);
            EXPECT_EQ(table_of(*boot(dir)), new_table);
        }
    }
}

TEST_F(SaveFaults, AFirstLaunchFailingAtAnyStepIsCompletedByTheNext) {
    // The first launch saves twice: section `check`, then the default table.
    FaultyOps counting;
    boot(dir, &counting);
    const int steps = counting.steps;
    ASSERT_GE(steps, 12);
    const std::string clean_file = slurp(file);

    for (const Fault fault : {Fault::once, Fault::forever, Fault::crash}) {
        for (int at = 1; at <= steps; ++at) {
            SCOPED_TRACE(testing::Message() << "step " << at << " of " << steps << " " << name_of(fault));
            clear_dir();
            if (fault == Fault::crash) {
                ASSERT_TRUE(launch_dying_at(at));
            } else {
                FaultyOps ops = failing_at(fault, at);
                auto sim = boot(dir, &ops);
                EXPECT_EQ(table_of(*sim), default_table());
                EXPECT_EQ(highscore_list(sim->game().st.g_HighScoreTable).size(), 10);
                sim->run(300);  // on to the splash and the title
            }
            auto next = boot(dir);
            EXPECT_EQ(table_of(*next), default_table());
            EXPECT_EQ(slurp(file), clean_file) << "the next launch leaves the file a first launch makes";
        }
    }
}

TEST_F(SaveFaults, ARepairFailingAtAnyStepIsRedoneByTheNextLaunch) {
    // Row 3's plain score edited by hand: the load repairs that cell alone.
    store_table(dir, old_table);
    std::string text = slurp(file);
    const std::string line = "score13=" + old_table[3][1] + "\n";
    ASSERT_NE(text.find(line), std::string::npos);
    text.replace(text.find(line), line.size(), "score13=99999\n");
    const std::string damaged = text;
    Table repaired = old_table;
    repaired[3][1] = cell_default(3, 1);

    spit(file, damaged);
    FaultyOps counting;
    boot(dir, &counting);
    const int steps = counting.steps;
    ASSERT_GE(steps, 6);
    const std::string clean_file = slurp(file);

    for (const Fault fault : {Fault::once, Fault::forever, Fault::crash}) {
        for (int at = 1; at <= steps; ++at) {
            SCOPED_TRACE(testing::Message() << "step " << at << " of " << steps << " " << name_of(fault));
            clear_dir();
            spit(file, damaged);
            if (fault == Fault::crash) {
                ASSERT_TRUE(launch_dying_at(at));
            } else {
                FaultyOps ops = failing_at(fault, at);
                EXPECT_EQ(table_of(*boot(dir, &ops)), repaired);
            }
            EXPECT_EQ(table_of(*boot(dir)), repaired);
            EXPECT_EQ(slurp(file), clean_file);
        }
    }
}

}  // namespace
}  // namespace plk::hardening

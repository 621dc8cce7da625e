// A stored table that cannot be read at launch is never replaced by the defaults: a passing
// failure is tried again, or the launch saves nothing; a file that cannot be read for good is
// kept aside under a name that says so before a new table begins. Two copies of the game that
// save into one area both keep their entries.
#include <algorithm>
#include <deque>
#include <functional>

#include "tests/hardening/hardening_fixture.hpp"

namespace plk::hardening {
namespace {

// The real file system, with the next reads of the settings file failing as scripted.
class ReadFaults final : public test::RelayFileOps {
public:
    std::deque<ReadStatus> fails;  // the outcomes of the next reads, before the real ones
    bool fail_forever = false;     // the last scripted outcome again and again
    bool no_moving_aside = false;
    int reads = 0;

    ReadStatus read(const fs::path& p, std::string& out, std::uintmax_t limit) override {
        ++reads;
        if (p.filename() == "Plinkora.ini" && !fails.empty()) {
            const ReadStatus s = fails.front();
            if (!fail_forever || fails.size() > 1) fails.pop_front();
            out.clear();
            return s;
        }
        return real().read(p, out, limit);
    }
    // What failed to read is gone once moved aside: a new file in its place reads.
    bool move_aside(const fs::path& a, const fs::path& b) override {
        if (no_moving_aside || !real().move_aside(a, b)) return false;
        fails.clear();
        return true;
    }
};

class LaunchReadFaults : public SaveDirTest {
protected:
    const Table stored = custom_table("Kept");
    fs::path aside() const { return dir / "Plinkora.ini.unreadable"; }
    // A new entry through the real flow; true when it was made.
    bool new_entry(Simulation& s, const std::string& name) {
        return play_to_name_dialog(s, 40) && answer_name(s, true, name);
    }
};

TEST_F(LaunchReadFaults, APassingReadErrorIsTriedAgainAndTheTableKept) {
    for (const int failures : {1, 2, settings_read_attempts - 1}) {
        SCOPED_TRACE(failures);
        clear_dir();
        store_table(dir, stored);
        const std::string before = slurp(file);
        ReadFaults ops;
        ops.fails.assign(static_cast<std::size_t>(failures), ReadStatus::transient);
        auto sim = boot(dir, &ops);
        EXPECT_EQ(table_of(*sim), stored);
        EXPECT_EQ(slurp(file), before);
        EXPECT_TRUE(sim->services().notices().empty());
        EXPECT_FALSE(sim->game().st.saves_off);
    }
}

// The failure lasts through every retry: this launch plays on the defaults and writes nothing,
// not even after a new entry, and says so once; the next launch finds the table as it was.
TEST_F(LaunchReadFaults, AReadErrorThatLastsMakesALaunchThatSavesNothing) {
    store_table(dir, stored);
    const std::string before = slurp(file);
    ReadFaults ops;
    ops.fails = {ReadStatus::transient};
    ops.fail_forever = true;
    auto sim = boot(dir, &ops);
    // Every read of the launch tried the full number of times.
    EXPECT_GE(ops.reads, settings_read_attempts);
    EXPECT_EQ(ops.reads % settings_read_attempts, 0);
    EXPECT_EQ(table_of(*sim), default_table());
    ASSERT_EQ(sim->services().notices().size(), 1u);
    EXPECT_NE(sim->services().notices()[0].find("playing without saving"), std::string::npos);
    ASSERT_TRUE(new_entry(*sim, "Lost"));
    EXPECT_EQ(slurp(file), before);
    EXPECT_EQ(sim->services().notices().size(), 1u);
    EXPECT_EQ(table_of(*boot(dir)), stored);
}

// What no retry reads (no permission, a directory, a file over the size bound) goes aside whole,
// and the launch begins a new table beside it; a second such launch keeps both copies.
TEST_F(LaunchReadFaults, AFileThatCannotBeReadForGoodIsKeptAsideBeforeANewTable) {
    enum class How { denied, too_large_real, directory_real };
    for (const How how : {How::denied, How::too_large_real, How::directory_real}) {
        SCOPED_TRACE(static_cast<int>(how));
        clear_dir();
        store_table(dir, stored);
        ReadFaults ops;
        if (how == How::denied) {
            ops.fails = {ReadStatus::unreadable};
            ops.fail_forever = true;
        }
        if (how == How::too_large_real) spit(file, slurp(file) + std::string(settings_max_file_bytes, '\n'));
        if (how == How::directory_real) {
            fs::remove(file);
            fs::create_directory(file);
        }
        const bool is_dir = how == How::directory_real;
        const std::string before = is_dir ? std::string() : slurp(file);
        auto sim = boot(dir, &ops);
        EXPECT_EQ(table_of(*sim), default_table());
        ASSERT_TRUE(fs::exists(aside()));
        if (is_dir) {
            EXPECT_TRUE(fs::is_directory(aside()));
        } else {
            EXPECT_EQ(slurp(aside()), before);
        }
        EXPECT_EQ(table_of(*boot(dir)), default_table()) << "a new, whole file stands in its place";
        ASSERT_EQ(sim->services().notices().size(), 1u);
        EXPECT_NE(sim->services().notices()[0].find("Plinkora.ini.unreadable"), std::string::npos);
        // It still saves.
        ASSERT_TRUE(new_entry(*sim, "Fresh"));
        EXPECT_EQ(table_of(*boot(dir)), table_of(*sim));
        EXPECT_NE(table_of(*sim), default_table());
    }
    // Twice: the first copy kept aside is not replaced by the second.
    clear_dir();
    const std::string huge(settings_max_file_bytes + 1, 'x'), huger(settings_max_file_bytes + 2, 'y');
    spit(file, huge);
    boot(dir);
    spit(file, huger);
    boot(dir);
    EXPECT_EQ(slurp(dir / "Plinkora.ini.unreadable"), huge);
    EXPECT_EQ(slurp(dir / "Plinkora.ini.unreadable-2"), huger);
}

TEST_F(LaunchReadFaults, AFileThatCanNeitherBeReadNorMovedAsideIsLeftAndNothingSaved) {
    store_table(dir, stored);
    const std::string before = slurp(file);
    ReadFaults ops;
    ops.fails = {ReadStatus::unreadable};
    ops.fail_forever = true;
    ops.no_moving_aside = true;
    auto sim = boot(dir, &ops);
    EXPECT_EQ(sim->services().notices().size(), 1u);
    ASSERT_TRUE(new_entry(*sim, "Lost"));
    EXPECT_EQ(slurp(file), before);
    EXPECT_FALSE(fs::exists(aside()));
}

// Two copies launched over one table, each then making an entry: the second save adds to what
// the first wrote instead of writing its own older view over it.
TEST_F(LaunchReadFaults, TwoCopiesSavingOneAfterTheOtherBothKeepTheirEntries) {
    store_table(dir, stored);
    auto first = boot(dir);
    auto second = boot(dir);
    ASSERT_TRUE(new_entry(*first, "Alpha"));
    ASSERT_TRUE(new_entry(*second, "Bravo"));
    const Table found = table_of(*boot(dir));
    const auto has = [&](const std::string& name) {
        return std::any_of(found.begin(), found.end(), [&](const auto& row) { return row[0] == name; });
    };
    EXPECT_TRUE(has("Alpha")) << describe(found);
    EXPECT_TRUE(has("Bravo")) << describe(found);
    // The second copy shows what it saved, the first's entry included.
    EXPECT_EQ(table_of(*second), found);
    // Of the stored rows only those pushed off the end are gone.
    EXPECT_TRUE(std::find(found.begin(), found.end(), stored[0]) != found.end());
}

// The real file system, with a hook before the save's rename and before each lock.
class HookedOps final : public test::RelayFileOps {
public:
    std::function<void()> before_rename, before_lock;
    bool rename(const fs::path& a, const fs::path& b) override {
        if (before_rename) before_rename();
        return real().rename(a, b);
    }
    bool lock(const fs::path& p, int& h, std::string& found) override {
        if (before_lock) before_lock();
        return real().lock(p, h, found);
    }
};

// One byte through a pipe: a step of the two copies' dance.
void signal(int fd) { (void)!::write(fd, "x", 1); }
bool wait_for(int fd) {
    char c;
    return ::read(fd, &c, 1) == 1;
}

// Two processes, each a copy of the game with an entry to save: the first stops just before its
// rename, holding the save lock, and the second saves meanwhile. Both entries are kept, and the
// file is whole at every moment the parent looks.
TEST_F(LaunchReadFaults, TwoCopiesSavingAtOnceBothKeepTheirEntriesAndTheFileStaysWhole) {
    store_table(dir, stored);
    const std::string stored_bytes = slurp(file);
    int a_renaming[2], a_go[2], b_go[2], b_locking[2], b_booted[2];
    ASSERT_EQ(::pipe(b_booted), 0);
    ASSERT_EQ(::pipe(a_renaming), 0);
    ASSERT_EQ(::pipe(a_go), 0);
    ASSERT_EQ(::pipe(b_go), 0);
    ASSERT_EQ(::pipe(b_locking), 0);
    const auto copy = [&](const std::string& name, bool first) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        HookedOps ops;
        int locks = 0;
        if (first) {
            ops.before_rename = [&] {
                signal(a_renaming[1]);
                wait_for(a_go[0]);
            };
        } else {
            ops.before_lock = [&] {
                if (++locks == 2) signal(b_locking[1]);  // the save's, not the launch's
            };
        }
        auto sim = boot(dir, &ops);
        if (!first) signal(b_booted[1]);
        bool ok = play_to_name_dialog(*sim, 40);
        // The first saves once the second has read the file at its launch; the second once
        // the first stands in the middle of its save.
        ok = ok && wait_for(first ? b_booted[0] : b_go[0]);
        ok = ok && answer_name(*sim, true, name);
        ::_exit(ok ? 0 : 1);
    };
    const pid_t a = copy("Alpha", true);
    const pid_t b = copy("Bravo", false);
    ASSERT_TRUE(wait_for(a_renaming[0]));
    const std::string while_a_renames = slurp(file);
    signal(b_go[1]);
    ASSERT_TRUE(wait_for(b_locking[0]));
    signal(a_go[1]);
    int status_a = 0, status_b = 0;
    ::waitpid(a, &status_a, 0);
    ::waitpid(b, &status_b, 0);
    for (int* p : {a_renaming, a_go, b_go, b_locking, b_booted}) {
        ::close(p[0]);
        ::close(p[1]);
    }
    ASSERT_TRUE(WIFEXITED(status_a) && WEXITSTATUS(status_a) == 0);
    ASSERT_TRUE(WIFEXITED(status_b) && WEXITSTATUS(status_b) == 0);
    EXPECT_EQ(while_a_renames, stored_bytes);
    const Table found = table_of(*boot(dir));
    const auto has = [&](const std::string& name) {
        return std::any_of(found.begin(), found.end(), [&](const auto& row) { return row[0] == name; });
    };
    EXPECT_TRUE(has("Alpha")) << describe(found);
    EXPECT_TRUE(has("Bravo")) << describe(found);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(e.path() == file || e.path() == dir / "Plinkora.ini.lock") << "left behind: " << e.path();
}

}  // namespace
}  // namespace plk::hardening

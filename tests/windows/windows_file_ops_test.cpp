// The Windows store's own behaviour (run under Wine): a replace that another program holds up
// is tried again for a bounded time, temp files are new files of their own, reads tell why they
// failed, moving aside never replaces, and the save lock shuts other copies out.
#include "runtime/windows_file_ops.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/scratch_files.hpp"

namespace plk {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::spit;

constexpr std::string_view old_table = "[hscore]\nname10=OLD\nscore10=100\n";

// Opens a file the way an antivirus scanner or an indexer may: sharing nothing, so neither a
// replace nor a delete can happen while it is open.
class Holder {
public:
    explicit Holder(const fs::path& p)
        : h_(::CreateFileW(p.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~Holder() { release(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool holding() const { return h_ != INVALID_HANDLE_VALUE; }
    void release() {
        if (holding()) ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_;
};

class WindowsStore : public test::SaveDirTest {
protected:
    bool save_new(FileOps& ops) {
        SettingsFile f(file, &ops);
        f.write_string("hscore", "name10", "NEW");
        f.write_string("hscore", "score10", "250");
        return f.close();
    }
    std::string name10() const { return SettingsFile(file).read_string("hscore", "name10", "absent"); }
    std::vector<std::string> strays() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path() != file) out.push_back(e.path().filename().string());
        return out;
    }
};

TEST_F(WindowsStore, IsTheStoreThatSavesUseByDefault) {
    EXPECT_NE(dynamic_cast<WindowsFileOps*>(&default_file_ops()), nullptr);
    spit(file, old_table);
    SettingsFile f(file);
    f.write_string("hscore", "name10", "NEW");
    EXPECT_TRUE(f.close());
    EXPECT_EQ(name10(), "NEW");
    EXPECT_TRUE(strays().empty());
}

TEST_F(WindowsStore, AReplaceHeldUpForAMomentIsTriedAgainAndSucceeds) {
    spit(file, old_table);
    Holder scanner(file);
    ASSERT_TRUE(scanner.holding());
    std::vector<unsigned> waits;
    // The scanner lets go while the store waits for the second time.
    WindowsFileOps ops({.attempts = 5, .first_wait_ms = 3, .max_wait_ms = 50}, [&](unsigned ms) {
        waits.push_back(ms);
        if (waits.size() == 2) scanner.release();
    });
    EXPECT_TRUE(save_new(ops));
    EXPECT_EQ(waits, (std::vector<unsigned>{3, 6}));
    EXPECT_EQ(name10(), "NEW");
    EXPECT_TRUE(strays().empty());
}

TEST_F(WindowsStore, AReplaceHeldUpForGoodFailsAfterTheLastAttemptAndKeepsTheOldTable) {
    struct Case { ReplaceRetry retry; std::vector<unsigned> waits; };
    const Case cases[] = {
        {{.attempts = 1, .first_wait_ms = 5, .max_wait_ms = 50}, {}},
        {{.attempts = 4, .first_wait_ms = 5, .max_wait_ms = 50}, {5, 10, 20}},
        {{.attempts = 6, .first_wait_ms = 5, .max_wait_ms = 12}, {5, 10, 12, 12, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.retry.attempts << " attempts");
        spit(file, old_table);
        std::vector<unsigned> waits;
        {
            Holder scanner(file);
            ASSERT_TRUE(scanner.holding());
            WindowsFileOps ops(c.retry, [&](unsigned ms) { waits.push_back(ms); });
            EXPECT_FALSE(save_new(ops));
        }
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(name10(), "OLD");
        EXPECT_TRUE(strays().empty()) << strays().front();
        // Once the file is free again the next save goes through.
        WindowsFileOps ops(c.retry, [](unsigned) {});
        EXPECT_TRUE(save_new(ops));
        EXPECT_EQ(name10(), "NEW");
    }
}

TEST_F(WindowsStore, AFailureThatNoWaitingCuresIsNotRetried) {
    int waits = 0;
    WindowsFileOps ops({}, [&](unsigned) { ++waits; });
    fs::path temp;
    int h = -1;
    ASSERT_TRUE(ops.create_temp(file, temp, h));
    ASSERT_TRUE(ops.write(h, "[hscore]\nname10=NEW\n"));
    ASSERT_TRUE(ops.close(h));
    // The directory that should hold the file is gone: the replace fails at once.
    EXPECT_FALSE(ops.rename(temp, dir / "missing" / "Plinkora.ini"));
    EXPECT_EQ(waits, 0);
    ops.remove(temp);
}

TEST_F(WindowsStore, EachTempFileIsANewFileOfItsOwnBesideTheTarget) {
    WindowsFileOps ops;
    fs::path a, b;
    int ha = -1, hb = -1;
    ASSERT_TRUE(ops.create_temp(file, a, ha));
    ASSERT_TRUE(ops.create_temp(file, b, hb));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), dir);
    EXPECT_TRUE(a.filename().string().starts_with("Plinkora.ini.tmp-"));
    // Open without sharing: no other save, scanner or sweep can touch it while it is written.
    EXPECT_FALSE(::DeleteFileW(a.wstring().c_str()));
    EXPECT_TRUE(ops.write(ha, "one"));
    EXPECT_TRUE(ops.write(hb, "two"));
    EXPECT_TRUE(ops.sync(ha));
    EXPECT_TRUE(ops.close(ha));
    EXPECT_TRUE(ops.close(hb));
    EXPECT_EQ(slurp(a), "one");
    EXPECT_EQ(slurp(b), "two");
    ops.remove(a);
    ops.remove(b);
    EXPECT_TRUE(strays().empty());

    // A crashed save's temp file goes at the next save once its process is gone; this
    // process's own, and one whose process runs, stay.
    const std::string own = std::to_string(::GetCurrentProcessId());
    const fs::path dead = dir / "Plinkora.ini.tmp-4294967292-1", mine = dir / ("Plinkora.ini.tmp-" + own + "-99999");
    spit(dead, "torn");
    spit(mine, "mine");
    fs::path c;
    int hc = -1;
    ASSERT_TRUE(ops.create_temp(file, c, hc));
    EXPECT_TRUE(ops.close(hc));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(mine));
}

TEST_F(WindowsStore, LinksWhereTheTempFilesGoAreNeverFollowed) {
    const fs::path victim = dir / "victim";
    spit(victim, "untouched");
    const std::string own = std::to_string(::GetCurrentProcessId());
    // Links at this process's next temp names, as many as a save tries and more.
    for (int serial = 1; serial <= 400; ++serial) {
        const fs::path link = dir / ("Plinkora.ini.tmp-" + own + "-" + std::to_string(serial));
        if (!::CreateSymbolicLinkW(link.wstring().c_str(), victim.wstring().c_str(), 0x2 /* unprivileged */))
            GTEST_SKIP() << "this system makes no symbolic links for an ordinary process";
    }
    WindowsFileOps ops;
    fs::path temp;
    int h = -1;
    if (ops.create_temp(file, temp, h)) {
        EXPECT_FALSE(fs::is_symlink(temp));
        EXPECT_TRUE(ops.write(h, "fresh"));
        EXPECT_TRUE(ops.close(h));
        EXPECT_EQ(slurp(temp), "fresh");
    }
    EXPECT_EQ(slurp(victim), "untouched");
}

TEST_F(WindowsStore, ReadsTellAbsentFromUnreadableFromPassing) {
    WindowsFileOps ops;
    spit(file, old_table);
    fs::create_directory(dir / "folder");
    std::string out;
    EXPECT_EQ(ops.read(file, out, 1 << 20), ReadStatus::ok);
    EXPECT_EQ(out, old_table);
    EXPECT_EQ(ops.read(file, out, old_table.size()), ReadStatus::ok);
    EXPECT_EQ(ops.read(file, out, old_table.size() - 1), ReadStatus::too_large);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ops.read(dir / "missing.ini", out, 1 << 20), ReadStatus::absent);
    EXPECT_EQ(ops.read(dir / "missing" / "Plinkora.ini", out, 1 << 20), ReadStatus::absent);
    EXPECT_EQ(ops.read(dir / "folder", out, 1 << 20), ReadStatus::unreadable);
    {
        Holder scanner(file);  // sharing nothing, not even reading
        ASSERT_TRUE(scanner.holding());
        EXPECT_EQ(ops.read(file, out, 1 << 20), ReadStatus::transient);
    }
    EXPECT_EQ(ops.read(file, out, 1 << 20), ReadStatus::ok);
}

TEST_F(WindowsStore, MovingAsideNeverReplacesAFile) {
    WindowsFileOps ops;
    const fs::path from = dir / "damaged", taken = dir / "taken", free = dir / "free";
    spit(from, "damaged");
    spit(taken, "other");
    EXPECT_FALSE(ops.move_aside(from, taken));
    EXPECT_EQ(slurp(from), "damaged");
    EXPECT_EQ(slurp(taken), "other");
    EXPECT_TRUE(ops.move_aside(from, free));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(slurp(free), "damaged");
}

TEST_F(WindowsStore, TheSaveLockShutsOutOthersUntilLetGo) {
    WindowsFileOps ops;
    fs::path lock_file = file;
    lock_file += ".lock";
    // Another copy of the game trying for the same lock, once, without waiting.
    const auto other_gets_it = [&] {
        const HANDLE h = ::CreateFileW(lock_file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        OVERLAPPED whole{};
        const bool got = ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole);
        ::CloseHandle(h);
        return got;
    };
    int h = -1;
    std::string found;
    ASSERT_TRUE(ops.lock(file, h, found));
    EXPECT_GE(h, 0);
    EXPECT_EQ(found, "");
    EXPECT_FALSE(other_gets_it());
    ops.unlock(h);
    EXPECT_TRUE(other_gets_it());
    ASSERT_TRUE(ops.lock(file, h, found));
    ops.unlock(h);
}

// A folder in the lock file's place is moved aside, a lock file made where it stood, and the
// lock had; the line says what was found.
TEST_F(WindowsStore, AFolderInTheLocksPlaceIsMovedAsideAndTheLockHad) {
    WindowsFileOps ops;
    fs::path lock_file = file;
    lock_file += ".lock";
    fs::create_directory(lock_file);
    spit(lock_file / "inside", "kept");
    int h = -1;
    std::string found;
    ASSERT_TRUE(ops.lock(file, h, found));
    EXPECT_GE(h, 0);
    EXPECT_NE(found.find("folder"), std::string::npos) << found;
    EXPECT_TRUE(fs::is_regular_file(lock_file));
    fs::path aside = lock_file;
    aside += ".aside";
    EXPECT_EQ(slurp(aside / "inside"), "kept");
    ops.unlock(h);
}

}  // namespace
}  // namespace plk

// The Windows store's own behaviour (run under Wine): a replace that another program holds up
// is tried again for a bounded time, and the temp file is always a new file of its own.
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
    EXPECT_NE(dynamic_cast<WindowsFileOps*>(&system_file_ops()), nullptr);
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
    spit(file, old_table);
    int waits = 0;
    WindowsFileOps ops({}, [&](unsigned) { ++waits; });
    // The directory that should hold the file is gone: the replace fails at once.
    const fs::path temp = dir / "new.tmp";
    int h = -1;
    ASSERT_TRUE(ops.open_for_write(temp, h));
    ASSERT_TRUE(ops.write(h, "[hscore]\nname10=NEW\n"));
    ASSERT_TRUE(ops.close(h));
    EXPECT_FALSE(ops.rename(temp, dir / "missing" / "Plinkora.ini"));
    EXPECT_EQ(waits, 0);
}

TEST_F(WindowsStore, TheTempFileIsAlwaysANewFileOfItsOwn) {
    WindowsFileOps ops;
    const fs::path temp = dir / "Plinkora.ini.tmp";
    struct Case { const char* what; std::string before; };
    const Case cases[] = {{"nothing there", ""}, {"a torn file from a crash", "[hscore]\nname10=TO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.before.empty()) spit(temp, c.before);
        int h = -1;
        ASSERT_TRUE(ops.open_for_write(temp, h));
        EXPECT_TRUE(ops.write(h, "fresh"));
        EXPECT_TRUE(ops.sync(h));
        EXPECT_TRUE(ops.close(h));
        EXPECT_EQ(slurp(temp), "fresh");
        ops.remove(temp);
        EXPECT_FALSE(fs::exists(temp));
    }

    // While another program holds the old temp file open it can be neither removed nor reused:
    // the save does not get a file to write, and so reports the failure.
    spit(temp, "held");
    {
        Holder other(temp);
        ASSERT_TRUE(other.holding());
        int h = -1;
        EXPECT_FALSE(ops.open_for_write(temp, h));
    }
    EXPECT_EQ(slurp(temp), "held");

    // A read-only leftover is not written through either.
    ASSERT_TRUE(::SetFileAttributesW(temp.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    int h = -1;
    EXPECT_FALSE(ops.open_for_write(temp, h));
    EXPECT_EQ(slurp(temp), "held");
    ::SetFileAttributesW(temp.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsStore, ALinkInTheTempFilesPlaceIsRemovedNotFollowed) {
    const fs::path victim = dir / "victim", temp = dir / "Plinkora.ini.tmp";
    spit(victim, "untouched");
    if (!::CreateSymbolicLinkW(temp.wstring().c_str(), victim.wstring().c_str(), 0x2 /* unprivileged */))
        GTEST_SKIP() << "this system makes no symbolic links for an ordinary process";
    WindowsFileOps ops;
    int h = -1;
    ASSERT_TRUE(ops.open_for_write(temp, h));
    EXPECT_TRUE(ops.write(h, "fresh"));
    EXPECT_TRUE(ops.close(h));
    EXPECT_EQ(slurp(victim), "untouched");
    EXPECT_FALSE(fs::is_symlink(temp));
    EXPECT_EQ(slurp(temp), "fresh");
}

}  // namespace
}  // namespace plk

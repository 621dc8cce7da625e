#pragma once
// The file steps of a save on Windows, with the same promise as on POSIX systems: the new file
// is written and flushed under a name of its own, then takes the old one's name in one step that
// is on disk before it returns, so a crash or a failure leaves the old table or the new one.
#ifdef _WIN32
#include <functional>

#include "runtime/settings_store.hpp"

namespace plk {

// An antivirus or a search indexer may hold the settings file open for a moment just when it is
// to be replaced; the replace is tried again a bounded number of times, waiting longer each
// time, and then reported as failed.
struct ReplaceRetry {
    int attempts = 12;
    unsigned first_wait_ms = 4;
    unsigned max_wait_ms = 250;
};

class WindowsFileOps final : public FileOps {
public:
    // `wait` sleeps between attempts (tests pass their own); the default sleeps.
    explicit WindowsFileOps(ReplaceRetry retry = {}, std::function<void(unsigned ms)> wait = {});

    ReadStatus read(const std::filesystem::path&, std::string& out, std::uintmax_t limit) override;
    bool create_temp(const std::filesystem::path& target, std::filesystem::path& temp, int& handle) override;
    bool write(int handle, std::string_view bytes) override;
    bool sync(int handle) override;
    bool close(int handle) override;
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool sync_dir(const std::filesystem::path& dir) override;
    void remove(const std::filesystem::path&) override;
    bool move_aside(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool lock(const std::filesystem::path& target, int& handle, std::string& found) override;
    void unlock(int handle) override;

private:
    ReplaceRetry retry_;
    std::function<void(unsigned)> wait_;
};

FileOps& windows_file_ops();

}  // namespace plk
#endif

#pragma once
// The real file system behind the FileOps seam, step by step, for tests that change a few steps
// (fail one, stop in one, count them) and let the rest through.
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/settings_store.hpp"

namespace plk::test {

class RelayFileOps : public FileOps {
public:
    ReadStatus read(const std::filesystem::path& p, std::string& out, std::uintmax_t limit) override {
        return real().read(p, out, limit);
    }
    bool create_temp(const std::filesystem::path& target, std::filesystem::path& temp, int& h) override {
        return real().create_temp(target, temp, h);
    }
    bool write(int h, std::string_view bytes) override { return real().write(h, bytes); }
    bool sync(int h) override { return real().sync(h); }
    bool close(int h) override { return real().close(h); }
    bool rename(const std::filesystem::path& a, const std::filesystem::path& b) override { return real().rename(a, b); }
    bool sync_dir(const std::filesystem::path& d) override { return real().sync_dir(d); }
    void remove(const std::filesystem::path& p) override { real().remove(p); }
    bool move_aside(const std::filesystem::path& a, const std::filesystem::path& b) override {
        return real().move_aside(a, b);
    }
    bool lock(const std::filesystem::path& p, int& h, std::string& found) override { return real().lock(p, h, found); }
    void unlock(int h) override { real().unlock(h); }

protected:
    static FileOps& real() { return default_file_ops(); }
};

}  // namespace plk::test

#pragma once
// INI-style settings files in the per-user save area. Values read back byte for byte whatever
// they hold; closing a file that was written replaces it atomically, so a crash leaves the old
// file or the new one, never a torn one. A missing, unreadable, damaged or huge file reads as
// empty; nothing here reports to the player.
//
// The file is `[section]` lines and `key=value` lines. Names are letters, digits and `-_.`;
// every value byte outside letters, digits and `-_.~+` is written as %XX, so no value can hold a
// line break, `=`, `[`, a quote, NUL or a BOM. Readers accept CRLF, a leading BOM, blank lines,
// `;` and `#` comments and spaces around names; a line that is too long or a value that is not
// in the one encoded spelling is skipped whole. Of duplicate keys the first one counts.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace plk {

// A larger file is not ours and reads as empty without being read; a longer line is dropped whole.
inline constexpr std::uintmax_t settings_max_file_bytes = 1u << 20;
inline constexpr std::size_t settings_max_line_bytes = 4096;

// The file-system steps of a save, behind a seam so that tests can fail any one of them.
class FileOps {
public:
    virtual ~FileOps() = default;
    // Each returns false on failure. A handle is an open file descriptor (on Windows, a C
    // runtime descriptor over the file's handle).
    virtual bool open_for_write(const std::filesystem::path&, int& handle) = 0;
    virtual bool write(int handle, std::string_view bytes) = 0;
    virtual bool sync(int handle) = 0;
    virtual bool close(int handle) = 0;
    virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual bool sync_dir(const std::filesystem::path& dir) = 0;
    virtual void remove(const std::filesystem::path&) = 0;
};

#ifndef _WIN32
FileOps& posix_file_ops();
#endif
// The real file system's steps: the POSIX ones, or on Windows the Windows ones.
FileOps& system_file_ops();

class SettingsFile {
public:
    // Reads the whole file at once (bounded in size); `ops` defaults to the real file system.
    explicit SettingsFile(std::filesystem::path path, FileOps* ops = nullptr);

    double read_real(std::string_view section, std::string_view key, double fallback) const;
    std::string read_string(std::string_view section, std::string_view key,
                            std::string_view fallback) const;
    bool has(std::string_view section, std::string_view key) const;
    void write_real(std::string_view section, std::string_view key, double value);
    void write_string(std::string_view section, std::string_view key, std::string_view value);

    // Writes the file out if anything was written since it was opened; true on success or when
    // there was nothing to write. A value too long for its line to be read back fails the save
    // and leaves the old file as it was.
    bool close();

    const std::filesystem::path& path() const { return path_; }
    // Something was written since the file was opened (or since the last successful close).
    bool dirty() const { return dirty_; }

private:
    std::filesystem::path path_;
    FileOps* ops_;
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> sections_;
    bool dirty_ = false;
};

// The one codec of a value in the file, shared by writer and reader.
std::string encode_value(std::string_view raw);
// Empty result and false for text that no encode_value could have produced.
bool decode_value(std::string_view encoded, std::string& raw);

}  // namespace plk

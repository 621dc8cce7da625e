#pragma once
// INI-style settings files in the per-user save area. Values read back byte for byte whatever
// they hold; closing a file that was written replaces it atomically through a temp file of its
// own, so a crash or a second copy of the game leaves the old file or the new one, never a torn
// one. A file that cannot be read reads as empty, and says how it was found, so that the caller
// never takes a stored file it could not read for a missing one; nothing here reports to the
// player.
//
// The file is `[section]` lines and `key=value` lines. Names are letters, digits and `-_.`;
// every value byte outside letters, digits and `-_.~+` is written as %XX, so no value can hold a
// line break, `=`, `[`, a quote, NUL or a BOM. Readers accept CRLF, a leading BOM, blank lines,
// `;` and `#` comments and spaces around names; a line that is too long or a value that is not
// in the one encoded spelling is skipped whole. Of duplicate keys the first one counts.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace plk {

// A larger file is not ours and reads as empty without being read; a longer line is dropped whole.
// The bound leaves room for the table and a full queue of runs waiting for a score server.
inline constexpr std::uintmax_t settings_max_file_bytes = 8u << 20;
inline constexpr std::size_t settings_max_line_bytes = 4096;
// Reads of a file that fails in passing, before it counts as unreadable for now.
inline constexpr int settings_read_attempts = 5;

// How a read found the file.
enum class ReadStatus : std::uint8_t {
    ok,          // read whole
    absent,      // nothing by that name
    too_large,   // over the bound: not ours, and not read
    unreadable,  // there, but no retry will read it (a directory, no permission)
    transient,   // a passing failure (an I/O error, no descriptor or memory left): worth a retry
};

// The file-system steps of a read and a save, behind a seam so that tests can fail any one of
// them and each system can do them its own way.
class FileOps {
public:
    virtual ~FileOps() = default;
    // The whole file into `out` when it is a regular file of at most `limit` bytes.
    virtual ReadStatus read(const std::filesystem::path&, std::string& out, std::uintmax_t limit) = 0;
    // The rest return false on failure. A handle is an open file descriptor (on Windows, a C
    // runtime descriptor over the file's handle).
    // A new file beside `target` that no other save, of this process or another, writes or
    // renames; `temp` receives its path.
    virtual bool create_temp(const std::filesystem::path& target, std::filesystem::path& temp, int& handle) = 0;
    virtual bool write(int handle, std::string_view bytes) = 0;
    virtual bool sync(int handle) = 0;
    virtual bool close(int handle) = 0;
    virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual bool sync_dir(const std::filesystem::path& dir) = 0;
    virtual void remove(const std::filesystem::path&) = 0;
    // Renames only when nothing stands at `to`: what it moves aside never replaces another file.
    virtual bool move_aside(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Waits (a bounded time) for the save lock of `target`, shared by every copy of the game
    // on the machine, and holds it until unlock. True with handle -1 where the file system has
    // no locks: the save goes on unserialised, still whole. False when it was not had in time.
    // Something other than a plain file in the lock file's place (a directory, a link, a socket)
    // is never followed nor written through: it is set aside, or the save folder itself is
    // locked instead, and `found` says what was there and what was done.
    virtual bool lock(const std::filesystem::path& target, int& handle, std::string& found) = 0;
    virtual void unlock(int handle) = 0;
};

#ifndef _WIN32
FileOps& posix_file_ops();
#endif
// The file system that settings files use unless told otherwise: this system's own.
FileOps& default_file_ops();

// Held while a file is read, merged and written back, so that two copies of the game saving at
// once both keep what they add.
class SettingsLock {
public:
    explicit SettingsLock(const std::filesystem::path& file, FileOps* ops = nullptr);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;
    bool held() const { return held_; }
    // What stood in the lock file's place, and what was done about it; empty when all was well.
    const std::string& found() const { return found_; }

private:
    FileOps* ops_;
    int handle_ = -1;
    bool held_ = false;
    std::string found_;
};

class SettingsFile {
public:
    // Reads the whole file at once (bounded in size), trying a passing failure again a few
    // times; `ops` defaults to the real file system.
    explicit SettingsFile(std::filesystem::path path, FileOps* ops = nullptr);

    // How the file was found: anything but ok leaves it reading as empty.
    ReadStatus read_status() const { return status_; }

    double read_real(std::string_view section, std::string_view key, double fallback) const;
    std::string read_string(std::string_view section, std::string_view key,
                            std::string_view fallback) const;
    bool has(std::string_view section, std::string_view key) const;
    void write_real(std::string_view section, std::string_view key, double value);
    void write_string(std::string_view section, std::string_view key, std::string_view value);
    // Removes a whole section (nothing when it is not there).
    void clear_section(std::string_view section);

    // Writes the file out if anything was written since it was opened; true on success or when
    // there was nothing to write. A value too long for its line to be read back fails the save
    // and leaves the old file as it was.
    bool close();
    // The last close put the new file in the old one's place, even when it then reported a
    // failure (the directory's sync): the file holds what was written.
    bool replaced() const { return replaced_; }

    const std::filesystem::path& path() const { return path_; }
    // Something was written since the file was opened (or since the last successful close).
    bool dirty() const { return dirty_; }

private:
    std::filesystem::path path_;
    FileOps* ops_;
    ReadStatus status_ = ReadStatus::absent;
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> sections_;
    bool dirty_ = false;
    bool replaced_ = false;
};

// What one update of a settings file came to.
struct SettingsUpdate {
    enum class Outcome : std::uint8_t {
        written,    // the file holds the update (`durable` says whether its directory was synced)
        unchanged,  // the merge changed nothing, so nothing was written
        not_read,   // the file could not be read, even after the retries: nothing was written
        not_locked, // another copy held the lock too long: nothing was written
        failed,     // the write failed: the old file stands
    };
    Outcome outcome = Outcome::failed;
    ReadStatus read = ReadStatus::absent;
    bool durable = false;
    std::string lock_found;  // what the lock found in its file's place (SettingsLock::found)
    bool written() const { return outcome == Outcome::written; }
};

// The one way every writer changes a settings file: under the save lock, the file as it is now
// (read with the retries of a launch) is handed to `merge`, which writes its own part, and the
// whole is written back; what other writers, of this process or another, stored meanwhile stays.
// A file that does not read is never written over.
using SettingsMerge = std::function<void(SettingsFile&)>;
SettingsUpdate update_settings(const std::filesystem::path& file, FileOps* ops, const SettingsMerge& merge);
// The same, for a caller that already holds the lock.
SettingsUpdate update_settings(const SettingsLock& held, const std::filesystem::path& file, FileOps* ops,
                               const SettingsMerge& merge);

// The one codec of a value in the file, shared by writer and reader.
std::string encode_value(std::string_view raw);
// Empty result and false for text that no encode_value could have produced.
bool decode_value(std::string_view encoded, std::string& raw);

}  // namespace plk

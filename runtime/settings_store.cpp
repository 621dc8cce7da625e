#include "runtime/settings_store.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <thread>
#include <charconv>
#include <system_error>

#ifdef _WIN32
#include "runtime/windows_file_ops.hpp"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plk {
namespace {

// A settings file is a few kilobytes; anything far larger is not ours and is not read at all.
constexpr std::uintmax_t max_file_bytes = settings_max_file_bytes;
// A longer line is dropped whole: splitting it could turn its tail into a key.
constexpr std::size_t max_line_bytes = settings_max_line_bytes;

constexpr std::string_view bom = "\xEF\xBB\xBF";

bool is_safe_value_byte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_' || c == '.' || c == '~' || c == '+';
}

bool is_name_byte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_' || c == '.';
}

// Section and key names are chosen by code, never by a player; anything else is refused so that
// a name can never add a line, a section or a key of its own.
bool is_valid_name(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name)
        if (!is_name_byte(static_cast<unsigned char>(c))) return false;
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case is never written, so it is never read either
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

using Keys = std::map<std::string, std::string, std::less<>>;
using Sections = std::map<std::string, Keys, std::less<>>;

void parse(std::string_view text, Sections& sections) {
    if (text.starts_with(bom)) text.remove_prefix(bom.size());
    // Keys before the first section header, or under a header that is not a valid name, belong
    // to no section and are skipped.
    Keys* current = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.size() > max_line_bytes) continue;
        line = trim(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::string_view name = line.ends_with(']') && line.size() >= 2
                                              ? trim(line.substr(1, line.size() - 2))
                                              : std::string_view{};
            current = is_valid_name(name) ? &sections[std::string(name)] : nullptr;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (current == nullptr || eq == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, eq));
        std::string value;
        if (!is_valid_name(key) || !decode_value(trim(line.substr(eq + 1)), value)) continue;
        // Of duplicate keys the first one wins, so a line appended later cannot shadow it.
        current->try_emplace(std::string(key), std::move(value));
    }
}

// False when a line would be longer than a reader accepts: that value could not be read back,
// so the file is not written at all.
bool serialise(const Sections& sections, std::string& out) {
    out.clear();
    for (const auto& [section, keys] : sections) {
        if (keys.empty()) continue;
        out += '[';
        out += section;
        out += "]\n";
        for (const auto& [key, value] : keys) {
            const std::string encoded = encode_value(value);
            if (key.size() + 1 + encoded.size() > max_line_bytes) return false;
            out += key;
            out += '=';
            out += encoded;
            out += '\n';
        }
    }
    return true;
}

#ifndef _WIN32
// Failures that may pass by themselves; any other leaves the file unreadable for this launch.
bool is_transient(int error) {
    switch (error) {
        case EIO:
        case EINTR:
        case EAGAIN:
        case EMFILE:
        case ENFILE:
        case ENOMEM:
        case ENOBUFS:
        case EBUSY:
        case ETIMEDOUT:
        case ESTALE: return true;
        default: return false;
    }
}

ReadStatus failed_read(int error) {
    if (error == ENOENT || error == ENOTDIR) return ReadStatus::absent;
    return is_transient(error) ? ReadStatus::transient : ReadStatus::unreadable;
}

// A lock held by another copy is waited for this long: a save takes milliseconds, and a copy
// stopped in the middle of one must not freeze this one for ever.
constexpr auto lock_wait = std::chrono::seconds(10);
constexpr auto lock_poll = std::chrono::milliseconds(5);

class PosixFileOps final : public FileOps {
public:
    ReadStatus read(const std::filesystem::path& path, std::string& out, std::uintmax_t limit) override {
        out.clear();
        // Non-blocking, so that a pipe or a device in the file's place cannot hold the open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return failed_read(errno);
        const ReadStatus status = read_open(fd, out, limit);
        ::close(fd);
        if (status != ReadStatus::ok) out.clear();
        return status;
    }
    // Named by process and by save, and made exclusively: nothing that stands in its place is
    // followed or replaced, and no other save can be handed this one.
    bool create_temp(const std::filesystem::path& target, std::filesystem::path& temp, int& handle) override {
        sweep_dead_temps(target);
        static std::uint64_t serial = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            temp = target;
            temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
            handle = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (handle >= 0) return true;
            if (errno != EEXIST) break;
        }
        temp.clear();
        return false;
    }
    bool write(int handle, std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = ::write(handle, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    bool sync(int handle) override { return ::fsync(handle) == 0; }
    // A failed close may mean that data never reached the file; it is not retried (the
    // descriptor is gone either way).
    bool close(int handle) override { return ::close(handle) == 0; }
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    bool sync_dir(const std::filesystem::path& dir) override {
        const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    }
    void remove(const std::filesystem::path& path) override { ::unlink(path.c_str()); }
    // A hard link fails where the name is taken. What cannot be linked (a directory, a file
    // system without links) is renamed after a test; the save lock keeps the copies of the game
    // from racing for the name.
    bool move_aside(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (::link(from.c_str(), to.c_str()) == 0) {
            if (::unlink(from.c_str()) == 0) return true;
            ::unlink(to.c_str());
            return false;
        }
        if (errno == EEXIST) return false;
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) return false;
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    bool lock(const std::filesystem::path& target, int& handle, std::string& found) override {
        found.clear();
        std::filesystem::path path = target;
        path += ".lock";
        handle = open_lock_file(path, found);
        // No lock file can be made (a read-only area): nothing can be saved there either.
        if (handle < 0) return false;
        const auto until = std::chrono::steady_clock::now() + lock_wait;
        for (;;) {
            if (::flock(handle, LOCK_EX | LOCK_NB) == 0) return true;
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) {
                // A file system without locks: the save goes on, whole but unserialised.
                ::close(handle);
                handle = -1;
                return errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL;
            }
            if (std::chrono::steady_clock::now() >= until) break;
            std::this_thread::sleep_for(lock_poll);
        }
        ::close(handle);
        handle = -1;
        return false;
    }
    // Closing the descriptor lets the lock go; the lock file stays for the next save.
    void unlock(int handle) override {
        if (handle >= 0) ::close(handle);
    }

private:
    // What stands at `path` when it is something other than a plain file; empty when it is a
    // plain file or nothing is there.
    static std::string odd_kind(const std::filesystem::path& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
        if (S_ISLNK(st.st_mode)) return "a symbolic link";
        if (S_ISDIR(st.st_mode)) return "a directory";
        if (S_ISSOCK(st.st_mode)) return "a socket";
        if (S_ISFIFO(st.st_mode)) return "a named pipe";
        return "a device";
    }

    // The lock file itself, never what a link in its place points to, and only a plain file.
    static int open_plain(const std::filesystem::path& path) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
        if (fd < 0) return -1;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
        ::close(fd);
        return -1;
    }

    // The lock file, or, when something else stands in its place, a new one once that is set
    // aside, or else the save folder itself (every copy finds the same thing there, so every
    // copy locks the same folder).
    int open_lock_file(const std::filesystem::path& path, std::string& found) {
        std::string kind = odd_kind(path);
        int fd = kind.empty() ? open_plain(path) : -1;
        if (fd >= 0) return fd;
        if (kind.empty()) kind = odd_kind(path);  // it came in between
        if (kind.empty()) return -1;
        for (int n = 1; n <= 99 && fd < 0; ++n) {
            std::filesystem::path aside = path;
            aside += n == 1 ? std::string(".aside") : ".aside-" + std::to_string(n);
            if (!move_aside(path, aside)) {
                if (odd_kind(path).empty()) break;
                continue;
            }
            fd = open_plain(path);
            found = "the save lock " + path.string() + " was " + kind + "; it was moved aside as " + aside.string();
        }
        if (fd >= 0) return fd;
        const std::filesystem::path dir = path.parent_path();
        fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        found = "the save lock " + path.string() + " is " + kind +
                " and cannot be moved aside; the save folder itself is locked instead";
        return fd;
    }

    // A save killed half-way leaves its temp file; one whose process is gone is nobody's.
    static void sweep_dead_temps(const std::filesystem::path& target) {
        const std::string prefix = target.filename().string() + ".tmp-";
        std::error_code ec;
        std::filesystem::directory_iterator it(target.parent_path(), ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!name.starts_with(prefix)) continue;
            long pid = 0;
            const char* digits = name.c_str() + prefix.size();
            const auto [rest, err] = std::from_chars(digits, name.c_str() + name.size(), pid);
            if (err != std::errc{} || pid <= 0 || *rest != '-' || pid == ::getpid()) continue;
            if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
        }
    }

    static ReadStatus read_open(int fd, std::string& out, std::uintmax_t limit) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return failed_read(errno);
        if (!S_ISREG(st.st_mode)) return ReadStatus::unreadable;
        if (static_cast<std::uintmax_t>(st.st_size) > limit) return ReadStatus::too_large;
        // Sized by the file, not by the bound: a buffer of the bound's size would be cleared and
        // touched at every read of a file of a few kilobytes. Reading goes on to the end, so a
        // file that grew meanwhile is noticed, and stops one byte past the bound.
        out.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        for (;;) {
            if (got == out.size()) {
                if (out.size() > limit) return ReadStatus::too_large;
                out.resize(std::min<std::uintmax_t>(limit + 1, out.size() * 2));
            }
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return failed_read(errno);
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
        return got <= limit ? ReadStatus::ok : ReadStatus::too_large;
    }
};
#endif

}  // namespace

#ifndef _WIN32
FileOps& posix_file_ops() {
    static PosixFileOps ops;
    return ops;
}

FileOps& default_file_ops() { return posix_file_ops(); }
#else
FileOps& default_file_ops() { return windows_file_ops(); }
#endif

std::string encode_value(std::string_view raw) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(raw.size());
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        if (is_safe_value_byte(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

bool decode_value(std::string_view encoded, std::string& raw) {
    raw.clear();
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const auto c = static_cast<unsigned char>(encoded[i]);
        if (is_safe_value_byte(c)) {
            out += encoded[i];
            continue;
        }
        if (c != '%' || encoded.size() - i < 3) return false;
        const int hi = hex_digit(encoded[i + 1]), lo = hex_digit(encoded[i + 2]);
        const auto byte = static_cast<unsigned char>(hi * 16 + lo);
        // Only the one spelling that encode_value writes is accepted, so a value has exactly one
        // form in the file.
        if (hi < 0 || lo < 0 || is_safe_value_byte(byte)) return false;
        out += static_cast<char>(byte);
        i += 2;
    }
    raw = std::move(out);
    return true;
}

SettingsLock::SettingsLock(const std::filesystem::path& file, FileOps* ops)
    : ops_(ops != nullptr ? ops : &default_file_ops()) {
    held_ = ops_->lock(file, handle_, found_);
}

SettingsLock::~SettingsLock() {
    if (held_) ops_->unlock(handle_);
}

SettingsFile::SettingsFile(std::filesystem::path path, FileOps* ops)
    : path_(std::move(path)), ops_(ops != nullptr ? ops : &default_file_ops()) {
    std::string text;
    for (int attempt = 1; attempt <= settings_read_attempts; ++attempt) {
        status_ = ops_->read(path_, text, max_file_bytes);
        if (status_ != ReadStatus::transient) break;
        // Short pauses, at launch or at a save only: long enough for a busy disk or a full
        // descriptor table to recover, short enough that nobody waits.
        if (attempt < settings_read_attempts) std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
    }
    if (status_ == ReadStatus::ok) parse(text, sections_);
}

double SettingsFile::read_real(std::string_view section, std::string_view key, double fallback) const {
    const std::string text = read_string(section, key, {});
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return fallback;
    return value;
}

std::string SettingsFile::read_string(std::string_view section, std::string_view key,
                                      std::string_view fallback) const {
    const auto s = sections_.find(section);
    if (s == sections_.end()) return std::string(fallback);
    const auto k = s->second.find(key);
    return k == s->second.end() ? std::string(fallback) : k->second;
}

bool SettingsFile::has(std::string_view section, std::string_view key) const {
    const auto s = sections_.find(section);
    return s != sections_.end() && s->second.find(key) != s->second.end();
}

void SettingsFile::write_real(std::string_view section, std::string_view key, double value) {
    // The shortest text that reads back as the same double: "1", "45000.5".
    std::array<char, 32> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    if (ec != std::errc{}) return;
    write_string(section, key, std::string_view(buf.data(), static_cast<std::size_t>(end - buf.data())));
}

void SettingsFile::write_string(std::string_view section, std::string_view key, std::string_view value) {
    if (!is_valid_name(section) || !is_valid_name(key)) return;
    auto& keys = sections_[std::string(section)];
    keys.insert_or_assign(std::string(key), std::string(value));
    dirty_ = true;
}

void SettingsFile::clear_section(std::string_view section) {
    const auto s = sections_.find(section);
    if (s == sections_.end()) return;
    sections_.erase(s);
    dirty_ = true;
}

bool SettingsFile::close() {
    replaced_ = false;
    if (!dirty_) return true;
    std::string bytes;
    if (!serialise(sections_, bytes)) return false;
    const std::filesystem::path dir = path_.parent_path();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    if (ec) return false;

    // The new file is complete and on disk before it takes the old one's name, so a crash at any
    // point leaves one of the two whole.
    std::filesystem::path temp;
    int handle = -1;
    if (!ops_->create_temp(path_, temp, handle)) return false;
    const bool written = ops_->write(handle, bytes) && ops_->sync(handle);
    const bool closed = ops_->close(handle);
    if (!written || !closed || !ops_->rename(temp, path_)) {
        ops_->remove(temp);
        return false;
    }
    // After the rename the new file is in place, whatever the directory's sync says: a failed
    // one only means that the rename may not survive a power cut, which the caller hears as a
    // failed save, while replaced() tells it what the file now holds.
    replaced_ = true;
    dirty_ = false;
    return ops_->sync_dir(dir);
}

SettingsUpdate update_settings(const std::filesystem::path& file, FileOps* ops, const SettingsMerge& merge) {
    const SettingsLock lock(file, ops);
    if (!lock.held()) {
        SettingsUpdate u;
        u.outcome = SettingsUpdate::Outcome::not_locked;
        u.lock_found = lock.found();
        return u;
    }
    return update_settings(lock, file, ops, merge);
}

SettingsUpdate update_settings(const SettingsLock& held, const std::filesystem::path& file, FileOps* ops,
                               const SettingsMerge& merge) {
    SettingsUpdate u;
    u.lock_found = held.found();
    SettingsFile f(file, ops);
    u.read = f.read_status();
    if (u.read != ReadStatus::ok && u.read != ReadStatus::absent) {
        u.outcome = SettingsUpdate::Outcome::not_read;
        return u;
    }
    merge(f);
    if (!f.dirty()) {
        u.outcome = SettingsUpdate::Outcome::unchanged;
        u.durable = true;
        return u;
    }
    u.durable = f.close();
    u.outcome = f.replaced() ? SettingsUpdate::Outcome::written : SettingsUpdate::Outcome::failed;
    return u;
}

}  // namespace plk

#ifdef _WIN32
#include "runtime/windows_file_ops.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace plk {
namespace {

HANDLE os_handle(int handle) { return reinterpret_cast<HANDLE>(::_get_osfhandle(handle)); }

// Errors that another program's open handle causes, which go away when it lets go.
bool held_by_another(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

// A new file and nothing else: CREATE_NEW fails on any name that exists, a link among them, and
// the name itself is opened rather than anything it could point to, so a save can never write
// through a link into another file. What is open is checked to be a plain file with one name.
bool open_new(const std::filesystem::path& path, int& handle) {
    const HANDLE h = ::CreateFileW(path.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool plain = ::GetFileInformationByHandle(h, &info) &&
                       (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
                       info.nNumberOfLinks == 1;
    const int fd = plain ? ::_open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_WRONLY | _O_BINARY) : -1;
    if (fd < 0) {
        ::CloseHandle(h);
        if (plain) ::DeleteFileW(path.wstring().c_str());
        return false;
    }
    handle = fd;
    return true;
}

// A save killed half-way leaves its temp file; one whose process is gone is nobody's. A live
// save's temp file is open without sharing, so it could not be deleted anyway.
void sweep_dead_temps(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    std::filesystem::directory_iterator it(target.parent_path().empty() ? "." : target.parent_path(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        unsigned long pid = 0;
        const char* digits = name.c_str() + prefix.size();
        const auto [rest, err] = std::from_chars(digits, name.c_str() + name.size(), pid);
        if (err != std::errc{} || pid == 0 || *rest != '-' || pid == ::GetCurrentProcessId()) continue;
        const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
        if (process != nullptr) {
            ::CloseHandle(process);
            continue;
        }
        if (::GetLastError() == ERROR_INVALID_PARAMETER) ::DeleteFileW(it->path().wstring().c_str());
    }
}

ReadStatus failed_read(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME: return ReadStatus::absent;
        // Another program has it open for the moment, or the system is short of something.
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_TOO_MANY_OPEN_FILES:
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_NO_SYSTEM_RESOURCES:
        case ERROR_WORKING_SET_QUOTA:
        case ERROR_IO_DEVICE:
        case ERROR_NETNAME_DELETED:
        case ERROR_SEM_TIMEOUT: return ReadStatus::transient;
        default: return ReadStatus::unreadable;
    }
}

// A lock held by another copy is waited for this long: a save takes milliseconds, and a copy
// stopped in the middle of one must not freeze this one for ever.
constexpr auto lock_wait = std::chrono::seconds(10);
constexpr auto lock_poll = std::chrono::milliseconds(5);

}  // namespace

WindowsFileOps::WindowsFileOps(ReplaceRetry retry, std::function<void(unsigned)> wait)
    : retry_(retry), wait_(wait ? std::move(wait) : [](unsigned ms) { ::Sleep(ms); }) {}

ReadStatus WindowsFileOps::read(const std::filesystem::path& path, std::string& out, std::uintmax_t limit) {
    out.clear();
    // Sharing everything, so that reading never stands in the way of a save or a scanner.
    const HANDLE h = ::CreateFileW(path.wstring().c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failed_read(::GetLastError());
    ReadStatus status = ReadStatus::ok;
    LARGE_INTEGER size{};
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        status = ReadStatus::unreadable;  // a device or a pipe in the file's place
    } else if (!::GetFileSizeEx(h, &size)) {
        status = failed_read(::GetLastError());
    } else if (static_cast<std::uintmax_t>(size.QuadPart) > limit) {
        status = ReadStatus::too_large;
    } else {
        // Read on to the end, so that a file that grew meanwhile is noticed, and stop one byte
        // past the bound.
        out.resize(static_cast<std::size_t>(size.QuadPart) + 1);
        std::size_t got = 0;
        for (;;) {
            if (got == out.size()) {
                if (out.size() > limit) {
                    status = ReadStatus::too_large;
                    break;
                }
                out.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(limit + 1, out.size() * 2)));
            }
            DWORD n = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - got, 1u << 20));
            if (!::ReadFile(h, out.data() + got, want, &n, nullptr)) {
                status = failed_read(::GetLastError());
                break;
            }
            if (n == 0) break;
            got += n;
        }
        if (status == ReadStatus::ok) {
            out.resize(got);
            if (got > limit) status = ReadStatus::too_large;
        }
    }
    ::CloseHandle(h);
    if (status != ReadStatus::ok) out.clear();
    return status;
}

// Named by process and by save, and made exclusively, so that no other save is handed this one.
bool WindowsFileOps::create_temp(const std::filesystem::path& target, std::filesystem::path& temp, int& handle) {
    sweep_dead_temps(target);
    static std::uint64_t serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target;
        temp += ".tmp-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++serial);
        if (open_new(temp, handle)) return true;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    temp.clear();
    return false;
}

bool WindowsFileOps::write(int handle, std::string_view bytes) {
    const HANDLE h = os_handle(handle);
    if (h == INVALID_HANDLE_VALUE) return false;
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(h, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool WindowsFileOps::sync(int handle) {
    const HANDLE h = os_handle(handle);
    return h != INVALID_HANDLE_VALUE && ::FlushFileBuffers(h);
}

// Closes the file's own handle too.
bool WindowsFileOps::close(int handle) { return ::_close(handle) == 0; }

bool WindowsFileOps::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    const std::wstring a = from.wstring(), b = to.wstring();
    unsigned wait = retry_.first_wait_ms;
    for (int attempt = 1;; ++attempt) {
        // Write-through: the call returns only once the new name is on disk.
        if (::MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        if (!held_by_another(::GetLastError()) || attempt >= retry_.attempts) return false;
        wait_(wait);
        wait = std::min(wait * 2, retry_.max_wait_ms);
    }
}

// The write-through replace has already put the directory entry on disk, and Windows gives an
// ordinary process no flush of a directory, so there is nothing left to do.
bool WindowsFileOps::sync_dir(const std::filesystem::path&) { return true; }

void WindowsFileOps::remove(const std::filesystem::path& path) { ::DeleteFileW(path.wstring().c_str()); }

// Without MOVEFILE_REPLACE_EXISTING the move fails wherever the name is taken.
bool WindowsFileOps::move_aside(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::MoveFileExW(from.wstring().c_str(), to.wstring().c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

// What stands at `path` when it is something other than a plain file (a folder, a link or
// another reparse point); empty when it is a plain file or nothing is there.
static std::string odd_kind(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.wstring().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return "a link";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "a folder";
    return {};
}

// A byte-range lock on a lock file beside the settings file, which stays for the next save.
bool WindowsFileOps::lock(const std::filesystem::path& target, int& handle, std::string& found) {
    std::filesystem::path path = target;
    path += ".lock";
    handle = -1;
    found.clear();
    // Something else in the lock file's place is moved aside, never opened: a link is not
    // followed. When it cannot be moved, the save goes on unserialised, still whole.
    if (const std::string kind = odd_kind(path); !kind.empty()) {
        for (int n = 1; n <= 99; ++n) {
            std::filesystem::path aside = path;
            aside += n == 1 ? std::string(".aside") : ".aside-" + std::to_string(n);
            if (move_aside(path, aside)) {
                found = "the save lock " + path.string() + " was " + kind + "; it was moved aside as " + aside.string();
                break;
            }
        }
        if (found.empty()) {
            found = "the save lock " + path.string() + " is " + kind +
                    " and cannot be moved aside; saving without it";
            return true;
        }
    }
    const auto until = std::chrono::steady_clock::now() + lock_wait;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (;;) {
        h = ::CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE) break;
        // Held for a moment by a scanner: wait; anything else (a read-only area) means that
        // nothing can be saved there either.
        if (!held_by_another(::GetLastError()) || std::chrono::steady_clock::now() >= until) return false;
        ::Sleep(static_cast<DWORD>(lock_poll.count()));
    }
    for (;;) {
        OVERLAPPED whole{};
        if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) break;
        const DWORD error = ::GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            // A file system without locks: the save goes on, whole but unserialised.
            ::CloseHandle(h);
            return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
        }
        if (std::chrono::steady_clock::now() >= until) {
            ::CloseHandle(h);
            return false;
        }
        ::Sleep(static_cast<DWORD>(lock_poll.count()));
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(h);
        return false;
    }
    handle = fd;
    return true;
}

// Closing the handle lets the lock go.
void WindowsFileOps::unlock(int handle) {
    if (handle >= 0) ::_close(handle);
}

FileOps& windows_file_ops() {
    static WindowsFileOps ops;
    return ops;
}

}  // namespace plk
#endif

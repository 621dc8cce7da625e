#ifdef _WIN32
#include "runtime/windows_file_ops.hpp"

#include <algorithm>
#include <cstdint>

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

}  // namespace

WindowsFileOps::WindowsFileOps(ReplaceRetry retry, std::function<void(unsigned)> wait)
    : retry_(retry), wait_(wait ? std::move(wait) : [](unsigned ms) { ::Sleep(ms); }) {}

// Whatever lies in the temp file's place goes first (deleting a link removes the link, never
// its target); then only a file that did not exist is made, and the name itself is opened rather
// than anything it points to, so the save can never write through a link into another file.
bool WindowsFileOps::open_for_write(const std::filesystem::path& path, int& handle) {
    const std::wstring name = path.wstring();
    ::DeleteFileW(name.c_str());
    const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool plain = ::GetFileInformationByHandle(h, &info) &&
                       (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
                       info.nNumberOfLinks == 1;
    const int fd = plain ? ::_open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_WRONLY | _O_BINARY) : -1;
    if (fd < 0) {
        ::CloseHandle(h);
        return false;
    }
    handle = fd;
    return true;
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

FileOps& windows_file_ops() {
    static WindowsFileOps ops;
    return ops;
}

}  // namespace plk
#endif

/*
 * Sends JSON posts through WinHTTP and gives back the HTTP status, or 0 when any step fails. The
 * constructor splits the server address once and keeps the host, port, scheme and session; each
 * post then opens its own connection and request from them. A bad address or a session that cannot
 * be opened throws, so a constructed object has a session to post with.
 */
#ifdef _WIN32
#include <windows.h>
#include <winhttp.h>

#include <stdexcept>
#include <string>

#include "runtime/sdl/http_post.hpp"

namespace plk {
namespace {

std::wstring widen(const std::string& s) {
    // MultiByteToWideChar reports an error for a length of 0, so an empty string never gets that
    // far.
    if (s.empty()) return {};
    // The first call only measures. As the byte count is passed explicitly, n includes no
    // terminator.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

struct Handle {
    HINTERNET h = nullptr;
    Handle() = default;
    explicit Handle(HINTERNET x) : h(x) {}
    // A copy would close the same handle twice.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (h) ::WinHttpCloseHandle(h);
    }
};

}  // namespace

struct HttpPost::Impl {
    std::wstring host;
    INTERNET_PORT port = 0;
    bool secure = false;
    Handle session;
};

HttpPost::HttpPost(const std::string& server) : impl_(std::make_unique<Impl>()) {
    const std::wstring url = widen(server);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    wchar_t host[256] = {};
    parts.lpszHostName = host;
    parts.dwHostNameLength = static_cast<DWORD>(std::size(host));
    // A null pointer with a nonzero length asks WinHttpCrackUrl to point into the url instead of
    // copying.
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    if (!::WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts))
        throw std::invalid_argument("not an address: " + server);
    // After the call the length holds the characters written, where before it held the buffer's
    // room.
    impl_->host.assign(host, parts.dwHostNameLength);
    impl_->port = parts.nPort;
    impl_->secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    // The system's proxy settings where it has the way to follow them, else WinHTTP's own.
    const wchar_t* agent = L"Plinkora";
    impl_->session.h = ::WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                     WINHTTP_NO_PROXY_BYPASS, 0);
    if (!impl_->session.h)
        impl_->session.h = ::WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                         WINHTTP_NO_PROXY_BYPASS, 0);
    if (!impl_->session.h) throw std::runtime_error("WinHttpOpen failed");
    ::WinHttpSetTimeouts(impl_->session.h, 3000, 3000, 10000, 10000);
}

HttpPost::~HttpPost() = default;

int HttpPost::post(const std::string& path, const std::string& body) {
    const Handle connection(::WinHttpConnect(impl_->session.h, impl_->host.c_str(), impl_->port, 0));
    if (!connection.h) return 0;
    const std::wstring wpath = widen(path);
    // Declared after the connection, so it is closed before it.
    const Handle request(::WinHttpOpenRequest(connection.h, L"POST", wpath.c_str(), nullptr, WINHTTP_NO_REFERER,
                                              WINHTTP_DEFAULT_ACCEPT_TYPES, impl_->secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request.h) return 0;
    const DWORD size = static_cast<DWORD>(body.size());
    // Passing size twice says that the whole body goes with this call; the -1 lets WinHTTP measure
    // the zero-terminated header itself.
    if (!::WinHttpSendRequest(request.h, L"Content-Type: application/json\r\n", static_cast<DWORD>(-1),
                              const_cast<char*>(body.data()), size, size, 0) ||
        !::WinHttpReceiveResponse(request.h, nullptr))
        return 0;
    DWORD status = 0, length = sizeof status;
    if (!::WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &status, &length, WINHTTP_NO_HEADER_INDEX))
        return 0;
    return static_cast<int>(status);
}

bool HttpPost::has_tls() { return true; }

}  // namespace plk
#endif

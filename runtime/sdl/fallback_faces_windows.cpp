#ifdef _WIN32
// Windows has no fontconfig. Its own fallback for a character its interface face lacks is the
// chain of faces that face links to (FontLink\SystemLink), and the faces installed are listed
// in the registry too (machine-wide, then the user's own); they are tried in that order and the
// first whose character map has the character is taken.
#include "runtime/sdl/fallback_faces.hpp"

#include <array>
#include <string>
#include <system_error>

#include <shlobj.h>
#include <windows.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"
#pragma GCC diagnostic pop

namespace plk {
namespace {

constexpr const wchar_t* fonts_key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr const wchar_t* links_key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
// The interface faces whose links are followed, the newest first.
constexpr std::array<const wchar_t*, 3> linked_faces = {L"Segoe UI", L"Tahoma", L"Microsoft Sans Serif"};

std::string narrow(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The strings of a REG_SZ or REG_MULTI_SZ value.
std::vector<std::wstring> strings(HKEY key, const wchar_t* name) {
    DWORD type = 0, size = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_MULTI_SZ && type != REG_EXPAND_SZ))
        return {};
    std::wstring data(size / sizeof(wchar_t) + 2, L'\0');
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
        return {};
    std::vector<std::wstring> out;
    for (std::size_t at = 0; at < data.size() && data[at];) {
        const std::size_t end = data.find(L'\0', at);
        out.push_back(data.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

void linked_files(std::vector<std::string>& out) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, links_key, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    for (const wchar_t* face : linked_faces)
        for (const std::wstring& link : strings(key, face))  // "FILE,Family[,scaling...]"
            out.push_back(narrow(link.substr(0, link.find(L','))));
    ::RegCloseKey(key);
}

void installed_files(HKEY root, std::vector<std::string>& out) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, fonts_key, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        DWORD length = 512;
        if (::RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        for (const std::wstring& file : strings(key, name)) out.push_back(narrow(file));
    }
    ::RegCloseKey(key);
}

std::vector<std::filesystem::path> system_font_folders() {
    std::vector<std::filesystem::path> out;
    for (const KNOWNFOLDERID* id : {&FOLDERID_Fonts, &FOLDERID_LocalAppData}) {
        PWSTR dir = nullptr;
        if (::SHGetKnownFolderPath(*id, 0, nullptr, &dir) == S_OK) {
            std::filesystem::path p(dir);
            // Fonts a user installed for themselves only.
            if (id == &FOLDERID_LocalAppData) p = p / "Microsoft" / "Windows" / "Fonts";
            out.push_back(p);
        }
        ::CoTaskMemFree(dir);
    }
    return out;
}

}  // namespace

// A face file mapped into memory, not read: the system lists hundreds of faces, and asking each
// for a character touches only its table directory and character map.
struct FallbackFaces::Loaded {
    std::string path;
    HANDLE file = INVALID_HANDLE_VALUE, mapping = nullptr;
    const unsigned char* data = nullptr;
    stbtt_fontinfo info{};

    bool map(const std::filesystem::path& p) {
        file = ::CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(file, &size) || size.QuadPart < 12) return false;
        mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (!mapping) return false;
        data = static_cast<const unsigned char*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
        if (!data) return false;
        const int offset = stbtt_GetFontOffsetForIndex(data, 0);
        return offset >= 0 && stbtt_InitFont(&info, data, offset);
    }
    ~Loaded() {
        if (data) ::UnmapViewOfFile(data);
        if (mapping) ::CloseHandle(mapping);
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    }
};

std::vector<std::string> FallbackFaces::system_font_files() {
    std::vector<std::string> files;
    linked_files(files);
    installed_files(HKEY_LOCAL_MACHINE, files);
    installed_files(HKEY_CURRENT_USER, files);
    return files;
}

FallbackFaces::FallbackFaces() : FallbackFaces(system_font_folders(), system_font_files()) {}

FallbackFaces::FallbackFaces(std::vector<std::filesystem::path> folders, std::vector<std::string> files)
    : ready_(!folders.empty()), folders_(std::move(folders)), files_(std::move(files)) {}

FallbackFaces::~FallbackFaces() = default;

// The first face of `file` in the first folder that holds it (or at its full path), read once;
// null when there is none the rasteriser can read.
FallbackFaces::Loaded* FallbackFaces::load(const std::string& file) {
    if (const auto it = loaded_.find(file); it != loaded_.end()) return it->second.get();
    std::unique_ptr<Loaded> face;
    for (const auto& folder : folders_) {
        std::error_code ec;
        const std::filesystem::path p = folder / std::filesystem::u8path(file);
        if (!std::filesystem::is_regular_file(p, ec)) continue;
        auto f = std::make_unique<Loaded>();
        if (!f->map(p)) continue;
        f->path = p.string();
        face = std::move(f);
        break;
    }
    return loaded_.emplace(file, std::move(face)).first->second.get();
}

std::optional<FaceFile> FallbackFaces::face_for(char32_t c) {
    if (const auto it = found_.find(c); it != found_.end()) return it->second;
    std::optional<FaceFile> result;
    for (const std::string& file : files_) {
        if (!ready_) break;
        const Loaded* face = load(file);
        if (face && stbtt_FindGlyphIndex(&face->info, static_cast<int>(c)) != 0) {
            result = FaceFile{face->path, 0};
            break;
        }
    }
    found_.emplace(c, result);
    return result;
}

// Only the families the game asks for: its own face, if the player installed it, and a sans one.
std::optional<FaceFile> FallbackFaces::face_named(const std::string& family) {
    std::vector<const char*> files;
    if (family.starts_with("Comfortaa")) files = {"Comfortaa-Bold.ttf", "Comfortaa Bold.ttf"};
    else if (family.starts_with("sans-serif")) files = {"segoeuib.ttf", "arialbd.ttf", "tahomabd.ttf", "tahoma.ttf"};
    for (const char* file : files)
        if (const Loaded* face = load(file)) return FaceFile{face->path, 0};
    return std::nullopt;
}

}  // namespace plk
#endif

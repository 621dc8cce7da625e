// The faces Windows offers for characters the game's face lacks: the first one in the system's
// order (its font links, then the faces installed) whose character map has the character, in
// the first folder holding that file, and the order read from the registry itself.
#include "runtime/sdl/fallback_faces.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "tests/scratch_files.hpp"

namespace plk {
namespace {

namespace fs = std::filesystem;

// A face with Hebrew, Armenian and Georgian, which the game's own lacks.
const fs::path other_face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A real face under a Windows face's file name (the game's own: Latin, no CJK, no Hebrew).
void place(const fs::path& folder, const char* name, const fs::path& face = PLINKORA_FONT_PATH) {
    fs::create_directories(folder);
    fs::copy_file(face, folder / name, fs::copy_options::overwrite_existing);
}

std::string file_of(const std::optional<FaceFile>& f) { return f ? fs::path(f->path).filename().string() : "none"; }
std::string folder_of(const std::optional<FaceFile>& f) {
    return f ? fs::path(f->path).parent_path().filename().string() : "none";
}

TEST(WindowsFallbackFaces, TheFirstFaceInTheSystemsOrderThatHasTheCharacter) {
    ASSERT_TRUE(fs::exists(other_face));
    test::ScratchDir t;
    const fs::path system = t.path() / "system", user = t.path() / "user";
    place(system, "tahoma.ttf");
    place(user, "segoeui.ttf");
    place(user, "dejavu.ttf", other_face);
    test::spit(system / "broken.ttf", "not a face at all");
    const std::vector<std::string> order = {"broken.ttf", "segoeui.ttf", "tahoma.ttf", "dejavu.ttf"};

    // A damaged file is passed over; the first face that has the character wins, wherever it lies.
    FallbackFaces both({system, user}, order);
    EXPECT_EQ(file_of(both.face_for(U'A')), "segoeui.ttf");
    EXPECT_EQ(folder_of(both.face_for(U'A')), "user");
    EXPECT_EQ(file_of(both.face_for(U'\u05E9')), "dejavu.ttf") << "only the later face has Hebrew";
    EXPECT_EQ(file_of(both.face_for(U'\u4E00')), "none") << "no face here has CJK";
    EXPECT_EQ(both.face_for(U'A')->index, 0);

    // The same name in both folders: the first folder's. A full path needs no folder.
    place(system, "segoeui.ttf");
    FallbackFaces again({system, user}, order);
    EXPECT_EQ(folder_of(again.face_for(U'A')), "system");
    FallbackFaces full({system}, {(user / "dejavu.ttf").string()});
    EXPECT_EQ(folder_of(full.face_for(U'\u05E9')), "user");

    FallbackFaces none(std::vector<fs::path>{}, order);
    EXPECT_EQ(file_of(none.face_for(U'A')), "none");
}

// A face the user installed (listed under the user's own Fonts key, by its full path) is among
// the faces tried, after the system's, and serves what those lack.
TEST(WindowsFallbackFaces, TheRegistrysInstalledFacesAreTried) {
    ASSERT_TRUE(fs::exists(other_face));
    // Characters of the planted face that no face of this system has yet.
    std::vector<char32_t> lacking;
    {
        FallbackFaces system;
        for (const char32_t c : {U'\u0531', U'\u10D0', U'\u2654', U'\u2801'})
            if (!system.face_for(c)) lacking.push_back(c);
    }
    // (Wine lists the host's own faces among the installed ones, which may have them all.)
    test::ScratchDir t;
    place(t.path(), "planted.ttf", other_face);
    const std::wstring path = (t.path() / "planted.ttf").wstring();
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                                nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t* value = L"Plinkora Planted (TrueType)";
    ::RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                     static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    const auto files = FallbackFaces::system_font_files();
    FallbackFaces system;
    for (const char32_t c : lacking) EXPECT_EQ(file_of(system.face_for(c)), "planted.ttf") << static_cast<unsigned>(c);
    ::RegDeleteValueW(key, value);
    ::RegCloseKey(key);
    EXPECT_NE(std::find(files.begin(), files.end(), (t.path() / "planted.ttf").string()), files.end());
}

TEST(WindowsFallbackFaces, NamedFamiliesMapToWindowsFiles) {
    test::ScratchDir t;
    const fs::path fonts = t.path() / "fonts";
    place(fonts, "tahoma.ttf");
    FallbackFaces faces({fonts}, {});
    EXPECT_EQ(file_of(faces.face_named("Comfortaa:bold")), "none");
    EXPECT_EQ(file_of(faces.face_named("sans-serif:bold")), "tahoma.ttf");
    EXPECT_EQ(file_of(faces.face_named("serif")), "none");
    place(fonts, "Comfortaa-Bold.ttf");
    FallbackFaces installed({fonts}, {});
    EXPECT_EQ(file_of(installed.face_named("Comfortaa:bold")), "Comfortaa-Bold.ttf");
}

}  // namespace
}  // namespace plk

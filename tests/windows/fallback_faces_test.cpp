// The faces Windows offers for characters the game's face lacks: the first one in the order of
// preference whose character map has the character, in the first folder holding that file.
#include "runtime/sdl/fallback_faces.hpp"

#include <gtest/gtest.h>

#include "tests/scratch_files.hpp"

namespace plk {
namespace {

namespace fs = std::filesystem;

// A real face under a Windows face's file name (the game's own: Latin, no CJK).
void place(const fs::path& folder, const char* name) {
    fs::create_directories(folder);
    fs::copy_file(PLINKORA_FONT_PATH, folder / name, fs::copy_options::overwrite_existing);
}

std::string file_of(const std::optional<FaceFile>& f) { return f ? fs::path(f->path).filename().string() : "none"; }
std::string folder_of(const std::optional<FaceFile>& f) {
    return f ? fs::path(f->path).parent_path().filename().string() : "none";
}

TEST(WindowsFallbackFaces, TheFirstFaceInOrderThatHasTheCharacter) {
    test::ScratchDir t;
    const fs::path system = t.path() / "system", user = t.path() / "user";
    place(system, "tahoma.ttf");
    place(user, "segoeuib.ttf");
    test::spit(system / "arialbd.ttf", "not a face at all");

    // Segoe UI Bold comes before Tahoma Bold, wherever it lies; a damaged file is passed over.
    FallbackFaces both({system, user});
    EXPECT_EQ(file_of(both.face_for(U'A')), "segoeuib.ttf");
    EXPECT_EQ(folder_of(both.face_for(U'A')), "user");
    EXPECT_EQ(file_of(both.face_for(U'\u4E00')), "none") << "no face here has CJK";

    FallbackFaces one({system});
    EXPECT_EQ(file_of(one.face_for(U'A')), "tahoma.ttf");
    EXPECT_EQ(one.face_for(U'A')->index, 0);

    // The same name in both folders: the first folder's.
    place(system, "segoeuib.ttf");
    FallbackFaces again({system, user});
    EXPECT_EQ(folder_of(again.face_for(U'A')), "system");

    FallbackFaces none(std::vector<fs::path>{});
    EXPECT_EQ(file_of(none.face_for(U'A')), "none");
}

TEST(WindowsFallbackFaces, NamedFamiliesMapToWindowsFiles) {
    test::ScratchDir t;
    const fs::path fonts = t.path() / "fonts";
    place(fonts, "tahoma.ttf");
    FallbackFaces faces({fonts});
    EXPECT_EQ(file_of(faces.face_named("Comfortaa:bold")), "none");
    EXPECT_EQ(file_of(faces.face_named("sans-serif:bold")), "tahoma.ttf");
    EXPECT_EQ(file_of(faces.face_named("serif")), "none");
    place(fonts, "Comfortaa-Bold.ttf");
    FallbackFaces installed({fonts});
    EXPECT_EQ(file_of(installed.face_named("Comfortaa:bold")), "Comfortaa-Bold.ttf");
}

}  // namespace
}  // namespace plk

// Whatever stands in the save lock's place (a folder, a link that leads anywhere or nowhere, a
// socket, a pipe), the game never follows nor writes through it: the entry is saved, the thing
// found is set aside or the save folder locked instead, and one line says what was found.
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/hardening/hardening_fixture.hpp"

namespace plk::hardening {
namespace {

class BadLock : public SaveDirTest {
protected:
    const fs::path lock = dir / "Plinkora.ini.lock";
    const fs::path outside = dir / "elsewhere";
    bool new_entry(Simulation& s, const std::string& name) { return play_to_name_dialog(s, 40) && answer_name(s, true, name); }
};

enum class Odd { folder, dangling_link, link_to_file, socket, pipe };

void make_odd(Odd odd, const fs::path& at, const fs::path& outside) {
    switch (odd) {
        case Odd::folder: fs::create_directory(at); break;
        case Odd::dangling_link: fs::create_symlink(outside / "nothing", at); break;
        case Odd::link_to_file:
            spit(outside / "precious", "not the game's");
            fs::create_symlink(outside / "precious", at);
            break;
        case Odd::socket: {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", at.c_str());
            ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << at;
            ::close(fd);
            break;
        }
        case Odd::pipe: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
    }
}

TEST_F(BadLock, AnythingButAFileInTheLocksPlaceIsSetAsideAndTheEntrySaved) {
    for (const Odd odd : {Odd::folder, Odd::dangling_link, Odd::link_to_file, Odd::socket, Odd::pipe}) {
        SCOPED_TRACE(static_cast<int>(odd));
        clear_dir();
        fs::create_directory(outside);
        store_table(dir, custom_table("Kept"));
        fs::remove(lock);
        make_odd(odd, lock, outside);
        auto sim = boot(dir);
        ASSERT_TRUE(new_entry(*sim, "Saved"));
        EXPECT_EQ(table_of(*boot(dir)), table_of(*sim)) << "the entry reached the file";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock))) << "a plain lock file in its place";
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "Plinkora.ini.lock.aside"))) << "what was there is kept";
        if (odd == Odd::link_to_file) {
            EXPECT_EQ(slurp(outside / "precious"), "not the game's");
        }
        if (odd == Odd::dangling_link) {
            EXPECT_FALSE(fs::exists(outside / "nothing")) << "nothing made through the link";
        }
        const auto& said = sim->services().notices();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("Plinkora.ini.lock"), std::string::npos) << said[0];
    }
}

// What cannot be set aside (every name for it taken) stays; the save folder is locked instead,
// saves go through all the same and the line is said once.
TEST_F(BadLock, WhatCannotBeSetAsideLeavesTheFolderLockedInstead) {
    store_table(dir, custom_table("Kept"));
    fs::remove(lock);
    fs::create_directory(lock);
    for (int n = 1; n <= 99; ++n)
        spit(dir / (n == 1 ? std::string("Plinkora.ini.lock.aside") : "Plinkora.ini.lock.aside-" + std::to_string(n)), "");
    auto sim = boot(dir);
    ASSERT_TRUE(new_entry(*sim, "First"));
    ASSERT_TRUE(new_entry(*sim, "Second"));
    EXPECT_EQ(table_of(*boot(dir)), table_of(*sim));
    EXPECT_TRUE(fs::is_directory(lock));
    const auto& said = sim->services().notices();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("save folder"), std::string::npos) << said[0];
}

}  // namespace
}  // namespace plk::hardening
#endif

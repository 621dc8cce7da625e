// Opening the game's page in the system's browser: the address reaches the opener unchanged,
// and when no browser opens the player gets a notice instead of nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "runtime/sdl/sdl_services.hpp"
#include "tests/scratch_files.hpp"

namespace plk {
namespace {

using test::ScratchDir;
using test::slurp;
using test::spit;

// Runs `body` with PATH holding only `dir`, where a stand-in for the system's opener lives.
template <class F>
void with_path(const std::filesystem::path& dir, F body) {
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    setenv("PATH", dir.c_str(), 1);
    body();
    setenv("PATH", saved.c_str(), 1);
}

void opener(const std::filesystem::path& dir, const std::string& script) {
    const auto path = dir / "xdg-open";
    spit(path, "#!/bin/sh\n" + script);
    ::chmod(path.c_str(), 0755);
}

TEST(BrowserNotice, AnOpenedPageLeavesNoNotice) {
    ScratchDir bin;
    opener(bin.path(), "printf '%s' \"$1\" > '" + (bin.path() / "asked").string() + "'\n");
    SdlServices services(1, bin.path());
    const std::string url = "https://plinkora.example.org/page?a=1&b=two words";
    with_path(bin.path(), [&] { services.open_url(url); });
    services.url_opener().wait();
    services.update(1000);
    EXPECT_EQ(slurp(bin.path() / "asked"), url);
    EXPECT_EQ(services.notice().opacity(1000), 0);
}

TEST(BrowserNotice, NoBrowserShowsANoticeThatFades) {
    struct Case {
        const char* what;
        const char* script;  // empty: no opener at all
    };
    for (const Case c : {Case{"opener fails", "exit 3\n"}, Case{"no opener", ""}}) {
        SCOPED_TRACE(c.what);
        ScratchDir bin;
        if (*c.script) opener(bin.path(), c.script);
        SdlServices services(1, bin.path());
        with_path(bin.path(), [&] { services.open_url("https://plinkora.example.org/"); });
        services.url_opener().wait();
        const std::uint64_t shown = 5000;
        services.update(shown);
        const Notice& n = services.notice();
        EXPECT_FALSE(n.text().empty());
        // The notice's life, read at points given to it rather than waited for.
        EXPECT_EQ(n.opacity(shown), 1);
        EXPECT_EQ(n.opacity(shown + Notice::shown_ms - Notice::fade_ms), 1);
        const double fading = n.opacity(shown + Notice::shown_ms - Notice::fade_ms / 2);
        EXPECT_GT(fading, 0);
        EXPECT_LT(fading, 1);
        EXPECT_EQ(n.opacity(shown + Notice::shown_ms), 0);
    }
}

}  // namespace
}  // namespace plk

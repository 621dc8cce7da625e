// Which system's paths a browser takes, from its user agent.
#include "runtime/web/platform_identity.hpp"

#include <gtest/gtest.h>

namespace plk {
namespace {

TEST(PlatformIdentity, PhonesFollowThePhonePathsAndEverythingElseTheDesktop) {
    struct Case {
        const char* ua;
        // Touch alone doesn't make a phone: the Windows row reports 10 touch points and still
        // expects the desktop answer.
        int touch_points;
        // Os::linux stands for the desktop paths in general, so the Mac, Windows and empty user
        // agent rows expect it too.
        Os os;
    };
    // The first Android row also contains "Linux", so a match on that word must not win over
    // "Android"; the X11 row has "Linux" without it.
    const Case cases[] = {
        {"Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36", 5, Os::android},
        {"Mozilla/5.0 (Android 14; Mobile; rv:126.0) Gecko/126.0 Firefox/126.0", 5, Os::android},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1", 5, Os::ios},
        {"Mozilla/5.0 (iPad; CPU OS 15_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148", 5, Os::ios},
        // An iPad asking for desktop sites says Macintosh; only its touch points give it away.
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15", 5, Os::ios},
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15", 0, Os::linux},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36", 10, Os::linux},
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/126.0 Safari/537.36", 0, Os::linux},
        {"", 0, Os::linux},
    };
    // The message prints the touch count as well because the two Macintosh rows share one user
    // agent and differ only there.
    for (const Case& c : cases)
        EXPECT_EQ(os_from_user_agent(c.ua, c.touch_points), c.os) << c.ua << " / " << c.touch_points;
}

}  // namespace
}  // namespace plk

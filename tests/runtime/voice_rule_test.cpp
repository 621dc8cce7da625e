// The one rule for who gives way when the voices run out, which the desktop's channels and the
// browser's voice table both follow.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/platform/voice_rule.hpp"

namespace plk {
namespace {

TEST(VoiceRule, AFreeVoiceElseTheFirstOfALowerPriorityElseTheNewPlayIsDropped) {
    using U = VoiceUse;
    constexpr U music{true, 0}, pop{true, 1}, free{false, 0};
    struct Case {
        const char* what;
        std::vector<VoiceUse> voices;
        int priority, expect;
    } const cases[] = {
        {"a free voice, whatever sounds before it", {pop, music, free, free}, 0, 2},
        {"all sounding: the first of the lowest", {pop, music, pop, music}, 1, 1},
        {"all sounding, one lower than the rest", {{true, 2}, {true, 3}, {true, 1}, {true, 2}}, 3, 2},
        {"equal priority: the music plays on", {music, music}, 0, -1},
        {"equal priority: effects play on", {pop, pop, pop}, 1, -1},
        {"every voice higher", {pop, pop}, 0, -1},
        {"negative priorities are lower still", {{true, -2}, {true, -5}}, -3, 1},
        {"no voices at all", {}, 9, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(choose_voice(c.voices, c.priority), c.expect) << c.what;
}

}  // namespace
}  // namespace plk

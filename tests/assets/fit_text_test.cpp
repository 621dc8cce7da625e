// A name too long for its row ends in an ellipsis, cut between characters as a reader sees
// them: never inside a conjunct, a syllable of jamo or an emoji sequence.
#include <gtest/gtest.h>

#include <string>

#include "assets/art/art.hpp"

namespace plk {
namespace {

TEST(FitReadyText, TheEllipsisNeverSplitsACharacter) {
    constexpr double size = 30;
    const std::string ellipsis = "\u2026";
    struct Case {
        std::string kept, torn;  // the name is kept + torn + more; room for kept, torn's first part and the ellipsis
        std::string first_part;
    };
    const Case cases[] = {
        {"WWWW", "क्ष", "क्"},
        {"WWWW", "\u1112\u1161\u11AB", "\u1112\u1161"},
        {"WWWW", "👨‍👩‍👧", "👨‍👩"},
    };
    for (const Case& c : cases) {
        const std::string name = c.kept + c.torn + "WWWW";
        const double room = art::ready_text_width(c.kept + c.first_part + ellipsis, size) + 0.5;
        ASSERT_LT(room, art::ready_text_width(c.kept + c.torn + ellipsis, size)) << c.torn;
        EXPECT_EQ(art::fit_ready_text(name, size, room), c.kept + ellipsis) << c.torn;
    }
    EXPECT_EQ(art::fit_ready_text("WW", size, 1000), "WW");
}

}  // namespace
}  // namespace plk

// The end of a run on screen: explosion, panel, hand-over, title, badge and score card.
#include <algorithm>

#include "gameplay/game_over.hpp"
#include "tests/gameplay/field.hpp"

namespace plk::field_test {
namespace {

void end_by_health(Field& f) {
    f.g.st.health = 0;
    f.step();
}

TEST(GameOver, HealthEndingShowsThePanelAtOnceAndSlidesFromTheNextFrame) {
    Field f;
    f.start_run();
    f.per().play = 1;
    f.g.create(Kind::pause, 250, 48);
    f.g.st.score = 14;
    f.g.st.g_HighScoreTable = {};  // an empty table: the score qualifies and the scene stays
    end_by_health(f);
    Entity* panel = f.g.first(Kind::game_over);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(f.count(Kind::explosion_g_o), 0);
    EXPECT_DOUBLE_EQ(panel->x, 320);
    EXPECT_EQ(f.count(Kind::game_over_tittle), 1);
    EXPECT_EQ(f.count(Kind::draw_score), 1);
    EXPECT_EQ(f.count(Kind::pause), 0);
    EXPECT_EQ(f.per().start, 0);
    EXPECT_EQ(f.per().play, 0);
    EXPECT_EQ(f.events("ads_show").size(), 1u);
    EXPECT_EQ(f.events("sound_gain"),
              std::vector<std::string>{R"({"op":"sound_gain","sound":"runner_2","gain":0.3})"});
    f.step();
    EXPECT_LT(panel->x, 320);
    EXPECT_GT(panel->x, 0);
    f.step(13);
    EXPECT_EQ(f.count(Kind::restart), 0);
    f.step();
    EXPECT_DOUBLE_EQ(panel->x, 0);
    EXPECT_DOUBLE_EQ(panel->y, 0);
    EXPECT_EQ(f.count(Kind::HighScore), 1);
    const std::tuple<Kind, double, double> buttons[] = {
        {Kind::restart, 239, 699}, {Kind::hi_score_mini_button, 110, 681}, {Kind::main_button, 369, 690}};
    for (auto [kind, x, y] : buttons) {
        Entity* b = f.g.first(kind);
        ASSERT_NE(b, nullptr) << name_of(kind);
        EXPECT_DOUBLE_EQ(b->x, x);
        EXPECT_DOUBLE_EQ(b->y, y);
    }
    f.step(30);
    EXPECT_EQ(f.count(Kind::restart), 1) << "the hand-over runs once";
    EXPECT_EQ(f.count(Kind::game_over), 1);
}

// The title drops in from above while the panel slides in: both start in the panel's frame and
// end together 15 frames later.
TEST(GameOver, TitleDropsInAlongsideThePanelsSlide) {
    Field f;
    f.g.st.g_HighScoreTable = {};
    end_by_health(f);
    Entity* title = f.g.first(Kind::game_over_tittle);
    Entity* panel = f.g.first(Kind::game_over);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_DOUBLE_EQ(title->x, 246);
    EXPECT_DOUBLE_EQ(title->y, -224);
    f.step(14);
    EXPECT_NE(title->y, 170) << "still on its way (the pop curve may overshoot)";
    EXPECT_GT(panel->x, 0);
    f.step();
    EXPECT_DOUBLE_EQ(title->x, 240);
    EXPECT_DOUBLE_EQ(title->y, 170);
    EXPECT_DOUBLE_EQ(panel->x, 0);
    EXPECT_DOUBLE_EQ(title->xscale, 0.8);
    EXPECT_DOUBLE_EQ(title->yscale, 0.75);
}

// With sound off the panel leaves the music's gain alone; nothing of the ending plays a sound.
TEST(GameOver, PanelLowersTheMusicOnlyWithSoundOn) {
    for (const int soundonoff : {1, 0}) {
        Field f;
        f.per().soundonoff = soundonoff;
        end_by_health(f);
        ASSERT_EQ(f.count(Kind::game_over), 1);
        EXPECT_EQ(f.events("sound_gain").size(), soundonoff == 1 ? 1u : 0u) << soundonoff;
        EXPECT_DOUBLE_EQ(f.sim.audio().sound_gain(Sound::runner_2), soundonoff == 1 ? 0.3 : 1)
            << soundonoff;
        EXPECT_TRUE(f.events("play").empty()) << soundonoff;
    }
}

// The tenth value of the table is the bar: equal qualifies.
TEST(GameOver, QualificationAgainstTheTenthValue) {
    struct Case {
        std::int64_t score;
        int mode;
    };
    for (const Case c : {Case{100, 1}, Case{101, 1}, Case{99, 2}, Case{0, 2}}) {
        Field f;
        HighScoreList list;  // tenth: 100
        for (int i = 1; i <= 10; ++i) list.add("AAA", 1100 - 100 * i);
        set_rows(f.g.st.g_HighScoreTable, list);
        f.g.st.score = c.score;
        end_by_health(f);
        f.step(15);
        EXPECT_EQ(static_cast<int>(f.g.st.g_HighScoreShowInsert), c.mode) << c.score;
    }
}

TEST(GameOver, HandOverButtonsStartAtATenthOfTheirSize) {
    Field f;
    // Catch the buttons right after the hand-over made them, before they animate.
    struct Probe : Entity {
        std::vector<std::pair<double, double>>* out;
        void on_end_step() override {
            engine().each(Kind::main_button, [&](Entity& e) { out->push_back({e.xscale, e.yscale}); });
        }
    };
    std::vector<std::pair<double, double>> scales;
    end_by_health(f);
    f.step(14);
    f.g.spawn<Probe>(Kind::star, 0, 0).out = &scales;
    // The slide finishes in a begin phase; the buttons' own pop-in starts after that.
    f.step();
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_DOUBLE_EQ(scales.front().first, 0.1);
    EXPECT_DOUBLE_EQ(scales.front().second, 0.1);
}

TEST(GameOver, BombEndingExplodesOverAnEmptiedFieldThenBringsThePanel) {
    Field f;
    f.start_run();
    f.put(Kind::bubble, 100, 700);
    f.put(Kind::bomb, 240, 400);
    f.tap(240, 400);
    Entity* boom = f.g.first(Kind::explosion_g_o);
    ASSERT_NE(boom, nullptr);
    EXPECT_DOUBLE_EQ(boom->image_speed, 0.6);
    EXPECT_TRUE(f.draws().of(Sprite::spr_bubble).empty());
    EXPECT_EQ(f.draws().of(Sprite::spr_explosion_g_o).size(), 1u);
    int frames = 0;
    while (f.count(Kind::game_over) == 0 && frames < 200) {
        f.step();
        ++frames;
    }
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 61);
    EXPECT_EQ(f.count(Kind::explosion_g_o), 0);
    EXPECT_EQ(f.count(Kind::controller), 1) << "the director stays after a bomb ending";
    EXPECT_EQ(f.per().start, 0);
}

// An explosion still running at the end leaves a plain bubble that never grows.
TEST(GameOver, BubbleLeftByAnExplosionAfterTheEndIsFrozenInItsFirstFrame) {
    Field f;
    f.start_run();
    f.put(Kind::explosion_bomb, 300, 500);
    end_by_health(f);
    Entity* bubble = nullptr;
    for (int i = 0; i < 40 && !bubble; ++i) {
        f.step();
        for (Entity* e : f.g.all())
            if (e->kind() == Kind::bubble) bubble = e;
    }
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->frozen());
    EXPECT_DOUBLE_EQ(bubble->xscale, 0.3);
}

// The same during a bomb's game-ending explosion, before the panel is up: a bubble left by a
// harmless explosion must not grow, pop for points or leave a respawn (a bomb from it would end
// the run a second time).
TEST(GameOver, BubbleLeftByAnExplosionDuringTheBombEndingIsFrozenInItsFirstFrame) {
    Field f;
    f.start_run();
    f.g.st.score = 40;
    f.put(Kind::explosion_bomb, 300, 500);
    f.put(Kind::bomb, 100, 700);
    f.tap(100, 700);
    ASSERT_EQ(f.count(Kind::explosion_g_o), 1);
    EntityId left = 0;
    for (int i = 0; i < 40 && left == 0; ++i) {
        f.step();
        for (Entity* e : f.g.all())
            if (e->kind() == Kind::bubble) left = e->id();
    }
    ASSERT_NE(left, 0u) << "the harmless explosion never turned into a bubble";
    ASSERT_EQ(f.count(Kind::explosion_g_o), 1) << "the test needs the panel not yet up";
    Entity* bubble = f.g.find(left);
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->frozen());
    EXPECT_DOUBLE_EQ(bubble->xscale, 0.3);
    f.tap(300, 500);
    EXPECT_NE(f.g.find(left), nullptr);
    EXPECT_EQ(f.g.st.score, 40);
    EXPECT_EQ(f.count(Kind::pop_burst), 0);
}

TEST(GameOver, PanelDrawsTheDecorationAtAFixedPoint) {
    Field f;
    end_by_health(f);
    for (int i = 0; i < 3; ++i) {
        f.step();
        const auto misc = f.draws().of(Sprite::spr_misc);
        ASSERT_EQ(misc.size(), 1u);
        EXPECT_DOUBLE_EQ(misc[0].x, 241);
        EXPECT_DOUBLE_EQ(misc[0].y, 449);
        const auto panel = f.draws().of(Sprite::spr_game_over);
        ASSERT_EQ(panel.size(), 1u);
        EXPECT_GT(panel[0].x, 0);
    }
    const auto title = f.draws().of(Sprite::spr_game_over_tittle);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_DOUBLE_EQ(title[0].xscale, 0.8);
    EXPECT_DOUBLE_EQ(title[0].yscale, 0.75);
}

// The badge and "BEST" follow the best of this launch, not the stored table.
TEST(GameOver, BadgeAndBestFollowTheLaunchsBest) {
    struct Case {
        std::int64_t launch_best, score;
        bool badge;
        const char* best;
    };
    const Case cases[] = {
        {0, 0, false, "0"},      // a first run ending at 0
        {0, 5, true, "5"},       // any score above 0 in the first run
        {900, 500, false, "900"},  // enters the table, but an earlier run scored more
    };
    for (const Case& c : cases) {
        Field f;
        HighScoreList list;
        for (int i = 1; i <= 10; ++i) list.add("AAA", 10 * i);
        set_rows(f.g.st.g_HighScoreTable, list);
        f.g.st.hscore = c.launch_best;
        f.g.st.score = c.score;
        end_by_health(f);
        f.step(10);
        EXPECT_EQ(f.draws().of(Sprite::spr_new_hi_score).size(), c.badge ? 1u : 0u) << c.score;
        if (c.badge) {
            EXPECT_DOUBLE_EQ(f.draws().of(Sprite::spr_new_hi_score)[0].x, 390);
            EXPECT_DOUBLE_EQ(f.draws().of(Sprite::spr_new_hi_score)[0].y, 300);
        }
        std::vector<DrawnText> card;
        for (const DrawnText& t : f.draws().texts())
            if (t.font == "score_font") card.push_back(t);
        ASSERT_EQ(card.size(), 4u);
        const std::pair<double, std::string> expected[] = {
            {324, "SCORE!"}, {389, std::to_string(c.score)}, {450, "BEST"}, {515, c.best}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(card[i].text, expected[i].second);
            EXPECT_DOUBLE_EQ(card[i].y, expected[i].first);
            EXPECT_DOUBLE_EQ(card[i].x, 215);
            EXPECT_EQ(card[i].h, HAlign::center);
            EXPECT_EQ(card[i].v, VAlign::top);
            EXPECT_EQ(card[i].colour, white);
            EXPECT_DOUBLE_EQ(card[i].alpha, 1);
        }
    }
}

// Health left at 0 by a burst handled after the director, and a bomb tapped in the next frame
// before the director looks: the bomb has ended the run, and it ends only once.
TEST(GameOver, BombEndingAndHealthEndingInOneFrameEndTheRunOnce) {
    Field f;
    f.start_run();
    f.g.st.g_HighScoreTable = {};
    f.g.st.health = 1;
    f.g.st.score = 3;
    f.put(Kind::bubble, 100, 700, 0.9995);
    f.put(Kind::bomb, 240, 400);
    f.step();
    ASSERT_EQ(f.g.st.health, 0);
    f.tap(240, 400);
    EXPECT_EQ(f.count(Kind::explosion_g_o), 1);
    EXPECT_EQ(f.count(Kind::game_over), 0);
    int panels = 0;
    for (int i = 0; i < 120; ++i) {
        f.step();
        panels = std::max(panels, f.count(Kind::game_over));
    }
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(f.count(Kind::game_over), 1);
    EXPECT_EQ(f.count(Kind::HighScore) + f.count(Kind::restart), 2) << "one hand-over";
}

TEST(GameOver, PanelKeepsPlainBubblesFrozen) {
    Field f;
    end_by_health(f);
    f.step(10);
    Entity& late = f.put(Kind::bubble, 240, 400);
    f.g.unfreeze(late);
    f.step();
    EXPECT_TRUE(late.frozen());
}

}  // namespace
}  // namespace plk::field_test

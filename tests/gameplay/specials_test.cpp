// The life bubble, the bomb, the black bomb and the detonator icon with its sweep.
#include <algorithm>

#include "gameplay/specials.hpp"
#include "tests/gameplay/field.hpp"

namespace plk::field_test {
namespace {

// Steps until the entity is gone; the number of frames it took. By id: a removed entity's
// memory is released at the end of its frame.
int frames_until_gone(Field& f, EntityId id, int limit = 400) {
    // The count starts at 1 because the check follows the step: an entity removed during the very
    // first step gives 1, matching "in its Nth step" in the test names.
    for (int i = 1; i <= limit; ++i) {
        f.step();
        if (f.g.find(id) == nullptr) return i;
    }
    // An entity that outlives the limit gives -1, which equals no expected frame count, so the
    // caller's comparison fails instead of the loop running on.
    return -1;
}

// No run is started here, yet the tap still adds 5 to the 50 health set below.
TEST(LifeBubble, TappedGivesFiveHealthWithItsOwnLabelEvenBeforeTheRun) {
    Field f;
    f.g.st.health = 50;
    f.put(Kind::life_bubble, 240, 400);
    f.tap(240, 400);
    EXPECT_EQ(f.g.st.health, 55);
    EXPECT_TRUE(f.played(Sound::snd_bubble));
    EXPECT_EQ(f.count(Kind::pop_burst), 1);
    const std::vector<DrawnText> texts = f.draws().texts();
    ASSERT_EQ(texts.size(), 3u);  // the HUD's two numbers and the label
    // The label is picked out by its font, since the HUD's numbers are in the same list of drawn
    // texts.
    const auto label = std::find_if(texts.begin(), texts.end(),
                                    [](const DrawnText& t) { return t.font == "floatingfont2"; });
    ASSERT_NE(label, texts.end());
    EXPECT_EQ(label->text, "+5");
    const Color dot = f.draws().of(Sprite::spr_particle).front().colour;
    EXPECT_TRUE(std::find(life_colours.begin(), life_colours.end(), dot) != life_colours.end());
}

TEST(LifeBubble, BurstsHarmlesslyInIts54thStep) {
    Field f;
    f.g.st.health = 50;
    Entity& e = f.put(Kind::life_bubble, 240, 400);
    EXPECT_DOUBLE_EQ(e.xscale, 0.2);
    EXPECT_DOUBLE_EQ(e.image_speed, 0.6);
    // The id is read before the first step. The reference e must not be used after this call,
    // because its entity is gone by then.
    EXPECT_EQ(frames_until_gone(f, e.id()), 54);
    // Health stays at 50: bursting untapped neither gives the 5 points of a tap nor costs
    // anything.
    EXPECT_EQ(f.g.st.health, 50);
    EXPECT_TRUE(f.played(Sound::snd_bubble_pop_bad));
    EXPECT_EQ(f.count(Kind::pop_burst), 1);
    EXPECT_EQ(f.count(Kind::floting_score), 0);
}

TEST(Bomb, ExpiresHarmlesslyInIts150thStep) {
    Field f(3);
    std::array<int, 5> looks{};
    // Each bomb is removed before any step, so 500 looks are sampled without one bomb ageing or
    // exploding. The array index relies on image_frame staying within 0 to 4.
    for (int i = 0; i < 500; ++i) {
        Entity& b = f.put(Kind::bomb, 240, 400);
        ++looks[static_cast<std::size_t>(b.image_frame())];
        f.g.remove(b);
    }
    // An even spread gives each look 100 of the 500 bombs; the tolerance of 0.06 accepts roughly
    // 70 to 130.
    for (int n : looks) EXPECT_NEAR(n / 500.0, 0.2, 0.06);

    Entity& b = f.put(Kind::bomb, 240, 400);
    EXPECT_DOUBLE_EQ(b.xscale, 0.2);
    EXPECT_EQ(frames_until_gone(f, b.id()), 150);
    EXPECT_TRUE(f.played(Sound::snd_bomb));
    EXPECT_EQ(f.count(Kind::explosion_bomb), 1);
    // The two explosions tell the endings apart: explosion_bomb follows an expiry, explosion_g_o a
    // tap that ends the run.
    EXPECT_EQ(f.count(Kind::explosion_g_o), 0);
    EXPECT_EQ(f.count(Kind::controller), 1);
}

// The expiry comes before the tap test: a tap in the expiry frame finds nothing.
TEST(Bomb, TappedInItsExpiryFrameDoesNotEndTheRun) {
    Field f;
    f.start_run();
    f.put(Kind::bomb, 240, 400);
    // After 149 steps the bomb has one left, so the frame that handles the tap is its 150th, the
    // one in which it expires.
    f.step(149);
    f.tap(240, 400);
    EXPECT_EQ(f.count(Kind::bomb), 0);
    EXPECT_EQ(f.count(Kind::explosion_bomb), 1);
    EXPECT_EQ(f.count(Kind::explosion_g_o), 0);
    // The extra frames give a delayed game-over panel time to show up, so its absence means more
    // than it would right after the tap.
    f.step(100);
    EXPECT_EQ(f.count(Kind::game_over), 0);
}

TEST(Bomb, TappedEndsTheRunAndRecordsTheBest) {
    Field f;
    f.start_run();
    f.g.st.score = 30;
    f.g.st.hscore = 12;
    // This bubble stands well away from the tapped point. It is frozen rather than removed by the
    // ending, which is why the reference can still be read below.
    Entity& bubble = f.put(Kind::bubble, 100, 700);
    f.put(Kind::bomb, 240, 400);
    f.tap(240, 400);
    EXPECT_TRUE(f.played(Sound::snd_bomb));
    EXPECT_EQ(f.count(Kind::explosion_g_o), 1);
    EXPECT_EQ(f.g.st.hscore, 30);
    EXPECT_EQ(f.per().newscore, 1);
    EXPECT_TRUE(bubble.frozen());
    EXPECT_EQ(f.per().start, 1) << "the run is still under way during the explosion";
    EXPECT_EQ(f.count(Kind::controller), 1);
}

// The best is raised only by a strictly higher score.
TEST(Bomb, TappedRaisesTheBestOnlyForAHigherScore) {
    struct Case {
        std::int64_t score, hscore, best;
        int newscore;
    };
    // With 30 against 12 the best becomes 30 and newscore 1. The equal pairs, 12 with 12 and 0
    // with 0, leave the best as it was and newscore at 0.
    for (const Case c : {Case{30, 12, 30, 1}, Case{12, 12, 12, 0}, Case{0, 0, 0, 0}}) {
        Field f;
        f.start_run();
        f.g.st.score = c.score;
        f.g.st.hscore = c.hscore;
        f.put(Kind::bomb, 240, 400);
        f.tap(240, 400);
        // Without the ending explosion the two equal-score cases would pass even if the tap had
        // missed, so the test stops here in that event.
        ASSERT_EQ(f.count(Kind::explosion_g_o), 1) << c.score;
        EXPECT_EQ(f.g.st.hscore, c.best) << c.score;
        EXPECT_EQ(f.per().newscore, c.newscore) << c.score;
    }
}

TEST(BlackBomb, PulsesFortyFramesThenExplodesAndLowersTheBombSoundForGood) {
    Field f;
    Entity& b = f.put(Kind::bomb_detonator, 240, 400);
    struct Mark {
        int frame;
        double scale;
    };
    // The exact end value of each stage, written in the frame it finishes.
    const Mark marks[] = {{10, 1}, {20, 0.9}, {32, 1.1}};
    int at = 0;
    for (const Mark& m : marks) {
        // The marks are absolute frames while step takes a distance, so the three calls advance
        // 10, 10 and 12 frames.
        f.step(m.frame - at);
        at = m.frame;
        EXPECT_DOUBLE_EQ(b.xscale, m.scale) << m.frame;
    }
    // The id is taken while the bomb still exists. The 32 frames so far and the next 7 make 39,
    // where it must still be found; one more step is the fortieth.
    const EntityId id = b.id();
    f.step(7);
    EXPECT_NE(f.g.find(id), nullptr);
    f.step();
    EXPECT_EQ(f.g.find(id), nullptr);
    EXPECT_EQ(f.count(Kind::explosion_bomb), 1);
    EXPECT_EQ(f.events("play").size(), 1u);
    EXPECT_TRUE(f.played(Sound::snd_bomb));
    EXPECT_DOUBLE_EQ(f.sim.audio().sound_gain(Sound::snd_bomb), 0.3);
    EXPECT_EQ(active_controller(f.g)->bombcounter, 0) << "an expired black bomb is not counted";
}

// The bomb sound's gain is changed only while sound is on; once lowered it stays lowered.
TEST(BlackBomb, ExpiryLowersTheBombSoundOnlyWithSoundOn) {
    struct Case {
        int soundonoff;
        bool plays;
        double gain;
    };
    for (const Case c : {Case{1, true, 0.3}, Case{0, false, 1}}) {
        Field f;
        f.per().soundonoff = c.soundonoff;
        f.put(Kind::bomb_detonator, 240, 400);
        f.step(40);
        // The bomb has to be gone in both cases, otherwise the silence expected with sound off
        // could just mean that it had not expired yet.
        ASSERT_EQ(f.count(Kind::bomb_detonator), 0);
        EXPECT_EQ(f.played(Sound::snd_bomb), c.plays) << c.soundonoff;
        EXPECT_EQ(f.events("sound_gain").empty(), !c.plays) << c.soundonoff;
        EXPECT_DOUBLE_EQ(f.sim.audio().sound_gain(Sound::snd_bomb), c.gain) << c.soundonoff;
    }
}

TEST(BlackBomb, TappedInItsExpiryFrameIsNotCounted) {
    Field f;
    f.put(Kind::bomb_detonator, 240, 400);
    // The tap is handled in the fortieth frame, where expiry wins: the explosion appears, but
    // bombcounter stays at 0 instead of rising to 1.
    f.step(39);
    f.tap(240, 400);
    EXPECT_EQ(f.count(Kind::bomb_detonator), 0);
    EXPECT_EQ(active_controller(f.g)->bombcounter, 0);
    EXPECT_EQ(f.count(Kind::explosion_bomb), 1);
}

TEST(BlackBomb, TappedExplodesAndCountsWithoutTouchingTheGain) {
    Field f;
    f.put(Kind::bomb_detonator, 240, 400);
    // Twelve frames put the bomb in its second stage, shrinking from 1 to 0.9, far from the expiry
    // at 40 that would lower the gain.
    f.step(12);
    f.tap(240, 400);
    EXPECT_EQ(f.count(Kind::bomb_detonator), 0);
    EXPECT_EQ(f.count(Kind::explosion_bomb), 1);
    EXPECT_EQ(active_controller(f.g)->bombcounter, 1);
    EXPECT_TRUE(f.played(Sound::snd_bomb));
    EXPECT_TRUE(f.events("sound_gain").empty());

    // With no director it still explodes; there is just nothing to charge.
    f.g.remove(*active_controller(f.g));
    f.put(Kind::bomb_detonator, 240, 650);
    f.step(12);
    f.tap(240, 650);
    EXPECT_EQ(f.count(Kind::bomb_detonator), 0);
    EXPECT_TRUE(f.played(Sound::snd_bomb));
}

TEST(DetonatorIcon, PlaysItsSoundOnceInItsEleventhStep) {
    Field f;
    f.put(Kind::bomb_detonator_icon, 419, 71);
    // Running on to 40 shows that the sound does not repeat. The check can be false again at 12
    // because played answers for the latest frames, not for the whole test.
    for (int i = 1; i <= 40; ++i) {
        f.step();
        EXPECT_EQ(f.played(Sound::snd_detonator), i == 11) << i;
    }
}

// With sound off in its eleventh step the icon stays silent for good, even once sound is back.
TEST(DetonatorIcon, SoundOffAtItsEleventhStepSkipsTheSound) {
    Field f;
    f.put(Kind::bomb_detonator_icon, 419, 71);
    // Ten steps make the next one the eleventh, so sound is off for exactly the step in which the
    // icon would play.
    f.step(10);
    f.per().soundonoff = 0;
    f.step();
    EXPECT_FALSE(f.played(Sound::snd_detonator));
    f.per().soundonoff = 1;
    for (int i = 0; i < 20; ++i) {
        f.step();
        EXPECT_FALSE(f.played(Sound::snd_detonator)) << i;
    }
}

TEST(DetonatorIcon, NeedsADirectorWithAChargeAboveFive) {
    struct Case {
        bool director;
        int charge;
        bool sweeps;
    };
    // Charges 6 and 5 sit on either side of the limit. In the last case the charge is not used, as
    // there is no director to hold it.
    for (const Case c : {Case{true, 6, true}, Case{true, 5, false}, Case{false, 0, false}}) {
        Field f;
        if (!c.director) f.g.remove(*active_controller(f.g));
        else active_controller(f.g)->bombcounter = c.charge;
        f.put(Kind::bomb_detonator_icon, 419, 71);
        f.put(Kind::bubble, 240, 400);
        f.tap(419, 71);
        // A refused tap leaves the icon in place as well as the bubble, so it can be tapped again
        // later.
        EXPECT_EQ(f.count(Kind::bomb_detonator_icon), c.sweeps ? 0 : 1) << c.charge;
        EXPECT_EQ(f.count(Kind::bubble), c.sweeps ? 0 : 1) << c.charge;
    }
}

// The sweep ignores armour, plays nothing, gives the green bubble no label, and pops the orange
// bubble in orange.
TEST(Sweep, ClearsTheFieldInOrderForPoints) {
    Field f(17);
    f.start_run();
    active_controller(f.g)->bombcounter = 7;
    f.put(Kind::bomb_detonator_icon, 419, 71);
    Entity& plain = f.put(Kind::bubble, 100, 300);
    // The changed image makes no difference to the sweep: this bubble still goes in one tap and
    // gives its single point.
    plain.image_index = 3;
    f.put(Kind::yellow_bubble, 240, 300);
    f.put(Kind::green_bubble, 380, 300);
    f.step();
    f.tap(419, 71);
    // The plain bubble gives 1, the yellow 4 and the green 5. The green one's points count
    // although the labels checked next lack a "+5".
    EXPECT_EQ(f.g.st.score, 10);
    EXPECT_EQ(f.draws().labels(), (std::vector<std::string>{"+1", "+4"}));
    EXPECT_EQ(f.count(Kind::pop_burst), 3);
    EXPECT_EQ(active_controller(f.g)->bombcounter, 0);
    EXPECT_TRUE(f.events("play").empty());
    EXPECT_EQ(f.count(Kind::bomb_detonator_icon), 0);
}

TEST(Sweep, EveryKindLeavesItsReplacement) {
    Field f(18);
    active_controller(f.g)->bombcounter = 6;
    f.g.st.health = 20;
    f.put(Kind::bomb_detonator_icon, 419, 71);
    const Kind kinds[] = {Kind::bubble, Kind::orange_bubble, Kind::blue_bubble, Kind::yellow_bubble,
                          Kind::green_bubble, Kind::bomb, Kind::life_bubble, Kind::bomb_detonator};
    // Steps of 55 from 40 put the eighth entity at 425, so they all fit in one row without sharing
    // a position.
    double x = 40;
    for (Kind k : kinds) {
        f.put(k, x, 500, 0.3);
        x += 55;
    }
    f.tap(419, 71);
    EXPECT_EQ(f.g.st.score, 1 + 2 + 3 + 4 + 5);
    EXPECT_EQ(f.g.st.health, 25);
    // The five scoring bubbles and the life bubble each leave a pop_burst; the ordinary bomb
    // leaves the explosion_bomb counted next.
    EXPECT_EQ(f.count(Kind::pop_burst), 6);
    EXPECT_EQ(f.count(Kind::explosion_bomb), 1);
    EXPECT_EQ(f.count(Kind::bomb_detonator), 1) << "black bombs stay";
    // The "+4" of yellow precedes the "+3" of blue although blue was placed first, so the order is
    // not that of placement. The "+5" is the life bubble's health, since green has no label.
    EXPECT_EQ(f.draws().labels(), (std::vector<std::string>{"+1", "+2", "+4", "+3", "+5"}));
    std::vector<Color> tints;
    for (const DrawnSprite& d : f.draws().of(Sprite::spr_particle)) tints.push_back(d.colour);
    EXPECT_NE(std::find(tints.begin(), tints.end(), Color{255, 160, 64}), tints.end());
}

// Whatever kinds the rows hold, the sweep takes each for its points, leaving its replacement.
TEST(Sweep, TakesEveryGrowingKindForItsPoints) {
    // Kinds and points both come from the table, so a row added to it is tested without a change
    // here. Each kind needs a fresh field because a sweep uses up the charge.
    for (const BubbleKind& b : bubble_kinds) {
        Field f(19);
        active_controller(f.g)->bombcounter = 6;
        f.put(Kind::bomb_detonator_icon, 419, 71);
        f.put(b.kind, 240, 500, 0.3);
        f.tap(419, 71);
        EXPECT_EQ(f.count(b.kind), 0) << name_of(b.kind);
        EXPECT_EQ(f.g.st.score, b.points) << name_of(b.kind);
        EXPECT_EQ(f.count(Kind::pop_burst), 1) << name_of(b.kind);
    }
}

// After a bomb ending the field is frozen: the icon goes and the charge resets, nothing else.
TEST(Sweep, AfterABombEndingClearsNothing) {
    Field f;
    f.start_run();
    active_controller(f.g)->bombcounter = 6;
    // The icon is not placed by hand here: with a charge of 6 it appears by itself in this step,
    // at the spot tapped later.
    f.step();
    ASSERT_EQ(f.count(Kind::bomb_detonator_icon), 1);
    f.put(Kind::bubble, 100, 600);
    f.put(Kind::bomb, 240, 400);
    f.tap(240, 400);
    ASSERT_EQ(f.count(Kind::explosion_g_o), 1);
    // The score is noted after the bomb has ended the run, so the later comparison covers the
    // icon's tap alone.
    const auto score = f.g.st.score;
    f.tap(419, 71);
    EXPECT_EQ(f.count(Kind::bomb_detonator_icon), 0);
    EXPECT_EQ(active_controller(f.g)->bombcounter, 0);
    EXPECT_EQ(f.g.st.score, score);
    EXPECT_EQ(f.count(Kind::pop_burst), 0);
    int frozen_bubbles = 0;
    // Each match adds 1. A total of 1 means the bubble placed above is still present and still
    // frozen; a sweep would have removed it and left a pop_burst.
    for (Entity* e : f.g.all()) frozen_bubbles += e->kind() == Kind::bubble && e->frozen();
    EXPECT_EQ(frozen_bubbles, 1);
}

}  // namespace
}  // namespace plk::field_test

// The sound rules: the flag and its enforcement, the effect routine, the toggle, and that
// nothing plays and no gain changes while sound is off.
#include "game/sound.hpp"
#include "presentation/sound_toggle.hpp"
#include "tests/gameplay/field.hpp"

namespace plk::field_test {
namespace {

TEST(Sound, CubeLaw) {
    const std::pair<double, double> cases[] = {{0, 0}, {0.5, 0.125}, {1, 1}, {0.3, 0.027}, {2, 8}};
    for (auto [g, expected] : cases) EXPECT_NEAR(gain_scale(g), expected, 1e-12) << g;

    Field f;
    audio_sfx_gain(f.g, 0.5);
    EXPECT_DOUBLE_EQ(f.g.st.gain_master_sfx, 0.125);
    const PlayHandle h = audio_sfx_play(f.g, Sound::snd_pop, 1);
    EXPECT_EQ(f.events("play_gain"),
              std::vector<std::string>{R"({"op":"play_gain","play":)" + std::to_string(h) + R"(,"gain":0.125})"});
}

// Effect plays: once, priority 1, with the master gain as the play's own gain; plain plays: once,
// priority 0.
TEST(Sound, EffectAndPlainPlaysReachThePlatformAsTheTableSays) {
    Field f;
    f.start_run();
    f.put(Kind::bubble, 240, 400, 0.4);
    f.tap(240, 400);
    const auto plays = f.events("play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0], R"({"op":"play","sound":"snd_pop","priority":1,"loop":false})");
    const auto gains = f.events("play_gain");
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_NE(gains[0].find("\"gain\":1"), std::string::npos);
    // At the sound's own pitch: the play is given none.
    EXPECT_TRUE(f.events("play_pitch").empty());

    f.put(Kind::bubble, 240, 400, 0.9995);
    f.step();
    EXPECT_EQ(f.events("play"),
              std::vector<std::string>{R"({"op":"play","sound":"snd_bubble_pop_bad","priority":0,"loop":false})"});
}

TEST(Sound, EnforcementStopsEverythingWhileOffAndResumesWhileOn) {
    Field f;
    f.step();
    EXPECT_EQ(f.events("resume_all").size(), 1u);
    EXPECT_TRUE(f.events("stop_all").empty());
    f.per().soundonoff = 0;
    f.step();
    EXPECT_EQ(f.events("stop_all").size(), 1u);
    EXPECT_TRUE(f.events("resume_all").empty());
    EXPECT_FALSE(f.sim.audio().playing(Sound::runner_2));
}

// With sound off a whole run plays nothing and changes no gain: pops, armour hits, bursts, the
// life bubble, bombs, a black bomb's own expiry, the icon and the game-over panel.
TEST(Sound, OffPlaysNothingAndChangesNoGain) {
    Field f(6);
    f.start_run();
    f.per().soundonoff = 0;
    active_controller(f.g)->bombcounter = 6;
    Entity& armoured = f.put(Kind::orange_bubble, 60, 200, 0.4);
    armoured.image_index = 1;
    f.put(Kind::bubble, 160, 200, 0.4);
    f.put(Kind::life_bubble, 260, 200);
    f.put(Kind::bomb_detonator, 360, 600);
    f.put(Kind::blue_bubble, 100, 600, 0.9995);
    f.put(Kind::bomb, 240, 400);
    std::vector<std::string> heard;
    const auto listen = [&] {
        for (const char* op : {"play", "sound_gain", "play_gain"})
            for (const std::string& e : f.events(op)) heard.push_back(e);
    };
    f.sim.press(60, 200, 0);
    f.sim.press(160, 200, 1);
    f.sim.press(260, 200, 2);
    f.step();
    listen();
    EXPECT_EQ(f.g.st.score, 1) << "taps work the same";
    EXPECT_EQ(f.g.st.health, 50 - 1 + 5);
    EXPECT_EQ(armoured.image_frame(), 0);
    for (int i = 0; i < 45; ++i) {
        f.step();
        listen();
    }
    EXPECT_EQ(f.count(Kind::bomb_detonator), 0) << "the black bomb expired";
    f.tap(240, 400);
    listen();
    EXPECT_EQ(f.count(Kind::explosion_g_o), 1);
    for (int i = 0; i < 100 && f.count(Kind::game_over) == 0; ++i) {
        f.step();
        listen();
    }
    EXPECT_EQ(f.count(Kind::game_over), 1);
    // On through the hand-over and, for a score that does not qualify, the title's start.
    for (int i = 0; i < 16; ++i) {
        f.step();
        listen();
    }
    EXPECT_TRUE(heard.empty()) << heard.front();
    EXPECT_DOUBLE_EQ(f.sim.audio().sound_gain(Sound::snd_bomb), 1);
    EXPECT_DOUBLE_EQ(f.sim.audio().sound_gain(Sound::runner_2), 1);
}

TEST(Sound, BombGainOnceLoweredStaysForEveryLaterBombSound) {
    Field f;
    f.put(Kind::bomb_detonator, 240, 400);
    f.step(40);
    EXPECT_EQ(f.events("sound_gain"),
              std::vector<std::string>{R"({"op":"sound_gain","sound":"snd_bomb","gain":0.3})"});
    f.put(Kind::bomb_detonator, 240, 600);
    f.step(10);
    f.tap(240, 600);
    EXPECT_TRUE(f.played(Sound::snd_bomb));
    EXPECT_TRUE(f.events("sound_gain").empty());
    EXPECT_DOUBLE_EQ(f.sim.audio().sound_gain(Sound::snd_bomb), 0.3);
}

// The buzz follows the sound flag like a sound: a short one for a burst, a long one for the
// bomb that ends the run, and nothing for the moments that are only heard (a pop, a bomb that
// expires by itself, the life bubble's own burst).
TEST(Sound, TheDeviceBuzzesOnABurstAndOnTheBombEndingWhileSoundIsOn) {
    struct Case {
        const char* what;
        Kind kind;
        double scale;  // 0: as made
        bool tap;
        int frames;
        std::vector<int> on;  // milliseconds while sound is on
    };
    const int burst = feel_milliseconds[static_cast<int>(Feel::burst)];
    const int ending = feel_milliseconds[static_cast<int>(Feel::bomb_ending)];
    const Case cases[] = {
        {"a burst", Kind::green_bubble, 0.9995, false, 1, {burst}},
        {"a tapped bomb", Kind::bomb, 0, true, 0, {ending}},
        {"a popped bubble", Kind::bubble, 0.4, true, 0, {}},
        {"a bomb expiring", Kind::bomb, 0.499, false, 2, {}},
        {"the life bubble's burst", Kind::life_bubble, 0.999, false, 2, {}},
    };
    EXPECT_LT(burst, ending);
    for (const Case& c : cases)
        for (const int sound : {1, 0}) {
            Field f;
            f.start_run();
            f.per().soundonoff = sound;
            if (c.scale > 0) f.put(c.kind, 240, 400, c.scale);
            else f.put(c.kind, 240, 400);
            if (c.tap) f.tap(240, 400);
            f.step(c.frames);
            const std::vector<int> expected = sound ? c.on : std::vector<int>{};
            EXPECT_EQ(f.sim.services().vibrations(), expected) << c.what << ", sound " << sound;
        }
}

class Toggle : public ::testing::Test {
protected:
    Toggle() : toggle(static_cast<SoundToggle&>(f.put(Kind::sound_controller_on, 240, 400))) {
        f.step(20);
    }
    Field f;
    SoundToggle& toggle;
};

TEST_F(Toggle, PopsInAndShowsTheFlag) {
    EXPECT_DOUBLE_EQ(toggle.xscale, 0.6);
    EXPECT_EQ(toggle.image_frame(), 0);
    f.per().soundonoff = 0;
    f.step();
    EXPECT_EQ(toggle.image_frame(), 1);
}

TEST_F(Toggle, OffStopsTheMusicSilentlyAndOnRestartsItWithTheButtonSound) {
    f.tap(240, 400);
    EXPECT_EQ(f.per().soundonoff, 0);
    EXPECT_EQ(toggle.image_frame(), 1);
    EXPECT_TRUE(f.events("play").empty());
    EXPECT_EQ(f.events("stop"), std::vector<std::string>{R"({"op":"stop","sound":"runner_2"})"});
    EXPECT_EQ(f.events("stop_all").size(), 1u) << "the enforcement stops the rest in the same frame";
    EXPECT_FALSE(f.sim.audio().playing(Sound::runner_2));
    f.step(3);
    f.tap(240, 400);
    EXPECT_EQ(f.per().soundonoff, 1);
    EXPECT_EQ(toggle.image_frame(), 0);
    EXPECT_EQ(f.events("play"),
              (std::vector<std::string>{R"({"op":"play","sound":"runner_2","priority":0,"loop":true})",
                                        R"({"op":"play","sound":"snd_buttons_sounds","priority":0,"loop":false})"}));
    EXPECT_TRUE(f.sim.audio().playing(Sound::runner_2));
}

// A music gain lowered and then stopped by the toggle stays lowered when the music restarts.
TEST_F(Toggle, MusicGainSurvivesAStopAndRestart) {
    music_gain(f.g, 0.3);
    f.tap(240, 400);
    music_gain(f.g, 1);  // made while off: ignored
    f.step();
    f.tap(240, 400);
    EXPECT_DOUBLE_EQ(f.sim.audio().sound_gain(Sound::runner_2), 0.3);
}

TEST_F(Toggle, FadesOutWhenToldAndStillTakesPressesMeanwhile) {
    toggle.destroybutton = 1;
    f.step(3);
    f.tap(240, 400);
    EXPECT_EQ(f.per().soundonoff, 0);
    int frames = 4;
    while (f.alive(toggle) && frames < 40) {
        f.step();
        ++frames;
    }
    EXPECT_EQ(frames, 11) << "removed when its opacity falls below 0";
}

}  // namespace
}  // namespace plk::field_test

// The name dialog: editing UTF-8 text (opened all selected, typing replaces it, Backspace takes
// one whole character), keys and buttons, and its answer reaching the game in a later frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "assets/art/art.hpp"
#include "game/kinds.hpp"
#include "runtime/engine.hpp"
#include "runtime/headless/recording_audio.hpp"
#include "runtime/headless/recording_canvas.hpp"
#include "runtime/sdl/name_dialog.hpp"
#include "runtime/platform/name_dialog_model.hpp"
#include "runtime/sdl/sdl_services.hpp"
#include "runtime/sdl/session.hpp"
#include "tests/desktop/sdl_events.hpp"

namespace plk {
namespace {

TEST(NameDialogModel, OpensSelectedSoTypingReplacesTheDefault) {
    NameDialogModel m;
    m.open("None");
    EXPECT_TRUE(m.all_selected());
    m.insert("Å");
    EXPECT_EQ(m.text(), "Å");
    EXPECT_FALSE(m.all_selected());
    m.insert("sa");
    EXPECT_EQ(m.text(), "Åsa");
    EXPECT_EQ(m.caret(), m.text().size());

    m.open("None");
    m.backspace();  // deletes the selection, not one character
    EXPECT_EQ(m.text(), "");
    m.open("None");
    m.caret_right();  // leaving the selection keeps the text
    m.insert("!");
    EXPECT_EQ(m.text(), "None!");
}

TEST(NameDialogModel, BackspaceRemovesOneWholeCharacter) {
    NameDialogModel m;
    m.open("");
    EXPECT_FALSE(m.all_selected());
    m.insert("aé€😀");  // 1, 2, 3 and 4 bytes
    const std::string expected[] = {"aé€", "aé", "a", ""};
    for (const std::string& e : expected) {
        m.backspace();
        EXPECT_EQ(m.text(), e);
        EXPECT_EQ(m.caret(), e.size());
    }
    m.backspace();  // on an empty field: nothing
    EXPECT_EQ(m.text(), "");
}

TEST(NameDialogModel, CaretMovesByCharactersAndInsertsInPlace) {
    NameDialogModel m;
    m.open("");
    m.insert("é€");
    m.caret_left();
    EXPECT_EQ(m.caret(), 2u);
    m.insert("x");
    EXPECT_EQ(m.text(), "éx€");
    m.caret_home();
    m.backspace();
    EXPECT_EQ(m.text(), "éx€");
    m.caret_right();
    m.backspace();
    EXPECT_EQ(m.text(), "x€");
    m.caret_end();
    EXPECT_EQ(m.caret(), m.text().size());
}

TEST(NameDialogModel, KeepsOneLineOfWellFormedText) {
    NameDialogModel m;
    m.open("bad\xff\n\x01name");
    EXPECT_EQ(m.text(), "badname");
    m.open("");
    m.insert("a\nb\tc\xc3");  // control characters and a cut-off sequence are dropped
    EXPECT_EQ(m.text(), "abc");
    m.insert(std::string(NameDialogModel::max_bytes, 'z'));
    EXPECT_EQ(m.text(), "abc");  // would pass the bound: refused whole
    m.set_composition("にほん");
    EXPECT_EQ(m.text(), "abc");  // composition is shown, not yet text
}

using test::key;
using test::mouse;

SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

SDL_Event click(double field_x, double field_y) {
    return mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(field_x), static_cast<int>(field_y));
}

struct DialogFixture : ::testing::Test {
    NameDialog dialog;
    const Letterbox box = fit_field(480, 800);
    bool feed(const SDL_Event& e) { return dialog.handle(e, box, 1, 1, 480, 800); }
};

TEST_F(DialogFixture, EnterAnswersOkWithTheTypedTextAndEscapeCancels) {
    dialog.open(7, "Enter your name.", "None");
    EXPECT_TRUE(feed(text("Zoë")));
    EXPECT_TRUE(feed(key(SDLK_BACKSPACE)));
    EXPECT_TRUE(feed(key(SDLK_RETURN)));
    EXPECT_FALSE(dialog.is_open());
    const auto a = dialog.take_answer();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->request, 7);
    EXPECT_TRUE(a->ok);
    EXPECT_EQ(a->text, "Zo");
    EXPECT_FALSE(dialog.take_answer());  // taken once

    dialog.open(8, "Enter your name.", "None");
    feed(key(SDLK_ESCAPE));
    const auto c = dialog.take_answer();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->ok);
    EXPECT_EQ(c->text, "");
}

TEST_F(DialogFixture, ButtonsAnswerAndPointerInputNeverReachesTheGame) {
    dialog.open(1, "Enter your name.", "Ann");
    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    EXPECT_TRUE(feed(up));
    EXPECT_TRUE(feed(click(10, 10)));  // outside the panel: swallowed, field loses focus
    EXPECT_TRUE(dialog.is_open());
    EXPECT_TRUE(feed(text("x")));      // no focus: not typed
    EXPECT_EQ(dialog.model().text(), "Ann");
    feed(click((NameDialog::field.x1 + NameDialog::field.x2) / 2, (NameDialog::field.y1 + NameDialog::field.y2) / 2));
    feed(text("e"));
    EXPECT_EQ(dialog.model().text(), "e");
    feed(click(NameDialog::ok_button.x1 + 5, NameDialog::ok_button.y1 + 5));
    auto a = dialog.take_answer();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->ok);
    EXPECT_EQ(a->text, "e");

    dialog.open(2, "Enter your name.", "Ann");
    feed(click(NameDialog::cancel_button.x2 - 5, NameDialog::cancel_button.y2 - 5));
    a = dialog.take_answer();
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->ok);
    // Closed: events go to the game again.
    EXPECT_FALSE(feed(key(SDLK_RETURN)));
}

// An entity that asks for a name in its first step and notes the frame the answer came in.
class Asker : public Entity {
public:
    int request = 0;
    std::int64_t asked_in = -1, answered_in = -1;
    DialogAnswer answer;
    void on_step() override {
        if (asked_in < 0) {
            request = engine().services().dialog_request("Enter your name.", "None");
            asked_in = static_cast<std::int64_t>(engine().frame());
        }
    }
    void on_dialog(const DialogAnswer& a) override {
        answer = a;
        answered_in = static_cast<std::int64_t>(engine().frame());
    }
};

TEST(NameDialogSession, TheAnswerArrivesInALaterFrameThanTheRequest) {
    RecordingCanvas canvas;
    RecordingAudio audio;
    SdlServices services(1, std::filesystem::temp_directory_path());
    Engine engine(Platform{canvas, audio, services}, game_art().sprites(), 1);
    SceneDesc scene;
    scene.name = "s";
    engine.add_scene(scene);
    engine.launch("s");
    Session session(engine, services, 1);
    session.step();  // frame 0 starts the scene
    Asker& asker = engine.spawn<Asker>(Kind::HighScore, 0, 0);
    session.step();
    ASSERT_TRUE(services.dialog().is_open());
    ASSERT_GE(asker.asked_in, 0);
    // Answered at once, between frames: the game sees it in the next frame, not before.
    const Letterbox box = fit_field(480, 800);
    services.dialog().handle(text("Ida"), box, 1, 1, 480, 800);
    services.dialog().handle(key(SDLK_RETURN), box, 1, 1, 480, 800);
    EXPECT_EQ(asker.answered_in, -1);
    session.step();
    EXPECT_EQ(asker.answered_in, asker.asked_in + 1);
    EXPECT_EQ(asker.answer.request, asker.request);
    EXPECT_TRUE(asker.answer.ok);
    EXPECT_EQ(asker.answer.text, "Ida");
}

}  // namespace
}  // namespace plk

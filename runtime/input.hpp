#pragma once
// Pointer and key input as the game sees it in one frame, and the events a platform feeds in
// between frames.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plk {

inline constexpr int pointer_count = 10;

// Space and P pause a run as Escape does; the phone's back key arrives as backspace.
enum class Key : std::uint8_t { enter, backspace, escape, space, p };
inline constexpr std::array<const char*, 5> key_names{"enter", "backspace", "escape", "space", "p"};
inline const char* name_of(Key k) { return key_names[static_cast<std::size_t>(k)]; }
// True when the key pauses a run (and, on the pause, resumes it).
inline bool pauses(Key k) { return k == Key::escape || k == Key::space || k == Key::p; }

struct DialogAnswer {
    int request = 0;
    bool ok = false;
    std::string text;
};

// What reached the game from outside since the previous frame, in order.
struct InputEvent {
    enum class Type : std::uint8_t {
        press, release, move, key, dialog, lose_surfaces, focus_lost, focus_gained, minimized, restored
    };
    Type type = Type::press;
    int pointer = 0;
    double x = 0, y = 0;
    Key key = Key::enter;
    DialogAnswer answer;
};

struct Pointer {
    double x = 0, y = 0;
    bool down = false;
    bool pressed = false;  // went down during this frame
};

class Input {
public:
    // Starts a frame: applies the events and forgets last frame's presses and keys.
    void begin_frame(const std::vector<InputEvent>& events);

    Pointer pointer(int i) const;
    bool pressed(int i) const { return pointer(i).pressed; }
    bool key_pressed(Key) const;
    const std::vector<Key>& keys() const { return cleared_ ? none_ : keys_; }
    const std::vector<DialogAnswer>& answers() const { return answers_; }
    bool focus_lost() const { return focus_lost_; }
    bool minimized() const { return minimized_; }
    bool restored() const { return restored_; }

    // Makes every later test of this frame see no press and no key.
    void clear() { cleared_ = true; }

private:
    std::array<Pointer, pointer_count> pointers_{};
    std::vector<Key> keys_;
    std::vector<DialogAnswer> answers_;
    bool cleared_ = false, focus_lost_ = false, minimized_ = false, restored_ = false;
    static inline const std::vector<Key> none_{};
};

class Entity;
// True when, in this frame, a pointer went down at a point inside the entity's collision shape.
bool pointer_pressed_on(const Entity&);

}  // namespace plk

/*
 * Collects what the browser reports between frames into one queue of input events, which take()
 * hands over and empties. The C callbacks get back to the object through the user pointer that
 * install() registers. Touches and mouse events are turned into field points by the canvas and go
 * through the router, which is given the queue to write to. Keys, focus and visibility changes are
 * queued directly. The last two also keep the flags that together decide whether the audio is
 * muted.
 */
#include "runtime/web/web_input.hpp"

#include <emscripten/html5.h>

#include <cstring>

#include "runtime/web/web_audio.hpp"
#include "runtime/web/web_canvas.hpp"
#include "runtime/web/web_services.hpp"

namespace plk {
namespace {

constexpr const char* canvas_target = "#canvas";

// The pointer is the `this` that install() registered, so the object must stay alive for as long
// as events can arrive.
WebInput& self(void* user) { return *static_cast<WebInput*>(user); }

EM_BOOL touch_cb(int type, const EmscriptenTouchEvent* e, void* user) {
    const double now = emscripten_get_now();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // A touch event also lists fingers that did not change, so those are skipped. Fingers
        // changed by the same event share the one time read before the loop.
        if (t.isChanged) self(user).on_touch(type, t.identifier, t.clientX, t.clientY, now);
    }
    // Taken: no scrolling, no zoom, and no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL mouse_cb(int type, const EmscriptenMouseEvent* e, void* user) {
    return self(user).on_mouse(type, e->button, e->clientX, e->clientY, emscripten_get_now());
}

EM_BOOL key_cb(int, const EmscriptenKeyboardEvent* e, void* user) {
    return self(user).on_key(e->key, e->repeat);
}

EM_BOOL focus_cb(int type, const EmscriptenFocusEvent*, void* user) {
    self(user).on_focus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL visibility_cb(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    self(user).on_visibility(e->hidden);
    return EM_FALSE;
}

}  // namespace

WebInput::WebInput(WebCanvas& canvas, WebAudio& audio, WebServices& services)
    : canvas_(canvas), audio_(audio), services_(services) {}

void WebInput::install() {
    emscripten_set_touchstart_callback(canvas_target, this, EM_FALSE, touch_cb);
    emscripten_set_touchmove_callback(canvas_target, this, EM_FALSE, touch_cb);
    emscripten_set_touchend_callback(canvas_target, this, EM_FALSE, touch_cb);
    emscripten_set_touchcancel_callback(canvas_target, this, EM_FALSE, touch_cb);
    emscripten_set_mousedown_callback(canvas_target, this, EM_FALSE, mouse_cb);
    // Moves and the release are heard on the whole document, so that a drag that leaves the
    // canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, mouse_cb);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, mouse_cb);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, key_cb);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, focus_cb);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, focus_cb);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, visibility_cb);
    // The callback tells only of later changes, so a page opened in a background tab would
    // otherwise count as visible, as hidden_ starts false.
    EmscriptenVisibilityChangeEvent v{};
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden) on_visibility(true);
}

std::vector<InputEvent> WebInput::take() {
    if (auto answer = services_.take_answer()) {
        InputEvent e;
        e.type = InputEvent::Type::dialog;
        e.answer = std::move(*answer);
        events_.push_back(std::move(e));
    }
    std::vector<InputEvent> out;
    // The swap empties the queue before the tap's release is added, so the release waits for the
    // next call. After push_tap(), one take() returns the press and the following one the release.
    out.swap(events_);
    if (tap_release_) {
        tap_release_ = false;
        InputEvent up;
        up.type = InputEvent::Type::release;
        events_.push_back(up);
    }
    return out;
}

void WebInput::push_tap(FieldPoint p) {
    router_.release_all(events_);
    InputEvent down;
    down.type = InputEvent::Type::press;
    down.x = p.x;
    down.y = p.y;
    events_.push_back(down);
    // Queued here, the release would reach the game in the same frame as the press.
    tap_release_ = true;
}

bool WebInput::take_shown() {
    const bool s = shown_;
    shown_ = false;
    return s;
}

bool WebInput::on_touch(int type, long id, double css_x, double css_y, double now_ms) {
    const FieldPoint p = canvas_.css_to_field(css_x, css_y);
    switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: router_.touch_down(id, p, now_ms, events_); break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: router_.touch_move(id, p, now_ms, events_); break;
        // A cancelled touch ends here too, as a lift, so no finger stays down.
        default: router_.touch_up(id, p, now_ms, events_); break;
    }
    return true;
}

bool WebInput::on_mouse(int type, int button, double css_x, double css_y, double now_ms) {
    const FieldPoint p = canvas_.css_to_field(css_x, css_y);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            router_.mouse_down(button, p, now_ms, events_);
            return true;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: router_.mouse_move(p, now_ms, events_); break;
        case EMSCRIPTEN_EVENT_MOUSEUP: router_.mouse_up(button, p, now_ms, events_); break;
        default: break;
    }
    // Moves and releases over the rest of the page (the dialog's buttons) keep their defaults.
    return false;
}

bool WebInput::on_key(const char* key, bool repeat) {
    // Typing into the name field is the field's, not the game's.
    if (services_.dialog_open()) return false;
    Key k;
    if (std::strcmp(key, "Enter") == 0) k = Key::enter;
    else if (std::strcmp(key, "Backspace") == 0) k = Key::backspace;
    else if (std::strcmp(key, "Escape") == 0) k = Key::escape;
    else if (std::strcmp(key, " ") == 0) k = Key::space;
    else if (std::strcmp(key, "p") == 0 || std::strcmp(key, "P") == 0) k = Key::p;
    else return false;
    // A held key counts once, but its repeats still return true, which keeps the browser from
    // acting on them.
    if (!repeat) push_key(k);
    return true;
}

void WebInput::push_key(Key k) {
    InputEvent e;
    e.type = InputEvent::Type::key;
    e.key = k;
    events_.push_back(e);
}

// Leaves focused_ and the mute alone, so no focus_gained follows from this by itself.
void WebInput::push_pause() {
    router_.release_all(events_);
    push(InputEvent::Type::focus_lost);
}

void WebInput::push(InputEvent::Type type) {
    InputEvent e;
    e.type = type;
    events_.push_back(e);
}

void WebInput::on_focus(bool gained) {
    // Only a real change gets through: focused_ starts true, so a first focus event queues
    // nothing.
    if (gained == focused_) return;
    focused_ = gained;
    if (!gained) {
        // Lifts made while the page has no focus never reach it.
        router_.release_all(events_);
        push(InputEvent::Type::focus_lost);
    } else {
        push(InputEvent::Type::focus_gained);
    }
    update_mute();
}

void WebInput::on_visibility(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) {
        router_.release_all(events_);
        push(InputEvent::Type::minimized);
    } else {
        push(InputEvent::Type::restored);
        shown_ = true;
    }
    update_mute();
    // Comes last because the owner runs a frame from it: the minimized event must be queued and
    // the mute set by then.
    if (hidden && on_hidden) on_hidden();
}

// Sound needs both a visible tab and focus: a tab shown again without focus stays muted until
// on_focus(true).
void WebInput::update_mute() { audio_.set_platform_muted(hidden_ || !focused_); }

}  // namespace plk

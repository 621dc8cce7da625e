#pragma once
// The page's events (touch, mouse, keys, focus, visibility) gathered between animation frames
// as the game's input events. A hidden tab or a page without focus is also silenced here.
#include <functional>
#include <vector>

#include "runtime/input.hpp"
#include "runtime/web/pointer_router.hpp"

namespace plk {

class WebCanvas;
class WebAudio;
class WebServices;

class WebInput {
public:
    WebInput(WebCanvas&, WebAudio&, WebServices&);
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Registers the page's event handlers; once.
    void install();
    // What arrived since the last call, in order, with the dialog's answer last.
    std::vector<InputEvent> take();
    // True once after the tab became visible again, so that the frame clock starts afresh.
    bool take_shown();
    bool hidden() const { return hidden_; }
    // Run when the tab is hidden: animation frames stop then, so the owner runs one frame at
    // once to let the game hear of it.
    std::function<void()> on_hidden;
    bool focused() const { return focused_; }
    // The system back key, as the game hears it: its Backspace, or a pause made the way losing
    // focus makes one.
    void push_key(Key);
    void push_pause();
    // A tap of pointer 0 at a field point: down in the next frame, up in the one after. Any
    // fingers down are lifted first.
    void push_tap(FieldPoint);

    // Handlers, public for the C callbacks.
    bool on_touch(int type, long id, double css_x, double css_y, double now_ms);
    bool on_mouse(int type, int button, double css_x, double css_y, double now_ms);
    bool on_key(const char* key, bool repeat);
    void on_focus(bool gained);
    void on_visibility(bool hidden);

private:
    void push(InputEvent::Type);
    void update_mute();

    WebCanvas& canvas_;
    WebAudio& audio_;
    WebServices& services_;
    PointerRouter router_;
    std::vector<InputEvent> events_;
    bool hidden_ = false;
    bool focused_ = true;
    bool shown_ = false;
    bool tap_release_ = false;
};

}  // namespace plk

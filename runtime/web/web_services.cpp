/*
 * Connects the game's service calls to the page's JavaScript through small EM_JS functions. Text
 * goes out as C strings that JavaScript decodes during the call, and comes back as heap strings
 * that take_c_string copies and frees. The name dialog does not block: dialog_request returns a
 * number at once, and take_answer is polled until an answer carrying that number arrives.
 */
#include "runtime/web/web_services.hpp"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "runtime/web/platform_identity.hpp"

// The JavaScript half lives in web/plinkora.js (PLK.services, PLK.dialog).
EM_JS(char*, plk_user_agent, (), { return PLK.cString(navigator.userAgent || ""); });
EM_JS(int, plk_max_touch_points, (), { return navigator.maxTouchPoints | 0; });
// getTimezoneOffset is UTC minus local time in minutes, so it is subtracted: at UTC+2 it is -120,
// which adds two hours. Local noon on 1 January 1970 gives 25569.5.
EM_JS(double, plk_now_days, (), {
    // Local wall-clock time, as days since 1899-12-30.
    const ms = Date.now() - new Date().getTimezoneOffset() * 60000;
    return ms / 86400000 + 25569;
});
EM_JS(void, plk_dialog_open, (int id, const char* prompt, const char* text),
      { PLK.dialog.open(id, UTF8ToString(prompt), UTF8ToString(text)); });
EM_JS(int, plk_dialog_is_open, (), { return PLK.dialog.isOpen() ? 1 : 0; });
// Returns the request of an answer waiting to be taken (0: none) and fills `ok`.
EM_JS(int, plk_dialog_answer_id, (int* ok), { return PLK.dialog.peek(ok); });
EM_JS(char*, plk_dialog_answer_text, (), { return PLK.cString(PLK.dialog.take()); });
EM_JS(void, plk_open_url, (const char* url), { PLK.services.openUrl(UTF8ToString(url)); });
EM_JS(void, plk_sync_out, (), { PLK.services.syncOut(); });
EM_JS(char*, plk_score_server, (), { return PLK.cString(PLK.scores.server()); });
EM_JS(void, plk_vibrate, (int ms), { PLK.page.vibrate(ms); });

namespace plk {
namespace {

// Takes ownership of `s`, which must come from malloc; a null pointer gives an empty string.
std::string take_c_string(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

}  // namespace

WebServices::WebServices(std::int64_t game_id)
    : os_(os_from_user_agent(take_c_string(plk_user_agent()), plk_max_touch_points())),
      game_id_(game_id) {}

double WebServices::now() const { return plk_now_days(); }

int WebServices::dialog_request(std::string_view prompt, std::string_view default_text) {
    // Counting starts at 1, because take_answer reads 0 as no answer.
    const int id = ++last_dialog_;
    plk_dialog_open(id, std::string(prompt).c_str(), std::string(default_text).c_str());
    return id;
}

std::optional<DialogAnswer> WebServices::take_answer() {
    int ok = 0;
    // Peek first: the text is taken only once an answer is known to wait, and its number and `ok`
    // are read before that.
    const int id = plk_dialog_answer_id(&ok);
    if (id == 0) return std::nullopt;
    DialogAnswer a;
    a.request = id;
    a.ok = ok != 0;
    a.text = take_c_string(plk_dialog_answer_text());
    return a;
}

bool WebServices::dialog_open() const { return plk_dialog_is_open() != 0; }

void WebServices::open_url(std::string_view url) {
    // Only web addresses: anything else (javascript:, data:) could act on this page.
    if (!url.starts_with("https://") && !url.starts_with("http://")) return;
    plk_open_url(std::string(url).c_str());
}

void WebServices::saved() { plk_sync_out(); }

std::string WebServices::score_server() {
    std::string s = take_c_string(plk_score_server());
    // The prefix test is case-sensitive; anything else counts as no server.
    return s.starts_with("https://") || s.starts_with("http://") ? s : std::string();
}

void WebServices::vibrate(int milliseconds) {
    if (milliseconds > 0) plk_vibrate(milliseconds);
}

}  // namespace plk

#include "runtime/web/web_score_transport.hpp"

#include <emscripten/emscripten.h>

EM_JS(void, plk_score_post, (int id, const char* server, const char* body),
      { PLK.scores.post(id, UTF8ToString(server), UTF8ToString(body)); });
// The status of post `id` once it has one: -1 still waiting, 0 no answer, else HTTP's.
EM_JS(int, plk_score_status, (int id), { return PLK.scores.take(id); });

namespace plk {

void WebScoreTransport::send(const std::string& body) {
    plk_score_post(++request_, server_.c_str(), body.c_str());
}

std::optional<int> WebScoreTransport::take_status() {
    const int s = plk_score_status(request_);
    if (s < 0) return std::nullopt;
    return s;
}

}  // namespace plk

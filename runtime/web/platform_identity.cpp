/*
 * Searches the user agent for case-sensitive words in turn; the first match decides, and text with
 * none of them counts as linux.
 */
#include "runtime/web/platform_identity.hpp"

namespace plk {

Os os_from_user_agent(std::string_view ua, int max_touch_points) {
    const auto has = [ua](std::string_view word) { return ua.find(word) != std::string_view::npos; };
    if (has("Android")) return Os::android;
    if (has("iPhone") || has("iPad") || has("iPod")) return Os::ios;
    if (has("Macintosh") && max_touch_points > 1) return Os::ios;
    return Os::linux;
}

}  // namespace plk

#pragma once
// Which system's paths a browser takes. The user agent decides: Android and iPhone/iPad browsers
// follow the phone paths, everything else the desktop (Linux) paths. An iPad in its desktop
// mode says "Macintosh"; a Mac has no touch points, so those are what tell the two apart.
#include <string_view>

#include "runtime/services.hpp"

namespace plk {

Os os_from_user_agent(std::string_view user_agent, int max_touch_points);

}  // namespace plk

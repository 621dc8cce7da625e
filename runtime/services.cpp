#include "runtime/services.hpp"

namespace plk {

std::string_view name_of(Os os) {
    switch (os) {
        case Os::windows: return "windows";
        case Os::macos: return "macos";
        case Os::linux: return "linux";
        case Os::android: return "android";
        case Os::ios: return "ios";
    }
    return "linux";
}

}  // namespace plk

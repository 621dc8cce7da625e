/*
 * Writes notices to standard error, and gives each system a fixed lower-case name.
 */
#include "runtime/services.hpp"

#include <iostream>

namespace plk {

void Services::notice(std::string_view text) { std::cerr << "plinkora: " << text << "\n"; }

std::string_view name_of(Os os) {
    switch (os) {
        case Os::windows: return "windows";
        case Os::macos: return "macos";
        case Os::linux: return "linux";
        case Os::android: return "android";
        case Os::ios: return "ios";
    }
    // Reached only by a value outside the enumerators.
    return "linux";
}

}  // namespace plk

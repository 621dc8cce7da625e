/*
 * Gives notices a default path to standard error, prefixed and newline-ended, and turns each
 * system into a fixed lower-case name.
 */
#include "runtime/services.hpp"

#include <string>

#include "runtime/file_text.hpp"

namespace plk {

void Services::notice(std::string_view text) { say_on_stderr("plinkora: " + std::string(text) + "\n"); }

std::string_view name_of(Os os) {
    switch (os) {
        case Os::windows: return "windows";
        case Os::macos: return "macos";
        case Os::linux: return "linux";
        case Os::android: return "android";
        case Os::ios: return "ios";
    }
    // Reached only by a value outside the enumerators, such as a cast 9.
    return "linux";
}

}  // namespace plk

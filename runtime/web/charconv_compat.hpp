#pragma once
// The C++ library of Debian's emscripten predates floating-point std::to_chars and
// std::from_chars, which the rest of the code relies on. The web build force-includes this
// header everywhere (cmake/web.cmake) to supply the two overloads used, for double only,
// with the standard's contract: to_chars writes the shortest text that reads back as the
// same value; from_chars takes no leading blank or '+', and leaves the value alone on error.
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value) {
    char buf[40];
    int n = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        n = std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    if (n <= 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buf, static_cast<std::size_t>(n));
    return {first + n, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // Only a digit, a point, or the words inf and nan may start a number here; strtod would
    // also skip blanks and take '+' and hexadecimal.
    const bool starts = p != last && ((*p >= '0' && *p <= '9') || *p == '.' || *p == 'i' ||
                                      *p == 'I' || *p == 'n' || *p == 'N');
    if (!starts || (last - p > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')))
        return {first, errc::invalid_argument};
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc{}};
}

}  // namespace std

#endif

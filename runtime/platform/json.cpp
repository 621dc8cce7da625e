/*
 * Builds JSON fragments as strings: quote returns a complete literal with its quotation marks,
 * number a bare token. Neither reports an error; what JSON cannot hold is replaced.
 */
#include "runtime/platform/json.hpp"

#include <charconv>
#include <cmath>

#include "runtime/utf8.hpp"

namespace plk::json {

// Valid UTF-8 whatever the text holds: a byte that starts no well-formed character (a name
// can be any bytes) is written as the replacement character, escaped.
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t start = i;
            // Moves i past the sequence, so start to i are the bytes to check and copy.
            utf8_decode(text, i);
            if (utf8_well_formed(text, start, i)) out.append(text.substr(start, i - start));
            else out += "\\ufffd";
            continue;
        }
        ++i;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

std::string number(double v) {
    // JSON has no token for infinity or NaN.
    if (!std::isfinite(v)) return "null";
    // Also catches negative zero, which to_chars would write as -0.
    if (v == 0) return "0";
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : "null";
}

}  // namespace plk::json

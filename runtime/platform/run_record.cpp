/*
 * Turns recorded input events into a compact byte string and back, and builds the JSON body that
 * carries them as text. Each event is written as its frame's distance from the previous event's, a
 * head byte and whatever its type needs, so encoder and decoder must change together. The decoder
 * checks each field before using it and hands over its events only once the whole input has
 * passed. The UTF-8 filter and the base64 pair at the end serve the JSON body, which can hold
 * neither broken text nor raw bytes.
 */
#include "runtime/platform/run_record.hpp"

#include <array>
#include <cmath>
#include <cstring>

#include "runtime/platform/json.hpp"

namespace plk {
namespace {

constexpr unsigned char format_magic = 'P';
constexpr unsigned char format_version = 1;
// Coordinates that are whole 1/256ths of a unit (every scripted tap) take a varint; any other
// value its eight bytes, so that what the game saw comes back bit for bit.
constexpr double fixed_unit = 256.0;
// Below 2^40 a scaled value fits a double's 53 bits exactly, so converting to an integer and
// dividing by 256 again loses nothing.
constexpr std::int64_t fixed_limit = std::int64_t{1} << 40;

using Type = InputEvent::Type;
// Holds only while restored is the last enumerator; a type added after it would be refused by
// decode_events.
constexpr unsigned type_count = static_cast<unsigned>(Type::restored) + 1;

// std::bit_cast, which the web build's C++ library lacks.
std::uint64_t bits_of(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
double from_bits(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
void put_varint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

void put_coordinate(std::string& out, double v) {
    const double scaled = v * fixed_unit;
    // Negative zero is kept out of the short form because an integer has no way to hold its sign.
    if (std::isfinite(v) && std::fabs(scaled) < static_cast<double>(fixed_limit) && std::floor(scaled) == scaled &&
        !(v == 0 && std::signbit(v))) {
        const auto q = static_cast<std::int64_t>(scaled);
        // Zigzag keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3. The further
        // shift leaves the lowest bit 0 to mark this form, so 1.5 gives 384, then 768, and 1536 is
        // written.
        const std::uint64_t zigzag = (static_cast<std::uint64_t>(q) << 1) ^ static_cast<std::uint64_t>(q >> 63);
        put_varint(out, zigzag << 1);
        return;
    }
    // An odd head can't come from the short form. The eight bytes follow lowest first, whatever
    // the machine's own byte order.
    out.push_back(1);
    const std::uint64_t bits = bits_of(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// A cursor over the record, which must outlive it since only a view is held. Each read returns
// false when bytes run out or break the format; the position may have moved by then, so the caller
// has to give up on the whole record.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool done() const { return at_ == bytes_.size(); }

    bool byte(unsigned char& out) {
        if (at_ >= bytes_.size()) return false;
        out = static_cast<unsigned char>(bytes_[at_++]);
        return true;
    }

    // Only the shortest spelling of each number is accepted, so one record has one encoding.
    bool varint(std::uint64_t& out) {
        out = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            unsigned char b = 0;
            if (!byte(b)) return false;
            // Nine bytes have filled 63 bits, so the tenth may add only one; this also refuses a
            // continuation bit there.
            if (shift == 63 && b > 1) return false;
            out |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            // A final zero byte adds nothing, so 0x80 0x00 is refused as a longer spelling of 0;
            // the single byte 0 is fine.
            if (!(b & 0x80)) return b != 0 || shift == 0;
        }
        return false;
    }

    bool coordinate(double& out) {
        std::uint64_t head = 0;
        if (!varint(head)) return false;
        if (head == 1) {
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) {
                unsigned char b = 0;
                if (!byte(b)) return false;
                bits |= static_cast<std::uint64_t>(b) << (8 * i);
            }
            out = from_bits(bits);
            return std::isfinite(out);
        }
        // Of the odd heads only 1 has a meaning.
        if (head & 1) return false;
        const std::uint64_t zigzag = head >> 1;
        // Unsigned negation of the lowest bit gives all zeros or all ones, which undoes the
        // zigzag: 3 becomes 1 with its bits flipped, which is -2.
        const auto q = static_cast<std::int64_t>((zigzag >> 1) ^ (~(zigzag & 1) + 1));
        if (q >= fixed_limit || q <= -fixed_limit) return false;
        out = static_cast<double>(q) / fixed_unit;
        return true;
    }

    bool text(std::string& out, std::size_t length) {
        // Compares by subtraction because at_ + length could wrap for a huge length, while at_
        // never passes the size.
        if (bytes_.size() - at_ < length) return false;
        out.assign(bytes_.substr(at_, length));
        at_ += length;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

void put_event(std::string& out, std::uint64_t delta, const InputEvent& e) {
    put_varint(out, delta);
    // Type in the low four bits, pointer in the high four, so both must stay below 16.
    out.push_back(static_cast<char>(static_cast<unsigned>(e.type) | (static_cast<unsigned>(e.pointer) << 4)));
    switch (e.type) {
        case Type::press:
        case Type::move:
            put_coordinate(out, e.x);
            put_coordinate(out, e.y);
            break;
        case Type::key: out.push_back(static_cast<char>(e.key)); break;
        case Type::dialog: {
            // Cut to the limit that decode_events enforces, or a long answer would make the whole
            // record unreadable.
            const std::string_view text = std::string_view(e.answer.text).substr(0, record_max_text_bytes);
            out.push_back(e.answer.ok ? 1 : 0);
            put_varint(out, e.answer.ok ? text.size() : 0);
            if (e.answer.ok) out.append(text);
            break;
        }
        default: break;
    }
}

}  // namespace

void RunRecorder::add(std::uint64_t frame, const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        std::string piece;
        // The distance is unsigned, so frames must not go backwards between calls. It has to be
        // taken before the push_back below, which makes this event the last one.
        put_event(piece, frame - (events_.empty() ? 0 : events_.back().frame), e);
        bytes_ += piece.size();
        events_.push_back({frame, e});
    }
}

std::string encode_events(const std::vector<RecordedEvent>& events) {
    std::string out;
    out.push_back(static_cast<char>(format_magic));
    out.push_back(static_cast<char>(format_version));
    put_varint(out, events.size());
    // The first distance counts from frame 0: frames 120, 120 and 125 are written as 120, 0 and 5.
    std::uint64_t last = 0;
    for (const RecordedEvent& r : events) {
        put_event(out, r.frame - last, r.event);
        last = r.frame;
    }
    return out;
}

bool decode_events(std::string_view bytes, std::uint64_t last_frame, std::size_t max_events,
                   std::vector<RecordedEvent>& out) {
    out.clear();
    Reader in(bytes);
    unsigned char magic = 0, version = 0;
    std::uint64_t count = 0;
    if (!in.byte(magic) || !in.byte(version) || magic != format_magic || version != format_version ||
        !in.varint(count) || count > max_events)
        return false;
    std::vector<RecordedEvent> events;
    // The count is already within max_events, so a few bytes of input can't ask for an enormous
    // allocation.
    events.reserve(static_cast<std::size_t>(count));
    std::uint64_t frame = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t delta = 0;
        unsigned char head = 0;
        // frame never exceeds last_frame, so the subtraction can't wrap: with last_frame 100 and
        // frame 90, a distance of 11 fails.
        if (!in.varint(delta) || delta > last_frame - frame || !in.byte(head)) return false;
        frame += delta;
        RecordedEvent r;
        r.frame = frame;
        InputEvent& e = r.event;
        const unsigned type = head & 0x0F, pointer = head >> 4;
        // Both halves are checked before the casts, so no value outside the enum gets through.
        if (type >= type_count || pointer >= static_cast<unsigned>(pointer_count)) return false;
        e.type = static_cast<Type>(type);
        e.pointer = static_cast<int>(pointer);
        switch (e.type) {
            case Type::press:
            case Type::move:
                if (!in.coordinate(e.x) || !in.coordinate(e.y)) return false;
                break;
            case Type::key: {
                unsigned char k = 0;
                if (!in.byte(k) || k > static_cast<unsigned char>(Key::escape)) return false;
                e.key = static_cast<Key>(k);
                break;
            }
            case Type::dialog: {
                unsigned char ok = 0;
                std::uint64_t length = 0;
                if (!in.byte(ok) || ok > 1 || !in.varint(length) || length > record_max_text_bytes ||
                    (!ok && length) || !in.text(e.answer.text, static_cast<std::size_t>(length)))
                    return false;
                e.answer.ok = ok == 1;
                break;
            }
            default: break;
        }
        // Only press, move and release may name a pointer other than 0.
        if (e.type != Type::press && e.type != Type::move && e.type != Type::release && pointer != 0) return false;
        events.push_back(std::move(r));
    }
    // Bytes left over after the last event fail the record as well.
    if (!in.done()) return false;
    out = std::move(events);
    return true;
}

std::string drop_broken_utf8(std::string_view text) {
    // The smallest code each length may carry, indexed by length: 0xC0 0x80 decodes to 0, below
    // 0x80, and is dropped as overlong.
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Length 0 stands for a byte that can't begin a character: a stray continuation byte, or
        // 0xF8 and above.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            valid = (c & 0xC0) == 0x80;
            code = (code << 6) | (c & 0x3F);
        }
        valid = valid && code >= least[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Skips one byte rather than the claimed length, so in 0xE2 0x41 the letter A
            // survives.
            ++i;
        }
    }
    return out;
}

std::string run_post_json(const RunPost& p) {
    // JSON holds only whole characters; the server compares names cleaned the same way.
    return "{\"name\":" + json::quote(drop_broken_utf8(p.name)) + ",\"score\":" + std::to_string(p.score) +
           ",\"build\":" + json::quote(p.build) + ",\"seed\":\"" + std::to_string(p.seed) + "\",\"os\":" +
           json::quote(p.os) + ",\"frames\":" + std::to_string(p.frames) + ",\"save\":\"" +
           base64url_encode(p.save) + "\",\"input\":\"" + base64url_encode(encode_events(p.events)) + "\"}";
}

namespace {
// A character's position is its six-bit value, for encoding and decoding alike.
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}

// Three bytes make four characters. A remainder of one byte makes two and of two bytes three,
// without padding: "M" becomes "TQ".
std::string base64url_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                                (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out.push_back(alphabet[(v >> s) & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest) {
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        if (rest == 2) out.push_back(alphabet[(v >> 6) & 63]);
    }
    return out;
}

bool base64url_decode(std::string_view text, std::string& out) {
    out.clear();
    // One character over a multiple of four carries six bits, too few for a byte.
    if (text.size() % 4 == 1) return false;
    std::array<int, 256> value;
    value.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) value[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    std::string bytes;
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (const char c : text) {
        const int v = value[static_cast<unsigned char>(c)];
        if (v < 0) return false;
        // Old bits may fall off the top; only the lowest `bits` of them are still to be read.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    // Leftover bits must be zero, so one byte string has one spelling.
    if (bits && (acc & ((1u << bits) - 1))) return false;
    out = std::move(bytes);
    return true;
}

}  // namespace plk

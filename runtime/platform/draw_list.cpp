/*
 * Records draws as flat calls, with the characters of all texts in one shared string, and replays
 * them in the order they were recorded. The fields x, y, a and b mean different things for each
 * op, so a recording method and its case in replay() must change together. ShownPicture keeps
 * copies of the last presented lists: shows() asks whether presenting can be skipped, and
 * now_shows() must follow a real presentation.
 */
#include "runtime/platform/draw_list.hpp"

namespace plk {

void DrawList::sprite(Sprite s, int frame, double x, double y, double xscale, double yscale, double angle,
                      Color tint, double alpha) {
    // Written as a negation so that a NaN alpha is dropped too; negative scales are kept.
    if (s == no_sprite || xscale == 0 || yscale == 0 || !(alpha > 0)) return;
    Call c;
    c.sprite = s;
    c.frame = frame;
    c.x = x, c.y = y, c.a = xscale, c.b = yscale;
    c.angle = angle;
    c.colour = tint;
    c.alpha = alpha;
    calls_.push_back(c);
}

void DrawList::rect(double x1, double y1, double x2, double y2, Color colour, double alpha) {
    if (!(alpha > 0)) return;
    Call c;
    c.op = Call::Op::rect;
    c.x = x1, c.y = y1, c.a = x2, c.b = y2;
    c.colour = colour;
    c.alpha = alpha;
    calls_.push_back(c);
}

void DrawList::text(double size, std::string_view text, double x, double y, HAlign halign, VAlign valign,
                    Color colour, double alpha) {
    if (!(alpha > 0) || text.empty()) return;
    Call c;
    c.op = Call::Op::text;
    c.x = x, c.y = y, c.a = size;
    c.colour = colour;
    c.alpha = alpha;
    c.halign = halign;
    c.valign = valign;
    // An offset, not a pointer: appending may move the string's storage, and copied lists must
    // refer to their own text. It has to be taken before the append.
    c.text_at = static_cast<std::uint32_t>(text_.size());
    c.text_size = static_cast<std::uint32_t>(text.size());
    text_.append(text);
    calls_.push_back(c);
}

void DrawList::surface(SurfaceId id, double x, double y) {
    Call c;
    c.op = Call::Op::surface;
    c.surface = id;
    c.x = x, c.y = y;
    calls_.push_back(c);
}

void DrawList::clear() {
    calls_.clear();
    text_.clear();
}

void DrawList::replay(Drawer& to) const {
    for (const Call& c : calls_) switch (c.op) {
            case Call::Op::sprite:
                to.draw_sprite(c.sprite, c.frame, c.x, c.y, c.a, c.b, c.angle, c.colour, c.alpha);
                break;
            case Call::Op::rect: to.fill_rect(c.x, c.y, c.a, c.b, c.colour, c.alpha); break;
            case Call::Op::text: to.draw_text(c.a, text_of(c), c.x, c.y, c.halign, c.valign, c.colour, c.alpha); break;
            case Call::Op::surface: to.draw_surface_opaque(c.surface, c.x, c.y); break;
        }
}

bool ShownPicture::shows(const DrawList& field, const DrawList& over, std::uint64_t surface_changes) {
    // The cheap tests come first, so the lists are compared only when nothing else has decided.
    // After 60 skipped frames the answer stays false until now_shows() resets the count.
    if (!on_screen_ || kept_ >= most_kept || surface_changes != surface_changes_ || field != field_ || over != over_)
        return false;
    ++kept_;
    return true;
}

void ShownPicture::now_shows(const DrawList& field, const DrawList& over, std::uint64_t surface_changes) {
    // Copied into storage kept from earlier frames: no allocation once it is large enough.
    field_ = field;
    over_ = over;
    surface_changes_ = surface_changes;
    on_screen_ = true;
    kept_ = 0;
}

}  // namespace plk

#include "runtime/canvas.hpp"

#include "runtime/sprite.hpp"

namespace plk {
namespace {

// A character the font lacks, and a blank, leave a gap of a third of a frame.
double gap_width(const SpriteInfo& info) { return info.width / 3; }

struct GlyphStep {
    int frame;
    double draw_offset;  // where the frame's left edge goes, from the pen
    double advance;
};

// A frame of -1 in the result means that the pen advances and nothing is drawn.
GlyphStep glyph_step(const BitmapFont& font, const SpriteInfo& info, char c) {
    const int frame = font.frame_of(c);
    if (frame < 0) return {-1, 0, gap_width(info)};
    if (!font.proportional) return {frame, 0, info.width};
    const auto spans = font.spans;
    if (static_cast<std::size_t>(frame) >= spans.size()) return {frame, 0, info.width};
    const FrameSpan span = spans[static_cast<std::size_t>(frame)];
    if (span.right <= span.left) return {-1, 0, gap_width(info)};
    // Cuts the frame's blank margins: a span from 4 to 20 is drawn 4 units left of the pen and
    // advances it by 16.
    return {frame, -span.left, span.right - span.left};
}

}  // namespace

double Canvas::text_width(const BitmapFont& font, std::string_view text) {
    if (font.ready_made || text.empty()) return 0;
    const SpriteInfo& info = font.strip_info;
    double width = 0;
    for (char c : text) width += glyph_step(font, info, c).advance + font.separation;
    // The loop adds a separation after the last character too: three advances of 10 with
    // separation 2 sum to 36, and the width is 34.
    return width - font.separation;
}

void Canvas::draw_text(const BitmapFont& font, std::string_view text, double x, double y,
                       HAlign halign, VAlign valign, Color color, double alpha) {
    if (font.ready_made) return;  // only a backend with the TTF face can draw it
    const SpriteInfo& info = font.strip_info;
    const double width = text_width(font, text);
    double pen = x - lead(halign, width);
    const double top = y - rise(valign, info.height);
    for (char c : text) {
        const GlyphStep step = glyph_step(font, info, c);
        if (step.frame >= 0)
            draw_sprite(font.strip, step.frame, pen + step.draw_offset + info.xorigin,
                        top + info.yorigin, 1, 1, 0, color, alpha);
        pen += step.advance + font.separation;
    }
}

}  // namespace plk

/*
 * Turns drawing calls into plain data that can be read back once the frame is drawn, and passes
 * them on to the mirror if there is one. The lists and the sprite count last until the next
 * begin_frame. Surfaces outlive frames: callers hold ids made here, and a map turns them into the
 * mirror's before a call is passed on.
 */
#include "runtime/headless/recording_canvas.hpp"

namespace plk {

void RecordingCanvas::begin_frame() {
    texts_.clear();
    draws_.clear();
    sprite_draws_ = 0;
    if (mirror_) mirror_->begin_frame();
}

void RecordingCanvas::end_frame() {
    if (mirror_) mirror_->end_frame();
}

void RecordingCanvas::draw_sprite(Sprite s, int frame, double x, double y, double xs, double ys,
                                  double angle, Color tint, double alpha) {
    // Counted even when draws are not kept, so the sprite count costs no storage.
    ++sprite_draws_;
    if (keep_draws_)
        draws_.push_back({.sprite = s, .frame = frame, .x = x, .y = y, .xscale = xs, .yscale = ys,
                          .angle = angle, .colour = tint, .alpha = alpha});
    if (mirror_) mirror_->draw_sprite(s, frame, x, y, xs, ys, angle, tint, alpha);
}

void RecordingCanvas::fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (keep_draws_)
        draws_.push_back({.op = DrawCall::Op::fill, .x = x1, .y = y1, .x2 = x2, .y2 = y2, .colour = c, .alpha = alpha});
    if (mirror_) mirror_->fill_rect(x1, y1, x2, y2, c, alpha);
}

void RecordingCanvas::draw_text(const BitmapFont& font, std::string_view text, double x, double y,
                                HAlign h, VAlign v, Color c, double alpha) {
    texts_.push_back({font.name, std::string(text), x, y, alpha});
    if (keep_draws_)
        draws_.push_back({.op = DrawCall::Op::text, .x = x, .y = y, .colour = c, .alpha = alpha,
                          .font = font.name, .text = std::string(text), .h = h, .v = v});
    if (mirror_) mirror_->draw_text(font, text, x, y, h, v, c, alpha);
}

SurfaceId RecordingCanvas::surface_create(int w, int h) {
    // Ids count up and are not reused, even after lose_surfaces, so a stale id cannot name a newer
    // surface.
    const SurfaceId id = next_++;
    // Without a mirror the entry holds no_surface; its presence alone marks the surface as alive.
    surfaces_[id] = mirror_ ? mirror_->surface_create(w, h) : no_surface;
    return id;
}

bool RecordingCanvas::surface_exists(SurfaceId id) const {
    const auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return false;
    return !mirror_ || mirror_->surface_exists(it->second);
}

void RecordingCanvas::surface_free(SurfaceId id) {
    const auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    // The mirror's id is read from the entry, so this comes before the erase; a second free of the
    // same id finds nothing and returns above.
    if (mirror_) mirror_->surface_free(it->second);
    surfaces_.erase(it);
}

void RecordingCanvas::surface_copy_frame(SurfaceId id) {
    const auto it = surfaces_.find(id);
    if (it != surfaces_.end() && mirror_) mirror_->surface_copy_frame(it->second);
}

void RecordingCanvas::draw_surface_opaque(SurfaceId id, double x, double y) {
    const auto it = surfaces_.find(id);
    // Recorded with or without a mirror, but an unknown or lost id leaves no record.
    if (keep_draws_ && it != surfaces_.end()) draws_.push_back({.op = DrawCall::Op::surface, .x = x, .y = y});
    if (it != surfaces_.end() && mirror_) mirror_->draw_surface_opaque(it->second, x, y);
}

void RecordingCanvas::lose_surfaces() {
    surfaces_.clear();
    if (mirror_) mirror_->lose_surfaces();
}

}  // namespace plk

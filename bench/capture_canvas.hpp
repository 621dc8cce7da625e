/*
 * Records sprite, rectangle and text draws as plain values in call order, and plays such a list
 * back onto another canvas. Starting a frame empties the list, so a frame has to be read or copied
 * before the next begins. Surface work stays out of the list, so a replay leaves it out too.
 */
#pragma once
// A canvas that keeps the drawing calls of the current frame, so that one busy frame can be
// drawn again and again through the real drawing code.
#include <string>
#include <vector>

#include "runtime/platform/image_canvas.hpp"

namespace plkbench {

// One record serves all three kinds of call, and fields a kind does not use keep their defaults.
// Keep the field order: the designated initialisers below must name fields in the order declared
// here.
struct DrawCall {
    enum class Type { sprite, rect, text } type = Type::sprite;
    plk::Sprite sprite = plk::Sprite::none;
    int frame = 0;
    // A rectangle uses x, y and x2, y2 as its two corners; sprites and text use x, y alone.
    double x = 0, y = 0, x2 = 0, y2 = 0, xscale = 1, yscale = 1, angle = 0, alpha = 1;
    plk::Color tint = plk::white;
    const plk::BitmapFont* font = nullptr;  // owned by the game, which outlives the replay
    // An owned copy, because the string_view passed to draw_text may not outlive that call.
    std::string text{};
    plk::HAlign halign = plk::HAlign::left;
    plk::VAlign valign = plk::VAlign::top;
};

class CaptureCanvas : public plk::ImageCanvas {
public:
    void begin_frame() override {
        calls_.clear();
        surface_calls_ = 0;
    }
    void draw_sprite(plk::Sprite s, int frame, double x, double y, double xs, double ys, double angle,
                     plk::Color tint, double alpha) override {
        calls_.push_back({.sprite = s, .frame = frame, .x = x, .y = y, .xscale = xs, .yscale = ys,
                          .angle = angle, .alpha = alpha, .tint = tint});
    }
    void fill_rect(double x1, double y1, double x2, double y2, plk::Color color, double alpha) override {
        calls_.push_back({.type = DrawCall::Type::rect, .x = x1, .y = y1, .x2 = x2, .y2 = y2, .alpha = alpha,
                          .tint = color});
    }
    void draw_text(const plk::BitmapFont& font, std::string_view text, double x, double y, plk::HAlign h,
                   plk::VAlign v, plk::Color color, double alpha) override {
        calls_.push_back({.type = DrawCall::Type::text, .x = x, .y = y, .alpha = alpha, .tint = color,
                          .font = &font, .text = std::string(text), .halign = h, .valign = v});
    }
    // The running count doubles as the id, so ids are never 0 and differ within a frame: create,
    // copy, create hands out 1 and then 3. They start again at 1 after begin_frame.
    plk::SurfaceId surface_create(int, int) override { return ++surface_calls_; }
    // True for every id, even a freed one, since no pixels are held that could be lost.
    bool surface_exists(plk::SurfaceId) const override { return true; }
    void surface_free(plk::SurfaceId) override {}
    void surface_copy_frame(plk::SurfaceId) override { ++surface_calls_; }
    void draw_surface_opaque(plk::SurfaceId, double, double) override { ++surface_calls_; }
    void lose_surfaces() override {}
    bool save_png(const std::string&) override { return false; }

    // Refers to the live list, which the next begin_frame clears; copy it to keep the frame.
    const std::vector<DrawCall>& calls() const { return calls_; }
    int surface_calls() const { return surface_calls_; }

private:
    std::vector<DrawCall> calls_;
    int surface_calls_ = 0;
};

// Draws a captured frame through `canvas`.
inline void replay(const std::vector<DrawCall>& calls, plk::Canvas& canvas) {
    canvas.begin_frame();
    // Recorded order is painting order, so later calls must stay on top of earlier ones.
    for (const DrawCall& c : calls) {
        switch (c.type) {
            case DrawCall::Type::sprite:
                canvas.draw_sprite(c.sprite, c.frame, c.x, c.y, c.xscale, c.yscale, c.angle, c.tint, c.alpha);
                break;
            case DrawCall::Type::rect:
                canvas.fill_rect(c.x, c.y, c.x2, c.y2, c.tint, c.alpha);
                break;
            case DrawCall::Type::text:
                // Only text records carry a font; in the other kinds the pointer is null.
                canvas.draw_text(*c.font, c.text, c.x, c.y, c.halign, c.valign, c.tint, c.alpha);
                break;
        }
    }
    canvas.end_frame();
}

}  // namespace plkbench

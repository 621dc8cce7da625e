#pragma once
// A canvas that draws nothing: it records the texts of a frame (the trace's) and, when asked,
// every draw of the frame in order, and keeps off-screen images as ids with a lost flag. A
// mirror canvas, when given, receives every call too (the simulator uses one to take
// screenshots through the real drawing code).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runtime/canvas.hpp"

namespace plk {

struct TextDraw {
    std::string font, text;
    double x = 0, y = 0, alpha = 1;
};

// One drawing call as it reached the canvas.
struct DrawCall {
    enum class Op : std::uint8_t { sprite, fill, surface, text };
    Op op = Op::sprite;
    Sprite sprite = no_sprite;
    int frame = 0;
    double x = 0, y = 0;    // the sprite's, text's or surface's point; the fill's first corner
    double x2 = 0, y2 = 0;  // the fill's second corner
    double xscale = 1, yscale = 1, angle = 0;
    Color colour = white;  // the sprite's tint, the fill's or the text's colour
    double alpha = 1;
    std::string font{}, text{};
    HAlign h = HAlign::left;
    VAlign v = VAlign::top;
};

class RecordingCanvas : public Canvas {
public:
    // With `keep_draws`, draws() holds every call of the current frame.
    explicit RecordingCanvas(Canvas* mirror = nullptr, bool keep_draws = false)
        : mirror_(mirror), keep_draws_(keep_draws) {}

    void begin_frame() override;
    void end_frame() override;
    void draw_sprite(Sprite, int frame, double x, double y, double xscale, double yscale,
                     double angle, Color tint, double alpha) override;
    void fill_rect(double x1, double y1, double x2, double y2, Color, double alpha) override;
    void draw_text(const BitmapFont&, std::string_view text, double x, double y, HAlign, VAlign,
                   Color, double alpha) override;
    SurfaceId surface_create(int width, int height) override;
    bool surface_exists(SurfaceId) const override;
    void surface_free(SurfaceId) override;
    void surface_copy_frame(SurfaceId) override;
    void draw_surface_opaque(SurfaceId, double x, double y) override;
    void lose_surfaces() override;

    const std::vector<TextDraw>& texts() const { return texts_; }
    const std::vector<DrawCall>& draws() const { return draws_; }
    int sprite_draws() const { return sprite_draws_; }
    std::size_t live_surfaces() const { return surfaces_.size(); }

private:
    Canvas* mirror_;
    bool keep_draws_;
    std::vector<TextDraw> texts_;
    std::vector<DrawCall> draws_;
    int sprite_draws_ = 0;
    std::map<SurfaceId, SurfaceId> surfaces_;  // ours -> the mirror's
    SurfaceId next_ = 1;
};

}  // namespace plk

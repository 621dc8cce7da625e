#pragma once
// A canvas that draws nothing: it records the texts of a frame and keeps off-screen images as
// ids with a lost flag. A mirror canvas, when given, receives every call too (the simulator
// uses one to take screenshots through the real drawing code).
#include <map>
#include <string>
#include <vector>

#include "runtime/canvas.hpp"

namespace plk {

struct TextDraw {
    std::string font, text;
    double x = 0, y = 0, alpha = 1;
};

class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(Canvas* mirror = nullptr) : mirror_(mirror) {}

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
    int sprite_draws() const { return sprite_draws_; }
    std::size_t live_surfaces() const { return surfaces_.size(); }

private:
    Canvas* mirror_;
    std::vector<TextDraw> texts_;
    int sprite_draws_ = 0;
    std::map<SurfaceId, SurfaceId> surfaces_;  // ours -> the mirror's
    SurfaceId next_ = 1;
};

}  // namespace plk

#pragma once
// The drawing interface that game code sees. Coordinates are field units; the backend maps
// them to pixels. Every call carries its whole drawing state, so no draw depends on another.
#include <string_view>

#include "runtime/color.hpp"
#include "runtime/content.hpp"
#include "runtime/font.hpp"

namespace plk {

using SurfaceId = int;
inline constexpr SurfaceId no_surface = -1;

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void begin_frame() {}
    virtual void end_frame() {}

    virtual void draw_sprite(Sprite, int frame, double x, double y, double xscale, double yscale,
                             double angle, Color tint, double alpha) = 0;
    virtual void fill_rect(double x1, double y1, double x2, double y2, Color, double alpha) = 0;
    // Lays the text out glyph by glyph from the font's strip; backends may draw the ready-made
    // face themselves.
    virtual void draw_text(const BitmapFont&, std::string_view text, double x, double y,
                           HAlign, VAlign, Color, double alpha);

    // Off-screen images of the field's size. The platform may discard them at any moment; a
    // lost image no longer exists and must be made anew.
    virtual SurfaceId surface_create(int width, int height) = 0;
    virtual bool surface_exists(SurfaceId) const = 0;
    virtual void surface_free(SurfaceId) = 0;
    // Copies the image of the last frame shown into the surface, blending off.
    virtual void surface_copy_frame(SurfaceId) = 0;
    // Draws the surface with blending off: its pixels replace what lies beneath.
    virtual void draw_surface_opaque(SurfaceId, double x, double y) = 0;
    // The platform discarded every off-screen image.
    virtual void lose_surfaces() = 0;

    // Width of a text in field units as draw_text would lay it out.
    static double text_width(const BitmapFont&, std::string_view text);
};

}  // namespace plk

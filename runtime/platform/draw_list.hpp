#pragma once
// A frame's draws kept as data: recorded while the game draws, told apart from the frame the
// screen shows already, and replayed into whatever does the drawing. A backend that keeps its
// frames this way draws nothing at all when a frame would show what is already shown, and can
// draw a kept frame again (into the window, into a still, for its pixels) at any time.
// Everything in a call is the game's own: sprite and surface ids, field units, the ready-made
// face by its size; nothing belongs to one backend.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/canvas.hpp"
#include "runtime/color.hpp"
#include "runtime/content.hpp"
#include "runtime/font.hpp"

namespace plk {

// What a list is replayed into: the backend's drawing, in field units.
class Drawer {
public:
    virtual ~Drawer() = default;
    virtual void draw_sprite(Sprite, int frame, double x, double y, double xscale, double yscale,
                             double angle, Color tint, double alpha) = 0;
    virtual void fill_rect(double x1, double y1, double x2, double y2, Color, double alpha) = 0;
    // A text in the ready-made face at `size` field units.
    virtual void draw_text(double size, std::string_view text, double x, double y, HAlign, VAlign,
                           Color, double alpha) = 0;
    virtual void draw_surface_opaque(SurfaceId, double x, double y) = 0;
};

class DrawList {
public:
    struct Call {
        enum class Op : std::uint8_t { sprite, rect, text, surface } op = Op::sprite;
        Sprite sprite = no_sprite;
        int frame = 0;
        // A sprite's point and scales, a rectangle's corners, a text's point and face size, a
        // surface's point.
        double x = 0, y = 0, a = 0, b = 0;
        double angle = 0;
        Color colour{};
        double alpha = 1;
        HAlign halign = HAlign::left;
        VAlign valign = VAlign::top;
        std::uint32_t text_at = 0, text_size = 0;  // in the list's text
        SurfaceId surface = no_surface;
        friend bool operator==(const Call&, const Call&) = default;
    };

    // Draws that show nothing (no image, a zero scale, no opacity, no text) are not kept, so
    // that they never tell two frames apart.
    void sprite(Sprite, int frame, double x, double y, double xscale, double yscale, double angle,
                Color tint, double alpha);
    void rect(double x1, double y1, double x2, double y2, Color, double alpha);
    void text(double size, std::string_view text, double x, double y, HAlign, VAlign, Color,
              double alpha);
    void surface(SurfaceId, double x, double y);

    // Emptied, keeping its storage: recording a frame allocates nothing once the list has
    // grown to the busiest frame's size.
    void clear();
    bool empty() const { return calls_.empty(); }
    const std::vector<Call>& calls() const { return calls_; }
    std::string_view text_of(const Call& c) const {
        return std::string_view(text_).substr(c.text_at, c.text_size);
    }

    void replay(Drawer&) const;

    // The same draws in the same order. (Assigning one list to another reuses the storage.)
    friend bool operator==(const DrawList&, const DrawList&) = default;

private:
    std::vector<Call> calls_;
    std::string text_;
};

// What the screen shows, to tell whether presenting a picture would change it. The picture is
// the field's list, the list drawn over it (a dialog, a notice) and the state of the off-screen
// surfaces, whose pixels the lists do not show: the backend counts the changes to them.
class ShownPicture {
public:
    // True when that picture is on screen already: the backend leaves the screen as it is.
    // Now and then it answers false all the same, should a system lose the picture without a
    // word.
    bool shows(const DrawList& field, const DrawList& over, std::uint64_t surface_changes);
    // The backend has just presented that picture.
    void now_shows(const DrawList& field, const DrawList& over, std::uint64_t surface_changes);
    // The screen may no longer show it (exposed, resized, its targets lost).
    void lost() { on_screen_ = false; }
    bool on_screen() const { return on_screen_; }
    // A frame that already shows is presented again after this many left out.
    static constexpr int most_kept = 60;

private:
    DrawList field_, over_;
    std::uint64_t surface_changes_ = 0;
    bool on_screen_ = false;
    int kept_ = 0;
};

}  // namespace plk

#pragma once
// Where the 480 x 800 field sits in a window's pixels: as large as fits, centred, with black
// bars on the other axis. Pure arithmetic, so that pointer mapping can be tested without SDL.
namespace plk {

struct Letterbox {
    double density = 1;          // pixels per field unit
    double x = 0, y = 0;         // top-left of the field, output pixels
    double width = 0, height = 0;  // field size in output pixels
};

Letterbox fit_field(int output_width, int output_height);

// Edges of the output that buttons must keep clear of (a notch, rounded corners, a home
// indicator), in output pixels.
struct Insets {
    double top = 0, right = 0, bottom = 0, left = 0;
};

// As large as fits in the output less the insets, centred in what is left; the bars around
// it, insets included, are the backend's to fill.
Letterbox fit_field(int output_width, int output_height, const Insets&);

struct FieldPoint {
    double x = 0, y = 0;
    bool inside = false;  // false on the bars: such a press lands outside the field
};

// An output pixel position to field units.
FieldPoint to_field(const Letterbox&, double px, double py);

// The bars beside the field show the scene itself: the field's picture scaled to cover the
// whole output, softly blurred by passing through small pictures (`steps`, each a quarter
// of the size of the one before, down to `blur_width` x `blur_height` pixels, then stretched
// smoothly), and dimmed by black at `dim` opacity; the field is drawn over it. Taps there
// still land outside the field.
struct BarFill {
    bool needed = false;  // false when the field fills the output
    double x = 0, y = 0, width = 0, height = 0;  // output pixels
    int blur_width = 0, blur_height = 0;
    int mid_width = 0, mid_height = 0;  // the step between the field and the blur picture
    double dim = 0;
};
BarFill bar_fill(const Letterbox&, int output_width, int output_height);

}  // namespace plk

/*
 * Flattens a scene's background layers into one image and derives from it a small strip for one
 * side of the field. The layers are composed bottom first, and the result can serve as the input
 * of the band. For a band, the edge is gathered into one row of colours in 0..1 and blurred, then
 * written out band_depth times with a growing fade. Loops count along the edge and away from it,
 * and turn that pair into x and y only at the pixel access.
 */
#include "assets/art/backdrop_bands.hpp"

#include "assets/art/art.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace plk::art {
namespace {

using Rgb = std::array<double, 3>;

// Rows (or columns) of the backdrop averaged into the edge's colours.
constexpr int edge_depth = 3;
// How far the far side eases towards the edge's mean colour, and how much darker it gets.
constexpr double far_mix = 0.85;
constexpr double far_dim = 0.45;

// A wide blur along the edge: three box passes (close to a Gaussian), the ends held.
void blur(std::vector<Rgb>& v, int radius) {
    const int n = static_cast<int>(v.size());
    if (n < 2 || radius < 1) return;
    std::vector<Rgb> out(v.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < n; ++i) {
            Rgb sum{0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                // Positions past an end read the end colour again, so each sum has 2 * radius + 1
                // terms and a flat row stays flat. With radius 1, position 0 averages entries 0, 0
                // and 1.
                const Rgb& c = v[static_cast<std::size_t>(std::clamp(i + k, 0, n - 1))];
                for (int ch = 0; ch < 3; ++ch) sum[ch] += c[ch];
            }
            for (int ch = 0; ch < 3; ++ch) out[static_cast<std::size_t>(i)][ch] = sum[ch] / (2 * radius + 1);
        }
        // The next pass must read this pass's result; out is overwritten in full, so its leftover
        // contents do not matter.
        v.swap(out);
    }
}

}  // namespace

Image backdrop_band(const Image& backdrop, BandSide side) {
    const int w = backdrop.width, h = backdrop.height;
    if (w <= 0 || h <= 0 || backdrop.rgba.size() < static_cast<std::size_t>(w) * h * 4) return {};
    const bool across = side == BandSide::top || side == BandSide::bottom;  // the edge runs across
    const int along = across ? w : h;
    // A backdrop thinner than edge_depth is averaged over the rows it has; dividing by depth keeps
    // the weights summing to 1.
    const int depth = std::min(edge_depth, across ? h : w);
    std::vector<Rgb> edge(static_cast<std::size_t>(along), Rgb{0, 0, 0});
    for (int i = 0; i < along; ++i) {
        for (int d = 0; d < depth; ++d) {
            const int x = across ? i : side == BandSide::left ? d : w - 1 - d;
            const int y = across ? (side == BandSide::top ? d : h - 1 - d) : i;
            const std::uint8_t* p = &backdrop.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            for (int ch = 0; ch < 3; ++ch) edge[static_cast<std::size_t>(i)][ch] += p[ch] / 255.0 / depth;
        }
    }
    blur(edge, std::max(1, along / 8));
    Rgb mean{0, 0, 0};
    for (const Rgb& c : edge)
        for (int ch = 0; ch < 3; ++ch) mean[ch] += c[ch] / along;

    Image out;
    out.width = across ? along : band_depth;
    out.height = across ? band_depth : along;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int d = 0; d < band_depth; ++d) {
        // 0 next to the field, 1 at the band's far side; eased so the join is seamless.
        const double t = static_cast<double>(d) / (band_depth - 1);
        const double ease = t * t * (3 - 2 * t);
        const double shade = 1 - far_dim * ease;
        for (int i = 0; i < along; ++i) {
            const Rgb& c = edge[static_cast<std::size_t>(i)];
            const int x = across ? i : side == BandSide::left ? band_depth - 1 - d : d;
            const int y = across ? (side == BandSide::top ? band_depth - 1 - d : d) : i;
            std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            for (int ch = 0; ch < 3; ++ch) {
                // At d = 0 this is the blurred edge colour unchanged. At the far side, a colour of
                // 0.8 with a mean of 0.4 becomes 0.46 after the mix and 0.253 after the shade,
                // stored as 65.
                const double v = (c[ch] + (mean[ch] - c[ch]) * far_mix * ease) * shade;
                p[ch] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            }
            p[3] = 255;
        }
    }
    return out;
}

Image backdrop_layers(std::span<const Sprite> layers, double density) {
    Image out;
    for (const Sprite s : layers) {
        const Image layer = render_frame(s, 0, density);
        // A layer without pixels is skipped, so the first one that has some sets the output size;
        // later ones are blended only where both overlap, counted from the top left.
        if (layer.rgba.empty()) continue;
        if (out.rgba.empty()) {
            out = layer;
            continue;
        }
        const int w = std::min(out.width, layer.width), h = std::min(out.height, layer.height);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* src = &layer.rgba[(static_cast<std::size_t>(y) * layer.width + x) * 4];
                std::uint8_t* dst = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
                const double a = src[3] / 255.0;
                for (int ch = 0; ch < 3; ++ch) dst[ch] = static_cast<std::uint8_t>(std::lround(dst[ch] + (src[ch] - dst[ch]) * a));
                dst[3] = static_cast<std::uint8_t>(std::lround(dst[3] + (255 - dst[3]) * a));
            }
    }
    return out;
}

}  // namespace plk::art

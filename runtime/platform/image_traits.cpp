/*
 * Scans an image's RGBA bytes for properties that hold for the whole picture. Each public function
 * first checks that both sides are positive and the buffer holds width * height * 4 bytes; if not,
 * it gives false or a zero-sized box. The premultiplied and sample helpers serve looks_unturned,
 * where colour hidden under zero alpha must not count as a difference. No state is kept between
 * calls.
 */
#include "runtime/platform/image_traits.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace plk {
namespace {

// One premultiplied channel at a pixel, transparent outside the image.
double premultiplied(const art::Image& im, int x, int y, int channel) {
    if (x < 0 || y < 0 || x >= im.width || y >= im.height) return 0;
    const std::uint8_t* p = &im.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(im.width) +
                                      static_cast<std::size_t>(x)) * 4];
    // Alpha comes back as stored, colour scaled by it: 200 at alpha 51 gives 40.
    return channel == 3 ? p[3] : p[channel] * (p[3] / 255.0);
}

// Bilinear sample at a point in pixel-centre coordinates.
double sample(const art::Image& im, double x, double y, int channel) {
    // Centres lie at .5, so x = 3.5 reads pixel 3 alone (tx is 0). Floor, unlike a cast, takes
    // -0.3 to -1, which counts as transparent.
    const double fx = x - 0.5, fy = y - 0.5;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const double tx = fx - x0, ty = fy - y0;
    return (premultiplied(im, x0, y0, channel) * (1 - tx) + premultiplied(im, x0 + 1, y0, channel) * tx) * (1 - ty) +
           (premultiplied(im, x0, y0 + 1, channel) * (1 - tx) + premultiplied(im, x0 + 1, y0 + 1, channel) * tx) * ty;
}

}  // namespace

PixelBox shown_box(const art::Image& im) {
    const std::size_t n = static_cast<std::size_t>(im.width) * static_cast<std::size_t>(im.height) * 4;
    if (im.width <= 0 || im.height <= 0 || im.rgba.size() < n) return {};
    // The box starts inside out, so the first pixel that shows sets all four edges, and x1 is
    // still -1 if none does.
    int x0 = im.width, y0 = im.height, x1 = -1, y1 = -1;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (im.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(im.width) + static_cast<std::size_t>(x)) * 4 + 3] != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    x0 = std::max(x0 - 1, 0), y0 = std::max(y0 - 1, 0);
    // The last column and row are inclusive, hence the + 1 below. If only column 0 of ten shows,
    // x0 stays 0, x1 becomes 1 and the width is 2.
    x1 = std::min(x1 + 1, im.width - 1), y1 = std::min(y1 + 1, im.height - 1);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool fully_opaque(const art::Image& im) {
    const std::size_t n = static_cast<std::size_t>(im.width) * static_cast<std::size_t>(im.height) * 4;
    if (im.width <= 0 || im.height <= 0 || im.rgba.size() < n) return false;
    for (std::size_t i = 3; i < n; i += 4)
        if (im.rgba[i] != 255) return false;
    return true;
}

bool all_one_colour(const art::Image& im) {
    const std::size_t n = static_cast<std::size_t>(im.width) * static_cast<std::size_t>(im.height) * 4;
    if (im.width <= 0 || im.height <= 0 || im.rgba.size() < n) return false;
    // i % 4 picks the same channel of the first pixel, so a one-pixel image passes without a
    // comparison.
    for (std::size_t i = 4; i < n; ++i)
        if (im.rgba[i] != im.rgba[i % 4]) return false;
    return true;
}

bool looks_unturned(const art::Image& im, double cx, double cy) {
    const std::size_t n = static_cast<std::size_t>(im.width) * static_cast<std::size_t>(im.height) * 4;
    if (im.width <= 0 || im.height <= 0 || im.rgba.size() < n) return false;
    // Compared with itself turned by a few unrelated angles. Resampling alone blurs a sharp rim
    // by a fraction of a pixel, so a lone pixel may differ a good deal; a highlight, a mark or
    // a corner moves many pixels by far more.
    constexpr std::array<double, 3> angles{0.3, 0.785398, 1.5708};
    // In levels of 0 to 255. The mean is taken afresh for each angle: a 10 x 10 image has 400
    // values, so a sum above 3200 fails.
    constexpr double max_pixel = 64, max_mean = 8;
    for (const double a : angles) {
        const double c = std::cos(a), s = std::sin(a);
        double sum = 0;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                // A point turned out of the image samples as transparent, so the corners of an
                // opaque square fail max_pixel.
                const double sx = cx + dx * c - dy * s, sy = cy + dx * s + dy * c;
                for (int ch = 0; ch < 4; ++ch) {
                    const double d = std::abs(premultiplied(im, x, y, ch) - sample(im, sx, sy, ch));
                    if (d > max_pixel) return false;
                    sum += d;
                }
            }
        if (sum / (static_cast<double>(im.width) * im.height * 4) > max_mean) return false;
    }
    return true;
}

}  // namespace plk

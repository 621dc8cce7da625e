/*
 * Draws made between begin_frame and end_frame are recorded in a list, which is replayed through
 * the drawer when the frame is shown, copied into a surface or read back. update_density sets the
 * sizes and scale that the drawing rests on, and drops images and targets made for another
 * density. present compares the recorded lists and a count of surface changes with what the window
 * shows, and skips the work when they match. Code that changes a surface's pixels must therefore
 * raise that count, and code that makes the window stale must call shown_.lost().
 */
#include "runtime/sdl/sdl_canvas.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/platform/backdrop.hpp"
#include "runtime/platform/png_file.hpp"

namespace plk {
namespace {

// Tells by flag or by name; a renderer that cannot be queried counts as accelerated.
bool software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.name && std::string(info.name) == "software");
}

}  // namespace

// The renderer goes first, because it draws into the surface.
SdlCanvas::Owned::~Owned() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
}

// The renderer is owned only when a surface comes with it; otherwise the caller must destroy it.
// slow_stretch_ is declared before textures_ and drawer_ because both are built from it.
SdlCanvas::SdlCanvas(const ArtSource& art, SDL_Renderer* renderer, SDL_Surface* owned_surface)
    : art_(art), renderer_(renderer),
      owned_{owned_surface ? renderer : nullptr, owned_surface},
      slow_stretch_(software(renderer)), textures_(art, renderer, slow_stretch_), glyphs_(art, textures_),
      drawer_(renderer, art, textures_, glyphs_, surfaces_, slow_stretch_) {
    update_density();
}

void SdlCanvas::update_density() {
    int w = 0, h = 0;
    // With no usable output size the last sizes and density stay in force.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    // A window can change size at the same density, as when only its bands grow; the picture is
    // stale even though no image is.
    if (w != output_w_ || h != output_h_) shown_.lost();
    output_w_ = w;
    output_h_ = h;
    const Letterbox box = fit_field(w, h);
    // A zero field width means nothing was set up yet, so the first call goes on even if the
    // density equals the initial one.
    const bool changed = box.density != box_.density || field_w_ == 0;
    box_ = box;
    if (!changed) return;
    // Everything rasterised is at the old density: made anew on first use. The kept frame is in
    // field units and is drawn again at the new one.
    drop_art();
    textures_.set_density(box_.density);
    drop_targets();
    // Rounded to whole pixels, and at least 1 so that a target can be made: a product of 0.4
    // rounds to 0 and becomes 1.
    field_w_ = std::max(1, static_cast<int>(std::lround(view_width * box_.density)));
    field_h_ = std::max(1, static_cast<int>(std::lround(view_height * box_.density)));
}

void SdlCanvas::drop_art() {
    glyphs_.clear();
    textures_.drop_all();
}

// band_backdrop_ is kept, so fill_bars can make the emptied bands again from it.
void SdlCanvas::drop_targets() {
    field_.reset();
    for (Texture& t : bands_) t.reset();
    shown_.lost();
}

// There is no size check here: a change of field size must go through drop_targets, or the old
// target would be used.
bool SdlCanvas::ensure_field_target() {
    if (!field_) field_ = make_target(renderer_, field_w_, field_h_);
    return field_ != nullptr;
}

void SdlCanvas::begin_frame() {
    update_density();
    textures_.next_frame();
    // Kept, and drawn when the frame is shown or its pixels are wanted.
    frame_.clear();
    recording_ = &frame_;
}

// Without a begin_frame, or while an overlay is being recorded, this does nothing.
void SdlCanvas::end_frame() {
    if (!in_frame()) return;
    recording_ = nullptr;
    have_frame_ = true;
}

void SdlCanvas::draw_sprite(Sprite sprite, int frame, double x, double y, double xscale, double yscale,
                            double angle, Color tint, double alpha) {
    if (recording_) recording_->sprite(sprite, frame, x, y, xscale, yscale, angle, tint, alpha);
}

void SdlCanvas::fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (recording_) recording_->rect(x1, y1, x2, y2, c, alpha);
}

void SdlCanvas::draw_text(const BitmapFont& font, std::string_view text, double x, double y, HAlign halign,
                          VAlign valign, Color c, double alpha) {
    if (!font.ready_made) {
        Canvas::draw_text(font, text, x, y, halign, valign, c, alpha);
        return;
    }
    if (recording_) recording_->text(font.size, text, x, y, halign, valign, c, alpha);
}

void SdlCanvas::draw_surface_opaque(SurfaceId id, double x, double y) {
    if (recording_) recording_->surface(id, x, y);
}

// Measured at the pixel size the drawer lays out, then scaled back: at density 2, size 10 is
// measured at 20, and 50 pixels give 25 units.
double SdlCanvas::ready_text_width(double size, std::string_view text) {
    return glyphs_.width(size * box_.density, text) / box_.density;
}

double SdlCanvas::ready_caret_x(double size, std::string_view text, std::size_t at) {
    return glyphs_.caret_x(size * box_.density, text, at) / box_.density;
}

void SdlCanvas::draw_field() {
    drawer_.begin(0, 0, field_w_, field_h_, field_w_, field_h_);
    frame_.replay(drawer_);
    drawer_.end();
}

// Refused in mid-frame, when the list is only partly recorded, and before a first frame has ended.
// The caller's render target is put back.
Texture SdlCanvas::field_image() {
    if (!have_frame_ || in_frame()) return nullptr;
    Texture t = make_target(renderer_, field_w_, field_h_);
    if (!t) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t.get());
    draw_field();
    SDL_SetRenderTarget(renderer_, previous);
    return t;
}

// The bands around the field carry the frame's backdrop on (the same recipe as on the web);
// made again only when the backdrop changes.
void SdlCanvas::fill_bars(int output_width, int output_height) {
    // When no backdrop is found, the bands of the last one stay in use.
    if (find_backdrop(frame_, art_.sprites(), band_layers_) && band_layers_ != band_backdrop_) {
        band_backdrop_ = band_layers_;
        for (Texture& t : bands_) t.reset();
    }
    const BandSide sides[4] = {BandSide::top, BandSide::bottom, BandSide::left, BandSide::right};
    for (int i = 0; i < 4; ++i) {
        const BandRect r = band_rect(box_, output_width, output_height, sides[i]);
        // Skipped sides keep the black that present cleared them to.
        if (r.width <= 0 || band_backdrop_.empty()) continue;
        if (!bands_[i]) {
            const art::Image im = art_.backdrop_band(band_backdrop_, sides[i]);
            if (im.rgba.empty()) continue;
            bands_[i].reset(SDL_CreateTexture(renderer_, texture_format, SDL_TEXTUREACCESS_STATIC, im.width, im.height));
            if (!bands_[i]) continue;
            // Both formats take 4 bytes a pixel, so one buffer size and row length serve both: an
            // image 10 wide has rows of 40 bytes.
            std::vector<std::uint8_t> native(im.rgba.size());
            SDL_ConvertPixels(im.width, im.height, SDL_PIXELFORMAT_RGBA32, im.rgba.data(), im.width * 4,
                              texture_format, native.data(), im.width * 4);
            SDL_UpdateTexture(bands_[i].get(), nullptr, native.data(), im.width * 4);
            SDL_SetTextureScaleMode(bands_[i].get(), SDL_ScaleModeLinear);
        }
        const SDL_FRect dest{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                             static_cast<float>(r.height)};
        SDL_RenderCopyF(renderer_, bands_[i].get(), nullptr, &dest);
    }
}

bool SdlCanvas::present(const std::function<void(SdlCanvas&)>& overlay) {
    update_density();
    overlay_.clear();
    // The earlier recording target is put back afterwards, so a present in mid-frame does not end
    // that frame's recording.
    if (overlay) {
        // Kept like the field's draws, so that the whole picture can be told from the one shown.
        DrawList* const was = recording_;
        recording_ = &overlay_;
        overlay(*this);
        recording_ = was;
    }
    // The count is needed because a surface is recorded by its id: a new copy into the same
    // surface leaves the lists identical.
    if (shown_.shows(frame_, overlay_, surface_changes_)) return false;
    SDL_SetRenderTarget(renderer_, nullptr);
    const bool bars = bar_fill(box_, output_w_, output_h_).needed;
    // If the field's target cannot be made, the other branch still shows the field, with black
    // bars.
    if (bars && ensure_field_target()) {
        // The field drawn into its own image first, then the bands around it.
        SDL_SetRenderTarget(renderer_, field_.get());
        draw_field();
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (have_frame_) fill_bars(output_w_, output_h_);
        const SDL_FRect dest{static_cast<float>(box_.x), static_cast<float>(box_.y),
                             static_cast<float>(box_.width), static_cast<float>(box_.height)};
        SDL_RenderCopyF(renderer_, field_.get(), nullptr, &dest);
    } else {
        // Straight into the window (black before the first frame): a target to draw into and
        // copy out of would cost a GPU a whole extra pass.
        drawer_.begin(box_.x, box_.y, output_w_, output_h_, field_w_, field_h_);
        frame_.replay(drawer_);
        drawer_.end();
    }
    if (!overlay_.empty()) {
        // No clip is set here, so the overlay may reach over the bands.
        drawer_.begin_over(box_.x, box_.y);
        overlay_.replay(drawer_);
        drawer_.end();
    }
    SDL_RenderPresent(renderer_);
    shown_.now_shows(frame_, overlay_, surface_changes_);
    return true;
}

// The size is in field units: 100 x 50 at density 1.5 makes a 150 x 75 texture. A new target's
// contents are undefined, hence the clear to black.
SurfaceId SdlCanvas::surface_create(int width, int height) {
    if (width <= 0 || height <= 0) return no_surface;
    const int w = std::max(1, static_cast<int>(std::lround(width * box_.density)));
    const int h = std::max(1, static_cast<int>(std::lround(height * box_.density)));
    Texture t = make_target(renderer_, w, h);
    if (!t) return no_surface;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t.get());
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, previous);
    // Ids count up and are not given out again, so a freed id cannot come to mean a newer surface.
    const SurfaceId id = next_surface_++;
    surfaces_[id] = {std::move(t), static_cast<double>(width), static_cast<double>(height)};
    return id;
}

bool SdlCanvas::surface_exists(SurfaceId id) const { return surfaces_.count(id) != 0; }

void SdlCanvas::surface_free(SurfaceId id) {
    if (surfaces_.erase(id) != 0) ++surface_changes_;
}

void SdlCanvas::surface_copy_frame(SurfaceId id) {
    const auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    // The frame is drawn into an image of its own first, since it may itself draw this surface,
    // and a texture cannot be read while it is the target.
    const Texture frame = field_image();
    if (!frame) return;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, it->second.texture.get());
    // The surface spans the field's top-left `width x height` units.
    int sw = 0, sh = 0;
    SDL_QueryTexture(it->second.texture.get(), nullptr, nullptr, &sw, &sh);
    // One rectangle serves as source and destination, so pixels are copied without stretching, cut
    // to the smaller of the two sizes.
    const SDL_Rect from{0, 0, std::min(sw, field_w_), std::min(sh, field_h_)};
    SDL_RenderCopy(renderer_, frame.get(), &from, &from);
    SDL_SetRenderTarget(renderer_, previous);
    ++surface_changes_;
}

void SdlCanvas::lose_surfaces() {
    surfaces_.clear();
    ++surface_changes_;
}

void SdlCanvas::renderer_reset(bool device) {
    // Target contents are gone: the window is drawn again from the kept frame, and the images
    // stretched into targets are made anew.
    shown_.lost();
    drop_art();
    // After a device loss the textures themselves are invalid, so targets and surfaces go too, and
    // surface_exists then answers false for the old ids.
    if (!device) return;
    drop_targets();
    lose_surfaces();
}

// Draws the kept frame anew on each call. The outputs are untouched when there is no frame image,
// but already resized if only the pixel read fails.
bool SdlCanvas::read_field(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    const Texture frame = field_image();
    if (!frame) return false;
    width = field_w_;
    height = field_h_;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, frame.get());
    const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
    SDL_SetRenderTarget(renderer_, previous);
    return rc == 0;
}

bool SdlCanvas::save_png(const std::string& path) {
    art::Image field;
    return read_field(field.rgba, field.width, field.height) && write_png(path, field);
}

}  // namespace plk

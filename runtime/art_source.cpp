#include "runtime/art_source.hpp"

namespace plk {
namespace {

// Makes the whole image in its first step.
class WholeFrame final : public FrameMaker {
public:
    WholeFrame(const ArtSource& art, Sprite sprite, int frame, double density)
        : art_(art), sprite_(sprite), frame_(frame), density_(density) {}
    bool step() override {
        if (!made_) image_ = art_.render_frame(sprite_, frame_, density_);
        made_ = true;
        return true;
    }
    art::Image take() override { return std::move(image_); }

private:
    const ArtSource& art_;
    Sprite sprite_;
    int frame_;
    double density_;
    bool made_ = false;
    art::Image image_;
};

}  // namespace

std::unique_ptr<FrameMaker> ArtSource::frame_maker(Sprite sprite, int frame, double density) const {
    return std::make_unique<WholeFrame>(*this, sprite, frame, density);
}

art::Image ArtSource::backdrop_band(std::span<const Sprite>, BandSide) const { return {}; }

}  // namespace plk

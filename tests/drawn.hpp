#pragma once
// What the recording canvas saw in the last frame, with the questions tests ask of it. Every
// suite reads the game's drawing through this one view of the one recording canvas.
#include <string>
#include <vector>

#include "runtime/headless/recording_canvas.hpp"

namespace plk {

class Drawn {
public:
    explicit Drawn(const RecordingCanvas& canvas) : canvas_(&canvas) {}

    // Every draw of the frame, in order.
    const std::vector<DrawCall>& draws() const { return canvas_->draws(); }
    std::vector<DrawCall> of(Sprite s) const {
        return where([s](const DrawCall& d) { return d.op == DrawCall::Op::sprite && d.sprite == s; });
    }
    std::vector<DrawCall> texts() const {
        return where([](const DrawCall& d) { return d.op == DrawCall::Op::text; });
    }
    std::vector<DrawCall> in_font(const std::string& font) const {
        return where([&](const DrawCall& d) { return d.op == DrawCall::Op::text && d.font == font; });
    }
    std::vector<std::string> text_list() const {
        std::vector<std::string> out;
        for (const DrawCall& d : texts()) out.push_back(d.text);
        return out;
    }
    // Texts drawn in the floating labels' fonts.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const DrawCall& d : texts())
            if (d.font.starts_with("floatingfont")) out.push_back(d.text);
        return out;
    }
    // Index of the first draw of a sprite, or of a kind of call, this frame; -1 for none.
    int index_of(Sprite s) const {
        return first([s](const DrawCall& d) { return d.op == DrawCall::Op::sprite && d.sprite == s; });
    }
    int index_of(DrawCall::Op op) const {
        return first([op](const DrawCall& d) { return d.op == op; });
    }
    // Off-screen images that exist now (made, and neither freed nor lost).
    std::size_t live_surfaces() const { return canvas_->live_surfaces(); }

private:
    template <class P>
    std::vector<DrawCall> where(P p) const {
        std::vector<DrawCall> out;
        for (const DrawCall& d : draws())
            if (p(d)) out.push_back(d);
        return out;
    }
    template <class P>
    int first(P p) const {
        for (std::size_t i = 0; i < draws().size(); ++i)
            if (p(draws()[i])) return static_cast<int>(i);
        return -1;
    }
    const RecordingCanvas* canvas_;
};

}  // namespace plk

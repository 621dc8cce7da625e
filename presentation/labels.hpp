#pragma once
// The floating "+n" label that rises from every pop and fades out of life (it is always drawn
// fully opaque: its opacity is only its remaining life).
#include <array>
#include <string_view>

#include "game/shared_kinds.hpp"

namespace plk {

struct LabelCode {
    std::string_view text;
    BitmapFont Fonts::*font;
};
// Indexed by `scoreplus`; any other code draws nothing.
inline constexpr std::array<LabelCode, 6> label_codes{{
    {"+1", &Fonts::floatingfont},   // plain bubble
    {"+5", &Fonts::floatingfont},   // green bubble
    {"+5", &Fonts::floatingfont2},  // life bubble: health
    {"+2", &Fonts::floatingfont},   // orange bubble
    {"+3", &Fonts::floatingfont},   // blue bubble
    {"+4", &Fonts::floatingfont},   // yellow bubble
}};

class FlotingScore : public Label {
public:
    void on_create() override;
    void on_step() override;
    void on_draw(Canvas&) override;
};

// Draws a label text at (x + 5, y) of the label, white, opaque, left and top aligned.
void draw_plus_score(const FlotingScore&, Canvas&, std::string_view text, const BitmapFont&);

}  // namespace plk

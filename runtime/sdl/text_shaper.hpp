#pragma once
// Texts of the ready-made face laid out as their scripts ask: the whole text ordered by the
// Unicode bidi algorithm (FriBidi) as a paragraph of its own direction, its runs shaped by
// HarfBuzz (joined Arabic, ligatures, Indic reordering, marks placed, emoji sequences), each
// run in the first face that covers it: the game's own, else one of the system's. The glyphs are
// drawn by stb_truetype at the positions HarfBuzz gives.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/art_source.hpp"
#include "runtime/font.hpp"

namespace plk {

class FallbackFaces;

class TextShaper {
public:
    using FaceFinder = std::function<std::optional<FaceFile>(char32_t)>;
    // The game's face first; the system's faces, found by `finder`, for what it lacks (by
    // default the system's font configuration, asked only when a text needs it).
    explicit TextShaper(FaceFile main, FaceFinder finder = {});
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    static constexpr int no_face = -1;  // a character no face has: a hollow box
    struct Placed {
        int face = no_face;
        std::uint32_t glyph = 0;
        double x = 0, y = 0;    // pixels from the pen's start on the baseline, y down
        double advance = 0;     // pixels
        std::size_t cluster = 0;  // byte offset of the text it draws
        bool right_to_left = false;
    };
    struct Line {
        std::vector<Placed> glyphs;  // left to right
        double width = 0;            // pixels
        bool right_to_left = false;  // the paragraph's own direction
    };
    // The text at a pixel height; remembered for the texts drawn frame after frame.
    const Line& shape(std::string_view utf8, double pixel_height);
    // Where a caret before the byte at `at` of the line's text stands, in pixels from its left:
    // the leading edge of what starts there, in that run's direction, or the end of the text.
    static double caret(const Line&, std::size_t at);
    // A glyph's image and its offset from the pen's start and the line's top.
    art::Glyph render(int face, std::uint32_t glyph, double pixel_height);
    double line_height(double pixel_height);
    // A face's own glyph for a character, before any shaping; 0 when it has none.
    std::uint32_t nominal_glyph(int face, char32_t c) const;
    bool ready() const;

private:
    struct Face;
    struct Run;
    int face_for(std::u32string_view cluster);
    Face* load(const FaceFile&);
    double scale(const Face&, double pixel_height) const;
    double em_pixels(double pixel_height) const;
    double ascent_pixels(double pixel_height) const;
    Line lay_out(std::string_view utf8, double pixel_height);
    art::Glyph picture(const Face&, std::uint32_t glyph, double scale, double ascent);

    FaceFinder finder_;
    std::unique_ptr<FallbackFaces> system_;  // made on the first character the game's face lacks
    std::vector<std::unique_ptr<Face>> faces_;  // [0] the game's
    std::unordered_map<std::string, int> face_ids_;
    std::unordered_map<char32_t, int> found_;
    std::unordered_map<std::string, Line> lines_;
};

}  // namespace plk

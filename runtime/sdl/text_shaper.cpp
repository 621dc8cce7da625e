#include "runtime/sdl/text_shaper.hpp"

#include <fribidi.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "runtime/sdl/fallback_faces.hpp"
#include "runtime/utf8.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"
#pragma GCC diagnostic pop

namespace plk {
namespace {

// Characters that only shape or select a variant of others: they need no face of their own.
bool ignorable(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF) || c == 0x00AD || c == 0x034F || (c >= 0x180B && c <= 0x180F);
}

bool blank(char32_t c) { return c == U' ' || c == 0x00A0 || (c >= 0x2000 && c <= 0x200A) || c == 0x3000; }



// `from` (straight RGBA) shrunk or stretched to `width x height`: each pixel the average of
// the source pixels it covers, weighted by their opacity so that no dark fringe shows.
std::vector<std::uint8_t> resample(const std::uint8_t* from, int fw, int fh, int width, int height) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4, 0);
    const double sx = static_cast<double>(fw) / width, sy = static_cast<double>(fh) / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
            const int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
            double sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int v = y0; v < std::min(y1, fh); ++v)
                for (int u = x0; u < std::min(x1, fw); ++u, ++n) {
                    const std::uint8_t* p = from + (static_cast<std::size_t>(v) * fw + u) * 4;
                    for (int k = 0; k < 3; ++k) sum[k] += p[k] * p[3];
                    sum[3] += p[3];
                }
            std::uint8_t* q = &out[(static_cast<std::size_t>(y) * width + x) * 4];
            if (n == 0 || sum[3] == 0) continue;
            for (int k = 0; k < 3; ++k) q[k] = static_cast<std::uint8_t>(std::lround(sum[k] / sum[3]));
            q[3] = static_cast<std::uint8_t>(std::lround(sum[3] / n));
        }
    return out;
}

}  // namespace

struct TextShaper::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    bool outlines = false;  // drawn by the rasteriser
    bool pictures = false;  // colour emoji as PNG images, which HarfBuzz hands over
    bool ok = false;

    explicit Face(const FaceFile& file) {
        std::ifstream in(file.path, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (data.empty()) return;
        const int offset = stbtt_GetFontOffsetForIndex(data.data(), file.index);
        if (offset < 0) return;
        outlines = stbtt_InitFont(&info, data.data(), offset) != 0;
        blob = hb_blob_create(reinterpret_cast<const char*>(data.data()), static_cast<unsigned>(data.size()),
                              HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        face = hb_face_create(blob, static_cast<unsigned>(file.index));
        font = hb_font_create(face);
        // Positions in font units, scaled here as the rasteriser scales the outlines.
        const int upem = static_cast<int>(hb_face_get_upem(face));
        hb_font_set_scale(font, upem, upem);
        pictures = !outlines && hb_ot_color_has_png(face);
        ok = outlines || pictures;
    }
    ~Face() {
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool has(char32_t c) const {
        hb_codepoint_t g = 0;
        return ok && hb_font_get_nominal_glyph(font, c, &g) && g != 0;
    }
};

TextShaper::TextShaper(FaceFile main, FaceFinder finder) : finder_(std::move(finder)) { load(main); }

TextShaper::~TextShaper() = default;

std::uint32_t TextShaper::nominal_glyph(int face, char32_t c) const {
    hb_codepoint_t g = 0;
    if (face < 0 || face >= static_cast<int>(faces_.size()) || !faces_[static_cast<std::size_t>(face)]->ok) return 0;
    return hb_font_get_nominal_glyph(faces_[static_cast<std::size_t>(face)]->font, c, &g) ? g : 0;
}

bool TextShaper::ready() const { return !faces_.empty() && faces_[0]->outlines; }

TextShaper::Face* TextShaper::load(const FaceFile& file) {
    const std::string key = file.path + '#' + std::to_string(file.index);
    if (const auto it = face_ids_.find(key); it != face_ids_.end()) return faces_[static_cast<std::size_t>(it->second)].get();
    faces_.push_back(std::make_unique<Face>(file));
    face_ids_.emplace(key, static_cast<int>(faces_.size() - 1));
    return faces_.back().get();
}

double TextShaper::scale(const Face& f, double pixel_height) const {
    // The game's face at the line height asked for; the others at the same em size.
    if (&f == faces_[0].get()) return stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(pixel_height));
    if (!f.outlines) return static_cast<float>(em_pixels(pixel_height)) / static_cast<float>(hb_face_get_upem(f.face));
    return stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(em_pixels(pixel_height)));
}

double TextShaper::em_pixels(double pixel_height) const {
    if (!ready()) return pixel_height;
    const stbtt_fontinfo* fi = &faces_[0]->info;
    return stbtt_ScaleForPixelHeight(fi, static_cast<float>(pixel_height)) / stbtt_ScaleForMappingEmToPixels(fi, 1);
}

double TextShaper::ascent_pixels(double pixel_height) const {
    if (!ready()) return pixel_height;
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&faces_[0]->info, &ascent, &descent, &gap);
    return ascent * stbtt_ScaleForPixelHeight(&faces_[0]->info, static_cast<float>(pixel_height));
}

double TextShaper::line_height(double pixel_height) {
    if (!ready()) return pixel_height;
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&faces_[0]->info, &ascent, &descent, &gap);
    return (ascent - descent + gap) * stbtt_ScaleForPixelHeight(&faces_[0]->info, static_cast<float>(pixel_height));
}

// The face that draws a whole character (a letter and its marks, an emoji sequence): the game's
// when it has every part, else the first of the system's faces for one of its parts that has
// them all, else the one for its first part; no_face when none has it.
int TextShaper::face_for(std::u32string_view cluster) {
    const auto covers = [&](const Face& f) {
        return std::all_of(cluster.begin(), cluster.end(), [&](char32_t c) { return ignorable(c) || f.has(c); });
    };
    if (covers(*faces_[0])) return 0;
    int first = no_face;
    for (const char32_t c : cluster) {
        if (ignorable(c) || blank(c)) continue;
        int id = no_face;
        if (const auto it = found_.find(c); it != found_.end()) {
            id = it->second;
        } else {
            std::optional<FaceFile> file;
            if (finder_) {
                file = finder_(c);
            } else {
                if (!system_) system_ = std::make_unique<FallbackFaces>();
                file = system_->face_for(c);
            }
            if (file) {
                const Face* f = load(*file);
                if (f->ok && f->has(c)) id = face_ids_.at(file->path + '#' + std::to_string(file->index));
            }
            found_.emplace(c, id);
        }
        if (id == no_face) continue;
        if (covers(*faces_[static_cast<std::size_t>(id)])) return id;
        if (first == no_face) first = id;
    }
    return first == no_face ? 0 : first;  // the game's face draws what none has as boxes
}

// A stretch of the text in one face, one direction and one script.
struct TextShaper::Run {
    std::size_t begin = 0, end = 0;  // bytes
    int face = 0;
    int level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
};

TextShaper::Line TextShaper::lay_out(std::string_view text, double pixel_height) {
    Line line;
    if (!ready() || text.empty()) return line;
    // Code points, where each begins, and the face of the character each belongs to.
    std::u32string cps;
    std::vector<std::size_t> starts;
    std::vector<int> face_of;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = next_character(text, at);
        std::u32string cluster;
        for (std::size_t i = at; i < end;) {
            starts.push_back(i);
            cluster.push_back(utf8_decode(text, i));
        }
        const int face = face_for(cluster);
        face_of.insert(face_of.end(), cluster.size(), face);
        cps += cluster;
        at = end;
    }
    const auto n = static_cast<FriBidiStrIndex>(cps.size());

    // Levels by the bidi algorithm, the paragraph's direction that of its first strong letter.
    std::vector<FriBidiChar> chars(cps.begin(), cps.end());
    std::vector<FriBidiCharType> types(cps.size());
    std::vector<FriBidiBracketType> brackets(cps.size());
    std::vector<FriBidiLevel> levels(cps.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()))
        std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
    line.right_to_left = FRIBIDI_IS_RTL(direction);

    // Scripts: common characters (spaces, digits, marks) take the script around them.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(cps.size());
    hb_script_t last = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const hb_script_t s = hb_unicode_script(unicode, cps[i]);
        if (s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN) last = s;
        scripts[i] = last;
    }
    hb_script_t next = HB_SCRIPT_COMMON;
    for (std::size_t i = cps.size(); i-- > 0;) {
        if (scripts[i] == HB_SCRIPT_COMMON) scripts[i] = next;
        else next = scripts[i];
    }

    std::vector<Run> runs;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (runs.empty() || runs.back().face != face_of[i] || runs.back().level != levels[i] ||
            runs.back().script != scripts[i])
            runs.push_back({starts[i], starts[i], face_of[i], levels[i], scripts[i]});
        runs.back().end = i + 1 < cps.size() ? starts[i + 1] : text.size();
    }
    // Runs in the order they are seen: from the highest level down to the lowest odd one, each
    // stretch at that level or above turns around.
    int highest = 0, lowest_odd = 127;
    for (const Run& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level % 2) lowest_odd = std::min(lowest_odd, r.level);
    }
    for (int level = highest; level >= lowest_odd; --level)
        for (std::size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < runs.size() && runs[j].level >= level) ++j;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }

    const double em = em_pixels(pixel_height);
    hb_buffer_t* buffer = hb_buffer_create();
    double pen = 0;
    for (const Run& r : runs) {
        Face& face = *faces_[static_cast<std::size_t>(r.face)];
        hb_buffer_clear_contents(buffer);
        // The whole text goes in, so that letters join across the runs' edges.
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(r.begin),
                           static_cast<int>(r.end - r.begin));
        hb_buffer_set_direction(buffer, r.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, r.script);
        hb_buffer_set_language(buffer, hb_language_from_string("und", -1));  // the same on every machine
        hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(
                                        HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES |
                                        (r.begin == 0 ? HB_BUFFER_FLAG_BOT : 0) |
                                        (r.end == text.size() ? HB_BUFFER_FLAG_EOT : 0)));
        // The game's own face keeps the look its texts always had, glyph for glyph: no kerning,
        // no ligatures. Its scripts need neither.
        static const hb_feature_t plain[] = {{HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u},
                                             {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
                                             {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u},
                                             {HB_TAG('c', 'a', 'l', 't'), 0, 0, ~0u}};
        hb_shape(face.font, buffer, r.face == 0 ? plain : nullptr, r.face == 0 ? std::size(plain) : 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        const auto s = static_cast<float>(scale(face, pixel_height));
        for (unsigned k = 0; k < count; ++k) {
            Placed p;
            p.cluster = info[k].cluster;
            p.x = pen;
            p.right_to_left = r.level % 2 != 0;
            if (info[k].codepoint == 0) {
                // What no face has is a box; a blank the face lacks is a gap.
                std::size_t at = p.cluster;
                const bool gap = blank(utf8_decode(text, at));
                p.advance = em * (gap ? 0.25 : art::missing_glyph_advance);
                if (!gap) line.glyphs.push_back(p);
                pen += p.advance;
                continue;
            }
            p.face = r.face;
            p.glyph = info[k].codepoint;
            p.x += static_cast<float>(pos[k].x_offset) * s;
            p.y = -static_cast<double>(static_cast<float>(pos[k].y_offset) * s);
            p.advance = static_cast<float>(pos[k].x_advance) * s;
            line.glyphs.push_back(p);
            pen += p.advance;
        }
    }
    hb_buffer_destroy(buffer);
    line.width = pen;
    return line;
}

double TextShaper::caret(const Line& line, std::size_t at) {
    // The character holding `at`, or the last one before it: the glyphs of the cluster that
    // starts latest at or before it, and whether the caret stands before or after them.
    const Placed* best = nullptr;
    for (const Placed& p : line.glyphs)
        if (p.cluster <= at && (!best || p.cluster > best->cluster)) best = &p;
    if (!best) return line.right_to_left ? line.width : 0;
    double left = best->x, right = best->x + best->advance;
    for (const Placed& p : line.glyphs)
        if (p.cluster == best->cluster && p.advance > 0) {  // marks take no room of their own
            left = std::min(left, p.x);
            right = std::max(right, p.x + p.advance);
        }
    const bool before = best->cluster == at;
    return best->right_to_left == before ? right : left;
}

const TextShaper::Line& TextShaper::shape(std::string_view utf8, double pixel_height) {
    std::string key(utf8);
    key += '\0';
    key += std::to_string(std::lround(pixel_height * 64));
    if (const auto it = lines_.find(key); it != lines_.end()) return it->second;
    if (lines_.size() >= 512) lines_.clear();  // the texts of a few screens
    return lines_.emplace(std::move(key), lay_out(utf8, pixel_height)).first->second;
}

// A colour emoji: its PNG, at the size and place its metrics give at this em.
art::Glyph TextShaper::picture(const Face& face, std::uint32_t glyph, double s, double ascent) {
    art::Glyph g;
    g.image.width = g.image.height = 1;
    g.image.rgba.assign(4, 0);
    hb_glyph_extents_t e{};
    hb_blob_t* png = hb_ot_color_glyph_reference_png(face.font, glyph);
    unsigned size = 0;
    const char* bytes = hb_blob_get_data(png, &size);
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = size ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes), static_cast<int>(size), &w, &h,
                                                   &channels, 4)
                           : nullptr;
    hb_blob_destroy(png);
    if (!pixels) return g;
    if (hb_font_get_glyph_extents(face.font, glyph, &e) && e.width > 0 && e.height < 0) {
        const int width = std::max(1, static_cast<int>(std::lround(e.width * s)));
        const int height = std::max(1, static_cast<int>(std::lround(-e.height * s)));
        g.xoffset = std::round(e.x_bearing * s);
        g.yoffset = std::round(ascent - e.y_bearing * s);
        g.image.width = width, g.image.height = height;
        g.image.rgba = resample(pixels, w, h, width, height);
    }
    stbi_image_free(pixels);
    return g;
}

art::Glyph TextShaper::render(int face_id, std::uint32_t glyph, double pixel_height) {
    art::Glyph g;
    g.image.width = g.image.height = 1;
    g.image.rgba.assign(4, 0);
    if (!ready() || pixel_height <= 0) return g;
    const double ascent = ascent_pixels(pixel_height);
    if (face_id == no_face || face_id >= static_cast<int>(faces_.size())) return art::missing_glyph(em_pixels(pixel_height), ascent);
    const Face& face = *faces_[static_cast<std::size_t>(face_id)];
    const auto s = static_cast<float>(scale(face, pixel_height));
    if (face.pictures) return picture(face, glyph, s, ascent);
    const int index = static_cast<int>(glyph);
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&face.info, index, &adv, &lsb);
    g.advance = adv * s;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&face.info, index, s, s, &x0, &y0, &x1, &y1);
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    g.xoffset = x0;
    g.yoffset = ascent + static_cast<float>(y0);
    if (w == 0 || h == 0) return g;
    std::vector<std::uint8_t> cov(static_cast<std::size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&face.info, cov.data(), w, h, w, s, s, index);
    g.image = art::coverage_image(cov, w, h);
    return g;
}

}  // namespace plk

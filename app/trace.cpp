/*
 * Turns the state of a simulation after a step into one line of JSON text, built by appending to
 * strings. The line opens with the game's state, the persistent values, the counts of entities by
 * kind and the events of the last step; the options add the full entity list and the drawn texts.
 * It only reads the simulation, so it can be called between steps without changing the run.
 */
#include "app/trace.hpp"

#include <array>

#include "app/sim_runner.hpp"
#include "game/persistent.hpp"
#include "runtime/platform/json.hpp"

namespace plk {
namespace {

// The value is appended as it stands, so it must already be JSON: strings go through json::quote
// first, numbers and nested objects do not. The first field of an object must pass first as true,
// or the object would open with a comma.
void field(std::string& out, std::string_view name, const std::string& value, bool first = false) {
    if (!first) out += ',';
    out += json::quote(name);
    out += ':';
    out += value;
}

std::string num(double v) { return json::number(v); }

// Entities are counted into an array indexed by kind, then written in kind order, so the output
// does not depend on the order of the entities. Kinds with no entity are left out: three of one
// kind give a single field with 3, and no match at all gives an empty object.
std::string kind_counts(Game& game, bool frozen) {
    std::array<int, kind_count> n{};
    for (Entity* e : game.all())
        if (e->frozen() == frozen) ++n[static_cast<std::size_t>(e->kind())];
    std::string out = "{";
    bool first = true;
    for (int k = 0; k < kind_count; ++k) {
        if (!n[k]) continue;
        field(out, name_of(static_cast<Kind>(k)), std::to_string(n[k]), first);
        first = false;
    }
    return out + "}";
}

}  // namespace

std::string trace_line(Simulation& sim, TraceOptions options) {
    Game& game = sim.game();
    const Persistent& p = game.per();
    // The frame counter has already moved on to the next frame.
    std::string out = "{";
    field(out, "frame", std::to_string(game.frame() - 1), true);
    field(out, "scene", json::quote(game.scene_name()));
    field(out, "score", std::to_string(game.st.score));
    field(out, "health", std::to_string(game.st.health));
    field(out, "hscore", std::to_string(game.st.hscore));
    field(out, "mode", std::to_string(static_cast<int>(game.st.g_HighScoreShowInsert)));
    std::string per = "{";
    field(per, "start", std::to_string(p.start), true);
    field(per, "play", std::to_string(p.play));
    field(per, "bubbles", std::to_string(p.bubbles));
    field(per, "soundonoff", std::to_string(p.soundonoff));
    field(per, "newscore", std::to_string(p.newscore));
    field(per, "choose_action", std::to_string(static_cast<int>(p.choose_action)));
    field(per, "contador", std::to_string(p.contador));
    field(out, "persistent", per + "}");
    field(out, "counts", kind_counts(game, false));
    field(out, "frozen", kind_counts(game, true));
    std::string events = "[";
    for (std::size_t i = 0; i < sim.events().size(); ++i) {
        if (i) events += ',';
        // Each logged event is JSON text already, so it is joined in unquoted.
        events += sim.events()[i];
    }
    field(out, "events", events + "]");
    if (options.entities) {
        std::string list = "[";
        bool first = true;
        // Entities are listed in the game's own order, frozen ones included and marked as such.
        for (Entity* e : game.all()) {
            if (!first) list += ',';
            first = false;
            std::string o = "{";
            field(o, "kind", json::quote(name_of(e->kind())), true);
            field(o, "id", std::to_string(e->id()));
            field(o, "x", num(e->x));
            field(o, "y", num(e->y));
            field(o, "xscale", num(e->xscale));
            field(o, "yscale", num(e->yscale));
            field(o, "frame", std::to_string(e->image_frame()));
            field(o, "alpha", num(e->image_alpha));
            field(o, "frozen", e->frozen() ? "true" : "false");
            list += o + "}";
        }
        field(out, "entities", list + "]");
    }
    if (options.draws) {
        std::string list = "[";
        bool first = true;
        for (const TextDraw& t : sim.canvas().texts()) {
            if (!first) list += ',';
            first = false;
            std::string o = "{";
            field(o, "font", json::quote(t.font), true);
            field(o, "text", json::quote(t.text));
            field(o, "x", num(t.x));
            field(o, "y", num(t.y));
            field(o, "alpha", num(t.alpha));
            list += o + "}";
        }
        field(out, "texts", list + "]");
    }
    return out + "}";
}

}  // namespace plk

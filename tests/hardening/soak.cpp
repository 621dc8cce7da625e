#include "tests/hardening/soak.hpp"

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

#include "app/trace.hpp"
#include "gameplay/controller.hpp"
#include "game/persistent.hpp"
#include "runtime/settings_store.hpp"
#include "scores/save.hpp"
#include "tests/relay_file_ops.hpp"

namespace plk::hardening {
namespace {

// Whatever a player can press on some screen.
constexpr std::array<Kind, 17> button_kinds{
    Kind::play_button,   Kind::information_button, Kind::tutorial_button,     Kind::hi_score_button,
    Kind::rate_button,   Kind::share_button,       Kind::sound_controller_on, Kind::forward_button,
    Kind::back_button,   Kind::restart,            Kind::hi_score_mini_button, Kind::main_button,
    Kind::submmit_hi_score_button, Kind::pause,    Kind::pause2,              Kind::sys_pause,
    Kind::bomb_detonator_icon,
};

bool is_growing(Kind k) {
    return k == Kind::bubble || k == Kind::orange_bubble || k == Kind::blue_bubble || k == Kind::yellow_bubble ||
           k == Kind::green_bubble;
}

// The field of a run: what pops, bursts or explodes, and what takes its place.
bool is_field(Kind k) {
    return std::find(field_kinds.begin(), field_kinds.end(), k) != field_kinds.end() || k == Kind::explosion_bomb;
}

const std::array<std::string, 12> names = {
    "Soak", "", "two\nlines", "Ann\r", std::string("nul\0x", 5), "[ ] = ; # \" ' \\", "  Bo  ",
    "\xF0\x9F\x8E\x88\xF0\x9F\x8E\x88", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "\xFF\xFE broken \xC3", "%41%", "4TX",
};

}  // namespace

std::uint64_t SoakRandom::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// What the last frame left, to compare the next one with.
struct Soak::Seen {
    bool valid = false;
    EntityId controller = 0;
    std::int64_t score = 0, health = 0;
    std::vector<EntityId> growing, life;
    bool in_run = false, paused = false, pause_button = false;
    HighScoreMode mode = HighScoreMode::show;
    std::size_t field = 0;
};

class LaunchReadFaults final : public test::RelayFileOps {
public:
    int fail_next = 0;  // reads of the settings file still to fail
    ReadStatus read(const std::filesystem::path& p, std::string& out, std::uintmax_t limit) override {
        if (fail_next > 0 && p.filename() == "Plinkora.ini") {
            --fail_next;
            out.clear();
            return ReadStatus::transient;
        }
        return real().read(p, out, limit);
    }
};

namespace {

std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool saved_this_frame(const Simulation& s) {
    const auto& e = s.events();
    return std::find(e.begin(), e.end(), "{\"op\":\"save\"}") != e.end();
}

}  // namespace

Soak::Soak(std::uint64_t seed, std::filesystem::path save_dir, Os os)
    : save_dir_(std::move(save_dir)), os_(os), read_faults_(std::make_unique<LaunchReadFaults>()), rng_(seed),
      seen_(std::make_unique<Seen>()) {
    launch(false);
}

Soak::~Soak() = default;

// Before every later launch, by turns: the queue's section tampered with (counts that once froze
// the launch, pieces that do not decode), or something else than a file in the lock's place.
void Soak::spoil_at_launch() {
    const std::filesystem::path file = save_dir_ / "Plinkora.ini", lock = save_dir_ / "Plinkora.ini.lock";
    tampered_ = false;
    if (stats_.relaunches % 2 == 1 && std::filesystem::exists(file)) {
        static const std::array<std::string, 4> spoils = {
            "count=1\npost0.pieces=2147483647\n", "count=1e300\n", "count=2\npost0.pieces=1\npost0.0=!!\n",
            "count=8\npost0.pieces=99999999\npost7.pieces=-1\n"};
        SettingsFile f(file);
        if (f.read_status() == ReadStatus::ok) {
            // Through the file's own form, so that only the queue is spoilt.
            std::string text = file_bytes(file);
            text = without_section(text, score_queue_section) + "[score_queue]\n" + spoils[rng_.below(spoils.size())];
            std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
            tampered_ = true;
            ++stats_.tampered_queues;
        }
    }
    if (stats_.relaunches > 0 && stats_.relaunches % 2 == 0) {
        std::error_code ec;
        std::filesystem::remove_all(lock, ec);
        switch (rng_.below(4)) {
            case 0: std::filesystem::create_directory(lock, ec); break;
            case 1: std::filesystem::create_symlink(save_dir_ / "nowhere", lock, ec); break;
            case 2: std::filesystem::create_symlink(file, lock, ec); break;
            default: {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un addr{};
                addr.sun_family = AF_UNIX;
                std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", lock.c_str());
                if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ec = std::make_error_code(std::errc::io_error);
                ::close(fd);
            }
        }
        if (!ec) ++stats_.bad_locks;
    }
    // The things set aside pile up otherwise; the folder's name runs out of asides.
    for (const auto& e : std::filesystem::directory_iterator(save_dir_))
        if (e.path().filename().string().starts_with("Plinkora.ini.lock.aside")) std::filesystem::remove_all(e.path());
}

void Soak::launch(bool with_read_faults) {
    const std::filesystem::path file = save_dir_ / "Plinkora.ini";
    queue_.reset();
    other_.reset();
    sim_.reset();
    spoil_at_launch();
    const std::string before = file_bytes(file);
    SimConfig config;
    config.os = os_;
    config.signed_in = rng_.chance(0.5);
    config.seed = rng_.next();
    config.save_dir = save_dir_;
    sim_ = std::make_unique<Simulation>(std::move(config));
    read_faults_->fail_next = 0;
    if (with_read_faults) {
        // A passing error tried again, or one that lasts the whole launch.
        read_faults_->fail_next =
            rng_.chance(0.5) ? 1 + static_cast<int>(rng_.below(settings_read_attempts - 1)) : 1'000'000;
        sim_->game().st.file_ops = read_faults_.get();
        ++stats_.faulty_launches;
    }
    const bool lasting = read_faults_->fail_next > settings_read_attempts;
    sim_->step();  // the boot frame reads the table
    if (with_read_faults && !before.empty()) {
        if (file_bytes(file) != before) violation("a launch with read errors changed the stored file");
        if (sim_->game().st.saves_off != lasting)
            violation(std::string("a launch with ") + (lasting ? "lasting" : "passing") + " read errors " +
                      (lasting ? "went on saving" : "stopped saving"));
    }
    SimConfig other;
    other.os = os_;
    other.save_dir = save_dir_;
    other_ = std::make_unique<Simulation>(std::move(other));
    other_->step();
    queue_said_.clear();
    queue_ = std::make_unique<ScoreQueue>(file, nullptr, [this](QueueNotice kind, const std::string& line) {
        queue_said_.emplace_back(kind, line);
    });
    const auto damaged = std::count_if(queue_said_.begin(), queue_said_.end(),
                                       [](const auto& n) { return n.first == QueueNotice::damaged; });
    if (damaged != (tampered_ ? 1 : 0))
        violation("a queue " + std::string(tampered_ ? "tampered with" : "left alone") + " was said to be damaged " +
                  std::to_string(damaged) + " times");
    queued_ = queue_->pending();
    check_queue();
    check_file();
    ++stats_.relaunches;
    *seen_ = Seen{};
    down_ = {};
    answered_dialog_ = 0;
    answer_in_ = -1;
    focus_lost_ = minimized_ = false;
    last_controller_ = 0;
    stopped_ = false;
    enter_in_pause_ = -1;
}

// The other copy makes an entry as the name entry does, and saves it.
void Soak::other_copy_saves() {
    Game& g = other_->game();
    GameState& st = g.st;
    const std::string name = "Other" + std::to_string(++other_entries_);
    // Low enough that the soak's own runs, which tap at random, still make the table.
    const auto score = static_cast<std::int64_t>(rng_.below(60));
    HighScoreList list = highscore_list(st.g_HighScoreTable);
    list.add(name, static_cast<double>(score));
    set_rows(st.g_HighScoreTable, list);
    other_->step();  // a frame, so that its save is the only one in its event log
    SaveHighScore(g);
    if (!saved_this_frame(*other_)) return;
    ++stats_.other_saves;
    saved_entries_.emplace_back(name, score);
    check_file();
}

// The queue pushes a run or sends its oldest, as a desktop's does at the end of a run and on
// an answer from its server.
void Soak::queue_changes() {
    if (queue_->pending().size() < 4 && rng_.chance(0.6)) {
        queue_->push("{\"soak\":" + std::to_string(++queue_posts_) + ",\"pad\":\"" +
                     std::string(rng_.below(9000), 'p') + "\"}");
    } else {
        queue_->pop_front();
    }
    queued_ = queue_->pending();
    ++stats_.queue_saves;
    check_queue();
    check_file();
}

// The file's queue is the one the queue last saved: no save of the table drops a post.
void Soak::check_queue() {
    const SettingsFile f(save_dir_ / "Plinkora.ini");
    if (f.read_status() != ReadStatus::ok) return;
    std::vector<std::string> in_file;
    if (!read_score_queue(f, in_file)) return violation("the queue in the file does not read");
    if (in_file != queued_)
        violation("the file holds " + std::to_string(in_file.size()) + " queued runs, the queue " +
                  std::to_string(queued_.size()));
}

// The file is whole, and holds every entry either copy saved that still ranks above its last
// value: a save adds to what the other copy saved, never writes an older view over it.
void Soak::check_file() {
    const SettingsFile f(save_dir_ / "Plinkora.ini");
    if (f.read_status() != ReadStatus::ok) return violation("the saved file does not read");
    std::vector<std::pair<std::string, std::string>> rows;
    double last = 1e300;
    for (int r = 0; r < 10; ++r) {
        const std::string n = "name1" + std::to_string(r), v = "score1" + std::to_string(r);
        if (!f.has("hscore", n) || !f.has("hscore", v)) return violation("the saved file lacks row " + std::to_string(r));
        rows.emplace_back(f.read_string("hscore", n, ""), f.read_string("hscore", v, ""));
        last = std::min(last, score_value(rows.back().second));
    }
    for (const auto& [name, score] : saved_entries_) {
        if (static_cast<double>(score) <= last) continue;
        const std::pair<std::string, std::string> row{name, score_text(static_cast<double>(score))};
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            violation("the entry " + name + " " + row.second + " was lost from the file");
    }
}

void Soak::violation(const std::string& what) {
    ++stats_.violations;
    if (stats_.first_violations.size() < 20)
        stats_.first_violations.push_back("soak frame " + std::to_string(stats_.frames) + ", game frame " +
                                          std::to_string(sim_->game().frame() - 1) + ": " + what);
}

void Soak::run(std::uint64_t frames, std::uint64_t period, const std::function<void(const Soak&)>& every) {
    for (std::uint64_t i = 0; i < frames; ++i) {
        drive();
        sim_->step();
        ++stats_.frames;
        check();
        check_progress();
        if (rng_.chance(0.0005)) other_copy_saves();
        if (rng_.chance(0.0005)) queue_changes();
        // Read errors at launch by turns too, over a tampered queue and over a bad lock alike.
        if (stats_.frames % relaunch_every == 0) launch(stats_.relaunches % 4 == 1 || stats_.relaunches % 4 == 2);
        // The trace reads every entity; it must hold up as well as the game does.
        if (stats_.frames % 997 == 0) (void)trace_line(*sim_, {.entities = true, .draws = true});
        if (period != 0 && every && stats_.frames % period == 0) every(*this);
    }
}

void Soak::drive() {
    Game& g = sim_->game();
    // Pointers let go after a while; a few stay down for long.
    for (int p = 0; p < pointer_count; ++p)
        if (down_[p] && rng_.chance(0.25)) {
            sim_->release(p);
            down_[p] = false;
        }
    std::vector<Entity*> field, buttons;
    for (Entity* e : g.all()) {
        if (!e->active()) continue;
        if (is_field(e->kind())) field.push_back(e);
        if (std::find(button_kinds.begin(), button_kinds.end(), e->kind()) != button_kinds.end()) buttons.push_back(e);
    }
    // Taps with several pointers at once, mostly on the field's entities.
    if (rng_.chance(0.12)) {
        const int want = 1 + static_cast<int>(rng_.below(10));
        for (int p = 0, pressed = 0; p < pointer_count && pressed < want; ++p) {
            if (down_[p]) continue;
            double x = -20 + rng_.unit() * 520, y = -20 + rng_.unit() * 840;
            if (!field.empty() && rng_.chance(0.7)) {
                const Entity* e = field[rng_.below(field.size())];
                x = e->x + (rng_.unit() - 0.5) * 40;
                y = e->y + (rng_.unit() - 0.5) * 40;
            }
            sim_->press(x, y, p);
            down_[p] = true;
            ++pressed;
            ++stats_.taps;
        }
    }
    // A press on a button that is there, with the pointer that buttons listen to; on a stopped
    // field, whatever is pressable is pressed often.
    if (!buttons.empty() && rng_.chance(stopped_ ? 0.1 : 0.02)) {
        const Entity* b = buttons[rng_.below(buttons.size())];
        if (down_[0]) sim_->release(0);
        sim_->press(b->x, b->y, 0);
        down_[0] = true;
        ++stats_.button_presses;
    }
    if (rng_.chance(stopped_ ? 0.02 : 0.004)) {
        sim_->key(Key::enter);
        // An Enter that ends a pause takes the pause button away: the window is then lost soon.
        if (g.exists(Kind::sys_pause) && rng_.chance(0.5)) enter_in_pause_ = static_cast<int>(rng_.below(120)) + 1;
    }
    if (rng_.chance(0.003)) sim_->key(Key::backspace);
    if (rng_.chance(0.002)) sim_->key(Key::escape);
    if (rng_.chance(0.002)) sim_->key(rng_.chance(0.5) ? Key::space : Key::p);

    // The name dialog is answered some frames after it opened, now and then twice or late.
    const int open = sim_->services().last_dialog();
    if (open != answered_dialog_ && answer_in_ < 0) answer_in_ = static_cast<int>(rng_.below(240));
    if (answer_in_ == 0) {
        const bool ok = !rng_.chance(0.2);
        sim_->answer_dialog(ok, names[rng_.below(names.size())]);
        if (rng_.chance(0.05)) sim_->answer_dialog(true, "again");
        answered_dialog_ = open;
        ++stats_.answers;
    }
    if (answer_in_ >= 0) --answer_in_;
    if (rng_.chance(0.0005)) {
        // An answer to a request that is long over, or was never made.
        InputEvent e;
        e.type = InputEvent::Type::dialog;
        e.answer = {static_cast<int>(rng_.below(static_cast<std::uint64_t>(open) + 3)) - 1, true, "stale"};
        sim_->inject(e);
    }

    InputEvent e;
    if (rng_.chance(0.002)) {
        e.type = InputEvent::Type::lose_surfaces;
        sim_->inject(e);
    }
    lost_window_now_ = false;
    const bool lose_after_enter = enter_in_pause_ == 0 && !focus_lost_;
    if (enter_in_pause_ >= 0) --enter_in_pause_;
    if (lose_after_enter || rng_.chance(focus_lost_ ? 0.02 : 0.002)) {
        e.type = focus_lost_ ? InputEvent::Type::focus_gained : InputEvent::Type::focus_lost;
        focus_lost_ = !focus_lost_;
        lost_window_now_ = focus_lost_;
        sim_->inject(e);
    }
    if (rng_.chance(minimized_ ? 0.02 : 0.0005)) {
        e.type = minimized_ ? InputEvent::Type::restored : InputEvent::Type::minimized;
        minimized_ = !minimized_;
        lost_window_now_ |= minimized_;
        sim_->inject(e);
    }
    stats_.most_pointers_down =
        std::max(stats_.most_pointers_down, static_cast<int>(std::count(down_.begin(), down_.end(), true)));
}

void Soak::check() {
    Game& g = sim_->game();
    const GameState& st = g.st;
    std::array<int, kind_count> all{};
    Seen now;
    now.valid = true;
    for (Entity* e : g.all()) {
        ++all[static_cast<std::size_t>(e->kind())];
        if (is_field(e->kind())) ++now.field;
        // Frozen ones too: a pause freezes the director and the field, and the frame that ends
        // the pause may already pop what it unfroze.
        if (e->kind() == Kind::controller) now.controller = e->id();
        if (is_growing(e->kind())) now.growing.push_back(e->id());
        if (e->kind() == Kind::life_bubble) now.life.push_back(e->id());
    }
    const auto n = [&](Kind k) { return all[static_cast<std::size_t>(k)]; };
    stats_.scenes.insert(g.scene_name());

    if (n(Kind::persistent) != 1) violation("persistent entities: " + std::to_string(n(Kind::persistent)));
    if (n(Kind::controller) > 1) violation("directors: " + std::to_string(n(Kind::controller)));
    if (n(Kind::sys_pause) > 1) violation("pause overlays: " + std::to_string(n(Kind::sys_pause)));
    if (n(Kind::HighScore) > 1) violation("high-score entities: " + std::to_string(n(Kind::HighScore)));

    now.score = st.score;
    now.health = st.health;
    const bool ending = n(Kind::explosion_g_o) > 0 || n(Kind::game_over) > 0;
    // The director belongs to the run: `start` alone can outlive it when a run is left from the
    // pause while its countdown still runs.
    now.in_run = g.per().start == 1 && now.controller != 0 && !ending;
    const Seen& was = *seen_;

    if (now.controller != 0 && now.controller != was.controller && now.controller != last_controller_) {
        last_controller_ = now.controller;
        ++stats_.runs;
        if (st.score != 0 || st.health != 50)
            violation("a run began with score " + std::to_string(st.score) + " and health " + std::to_string(st.health));
    }
    if (n(Kind::explosion_g_o) > 0 && was.valid && was.in_run) ++stats_.bomb_endings;
    now.paused = n(Kind::sys_pause) > 0;
    now.pause_button = g.exists(Kind::pause);
    now.mode = st.g_HighScoreShowInsert;
    if (now.paused && !was.paused) ++stats_.pauses;
    for (const std::string& e : sim_->events()) stats_.saves += e == "{\"op\":\"save\"}";
    // A lost window presses the pause button of a run that was going on; after Enter there is
    // none, and nothing pauses (the platform holds such a run's frames instead).
    if (lost_window_now_ && was.valid && was.in_run && !was.paused) {
        ++stats_.lost_windows_in_runs;
        if (was.pause_button && !now.paused) violation("a lost window did not press the run's pause button");
        if (!was.pause_button && now.paused) violation("a lost window paused a run without a pause button");
    }
    // Nothing in the way (a bad lock file among them) keeps a launch that saves from saving.
    if (was.valid && was.mode == HighScoreMode::new_entry && now.mode != HighScoreMode::new_entry &&
        !saved_this_frame(*sim_) && !st.saves_off)
        violation("a new entry was not saved");
    if (saved_this_frame(*sim_)) {
        // The name entry saves in the frame it is made: the name it took, the run's score.
        if (was.valid && was.mode == HighScoreMode::new_entry && now.mode != HighScoreMode::new_entry) saved_entries_.emplace_back(st.g_DefaultHSName, st.score);
        check_file();
        check_queue();
    }

    if (was.valid && now.controller != 0 && now.controller == was.controller) {
        if (st.score < was.score)
            violation("score fell from " + std::to_string(was.score) + " to " + std::to_string(st.score));
        // Each burst costs exactly 1 and each life bubble brings exactly 5, and both leave the
        // field: the change must be 5l - b for l life bubbles and b bubbles that went away.
        const auto gone = [&](const std::vector<EntityId>& ids) {
            return static_cast<std::int64_t>(
                std::count_if(ids.begin(), ids.end(), [&](EntityId id) { return g.find(id) == nullptr; }));
        };
        const std::int64_t delta = st.health - was.health, lives = gone(was.life), bubbles = gone(was.growing);
        bool explained = false;
        for (std::int64_t l = 0; l <= lives && !explained; ++l) {
            const std::int64_t b = 5 * l - delta;
            explained = b >= 0 && b <= bubbles;
        }
        if (!explained)
            violation("health went from " + std::to_string(was.health) + " to " + std::to_string(st.health) +
                      " with " + std::to_string(lives) + " life bubbles and " + std::to_string(bubbles) +
                      " bubbles gone");
    } else if (was.valid && now.controller == 0 && was.controller == 0 && st.health != was.health) {
        violation("health changed outside a run");
    }
    // Every pop, burst and explosion is replaced, so a run's field keeps its size until a tapped
    // bomb ends it.
    if (was.valid && was.in_run && now.in_run && now.field != was.field)
        violation("the field went from " + std::to_string(was.field) + " to " + std::to_string(now.field) +
                  " entities");
    *seen_ = std::move(now);
}

// Progress: a stopped field leads on within a bounded number of frames of presses on whatever is
// there to press. The field's signature is its scene and the kinds of button it offers; a run
// going on, a countdown, an ending or a scene change on its way are not stopped.
void Soak::check_progress() {
    Game& g = sim_->game();
    bool director = false, moving = false;
    std::set<Kind> pressable;
    for (Entity* e : g.all()) {
        const Kind k = e->kind();
        if (k == Kind::controller) director = true;
        if (k == Kind::counter_controller || k == Kind::game_over || k == Kind::explosion_g_o || k == Kind::fade_out)
            moving = true;
        if (e->active() && std::find(button_kinds.begin(), button_kinds.end(), k) != button_kinds.end())
            pressable.insert(k);
    }
    const bool stopped = director && !moving && g.per().start == 0 && !g.scene_change_pending();
    if (!stopped) {
        stopped_ = false;
        return;
    }
    // Appended, not `" " + ...`: GCC 12 warns falsely about that form.
    std::string signature = g.scene_name();
    for (Kind k : pressable) signature.append(" ").append(name_of(k));
    if (!stopped_ || signature != stopped_signature_) {
        if (!stopped_) ++stats_.stopped_fields;
        stopped_ = true;
        stopped_signature_ = signature;
        stopped_since_ = stats_.frames;
        return;
    }
    if (stats_.frames - stopped_since_ >= progress_frames) {
        violation("a stopped field led nowhere for " + std::to_string(progress_frames) + " frames (" + signature + ")");
        stopped_since_ = stats_.frames;
    }
}

std::uint64_t peak_rss_kib() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<std::uint64_t>(u.ru_maxrss);
}

std::uint64_t current_rss_kib() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) / 1024;
}

}  // namespace plk::hardening

#pragma once
// The runs the board keeps for anyone to watch. A post carries the settings file its launch
// found, and with it the names of everyone on that machine's table: what is kept holds only
// what the replay needs (the table's scores, the taps and their times) and this run's
// player's own cleaned name; every other name becomes the game's default one.
// Names never change play, and the kept run is replayed again to show that it still ends the
// same; a run that would not is not kept at all.
#include <optional>
#include <string>
#include <string_view>

#include "runtime/platform/run_record.hpp"
#include "server/verifier.hpp"

namespace plk::server {

class ScoreStore;
struct HttpResponse;

struct WatchableRun {
    std::string id;    // names the text: 32 lowercase hex digits
    std::string text;  // the run as a post's JSON
};

// The settings file with every table name but `own` put back to the default name, `own`
// rows shown as `own`, score texts in their decimal form, and nothing the game does not read
// (the date of the first launch, other sections). `key` is the scrambler's.
std::string cleaned_save(std::string_view save, std::string_view own, std::string_view key);
// The run as it is kept: cleaned_save, and every name typed into a dialog treated the same way.
RunPost cleaned_run(const RunPost&, std::string_view own, std::string_view key);

// What is kept of a post the verifier accepted as `verified`; none when its cleaned form does
// not replay to the same end.
std::optional<WatchableRun> watchable_run(const Verifier&, std::string_view body, const Verified& verified);

std::string watch_id_of(std::string_view text);
bool is_watch_id(std::string_view);

// The answer to GET /api/runs/ID: a kept run with whose it is, its score and date; cached
// forever, since the id names the run's text.
void answer_run(ScoreStore&, std::string_view id, HttpResponse&);

}  // namespace plk::server

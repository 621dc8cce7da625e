#include "server/schema.hpp"

namespace plk::server {
namespace {

// A database made before the steps existed holds step 1's tables without `schema_version`:
// the stores take it as version 1.
constexpr SchemaStep steps[] = {
    {1, "the scores table",
     "CREATE TABLE scores ("
     "  id INTEGER PRIMARY KEY,"
     "  run_id TEXT NOT NULL UNIQUE,"
     "  mode TEXT NOT NULL,"
     "  name TEXT NOT NULL,"
     "  score INTEGER NOT NULL,"
     "  build TEXT NOT NULL,"
     "  frames INTEGER NOT NULL,"
     "  created INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
     "CREATE INDEX scores_board ON scores (mode, score DESC, id);"
     "CREATE INDEX scores_player ON scores (mode, name, score DESC);",
     "CREATE TABLE scores ("
     "  id BIGSERIAL PRIMARY KEY,"
     "  run_id TEXT NOT NULL UNIQUE,"
     "  mode TEXT NOT NULL,"
     "  name TEXT NOT NULL,"
     "  score BIGINT NOT NULL,"
     "  build TEXT NOT NULL,"
     "  frames BIGINT NOT NULL,"
     "  created TIMESTAMPTZ NOT NULL DEFAULT now());"
     "CREATE INDEX scores_board ON scores (mode, score DESC, id);"
     "CREATE INDEX scores_player ON scores (mode, name, score DESC);"},
    // Each accepted entry keeps its run to watch; the entries from before keep none.
    {2, "the runs to watch",
     "ALTER TABLE scores ADD COLUMN watch_id TEXT;"
     "ALTER TABLE scores ADD COLUMN run TEXT;"
     "CREATE UNIQUE INDEX scores_watch ON scores (watch_id);",
     "ALTER TABLE scores ADD COLUMN watch_id TEXT, ADD COLUMN run TEXT;"
     "CREATE UNIQUE INDEX scores_watch ON scores (watch_id);"},
};

}  // namespace

std::span<const SchemaStep> schema_steps() { return steps; }

}  // namespace plk::server

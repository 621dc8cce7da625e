#pragma once
// The change of the board's table that keeps runs to watch: two columns, null for the entries
// stored before runs were kept, and a unique index on the run's id. Both run at every start and
// do nothing once they have been done.
struct sqlite3;

namespace plk::server {

// The same statements as one schema step would hold them.
inline constexpr const char* watch_step_sqlite =
    "ALTER TABLE scores ADD COLUMN watch_id TEXT;"
    "ALTER TABLE scores ADD COLUMN run TEXT;"
    "CREATE UNIQUE INDEX scores_watch ON scores (watch_id);";
inline constexpr const char* watch_step_postgres =
    "ALTER TABLE scores ADD COLUMN IF NOT EXISTS watch_id TEXT, ADD COLUMN IF NOT EXISTS run TEXT;"
    "CREATE UNIQUE INDEX IF NOT EXISTS scores_watch ON scores (watch_id);";

// SQLite has no "if not exists" for a column: the step runs, in one transaction, only when the
// table lacks it. False when it fails (the database is left as it was).
bool add_watch_columns(sqlite3*);

}  // namespace plk::server

#pragma once
// The web build's watch page: a run fetched from a score server played in the real game from
// its launch's first frame, its taps shown as short marks. Nothing of the watcher's own is
// read or written: the run's settings file lives in memory, and nothing is posted.

namespace plk {

// True on the watch page (web/watch.html), where the page, not main, starts the game.
bool web_watch_page();

}  // namespace plk

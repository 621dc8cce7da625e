#pragma once
// SIGINT and SIGTERM end the game as closing its window does: the loop sees a quit event and
// ends the launch. A game that does not get back to its loop soon (waiting for another copy's
// save lock, say), or that is sent a second signal, ends where it stands: every file it writes
// takes its new contents in one rename, so each is then saved or as it was, never torn.
#include <chrono>

namespace plk {

class QuitSignals {
public:
    static constexpr std::chrono::seconds grace{3};
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;
};

}  // namespace plk

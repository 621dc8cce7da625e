#pragma once
// Opens an address in the system's browser and learns, later, whether that worked. SDL's own
// opener reports success on Linux even when nothing opens (it forks twice and waits for
// neither), so there the system's opener (xdg-open) is run and waited for on a thread of its
// own: a browser may keep it waiting for as long as it runs.
#include <memory>
#include <optional>
#include <string>

namespace plk {

class UrlOpener {
public:
    // `program` is the opener to run where we run one ourselves; found through PATH.
    explicit UrlOpener(std::string program = "xdg-open");
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    void open(const std::string& url);
    // The outcome of the oldest request not yet taken: true opened, false failed; nothing while
    // every request is still under way.
    std::optional<bool> take_result();
    // Waits until every request has an outcome (for tests and for a clean exit).
    void wait();

private:
    struct State;
    std::string program_;
    std::shared_ptr<State> state_;
};

}  // namespace plk

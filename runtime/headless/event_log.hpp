#pragma once
// What reached the platform during a frame, in order, as trace objects.
#include <string>
#include <vector>

namespace plk {

class EventLog {
public:
    void add(std::string json_object) { events_.push_back(std::move(json_object)); }
    const std::vector<std::string>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    std::vector<std::string> events_;
};

}  // namespace plk

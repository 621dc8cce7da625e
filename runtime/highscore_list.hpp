#pragma once
// The ten best (name, value) entries, best first. Not stored: the game refills it from the
// settings file at every launch.
#include <string>
#include <vector>

namespace plk {

struct HighScoreEntry {
    std::string name;
    double value = 0;
};

class HighScoreList {
public:
    static constexpr int capacity = 10;

    void clear() { entries_.clear(); }
    // Places the entry by value and drops whatever falls to position 11. A new entry goes above
    // entries of equal value: a score equal to the tenth qualifies for a name, and the name the
    // player was asked for must then stay in the list.
    void add(std::string name, double value);

    // Positions 1 (best) to 10; outside that, or past the last entry, "" and 0.
    std::string name(int position) const;
    double value(int position) const;
    int size() const { return static_cast<int>(entries_.size()); }

private:
    const HighScoreEntry* at(int position) const;
    std::vector<HighScoreEntry> entries_;
};

}  // namespace plk

#include "runtime/highscore_list.hpp"

#include <algorithm>

namespace plk {

void HighScoreList::add(std::string name, double value) {
    // The first entry whose value is not above the new one: equal values end up below it.
    const auto place = std::find_if(entries_.begin(), entries_.end(),
                                    [value](const HighScoreEntry& e) { return !(e.value > value); });
    if (place == entries_.end() && size() >= capacity) return;
    entries_.insert(place, HighScoreEntry{std::move(name), value});
    if (size() > capacity) entries_.pop_back();
}

const HighScoreEntry* HighScoreList::at(int position) const {
    if (position < 1 || position > size()) return nullptr;
    return &entries_[static_cast<std::size_t>(position - 1)];
}

std::string HighScoreList::name(int position) const {
    const HighScoreEntry* e = at(position);
    return e != nullptr ? e->name : std::string();
}

double HighScoreList::value(int position) const {
    const HighScoreEntry* e = at(position);
    return e != nullptr ? e->value : 0;
}

}  // namespace plk

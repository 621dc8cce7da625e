#pragma once
#include <vector>

namespace plkbench {

struct CallSite {
    static constexpr int max_depth = 12;
    void* frames[max_depth];
    int depth;
};
using AllocSites = std::vector<CallSite>;
// Filled while tracing is on; reserve before tracing so that recording does not allocate.
AllocSites& alloc_sites();

}  // namespace plkbench

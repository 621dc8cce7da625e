// Replaces the global allocation functions of plinkora-bench with ones that count, and while
// tracing is on, remember where each allocation came from.
#include <execinfo.h>

#include <cstdlib>
#include <new>

#include "bench/bench.hpp"
#include "bench/alloc_trace.hpp"

namespace plkbench {
namespace {
long long count = 0;
bool tracing = false;
bool inside = false;
}  // namespace

long long allocations() { return count; }
void set_alloc_tracing(bool on) { tracing = on; }

AllocSites& alloc_sites() {
    static AllocSites* sites = new AllocSites;  // never freed: used from operator new
    return *sites;
}

static void* counted(std::size_t n) {
    ++count;
    if (tracing && !inside) {
        inside = true;
        CallSite site{};
        site.depth = backtrace(site.frames, CallSite::max_depth);
        alloc_sites().push_back(site);
        inside = false;
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace plkbench

void* operator new(std::size_t n) { return plkbench::counted(n); }
void* operator new[](std::size_t n) { return plkbench::counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return plkbench::counted(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return plkbench::counted(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

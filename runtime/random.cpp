/*
 * Draws numbers from four 64-bit words of state, which seed() fills and next() moves on. real()
 * uses one draw and whole() one or more, so a run repeats only if the calls do too.
 */
#include "runtime/random.hpp"

namespace plk {
namespace {

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(std::uint64_t s) { seed(s); }

void Random::seed(std::uint64_t s) {
    // splitmix moves s on at each call, so even seed 0 gives four different words, never the
    // all-zero state that next() could not leave.
    for (auto& word : s_) word = splitmix(s);
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double Random::real(double a, double b) {
    const double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;  // [0, 1)
    return a + (b - a) * unit;
}

int Random::whole(int a, int b) {
    if (b < a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(b - a) + 1;
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a span of 6, UINT64_MAX % 6 is 3, so the top four values are drawn again.
    std::uint64_t v;
    do v = next();
    while (v >= limit);
    return a + static_cast<int>(v % span);
}

}  // namespace plk

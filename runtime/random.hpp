#pragma once
// The one source of randomness of a game instance: a fixed algorithm (xoshiro256**), so the same
// seed gives the same run on every platform and compiler.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace plk {

class Random {
public:
    explicit Random(std::uint64_t seed = 1);
    void seed(std::uint64_t seed);

    std::uint64_t next();
    // Uniform real in [a, b).
    double real(double a, double b);
    // Uniform whole number in [a, b], both ends included.
    int whole(int a, int b);
    // Uniform pick from a list; a value listed several times is that much more likely.
    template <class T>
    T pick(std::span<const T> values) {
        return values[static_cast<std::size_t>(whole(0, static_cast<int>(values.size()) - 1))];
    }
    template <class T>
    T pick(std::initializer_list<T> values) {
        return pick(std::span<const T>(values.begin(), values.size()));
    }

private:
    std::array<std::uint64_t, 4> s_{};
};

}  // namespace plk

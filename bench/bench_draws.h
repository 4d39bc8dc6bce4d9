// bench_draws.h - the fixed-seed normal draws of the benchmarks' simulated data: Box-Muller
// on a 64-bit linear congruential generator.
#pragma once

#include <cmath>
#include <cstdint>

namespace benchsupport {

struct Draws {
    std::uint64_t state;
    explicit Draws(std::uint64_t seed) : state(seed) {}
    double uniform() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (double(state >> 11) + 0.5) / 9007199254740992.0;
    }
    double normal() {
        const double u = uniform(), v = uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
};

} // namespace benchsupport

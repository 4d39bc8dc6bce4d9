// var_bench_data.h - the data of the VAR benchmarks: five series of a stable
// VAR(1) over 100,000 observations, driven by fixed-seed uniform shocks, so
// every run sees the same numbers and the lag-1 coefficients are known.
#pragma once

#include "bench_check.h"
#include "quiet_engine.h"
#include "workfile/series.h"

#include <cstdint>
#include <string>

namespace benchsupport {

constexpr int VarObservations = 100000;
constexpr int VarSeries = 5;

// A new workfile holding Y1 ... Y5 with
// y_i(t) = 0.5 y_i(t-1) + 0.1 y_{i+1}(t-1) + 1 + e.
inline void makeVarBenchData() {
    check(runLines("create u " + std::to_string(VarObservations) + "\r\n"), "workfile");
    std::uint64_t seed = 43;
    auto draw = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53) * 2 - 1;
    };
    series* y[VarSeries];
    for (int i = 0; i < VarSeries; ++i)
        y[i] = new series(vstring(("Y" + std::to_string(i + 1)).c_str()), 1, 1);
    for (int i = 0; i < VarSeries; ++i)
        y[i]->values()[0] = draw();
    for (int t = 1; t < VarObservations; ++t)
        for (int i = 0; i < VarSeries; ++i)
            y[i]->values()[t] = 0.5 * y[i]->values()[t - 1] +
                                0.1 * y[(i + 1) % VarSeries]->values()[t - 1] + 1 + draw();
}

} // namespace benchsupport

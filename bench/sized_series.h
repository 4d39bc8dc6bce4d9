// sized_series.h - the series of normal draws the data benchmarks share at
// several sizes, and the plain loop over the same values that their figures
// are set beside.
#pragma once

#include "command/startup.h"
#include "core/dates.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "workfile/series.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace benchsupport {

// v[0..n-1] := fixed-seed draws of N(100, 15^2), every naEvery-th value NA
// when naEvery > 0.
inline void fillNormalDraws(double* v, int n, int naEvery) {
    std::mt19937_64 generator(20261229);
    std::normal_distribution<double> normal(100, 15);
    for (int t = 0; t < n; ++t)
        v[t] = naEvery > 0 && t % naEvery == naEvery - 1 ? NA : normal(generator);
}

// Stops the run unless meanOver and varianceOver of x (n observations) agree
// with sums in long double made here to 14 and 13 digits.
inline void checkMeanAndVariance(const series& x, int n) {
    long double sum = 0;
    std::int64_t count = 0;
    for (int t = 0; t < n; ++t)
        if (!isNA(x.values()[t])) {
            sum += x.values()[t];
            ++count;
        }
    const long double mean = sum / count;
    long double ss = 0;
    for (int t = 0; t < n; ++t)
        if (!isNA(x.values()[t])) ss += (x.values()[t] - mean) * (x.values()[t] - mean);
    const sample whole;
    if (std::fabs(x.meanOver(whole, 0) - double(mean)) > 1e-14 * double(mean) ||
        std::fabs(x.varianceOver(whole, 0) - double(ss / count)) > 1e-13 * double(ss / count)) {
        std::fprintf(stderr, "check failed: mean and variance\n");
        std::abort();
    }
}

// A series X of fillNormalDraws(n, naEvery) in an undated workfile of its
// own, made current; kept for the next call with the same arguments.
inline series& sizedNormalSeries(int n, int naEvery) {
    struct Made {
        int size, naEvery;
        workfile* wf;
        series* x;
    };
    static std::vector<Made> made;
    for (const Made& m : made)
        if (m.size == n && m.naEvery == naEvery) {
            setCurrentWorkfile(m.wf);
            return *m.x;
        }
    static const bool installed = (installEngineServices(), true);
    (void)installed;
    clearError();
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    if (wf->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())) != 1)
        std::abort();
    auto* x = new series(vstring("X"), 1, 1);
    fillNormalDraws(x->values(), n, naEvery);
    made.push_back({n, naEvery, wf, x});
    return *x;
}

// The sum of v[0..n-1] by a plain loop of four lanes on one thread.
inline double plainSum(const double* v, std::int64_t n) {
    double a = 0, b = 0, c = 0, d = 0;
    std::int64_t t = 0;
    for (; t + 4 <= n; t += 4) {
        a += v[t];
        b += v[t + 1];
        c += v[t + 2];
        d += v[t + 3];
    }
    for (; t < n; ++t)
        a += v[t];
    return a + b + c + d;
}

// The reference of a benchmark over sizedNormalSeries(range(0), naEvery):
// its values summed by plainSum.
inline void timePlainSum(benchmark::State& state, int naEvery) {
    const int n = int(state.range(0));
    const double* v = sizedNormalSeries(n, naEvery).values();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSum(v, n));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * n);
}

// Y and X1..Xregressors of n observations in the current workfile: each X
// uniform on (-1, 1) from a fixed-seed generator, Y = 1 + X1 + 2 X2 + ...
// plus uniform noise of width 0.002; the specification "y c x1 ... xK".
inline std::string addRegressionSeries(int n, int regressors) {
    std::uint64_t seed = 2024;
    auto draw = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53) * 2 - 1;
    };
    std::string spec = "y c";
    std::vector<series*> xs;
    for (int k = 1; k <= regressors; ++k) {
        const std::string name = "X" + std::to_string(k);
        auto* s = new series(vstring(name.c_str()), 1, 1);
        for (int t = 0; t < n; ++t)
            s->values()[t] = draw();
        xs.push_back(s);
        spec += " x" + std::to_string(k);
    }
    auto* y = new series(vstring("Y"), 1, 1);
    for (int t = 0; t < n; ++t) {
        double v = 1.0 + 0.001 * draw();
        for (int k = 0; k < regressors; ++k)
            v += (k + 1) * xs[static_cast<std::size_t>(k)]->values()[t];
        y->values()[t] = v;
    }
    return spec;
}

// The request of x's binned kernel density at 512 points; options (at
// least CommandOptionCount texts) must outlive it.
inline ViewRequest kernelDensityRequest(series& x, vstring* options) {
    options[0] = vstring("512");
    ViewRequest request;
    request.object = &x;
    request.options = options;
    return request;
}

} // namespace benchsupport

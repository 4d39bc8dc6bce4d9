// group_bench.cpp - the listwise covariance matrix of a group of 10 series at 1,000,000 observations.
//
// The group holds ten series of a fixed-seed pattern, one of them with a
// missing value every 100 observations and one lagged, so the listwise
// exclusion and the lag offsets are part of what is timed. time_per_obs is
// the time per observation for the whole 10 x 10 matrix (55 pairs). The
// result is checked once before timing: member 1 is twice member 0, so
// their covariance is twice the variance of member 0.
#include "bench_check.h"
#include "command/startup.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int Members = 10;

using benchsupport::check;

void BM_GroupCovariance(benchmark::State& state) {
    static const bool installed = (installEngineServices(), true);
    (void)installed;
    clearError();
    const int n = int(state.range(0));
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    check(wf->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())) == 1,
          "workfile");
    std::uint64_t seed = 12345;
    std::string names;
    for (int k = 0; k < Members; ++k) {
        const std::string name = "S" + std::to_string(k);
        auto* s = new series(vstring(name.c_str()), 1, 1);
        for (int t = 0; t < n; ++t) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            s->values()[t] = double(seed >> 40) / double(1 << 24);
        }
        names += name + (k == Members - 1 ? "(-1) " : " ");
    }
    auto* first = static_cast<series*>(wf->findObject("S0", 0, false));
    auto* second = static_cast<series*>(wf->findObject("S1", 0, false));
    for (int t = 0; t < n; ++t)
        second->values()[t] = 2 * first->values()[t];
    for (int t = 50; t < n; t += 100)
        static_cast<series*>(wf->findObject("S2", 0, false))->values()[t] = NA;
    {
        series_list group(Members);
        group.addNames(vstring(names.c_str()), 0, 1, 0, 0, 0);
        check(!errorPending() && group.count() == Members, "group");
        std::unique_ptr<TriangularMatrix> c(group.covarianceMatrix(wf->currentSample()));
        check(c != nullptr, "covariance");
        const double v0 = c->cellValueOrNA(0, 0);
        check(std::fabs(c->cellValueOrNA(0, 1) - 2 * v0) < 1e-12 * v0, "cov(S0, 2 S0)");
        for (auto _ : state) {
            std::unique_ptr<TriangularMatrix> timed(group.covarianceMatrix(wf->currentSample()));
            benchmark::DoNotOptimize(timed->cells());
        }
    }
    state.counters["time_per_obs"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate |
                                          benchmark::Counter::kInvert);
    WorkfileList::forget(wf);
    delete wf;
}
BENCHMARK(BM_GroupCovariance)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

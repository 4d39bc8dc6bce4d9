// var_impulse_bench.cpp - IMPULSE(24, t) and DECOMP(24, t) of a VAR(4) of 5 series over
// 100,000 observations (the VAR bench's data).
//
// The responses work on k x k lag matrices only, so the figure does not
// depend on the sample; the Cholesky responses are checked once against the
// impact matrix before timing. Goal: both views together under 1 ms.
//
// The structural factorisation of the same VAR, over-identified (A unit
// lower triangular with two zeros below the diagonal, B diagonal: 13
// parameters for 15 moments), estimated by scoring from the default start.
// Goal: under 5 ms for the whole SVAR procedure.
#include "bench_check.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "platform/worker_pool.h"
#include "var/var.h"
#include "var/var_impulse.h"
#include "var/var_svar.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"
#include "var_bench_data.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int Observations = benchsupport::VarObservations;
constexpr int Series = benchsupport::VarSeries;

using benchsupport::check;
using benchsupport::makeVarBenchData;

void BM_VarImpulseAndDecomp(benchmark::State& state) {
    startQuietEngine();
    clearError();
    platform::setWorkerCount(1);
    makeVarBenchData();
    VAR v;
    v.specifyAndEstimate(0, vstring("1 4 Y1 Y2 Y3 Y4 Y5 @ C"), nullptr);
    check(!errorPending() && v.estimated == 1, "estimation");
    vstring options[20];
    options[0] = "24";
    options[1] = "T";
    {
        ImpRsp s(v, 0);
        check(s.parseOptions(vstring(), options) == 1, "options");
        std::vector<int> order;
        Matrix factor, p, r;
        check(s.orderedCholesky(order, factor) && s.impactMatrix(p, factor), "impact");
        s.computeResponses(r, order, p);
        check(r.rowCount() == 24 && std::fabs(*r.cellAddress(0, 0) - *p.cellAddress(0, 0)) == 0,
              "period 1");
    }
    for (auto _ : state) {
        std::unique_ptr<nobject> a(v.impulseView(vstring(), options, 0));
        std::unique_ptr<nobject> b(v.impulseView(vstring(), options, 1));
        benchmark::DoNotOptimize(a.get());
        benchmark::DoNotOptimize(b.get());
    }
    check(!errorPending(), "last views");
    state.SetLabel("goal < 1 ms for both; statsmodels about 230 ms for fit and responses");
    platform::setWorkerCount(0);
    closeWorkfiles();
    clearError();
}

void BM_SvarOverIdentified(benchmark::State& state) {
    startQuietEngine();
    clearError();
    platform::setWorkerCount(1);
    makeVarBenchData();
    VAR v;
    v.specifyAndEstimate(0, vstring("1 4 Y1 Y2 Y3 Y4 Y5 @ C"), nullptr);
    check(!errorPending() && v.estimated == 1, "estimation");
    const double na = std::nan("");
    auto* a = new Matrix(vstring("PA"), Series, Series, 1, 1);
    auto* b = new Matrix(vstring("PB"), Series, Series, 1, 1);
    for (int r = 0; r < Series; ++r)
        for (int c = 0; c < Series; ++c) {
            *a->cellAddress(c, r) = r == c ? 1.0 : r > c ? na : 0.0;
            *b->cellAddress(c, r) = r == c ? na : 0.0;
        }
    *a->cellAddress(0, 3) = 0.0;
    *a->cellAddress(1, 4) = 0.0;
    vstring options[20];
    options[0] = "RTYPE=PATSR";
    options[1] = "ANAME=PA";
    options[2] = "BNAME=PB";
    check(v.svarEntry(options) == 1 && v.svarResults->convergenceStatus == 0 &&
              v.svarResults->overidDegrees == 2,
          "structural estimates");
    for (auto _ : state) {
        const int done = v.svarEntry(options);
        benchmark::DoNotOptimize(done);
    }
    check(!errorPending(), "last run");
    state.SetLabel("goal < 5 ms");
    platform::setWorkerCount(0);
    closeWorkfiles();
    clearError();
}

} // namespace

BENCHMARK(BM_VarImpulseAndDecomp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvarOverIdentified)->Unit(benchmark::kMillisecond);

// testby_bench.cpp - TESTBY of a series of 1,000,000 observations by a classifier of 100 values.
//
// N = 1,000,000 normal draws around 100 (fixed seed, cell means shifted by
// the category), classified by G = t mod 100. Each benchmark times the
// whole view x.testby(nov, FAMILY) g: the categorisation, the analyses and
// the table. Before timing, the ANOVA F of the means view is checked
// against a direct one-pass-per-cell computation here. Goals: means under
// 15 ms, medians under 120 ms, variances under 40 ms (scipy on the cells
// already split: f_oneway 30 ms; kruskal with median_test 0.38 s;
// bartlett with both levene 35 ms).
#include "bench_check.h"
#include "command/startup.h"
#include "core/dates.h"
#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "numeric/distributions.h"
#include "stats/equality.h"
#include "stats/mesh.h"
#include "table/table.h"
#include "table/table_cells.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using benchsupport::check;

constexpr int N = 1000000;
constexpr int Cells = 100;

class BenchData {
  public:
    BenchData() {
        static const bool installed = (installEngineServices(), true);
        (void)installed;
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        if (wf_->create(FreqUndated, vstring("1"), vstring(std::to_string(N).c_str())) != 1)
            std::abort();
        x_ = new series(vstring("X"), 1, 1);
        g_ = new series(vstring("G"), 1, 1);
        std::mt19937_64 generator(20261230);
        std::normal_distribution<double> normal(100, 15);
        for (int t = 0; t < N; ++t) {
            x_->values()[t] = normal(generator) + 0.01 * (t % Cells);
            g_->values()[t] = t % Cells;
        }
        checkOnce();
    }
    ~BenchData() {
        WorkfileList::forget(wf_);
        delete wf_;
    }
    series& x() const { return *x_; }

  private:
    void checkOnce() const {
        std::vector<double> sum(Cells, 0), mean(Cells), within(Cells, 0);
        std::vector<int> n(Cells, 0);
        for (int t = 0; t < N; ++t) {
            sum[t % Cells] += x_->values()[t];
            ++n[t % Cells];
        }
        double grand = 0;
        for (int i = 0; i < Cells; ++i) {
            mean[i] = sum[i] / n[i];
            grand += sum[i];
        }
        grand /= N;
        double b = 0, w = 0;
        for (int t = 0; t < N; ++t) {
            const double d = x_->values()[t] - mean[t % Cells];
            w += d * d;
        }
        for (int i = 0; i < Cells; ++i) b += n[i] * (mean[i] - grand) * (mean[i] - grand);
        const double f = (b / (Cells - 1)) / (w / (N - Cells));
        vstring options[MaxOptions];
        options[0] = vstring("NOV");
        std::unique_ptr<nobject> view(equalityTestByView(*x_, vstring("G"), options));
        check(view != nullptr, "view");
        auto* table = dynamic_cast<Table*>(view.get());
        check(table != nullptr, "table");
        double shown = NA;
        for (int r = 0; r < table->rowCount && isNA(shown); ++r) {
            vstring label;
            if (!table->getCellText(0, r, 0, label) || std::string(label.text()) != "Anova F-statistic")
                continue;
            const auto* c = dynamic_cast<const numCell*>(table->cellAt(3, r));
            if (c != nullptr) shown = c->value();
        }
        check(std::fabs(shown - f) <= 1e-9 * f, "F");
    }

    workfile* wf_ = nullptr;
    series* x_ = nullptr;
    series* g_ = nullptr;
};

BenchData& benchData() {
    static BenchData data;
    return data;
}

void runView(benchmark::State& state, const char* family, double goal) {
    BenchData& data = benchData();
    vstring options[MaxOptions];
    options[0] = vstring("NOV");
    options[1] = vstring(family);
    for (auto _ : state) {
        std::unique_ptr<nobject> view(equalityTestByView(data.x(), vstring("G"), options));
        check(view != nullptr, "view");
        benchmark::DoNotOptimize(view.get());
    }
    state.counters["N"] = N;
    state.counters["goal_ms"] = goal;
}

void BM_TestByMeans(benchmark::State& state) { runView(state, "MEAN", 15); }
void BM_TestByMedians(benchmark::State& state) { runView(state, "MED", 120); }
void BM_TestByVariances(benchmark::State& state) { runView(state, "VAR", 40); }
BENCHMARK(BM_TestByMeans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestByMedians)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestByVariances)->Unit(benchmark::kMillisecond);

} // namespace

// xtab_bench.cpp - XTAB of two series of 1,000,000 observations with 100 and 50 categories.
//
// N = 1,000,000: A = t mod 100, B uniform on 0 .. 49 (fixed seed), every
// 1000th B NA. BM_CrossTabView times the view with NOV (the 100 values of
// A stay as they are): the categorisation, the counts in the margin
// layout, the Pearson and likelihood-ratio tests with the measures of
// association, and the 100 x 50 table of counts with its margins. Before
// timing, the view's Pearson X2 is checked against one computed here from
// the counts. Goal: under 40 ms (a data-frame cross tabulation followed by
// a chi-square contingency test: 0.19 s).
#include "bench_check.h"
#include "command/startup.h"
#include "core/dates.h"
#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "stats/xtab.h"
#include "table/table.h"
#include "table/table_cells.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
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
constexpr int RowsA = 100;
constexpr int ColumnsB = 50;

class BenchData {
  public:
    BenchData() : group_(2) {
        static const bool installed = (installEngineServices(), true);
        (void)installed;
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        if (wf_->create(FreqUndated, vstring("1"), vstring(std::to_string(N).c_str())) != 1)
            std::abort();
        a_ = new series(vstring("A"), 1, 1);
        b_ = new series(vstring("B"), 1, 1);
        std::mt19937_64 generator(20261229);
        std::uniform_int_distribution<int> uniform(0, ColumnsB - 1);
        for (int t = 0; t < N; ++t) {
            a_->values()[t] = t % RowsA;
            const int b = uniform(generator);
            b_->values()[t] = t % 1000 == 999 ? NA : b;
        }
        group_.addMember(a_, 0, 0, AtListEnd, 1, nullptr);
        group_.addMember(b_, 0, 0, AtListEnd, 1, nullptr);
        options_[0] = vstring("NOV");
        checkOnce();
    }
    ~BenchData() {
        group_.clear();
        WorkfileList::forget(wf_);
        delete wf_;
    }
    const series_list& group() const { return group_; }
    const vstring* options() const { return options_; }

  private:
    void checkOnce() {
        std::vector<double> counts(RowsA * ColumnsB, 0), rows(RowsA, 0), columns(ColumnsB, 0);
        double n = 0;
        for (int t = 0; t < N; ++t) {
            const double b = b_->values()[t];
            if (isNA(b)) continue;
            const int i = t % RowsA, j = static_cast<int>(b);
            counts[std::size_t(i * ColumnsB + j)] += 1;
            rows[std::size_t(i)] += 1;
            columns[std::size_t(j)] += 1;
            n += 1;
        }
        double x2 = 0;
        for (int i = 0; i < RowsA; ++i)
            for (int j = 0; j < ColumnsB; ++j) {
                const double e = rows[std::size_t(i)] * columns[std::size_t(j)] / n;
                const double d = counts[std::size_t(i * ColumnsB + j)] - e;
                x2 += d * d / e;
            }
        std::unique_ptr<Table> table(
            dynamic_cast<Table*>(crossTabulationView(group_, options_)));
        check(table != nullptr && !errorPending(), "view");
        double shown = -1;
        for (int r = 0; r < table->rowCount && shown < 0; ++r) {
            vstring label;
            if (!table->getCellText(0, r, 0, label) || std::string(label.text()) != "Pearson X2")
                continue;
            const auto* cell = dynamic_cast<const numCell*>(table->cellAt(3, r));
            if (cell != nullptr) shown = cell->value();
        }
        check(std::fabs(shown - x2) <= 1e-9 * x2, "Pearson X2");
    }

    workfile* wf_ = nullptr;
    series* a_ = nullptr;
    series* b_ = nullptr;
    series_list group_;
    vstring options_[MaxOptions];
};

BenchData& benchData() {
    static BenchData data;
    return data;
}

void BM_CrossTabView(benchmark::State& state) {
    BenchData& data = benchData();
    for (auto _ : state) {
        std::unique_ptr<nobject> view(crossTabulationView(data.group(), data.options()));
        check(view != nullptr, "view");
        benchmark::DoNotOptimize(view.get());
    }
    state.counters["N"] = N;
    state.counters["goal_ms"] = 40;
}
BENCHMARK(BM_CrossTabView)->Unit(benchmark::kMillisecond);

} // namespace

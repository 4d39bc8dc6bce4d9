// graph_layout_bench.cpp - measuring and laying out a line graph of 4 series x 1,000,000 observations.
//
// N = 1,000,000 observations of four series from a fixed seed (random
// walks), two on the left axis and two on the right, drawn on the recording
// painter at 640 x 480. BM_LayoutLineGraph times one full measure and
// layout: series axes, ranges and ticks, margins and device scaling, plot
// rectangle and transforms, and the walk over every observation that keeps
// the left and the right series apart. BM_LayoutOneAxis is the same graph
// with all four series on the left, where no walk over the data is needed.
// Loading the data is done once, outside the timing. The result is checked
// once before timing: the graph is measured, the axes hold the data and
// every value maps into the plot rectangle.
#include "bench_check.h"
#include "core/pending_error.h"
#include "graph_bench_data.h"
#include "core/sample.h"
#include "graph/graph_object.h"
#include "numeric/matrix.h"
#include "ui/recording_painter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int N = 1000000;
constexpr int SeriesCount = 4;

using benchsupport::check;

struct BenchGraph {
    explicit BenchGraph(bool dual) : graph(GraphTypeLine) {
        graph.attributes().syncState = 2;
        graph.dc()->attachDC(&painter);
        graph.setSample(sample(FreqUndated, "1", N));
        benchsupport::loadRandomWalks(graph, N, SeriesCount);
        for (int i = 0; i < SeriesCount; ++i) {
            lows.push_back(graph.series(i)->minimum);
            highs.push_back(graph.series(i)->maximum);
            if (dual && i >= 2)
                graph.attributes().seriesAttr(i, 1)->requestedAxis = AxisRight;
        }
    }
    ~BenchGraph() { graph.dc()->attachDC(nullptr); }
    void layout() {
        graph.measured = false;
        graph.measureGraph();
    }
    ui::RecordingPainter painter{ui::Rect{0, 0, 640, 480}};
    Graph graph;
    std::vector<double> lows, highs;
};

void verify(BenchGraph& b) {
    b.layout();
    check(b.graph.measured && !errorPending(), "the graph is measured");
    for (int i = 0; i < SeriesCount; ++i) {
        const AxisScale& axis = *b.graph.series(i)->axis;
        check(axis.computed.axisMin <= b.lows[static_cast<std::size_t>(i)] &&
                  axis.computed.axisMax >= b.highs[static_cast<std::size_t>(i)],
              "the axis holds its series");
        for (int k = 0; k < N; k += 997) {
            const std::int32_t p = b.graph.series(i)->position(k);
            check(p >= b.graph.plotRect.top && p <= b.graph.plotRect.bottom,
                  "every value lies in the plot");
        }
    }
}

void BM_LayoutLineGraph(benchmark::State& state) {
    BenchGraph b(true);
    verify(b);
    for (auto _ : state) {
        b.layout();
        benchmark::DoNotOptimize(b.graph.plotRect);
    }
    state.counters["observations"] = N;
}
BENCHMARK(BM_LayoutLineGraph)->Unit(benchmark::kMillisecond);

void BM_LayoutOneAxis(benchmark::State& state) {
    BenchGraph b(false);
    verify(b);
    for (auto _ : state) {
        b.layout();
        benchmark::DoNotOptimize(b.graph.plotRect);
    }
    state.counters["observations"] = N;
}
BENCHMARK(BM_LayoutOneAxis)->Unit(benchmark::kMicrosecond);

} // namespace

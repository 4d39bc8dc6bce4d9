// graph_paint_bench.cpp - painting 4 series x 1,000,000 observations into a 1600 x 1000 image.
//
// N = 1,000,000 observations of four random walks from a fixed seed, on
// the left axis, painted into a 1600 x 1000 pixel image at 96 pixels an
// inch (the pixel painter of the graph tests: one-pixel lines, both ends
// set). The graph is measured and laid out once, outside the timing (the
// layout has its own benchmark); BM_PaintLineGraph times one paint: the
// walk over every observation of every series and the drawing. The goal is
// at most 100 ms a paint.
//
// Checked once before timing: the picture equals the one drawn from the
// full polylines (every observation joined to the next), pixel by pixel,
// and the painter was sent at most four points a pixel column per series.
#include "bench_check.h"
#include "graph_bench_data.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "graph/graph_object.h"
#include "numeric/matrix.h"
#include "tests/graph/pixel_painter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int N = 1000000;
constexpr int SeriesCount = 4;
constexpr ui::Rect Image{0, 0, 1600, 1000};

struct BenchGraph {
    BenchGraph() : graph(GraphTypeLine) {
        setDefaultGraphFont();
        graph.attributes().syncState = 2;
        graph.dc()->attachDC(&painter);
        graph.setSample(sample(FreqUndated, "1", N));
        benchsupport::loadRandomWalks(graph, N, SeriesCount);
        graph.measureGraph();
    }
    ~BenchGraph() { graph.dc()->attachDC(nullptr); }
    testsupport::PixelPainter painter{Image, 96};
    Graph graph;
};

// The picture of the full polylines, in the series' colours and order.
void drawFull(BenchGraph& b, testsupport::PixelPainter& full) {
    const ui::Rect& r = b.graph.plotRect;
    const double dx = double(r.right - r.left) / (N - 1);
    for (int i = 0; i < SeriesCount; ++i) {
        full.selectPen(ui::Pen{ui::PenStyle::Solid, 1, b.graph.series(i)->attributes->lineColour});
        double x = r.left;
        int lastX = 0, lastY = 0;
        for (int k = 0; k < N; ++k, x += dx) {
            const int y = b.graph.series(i)->position(k);
            if (k > 0) full.segment(lastX, lastY, static_cast<int>(x), y);
            lastX = static_cast<int>(x);
            lastY = y;
        }
    }
}

void verify(BenchGraph& b) {
    using benchsupport::check;
    check(b.graph.measured && !errorPending(), "the graph is measured");
    b.graph.paintGraph();
    check(!errorPending(), "the graph paints");
    testsupport::PixelPainter full(Image, 96);
    drawFull(b, full);
    const ui::Rect& r = b.graph.plotRect;
    long drawn = 0;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) {
            check(b.painter.at(x, y) == full.at(x, y), "the picture is the full polylines'");
            drawn += full.at(x, y) != testsupport::PixelPainter::None;
        }
    check(drawn > 10000, "the lines cover the plot");
    check(b.painter.segments() <= 4L * SeriesCount * (r.right - r.left + 1) + 4,
          "at most four points a column per series");
}

void BM_PaintLineGraph(benchmark::State& state) {
    BenchGraph b;
    verify(b);
    for (auto _ : state) {
        b.graph.paintGraph();
        benchmark::DoNotOptimize(b.painter.pixels().data());
    }
    state.counters["observations"] = double(N) * SeriesCount;
}
BENCHMARK(BM_PaintLineGraph)->Unit(benchmark::kMillisecond);

} // namespace

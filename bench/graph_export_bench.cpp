// graph_export_bench.cpp - a line graph of 4 series x 1,000,000 observations exported.
//
// Four random walks of one fixed seed, as in the paint benchmark, written
// as an enhanced metafile (BM_ExportEnhancedMetafile) and, where the
// desktop's window layer is built, as an SVG document and a PDF page
// (BM_ExportSvg, BM_ExportPdf), each into memory through the same passes
// as METAFILE. The goal is at most 150 ms an export. Checked once before
// timing: the enhanced metafile has no more polyline points per series
// than four a unit across its picture (the series painters' thinning, as
// on the screen).
#include "bench_check.h"
#include "graph_bench_data.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "graph/graph_object.h"
#include "platform/metafile.h"

#ifdef QUARIX_BENCH_WITH_QT
#include "ui/headless_ui.h"
#include "ui/qt/qt_graph_picture.h"
#include <QGuiApplication>
#endif

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int N = 1000000;
constexpr int SeriesCount = 4;

struct BenchGraph {
    BenchGraph() : graph(GraphTypeLine) {
        setDefaultGraphFont();
        graph.attributes().syncState = 2;
        graph.setSample(sample(FreqUndated, "1", N));
        benchsupport::loadRandomWalks(graph, N, SeriesCount);
    }
    Graph graph;
};

std::uint32_t u32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

void verifyEnhanced(const std::string& b) {
    using benchsupport::check;
    check(b.size() > platform::metafile::EnhancedHeaderSize && u32(b, 48) == b.size(),
          "the metafile is whole");
    const std::int32_t width = static_cast<std::int32_t>(u32(b, 16)) + 1;
    std::uint64_t points = 0;
    for (std::size_t at = 0; at + 8 <= b.size(); at += u32(b, at + 4)) {
        const std::uint32_t type = u32(b, at);
        if (type == platform::metafile::emr::PolylineTo || type == platform::metafile::emr::Polyline)
            points += u32(b, at + 24);
        if (u32(b, at + 4) < 8) break;
    }
    check(points > 0, "the series are drawn");
    check(points <= 4ull * SeriesCount * static_cast<std::uint64_t>(width) + 64,
          "at most four points a unit across per series");
}

void BM_ExportEnhancedMetafile(benchmark::State& state) {
    BenchGraph g;
    std::string bytes;
    benchsupport::check(g.graph.enhancedMetafileBytes(1, bytes), "the export runs");
    verifyEnhanced(bytes);
    for (auto _ : state) {
        g.graph.enhancedMetafileBytes(1, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ExportEnhancedMetafile)->Unit(benchmark::kMillisecond);

#ifdef QUARIX_BENCH_WITH_QT
// The headless layer with the desktop's scalable pictures.
class PictureUi : public ui::HeadlessUi {
  public:
    ui::GraphPainter* beginGraphPicture(std::string_view kind, double w, double h,
                                        int unitsPerInch) override {
        picture_ = ui::qt::GraphPicture::begin(kind, w, h, unitsPerInch);
        return picture_ ? picture_->painter() : nullptr;
    }
    bool endGraphPicture(ui::GraphPainter*, std::string& bytes) override {
        const bool done = picture_ && picture_->finish(bytes);
        picture_.reset();
        return done;
    }

  private:
    std::unique_ptr<ui::qt::GraphPicture> picture_;
};

void exportPicture(benchmark::State& state, const char* kind) {
    static int argc = 1;
    static char name[] = "graph_export_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    PictureUi pictures;
    ui::install(&pictures);
    BenchGraph g;
    const std::string path = std::string("/tmp/quarix_graph_export_bench.") + kind;
    const vstring file(path.c_str());
    benchsupport::check(g.graph.writeVectorPicture(file, kind, 1) == 1 && !errorPending(),
                        "the picture is written");
    for (auto _ : state) g.graph.writeVectorPicture(file, kind, 1);
    ui::install(nullptr);
    std::remove(path.c_str());
}
void BM_ExportSvg(benchmark::State& state) {
    exportPicture(state, "svg");
}
void BM_ExportPdf(benchmark::State& state) {
    exportPicture(state, "pdf");
}
BENCHMARK(BM_ExportSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond);
#endif

} // namespace

// graph_options_sheet_bench.cpp - opening the "Graph Options" sheet on a multiple graph of 9 x 30 series.
//
// The page of 9 member graphs, each of 30 series, is built once. One
// iteration opens the sheet as the window does: the members are linked and
// the page loaded from the first member, the snapshot is taken, every page
// is made, the start page is shown and its control states are read, and the
// sheet closes with Cancel (the snapshot copied back). Goal: at most 100 ms
// for an opening. The result is checked once before timing: the lines page
// lists 30 entries and Cancel leaves the members as they were.
#include "bench_check.h"
#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "graph/graph_options_sheet.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Members = 9;
constexpr int SeriesPerMember = 30;

using benchsupport::check;

std::unique_ptr<Graph> makePage() {
    auto page = std::make_unique<Graph>(GraphTypeMultiple);
    for (int m = 0; m < Members; ++m) {
        auto g = std::make_unique<Graph>(GraphTypeLine, page.get());
        g->setSeriesCount(SeriesPerMember);
        g->attributes().seriesAttr(0, 1)->widthIndex = static_cast<std::uint8_t>(m % 10);
        page->addMember(std::move(g));
    }
    return page;
}

int openOnce(Graph& page) {
    GraphPropertySheet sheet(page, nullptr, OptionsEntryEdit);
    const int start = 4; // the lines page, with one entry per series
    sheet.pageShown(start);
    const auto states = sheet.pageStates(start);
    sheet.cancelPressed();
    sheet.close(ui::IdCancel);
    return static_cast<int>(states.size());
}

void BM_OpenSheetOnMultipleGraph(benchmark::State& state) {
    setDefaultGraphFont();
    auto page = makePage();
    {
        GraphPropertySheet sheet(*page, nullptr, OptionsEntryEdit);
        sheet.pageShown(4);
        check(sheet.page(4)->control(2001).items.size() == SeriesPerMember,
              "the lines page lists every series");
        sheet.close(ui::IdCancel);
        Graph* last = page->children().at(Members - 1)->asGraph();
        check(last->attributes().seriesAttr(0, 0)->widthIndex == (Members - 1) % 10,
              "Cancel leaves the members as they were");
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(openOnce(*page));
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_OpenSheetOnMultipleGraph)->Unit(benchmark::kMillisecond);

} // namespace

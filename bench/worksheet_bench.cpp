// worksheet_bench.cpp - WRITE and READ of a group of 200 series x 8,000 observations as worksheets.
//
// A worksheet holds at most 8,193 rows, so the group is 200 series of
// 8,000 observations (1,600,000 cells), written by observation to WK1 and
// to a BIFF2 worksheet, and each file read back into the group. The values
// are checked once before timing (a read of the written file gives the
// series back). Goal: each WRITE and each READ under 200 ms.
#include "bench_check.h"
#include "quiet_engine.h"
#include "workfile/series.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

using benchsupport::check;

constexpr int Series = 200;
constexpr int Observations = 8000;

std::string folder() {
    return std::string(std::getenv("QUARIX_HOME")) + "/";
}

void makeGroup() {
    closeWorkfiles();
    std::string lines = "create u " + std::to_string(Observations) + "\ngroup g\n";
    for (int k = 1; k <= Series; ++k) {
        const std::string name = "s" + std::to_string(k);
        lines += "series " + name + " = @trend * " + std::to_string(k) + " + 0.125\n";
        lines += "g.add " + name + "\n";
    }
    check(runLines(lines), "group");
}

void writeOnce(const std::string& file) {
    check(runLines("write " + folder() + file + " g"), "write");
}

void readOnce(const std::string& file) {
    check(runLines("read " + folder() + file + " g"), "read");
}

void checkRoundTrip(const std::string& file) {
    writeOnce(file);
    check(runLines("series s7 = 0"), "reset");
    readOnce(file);
    auto* s = static_cast<series*>(currentWorkfile()->findObject("S7", 0, false));
    check(s != nullptr && s->values()[Observations - 1] == (Observations - 1) * 7.0 + 0.125,
          "values read back");
}

void BM_WorksheetWrite(benchmark::State& state, const char* file) {
    startQuietEngine();
    makeGroup();
    checkRoundTrip(file);
    for (auto _ : state)
        writeOnce(file);
    state.counters["cells"] = double(Series) * Observations;
    closeWorkfiles();
}

void BM_WorksheetRead(benchmark::State& state, const char* file) {
    startQuietEngine();
    makeGroup();
    checkRoundTrip(file);
    for (auto _ : state)
        readOnce(file);
    state.counters["cells"] = double(Series) * Observations;
    closeWorkfiles();
}

BENCHMARK_CAPTURE(BM_WorksheetWrite, wk1, "bench.wk1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorksheetWrite, biff2, "bench.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorksheetRead, wk1, "bench.wk1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorksheetRead, biff2, "bench.xls")->Unit(benchmark::kMillisecond);

} // namespace

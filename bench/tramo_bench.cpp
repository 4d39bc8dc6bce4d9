// tramo_bench.cpp - the file work of one TRAMO/SEATS run on 600 monthly observations, without the library.
//
// BM_TramoFiles times what the engine does around the library: the input
// file "serie" written (the series block and the default $INPUT line), then
// eight 600-row ".T" result files read back from disk into a series' cells
// in the format the library writes (six header lines, one value a line).
// Goal under 5 ms. The result files are made once before timing, and the
// values read are checked against the ones written.
#include "bench_check.h"
#include "seasonal/tramo_options.h"
#include "seasonal/tramo_output.h"

#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Observations = 600;
const char* const Files[] = {"SERIE.T", "SAFIN.T", "TRFIN.T", "IRFIN.T", "SFIN.T", "CFIN.T", "XLIN.T", "XINT.T"};

using benchsupport::check;

std::string folder() { return "/tmp/quarix-tramo-bench-" + std::to_string(::getpid()) + "/"; }

std::vector<double> values() {
    std::vector<double> x(Observations);
    for (int t = 0; t < Observations; ++t) x[std::size_t(t)] = 100 + 0.25 * t + (t % 12) * 1.5;
    return x;
}

void makeResultFiles() {
    std::filesystem::create_directories(folder());
    const std::vector<double> x = values();
    char line[64];
    for (const char* name : Files) {
        std::string text = "header 1\nheader 2\nheader 3\nheader 4\nheader 5\nheader 6\n";
        for (double v : x) {
            std::snprintf(line, sizeof line, " %.15g\n", v);
            text += line;
        }
        check(platform::writeFileAtomically(folder() + name, text) == platform::FileError::None, "write");
    }
}

void BM_TramoFiles(benchmark::State& state) {
    makeResultFiles();
    const std::vector<double> x = values();
    std::vector<double> cells(Observations + 8);
    std::vector<std::string> headers;
    tramo::SeriesBlockFacts facts;
    facts.count = Observations;
    facts.firstYear = 1950;
    facts.firstPeriod = 1;
    facts.periodsPerYear = 12;
    facts.values = x.data();
    const tramo::InputLineFacts line;
    tramo::ResultTarget target;
    target.values = cells.data();
    target.first = 0;
    target.last = Observations - 1;
    target.end = Observations + 7;
    for (auto _ : state) {
        std::string text = tramo::seriesBlockText(facts) + tramo::inputLineText(line);
        platform::File serie;
        check(serie.open(folder() + "SERIE", platform::OpenMode::Create) && serie.write(text) && serie.close(),
              "serie");
        for (const char* name : Files) {
            std::string bytes;
            check(platform::readWholeFile(folder() + name, bytes) == platform::FileError::None, "read");
            check(tramo::readResultBytes(bytes, 6, tramo::ResultLayout::PerObservation, target, headers) == 0,
                  "parse");
        }
        benchmark::DoNotOptimize(cells.data());
    }
    for (int t = 0; t < Observations; ++t) check(cells[std::size_t(t)] == x[std::size_t(t)], "values");
    std::filesystem::remove_all(folder());
}
BENCHMARK(BM_TramoFiles)->Unit(benchmark::kMillisecond);

} // namespace

// x12_files_bench.cpp - the file work of one X12 run on 600 monthly observations, without the program.
//
// BM_X12Files times what the engine does around the outside program: the
// data file and the specification file deleted and written again (the
// default blocks and a SAVE list), then four 600-row tables and two 61-row spectra read back
// from files in the format the test program writes ("YYYYMM\tvalue" and
// "i\tfrequency\tvalue" after two heading lines). No process is started.
// Goal under 5 ms. The tables are made once before timing, and the values
// read are checked against the ones written.
#include "bench_check.h"
#include "seasonal/x12_files.h"
#include "seasonal/x12_options.h"

#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Observations = 600;
const char* const Tables[] = {"D10", "D11", "D12", "D13"};

using benchsupport::check;

std::string folder() {
    return "/tmp/quarix-x12-bench-" + std::to_string(::getpid());
}

void writeFile(const std::string& path, const std::string& bytes) {
    platform::File file;
    check(file.open(path, platform::OpenMode::Create) && file.write(bytes) && file.close(), "write");
}

std::vector<double> series() {
    std::vector<double> x(Observations);
    for (int t = 0; t < Observations; ++t) x[std::size_t(t)] = 100 + 0.25 * t + (t % 12) * 1.5;
    return x;
}

void makeResultFiles() {
    std::filesystem::create_directories(folder());
    const std::vector<double> x = series();
    char line[96];
    for (const char* table : Tables) {
        std::string text = std::string("date\t") + table + "\r\n------\t------\r\n";
        for (int t = 0; t < Observations; ++t) {
            std::snprintf(line, sizeof line, "%d%02d\t%.15g\r\n", 1950 + t / 12, t % 12 + 1, x[std::size_t(t)]);
            text += line;
        }
        writeFile(folder() + "/QXX12TMP." + table, text);
    }
    for (const char* spectrum : {"SP1", "SP2"}) {
        std::string text = "i\tfreq\tvalue\r\n------\r\n";
        for (int i = 0; i < X12SpectrumRows; ++i) {
            std::snprintf(line, sizeof line, "%d\t%.6f\t%.6f\r\n", i, i / 120.0, -10.0 + i * 0.5);
            text += line;
        }
        writeFile(folder() + "/QXX12TMP." + spectrum, text);
    }
}

// One pass: both input files written, every result file read; the sum of
// the values read.
double onePass(X12Options& options, const std::vector<double>& x) {
    X12SeriesFacts facts;
    facts.displayName = "Monthly series";
    facts.name = "X";
    facts.dataPath = folder() + "/QXX12TMP.DAT";
    facts.startYear = 1950;
    facts.startPeriod = 1;
    // The run deletes the files of the last run before it writes new ones.
    platform::deleteFile(facts.dataPath);
    platform::deleteFile(folder() + "/QXX12TMP.SPC");
    writeFile(facts.dataPath, x12DataText(x.data(), Observations));
    writeFile(folder() + "/QXX12TMP.SPC",
              x12SeriesBlock(facts) + x12ModelBlocks(options) + x12X11Block(options));
    double sum = 0;
    std::string bytes;
    std::vector<double> values;
    for (const char* table : Tables) {
        check(platform::readWholeFile(folder() + "/QXX12TMP." + table, bytes, X12MaxResultFileBytes) ==
                  platform::FileError::None,
              "table read");
        check(readX12Records(bytes, 1, Observations, values) == Observations, "table records");
        for (double v : values) sum += v;
    }
    for (const char* spectrum : {"SP1", "SP2"}) {
        check(platform::readWholeFile(folder() + "/QXX12TMP." + spectrum, bytes, X12MaxResultFileBytes) ==
                  platform::FileError::None,
              "spectrum read");
        check(readX12Records(bytes, 2, X12SpectrumRows, values) == X12SpectrumRows, "spectrum records");
        for (double v : values) sum += v;
    }
    return sum;
}

void BM_X12Files(benchmark::State& state) {
    static X12Options options;
    options.saveList = "D10 D11 D12 D13 SP1 SP2";
    makeResultFiles();
    const std::vector<double> x = series();
    double expected = 0;
    for (double v : x) expected += 4 * v;
    for (int i = 0; i < X12SpectrumRows; ++i) expected += 2 * (i / 120.0 + (-10.0 + i * 0.5));
    const double got = onePass(options, x);
    check(std::abs(got - expected) < 1e-6 * std::abs(expected), "values read back");
    for (auto _ : state) benchmark::DoNotOptimize(onePass(options, x));
    state.SetLabel("600 monthly observations, 4 tables, 2 spectra; goal < 5 ms");
    std::filesystem::remove_all(folder());
}
BENCHMARK(BM_X12Files)->Unit(benchmark::kMillisecond);

} // namespace

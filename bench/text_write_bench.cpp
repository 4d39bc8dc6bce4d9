// text_write_bench.cpp - WRITE(D=C) of ten series to a CSV file, at sizes and thread counts.
//
// An undated workfile of N observations (10^5 to 4*10^6) holds ten series
// S0..S9 of fixed-seed uniform draws on (-1000, 1000) at full precision, so
// every cell takes the twelve significant digits the writer prints (about
// 13 bytes a cell, 135 bytes a row). Each pass runs the WRITE procedure of
// the ten series into a file in the temporary folder (the atomic write:
// a temporary file, its fsync and the rename over the last pass's file).
// A second fixture adds the date column: a daily (5-day) workfile of the
// same series, written with its dates.
//
// Beside each figure, the floor of the same run: the bytes of the written
// file written with one write and one fsync into a new file in the same
// folder (the old one removed outside the timing), the median of three.
// ratio_to_floor is the write's time over the floor's; the growth from 10^5
// to 4*10^6 rows shows whether the write stays linear. The rate is bytes of
// the file per second of wall-clock time (1 MB = 1e6 bytes), beside the
// goal of 500 MB/s at 10^6 rows on 4 threads. The worker count is set for
// the pass (the second argument), so 1 and 4 threads run in the same run;
// the file written at each thread count is checked to be the same bytes.
#include "bench_check.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "foreign/read_write.h"
#include "platform/worker_pool.h"
#include "quiet_engine.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Columns = 10;
constexpr double WriteGoal = 500; // MB/s at 10^6 rows, 4 threads

std::string scratchPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("quarix-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Seconds of one write of the bytes and one fsync into a new file.
double floorSeconds(const std::string& bytes, const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    benchsupport::check(fd >= 0, "the floor's file opens");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t r = ::write(fd, bytes.data() + done, bytes.size() - done);
        benchsupport::check(r > 0, "the floor's write");
        done += static_cast<std::size_t>(r);
    }
    benchsupport::check(::fsync(fd) == 0, "the floor's fsync");
    ::close(fd);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove(path, ec);
    return seconds;
}

struct WriteFixture {
    WriteFixture(int rows, bool dated) : rows(rows), dated(dated) {
        startQuietEngine();
        closeWorkfiles();
        clearError();
        const std::string tag = (dated ? "d" : "u") + std::to_string(rows);
        // Five-day weeks from 1990 on reach past 10^6 observations by 5900;
        // the sample takes the first rows of them.
        wf = new workfile;
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        const int made =
            dated ? wf->create(FreqDaily5, vstring("1/1/1990"), vstring("12/31/5900"))
                  : wf->create(FreqUndated, vstring("1"), vstring(std::to_string(rows).c_str()));
        benchsupport::check(made == 1 && wf->observationCount() >= rows, "the workfile is made");
        std::mt19937_64 draw(20261231);
        std::uniform_real_distribution<double> uniform(-1000.0, 1000.0);
        names = "";
        for (int c = 0; c < Columns; ++c) {
            const std::string name = "S" + std::to_string(c);
            auto* s = new series(vstring(name.c_str()), 1, 1);
            for (int t = 0; t < wf->observationCount(); ++t)
                s->values()[t] = uniform(draw);
            names += " " + name;
        }
        if (dated)
            benchsupport::check(runLines("smpl @first @first+" + std::to_string(rows - 1) + "\r\n"),
                                "the sample");
        outPath = scratchPath(tag + ".csv");
        floorPath = scratchPath(tag + ".floor");
        arguments = "\"" + outPath + "\"" + names;
    }
    ~WriteFixture() {
        std::error_code ec;
        std::filesystem::remove(outPath, ec);
        closeWorkfiles();
    }

    void writeOnce() {
        series_list group(30);
        const vstring options[2] = {vstring("D=C"), vstring("DATES")};
        readWriteFile(group, 1, vstring(arguments.c_str()), options, dated ? 2 : 1);
        if (errorPending()) {
            std::fprintf(stderr, "WRITE failed with error %d: %s\n", pendingErrorCode(),
                         errorMessageText().text());
            std::abort();
        }
    }

    int rows = 0;
    workfile* wf = nullptr;
    bool dated = false;
    std::string names, arguments, outPath, floorPath;
    std::string firstBytes; // the file of the first pass, for the thread check
};

WriteFixture& fixture(int rows, bool dated) {
    static std::unique_ptr<WriteFixture> held;
    static bool heldDated = false;
    if (!held || held->rows != rows || heldDated != dated) {
        held.reset();
        held = std::make_unique<WriteFixture>(rows, dated);
        heldDated = dated;
    }
    return *held;
}

void writeCsv(benchmark::State& state, bool dated) {
    const int rows = static_cast<int>(state.range(0));
    WriteFixture& f = fixture(rows, dated);
    platform::setWorkerCount(static_cast<std::size_t>(state.range(1)));
    f.writeOnce();
    const std::string bytes = fileBytes(f.outPath);
    benchsupport::check(bytes.size() > std::size_t(rows) * Columns * 2, "the file holds the rows");
    if (f.firstBytes.empty())
        f.firstBytes = bytes;
    else
        benchsupport::check(bytes == f.firstBytes, "every thread count writes the same bytes");
    for (auto _ : state)
        f.writeOnce();
    std::vector<double> floors;
    for (int k = 0; k < 3; ++k)
        floors.push_back(floorSeconds(bytes, f.floorPath));
    std::sort(floors.begin(), floors.end());
    platform::setWorkerCount(0);
    const double size = static_cast<double>(bytes.size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    state.counters["MB/s"] =
        benchmark::Counter(size / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["floor_MB/s"] = size / 1e6 / floors[1];
    // An inverted iteration-invariant rate is the time of a pass over the
    // value: the write's seconds over the floor's, and nanoseconds per row.
    const auto PerPass =
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["ratio_to_floor"] = benchmark::Counter(floors[1], PerPass);
    state.counters["ns_per_row"] = benchmark::Counter(rows / 1e9, PerPass);
    if (rows == 1000000 && state.range(1) == 4) state.counters["goal_MB/s"] = WriteGoal;
}

void BM_WriteCsv(benchmark::State& state) {
    writeCsv(state, false);
}
void BM_WriteCsvDated(benchmark::State& state) {
    writeCsv(state, true);
}

void sizes(benchmark::internal::Benchmark* b) {
    // 1 and 4 threads at 10^6 first: they share the fixture, whose first
    // file the second one's is checked against.
    b->Args({1000000, 1});
    for (int n : {1000000, 100000, 2000000, 4000000})
        b->Args({n, 4});
}

BENCHMARK(BM_WriteCsv)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_WriteCsvDated)
    ->Args({1000000, 1})
    ->Args({1000000, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

} // namespace

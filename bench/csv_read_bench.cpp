// csv_read_bench.cpp - READ of a numeric CSV file of 10 columns at 10^5, 10^6 and 4 * 10^6 rows.
//
// Each size has its own undated workfile of that many observations and its
// own file: a header line of names and rows of ten numbers with six
// decimals (values drawn with a fixed seed), comma-separated, CR LF line
// ends, about 110 bytes a row. A pass runs the whole READ procedure (the
// delimiter scan, the names sniff and the read into the ten series, which
// exist, so their values are replaced) on four threads.
//
// Before timing, for each size: the values of the first and last rows are
// checked against the generated ones, and a read on one thread is compared
// bit for bit with a read on four.
//
// Figures: MB/s (1 MB = 1e6 bytes of the file) beside the goal of
// 1000 MB/s at 10^6 rows; the floor, measured in the same run, is one
// thread reading the same file in pieces of 1 MiB and counting its line
// feeds with memchr, and x_floor is the read's time over the floor's;
// ns_per_row shows the growth, and vs_1e5 is ns_per_row over that of the
// 10^5 run (within 1.1 for linear growth); cpu_ms is the processor time
// of a pass summed over all threads, a figure that a busy machine changes
// less than the wall-clock time.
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

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Columns = 10;
constexpr int Threads = 4;
constexpr double ReadGoal = 1000; // MB/s at 10^6 rows
constexpr int GoalRows = 1000000;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string scratchPath(int rows) {
    return (std::filesystem::temp_directory_path() /
            ("quarix-csv-read-" + std::to_string(::getpid()) + "-" + std::to_string(rows) + ".csv"))
        .string();
}

// The file of one size; the values of its first and last rows go to checks.
struct CsvFile {
    explicit CsvFile(int rows) : path(scratchPath(rows)) {
        std::mt19937_64 draw(20260102);
        std::uniform_real_distribution<double> uniform(-1000.0, 1000.0);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) std::abort();
        std::string text;
        for (int c = 0; c < Columns; ++c)
            text += "s" + std::to_string(c) + (c + 1 < Columns ? "," : "\r\n");
        char number[32];
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < Columns; ++c) {
                const double v = uniform(draw);
                // Six decimals, correctly rounded (the digits of "%.6f").
                char* end = std::to_chars(number, number + sizeof number, v,
                                          std::chars_format::fixed, 6)
                                .ptr;
                if (r == 0 || r == rows - 1) {
                    double read = 0;
                    std::from_chars(number, end, read);
                    checks.push_back(read);
                }
                text.append(number, end);
                text += c + 1 < Columns ? "," : "\r\n";
            }
            if (text.size() > (1 << 20)) {
                std::fwrite(text.data(), 1, text.size(), f);
                text.clear();
            }
        }
        std::fwrite(text.data(), 1, text.size(), f);
        bytes = std::ftell(f);
        std::fclose(f);
    }
    ~CsvFile() { std::remove(path.c_str()); }
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    std::string path;
    long bytes = 0;
    std::vector<double> checks;
};

// The floor: the file read in pieces of 1 MiB, its line feeds counted.
long floorPass(const std::string& path, std::vector<char>& piece) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) std::abort();
    long lines = 0;
    for (;;) {
        const std::size_t got = std::fread(piece.data(), 1, piece.size(), in);
        if (got == 0) break;
        const char* p = piece.data();
        const char* const e = p + got;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(e - p)))) != nullptr) {
            ++lines;
            ++p;
        }
    }
    std::fclose(in);
    return lines;
}

const series* column(workfile* wf, int c) {
    return dynamic_cast<series*>(
        wf->findObject(("S" + std::to_string(c)).c_str(), TypeSeries, false));
}

void readFile(const std::string& path) {
    std::string arguments = "\"" + path + "\"";
    for (int c = 0; c < Columns; ++c)
        arguments += " s" + std::to_string(c);
    series_list group(30);
    vstring options[1];
    readWriteFile(group, 0, vstring(arguments.c_str()), options, 1);
    if (errorPending()) {
        std::fprintf(stderr, "READ failed with error %d\n", pendingErrorCode());
        std::abort();
    }
}

// ns per row of the latest 10^5 run, for the growth figure.
double smallestNsPerRow = 0;
constexpr int SmallestRows = 100000;

void BM_ReadCsvRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    startQuietEngine();
    closeWorkfiles();
    clearError();
    const CsvFile file(rows);
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    if (wf->create(FreqUndated, vstring("1"), vstring(std::to_string(rows).c_str())) != 1)
        std::abort();

    // One thread and four give the same bits; the values are the file's.
    platform::setWorkerCount(1);
    readFile(file.path);
    std::vector<double> single;
    for (int c = 0; c < Columns; ++c) {
        const double* v = column(wf, c)->elements();
        single.insert(single.end(), v, v + rows);
    }
    platform::setWorkerCount(Threads);
    readFile(file.path);
    for (int c = 0; c < Columns; ++c) {
        const double* v = column(wf, c)->elements();
        benchsupport::check(std::memcmp(v, single.data() + std::size_t(c) * rows,
                                        sizeof(double) * std::size_t(rows)) == 0,
                            "one thread and four read the same bits");
        benchsupport::check(v[0] == file.checks[std::size_t(c)] &&
                                v[rows - 1] == file.checks[std::size_t(Columns + c)],
                            "the read gives the values the file holds");
    }
    single.clear();
    single.shrink_to_fit();

    std::vector<char> piece(std::size_t{1} << 20);
    double floorSeconds = 1e300;
    for (int k = 0; k < 3; ++k) {
        const auto start = Clock::now();
        benchsupport::check(floorPass(file.path, piece) == rows + 1, "the floor counts the lines");
        floorSeconds = std::min(floorSeconds, secondsSince(start));
    }

    double readSeconds = 0;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        const auto start = Clock::now();
        readFile(file.path);
        readSeconds += secondsSince(start);
    }
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    platform::setWorkerCount(0);
    closeWorkfiles();

    const double passes = double(state.iterations());
    const double perPass = readSeconds / passes;
    const double nsPerRow = perPass * 1e9 / rows;
    if (rows == SmallestRows) smallestNsPerRow = nsPerRow;
    state.SetBytesProcessed(state.iterations() * file.bytes);
    state.counters["MB/s"] = double(file.bytes) / 1e6 / perPass;
    if (rows == GoalRows) state.counters["goal_MB/s"] = ReadGoal;
    state.counters["floor_MB/s"] = double(file.bytes) / 1e6 / floorSeconds;
    state.counters["x_floor"] = perPass / floorSeconds;
    state.counters["ns_per_row"] = nsPerRow;
    state.counters["cpu_ms"] = cpuSeconds * 1e3 / passes;
    state.counters["vs_1e5"] = nsPerRow / smallestNsPerRow;
}
BENCHMARK(BM_ReadCsvRows)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

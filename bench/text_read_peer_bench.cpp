// text_read_peer_bench.cpp - READ of a CSV file of long numbers and a pool READ, beside R's fread.
//
// Two files, each read at one thread and at three:
//
// - CSV: 10 columns x 10^6 rows (undated workfile of 10^6 observations),
//   a names line and rows of numbers drawn uniformly in (-1000, 1000) with
//   a fixed seed, each written with every digit that tells it apart (the
//   shortest text that reads back as the value: mostly 16 or 17
//   significant digits), comma-separated, CR LF line ends, about 188 MB.
//   A pass is the whole READ procedure into the ten series S0 ... S9.
// - Pool: 2,500 cross-sections x 1,000 observations x 4 pool series
//   (A?, B?, D?, E?), the file the pool's WRITE(T=TXT) writes (a names line,
//   then 2,500,000 lines of four values with four decimals, by
//   cross-section); a pass is the pool READ of that file into the same
//   10,000 series.
//
// Before timing: the CSV values of the first and last rows equal the
// numbers written (std::from_chars of their texts), the pool READ gives
// back every value written, and a read at one thread and at three give the
// same bits.
//
// The peer: when `Rscript` with data.table is installed, the same file is
// read by fread with setDTthreads at the same thread count, timed inside R
// (the median of five reads, R's start-up excluded). Counters: s (the
// median seconds of a Quarix pass), peer_s, x_peer (s over peer_s) and the
// goal of x_peer: 0.8 at three threads, 1.3 at one. Without R the peer
// counters are 0.
#include "bench_check.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "foreign/read_write.h"
#include "models/panel.h"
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int CsvRows = 1000000;
constexpr int CsvColumns = 10;
constexpr int Observations = 1000;
constexpr int CrossSections = 2500;
constexpr const char* PoolWords[] = {"A", "B", "D", "E"};

double goalFor(int threads) {
    return threads == 1 ? 1.3 : 0.8;
}

std::string scratchPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("quarix-peerbench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// fread of the file at the thread count: the median seconds of five reads
// inside R; 0 when R or data.table is not there.
double peerSeconds(const std::string& path, int threads) {
    const std::string command =
        "Rscript -e 'suppressMessages(library(data.table)); setDTthreads(" +
        std::to_string(threads) + "); f <- \"" + path +
        "\"; invisible(fread(f)); t <- sapply(1:5, function(i) "
        "system.time(fread(f, showProgress = FALSE))[[\"elapsed\"]]); cat(median(t))' "
        "2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return 0;
    char text[64] = {};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, pipe);
    text[got] = '\0';
    const int status = ::pclose(pipe);
    if (status != 0) return 0;
    return std::strtod(text, nullptr);
}

struct Timing {
    double seconds = 0;
    double peer = 0;
};

// Times the passes, then fread of the same file at the same thread count,
// and sets the counters.
template <class Pass>
void timeAgainstPeer(benchmark::State& state, const std::string& path, int threads, Pass pass) {
    std::vector<double> passes;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        passes.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    Timing t;
    t.seconds = median(passes);
    t.peer = peerSeconds(path, threads);
    state.counters["s"] = t.seconds;
    state.counters["peer_s"] = t.peer;
    state.counters["x_peer"] = t.peer > 0 ? t.seconds / t.peer : 0;
    state.counters["goal"] = goalFor(threads);
}

// ---- CSV of long numbers ----

struct CsvFile {
    CsvFile() : path(scratchPath("long.csv")) {
        std::mt19937_64 draw(20261231);
        std::uniform_real_distribution<double> uniform(-1000.0, 1000.0);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) std::abort();
        std::string text;
        for (int c = 0; c < CsvColumns; ++c)
            text += "s" + std::to_string(c) + (c + 1 < CsvColumns ? "," : "\r\n");
        char number[40];
        for (int r = 0; r < CsvRows; ++r) {
            for (int c = 0; c < CsvColumns; ++c) {
                const double v = uniform(draw);
                char* end = std::to_chars(number, number + sizeof number, v).ptr;
                if (r == 0 || r == CsvRows - 1) {
                    double read = 0;
                    std::from_chars(number, end, read);
                    checks.push_back(read);
                }
                text.append(number, end);
                text += c + 1 < CsvColumns ? "," : "\r\n";
            }
            if (text.size() > (1 << 20)) {
                std::fwrite(text.data(), 1, text.size(), f);
                text.clear();
            }
        }
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    ~CsvFile() { std::remove(path.c_str()); }
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    std::string path;
    std::vector<double> checks;
};

const series* csvColumn(int c) {
    return dynamic_cast<series*>(
        currentWorkfile()->findObject(("S" + std::to_string(c)).c_str(), TypeSeries, false));
}

void readCsv(const std::string& path) {
    std::string arguments = "\"" + path + "\"";
    for (int c = 0; c < CsvColumns; ++c)
        arguments += " s" + std::to_string(c);
    series_list group(30);
    vstring options[1];
    readWriteFile(group, 0, vstring(arguments.c_str()), options, 1);
    benchsupport::check(!errorPending(), "the CSV READ raised an error");
}

std::vector<double> csvValues() {
    std::vector<double> all;
    for (int c = 0; c < CsvColumns; ++c) {
        const double* v = csvColumn(c)->elements();
        all.insert(all.end(), v, v + CsvRows);
    }
    return all;
}

void BM_ReadCsvLongNumbers(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    startQuietEngine();
    closeWorkfiles();
    clearError();
    const CsvFile file;
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    if (wf->create(FreqUndated, vstring("1"), vstring(std::to_string(CsvRows).c_str())) != 1)
        std::abort();

    platform::setWorkerCount(threads == 1 ? 3 : 1);
    readCsv(file.path);
    const std::vector<double> other = csvValues();
    platform::setWorkerCount(static_cast<std::size_t>(threads));
    readCsv(file.path);
    benchsupport::check(std::memcmp(other.data(), csvValues().data(),
                                    other.size() * sizeof(double)) == 0,
                        "one thread and three read the same bits");
    for (int c = 0; c < CsvColumns; ++c)
        benchsupport::check(csvColumn(c)->elements()[0] == file.checks[std::size_t(c)] &&
                                csvColumn(c)->elements()[CsvRows - 1] ==
                                    file.checks[std::size_t(CsvColumns + c)],
                            "the read gives the values the file holds");

    timeAgainstPeer(state, file.path, threads, [&] { readCsv(file.path); });
    platform::setWorkerCount(0);
    closeWorkfiles();
}
BENCHMARK(BM_ReadCsvLongNumbers)
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// ---- the pool READ ----

struct PoolFixture {
    Panel* pool = nullptr;
    std::vector<series*> members; // word after word, cross-section after cross-section
    std::vector<std::vector<double>> written;
    std::string path;
};

void poolTransfer(PoolFixture& f, int direction) {
    vstring options[MaxOptions];
    options[0] = "T=TXT";
    f.pool->foreignFileIO(direction, vstring((f.path + " A? B? D? E?").c_str()), options);
    benchsupport::check(!errorPending(), "the pool transfer raised an error");
}

void BM_PoolReadText(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    startQuietEngine();
    closeWorkfiles();
    clearError();
    auto* wf = new workfile;
    if (wf->create(FreqUndated, vstring("1"), vstring(std::to_string(Observations).c_str())) != 1)
        std::abort();
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    PoolFixture f;
    f.path = scratchPath("pool.txt");
    std::string ids;
    for (int c = 1; c <= CrossSections; ++c) {
        char id[8];
        std::snprintf(id, sizeof id, "C%04d", c);
        ids += std::string(id) + " ";
    }
    f.pool = new Panel(vstring(ids.c_str()));
    std::mt19937_64 draw(20261231);
    std::uniform_real_distribution<double> uniform(-1000.0, 1000.0);
    for (const char* word : PoolWords)
        for (const std::string& id : f.pool->crossSectionIds()) {
            series* s = series::makeUnnamed(Observations, 0.0);
            if (s->rename(vstring((std::string(word) + id).c_str()), 1, 1) != 1) std::abort();
            for (int t = 0; t < Observations; ++t)
                s->elements()[t] = std::round(uniform(draw) * 1e4) / 1e4;
            f.members.push_back(s);
            f.written.emplace_back(s->elements(), s->elements() + Observations);
        }
    poolTransfer(f, 1);
    const auto readBack = [&f] {
        for (series* s : f.members)
            std::fill(s->elements(), s->elements() + Observations, 0.0);
        poolTransfer(f, 0);
        for (std::size_t k = 0; k < f.members.size(); ++k)
            benchsupport::check(std::memcmp(f.members[k]->elements(), f.written[k].data(),
                                            sizeof(double) * Observations) == 0,
                                "the pool READ gives back the values written");
    };
    platform::setWorkerCount(threads == 1 ? 3 : 1);
    readBack();
    platform::setWorkerCount(static_cast<std::size_t>(threads));
    readBack();

    timeAgainstPeer(state, f.path, threads, [&] { poolTransfer(f, 0); });
    std::filesystem::remove(f.path);
    platform::setWorkerCount(0);
    closeWorkfiles();
}
BENCHMARK(BM_PoolReadText)
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

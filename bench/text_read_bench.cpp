// text_read_bench.cpp - READ and WRITE of a numeric CSV file of 2,000,000 rows and 10 columns.
//
// N = 2,000,000 observations x 10 series (undated workfile). The file,
// about 230 MB, is a header line of names and rows of ten numbers with six
// decimals (values drawn with a fixed seed), comma-separated, CR LF line
// ends. Each READ pass runs the whole READ procedure (the delimiter scan,
// the names sniff and the read into the ten series, replacing their
// values); each WRITE pass runs WRITE(D=C) of the ten series into a file in
// the same folder (atomic, replacing the last one). Rates are bytes of the
// file per second of wall-clock time (1 MB = 1e6 bytes), printed beside the
// goal (READ 1000 MB/s, WRITE 400 MB/s). A plain fread of the file into a
// buffer shows what the disk and the page cache give. The values of the
// first and last rows are checked once against the generated ones before
// timing, and the written file is read back once and compared.
//
// BM_PeakMemoryWholeRun runs `quarix -b` on a program that creates the
// workfile, reads the file into ten new series and writes them again, and
// reports the peak resident memory of that process in MiB beside the goal
// of 1.2 x data + 25 MiB (data: the workfile's 12 series of 2,000,000
// doubles, 183.1 MiB); a
// program that only creates the workfile gives the baseline. A spawned
// process starts its peak from the spawner's, so this runs first, while the
// benchmark process is still small.
#include "bench_check.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "foreign/read_write.h"
#include "quiet_engine.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int Rows = 2000000;
constexpr int Columns = 10;
constexpr double ReadGoal = 1000; // MB/s
constexpr double WriteGoal = 400; // MB/s
// The data of the run: every series of the workfile, the ten read and the
// workfile's own two (C and RESID).
constexpr double DataMiB = double(Rows) * (Columns + 2) * 8 / (1024.0 * 1024.0);

std::string scratchPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("quarix-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// Writes the file; the values of its first and last rows go to checks.
long writeCsvFile(const std::string& path, std::vector<double>& checks) {
    std::mt19937_64 draw(20260102);
    std::uniform_real_distribution<double> uniform(-1000.0, 1000.0);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    for (int c = 0; c < Columns; ++c)
        std::fprintf(f, c + 1 < Columns ? "s%d," : "s%d\r\n", c);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const double v = uniform(draw);
            char text[32];
            std::snprintf(text, sizeof text, "%.6f", v);
            if (r == 0 || r == Rows - 1) checks.push_back(std::strtod(text, nullptr));
            std::fputs(text, f);
            std::fputs(c + 1 < Columns ? "," : "\r\n", f);
        }
    const long bytes = std::ftell(f);
    std::fclose(f);
    return bytes;
}

// The file, written once; its size and the values of its first and last rows.
struct CsvFile {
    CsvFile() : path(scratchPath("read.csv")) { bytes = writeCsvFile(path, checks); }
    ~CsvFile() { std::remove(path.c_str()); }
    std::string path;
    long bytes = 0;
    std::vector<double> checks;
};

const CsvFile& csvFile() {
    static const CsvFile file;
    return file;
}

std::string csvPath() {
    return csvFile().path;
}

struct Fixture {
    Fixture() {
        startQuietEngine();
        path = csvFile().path;
        bytes = csvFile().bytes;
        checks = csvFile().checks;
        outPath = scratchPath("write.csv");
        clearError();
        wf = new workfile;
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        if (wf->create(FreqUndated, vstring("1"), vstring(std::to_string(Rows).c_str())) != 1)
            std::abort();
        names = "";
        for (int c = 0; c < Columns; ++c)
            names += " s" + std::to_string(c);
        readOnce();
        for (int c = 0; c < Columns; ++c) {
            const series* s = column(c);
            benchsupport::check(s != nullptr && s->elements()[0] == checks[c] &&
                                    s->elements()[Rows - 1] == checks[Columns + c],
                                "the read gives the values the file holds");
        }
        // The written file, read back, gives the same values (%.12g keeps
        // the six decimals of these numbers).
        writeOnce();
        std::vector<double> first(Columns);
        for (int c = 0; c < Columns; ++c)
            first[c] = column(c)->elements()[Rows / 2];
        runProcedure(0, "\"" + outPath + "\"" + names, nullptr);
        for (int c = 0; c < Columns; ++c)
            benchsupport::check(column(c)->elements()[Rows / 2] == first[c],
                                "the written file reads back");
        readOnce();
        std::FILE* w = std::fopen(outPath.c_str(), "rb");
        std::fseek(w, 0, SEEK_END);
        writtenBytes = std::ftell(w);
        std::fclose(w);
    }
    ~Fixture() { std::remove(outPath.c_str()); }

    const series* column(int c) const {
        return dynamic_cast<series*>(
            wf->findObject(("S" + std::to_string(c)).c_str(), TypeSeries, false));
    }

    void runProcedure(int direction, const std::string& arguments, const char* option) {
        series_list group(30);
        vstring options[1];
        if (option != nullptr) options[0] = vstring(option);
        readWriteFile(group, direction, vstring(arguments.c_str()), options, 1);
        if (errorPending()) {
            std::fprintf(stderr, "%s failed with error %d\n", direction ? "WRITE" : "READ",
                         pendingErrorCode());
            std::abort();
        }
    }
    void readOnce() { runProcedure(0, "\"" + path + "\"" + names, nullptr); }
    void writeOnce() { runProcedure(1, "\"" + outPath + "\"" + names, "D=C"); }

    std::string path;
    std::string outPath;
    std::string names;
    long bytes = 0;
    long writtenBytes = 0;
    std::vector<double> checks;
    workfile* wf = nullptr;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

#ifdef QUARIX_EXECUTABLE
// Peak resident memory in MiB of `quarix -b` running the program text.
double peakMiBOfProgram(const std::string& program) {
    const std::string home = scratchPath("home");
    std::filesystem::create_directories(home);
    const std::string prg = home + "/run.prg";
    std::ofstream(prg) << program;
    const std::string homeVariable = "QUARIX_HOME=" + home;
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("QUARIX_HOME=", 0) != 0) env.push_back(*e);
    env.push_back(const_cast<char*>(homeVariable.c_str()));
    env.push_back(nullptr);
    // QUARIX_BENCH_EXECUTABLE names another build of the program.
    const char* exe = std::getenv("QUARIX_BENCH_EXECUTABLE");
    if (exe == nullptr) exe = QUARIX_EXECUTABLE;
    const char* argv[] = {exe, "-b", prg.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    benchsupport::check(
        posix_spawn(&pid, exe, &quiet, nullptr, const_cast<char* const*>(argv), env.data()) == 0,
        "quarix starts");
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    rusage usage{};
    benchsupport::check(::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) &&
                            WEXITSTATUS(status) == 0,
                        "the program runs to its end");
    std::filesystem::remove_all(home);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

void BM_PeakMemoryWholeRun(benchmark::State& state) {
    const std::string path = csvPath();
    const std::string outPath = scratchPath("memory-write.csv");
    std::string names;
    for (int c = 0; c < Columns; ++c)
        names += " s" + std::to_string(c);
    const std::string create = "create u " + std::to_string(Rows) + "\n";
    const std::string run = create + "read \"" + path + "\"" + names + "\nwrite(d=c) \"" + outPath +
                            "\"" + names + "\n";
    double peak = 0;
    double baseline = 0;
    for (auto _ : state) {
        peak = peakMiBOfProgram(run);
        baseline = peakMiBOfProgram(create);
    }
    std::remove(outPath.c_str());
    state.counters["peak_MiB"] = peak;
    state.counters["baseline_MiB"] = baseline;
    state.counters["data_MiB"] = DataMiB;
    state.counters["goal_MiB"] = 1.2 * DataMiB + 25;
}
BENCHMARK(BM_PeakMemoryWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
#endif

void rate(benchmark::State& state, long bytes, double goal) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
    if (goal > 0) state.counters["goal_MB/s"] = goal;
}

void BM_ReadCsv(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        f.readOnce();
    rate(state, f.bytes, ReadGoal);
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_WriteCsv(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        f.writeOnce();
    rate(state, f.writtenBytes, WriteGoal);
}
BENCHMARK(BM_WriteCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_PlainFread(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<char> buffer(static_cast<std::size_t>(f.bytes));
    for (auto _ : state) {
        std::FILE* in = std::fopen(f.path.c_str(), "rb");
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        std::fclose(in);
        benchmark::DoNotOptimize(got);
    }
    rate(state, f.bytes, 0);
}
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

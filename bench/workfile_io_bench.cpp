// workfile_io_bench.cpp - saving and loading a workfile of 100 series of 1,000,000 observations.
//
// N = 100 series x 1,000,000 observations (undated), about 800 MB of values
// and a file of about 816 MB with RESID and C. Each benchmark reports MB/s
// (bytes of the file per second, 1 MB = 1e6 bytes) next to a plain fwrite
// and fread of a buffer of the same size into a file in the same folder.
// The save is atomic and waits until the bytes are on disk (a flush to the
// device before the rename), so its plain counterpart is fwrite followed by
// fsync; the plain fwrite without fsync is shown too. Reads hit the page
// cache after the first pass, as a reopened workfile does. The plain fread
// runs twice: into one buffer reused by every pass, and into a buffer
// allocated for each pass, which pays for first touching new pages as a
// load does. The workfile is
// made once with a fixed seed; save and load are checked once before timing.
// Rates are per second of wall-clock time.
#include "core/dates.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int SeriesCount = 100;
constexpr int Observations = 1000000;

std::string scratchPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("quarix-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// An undated workfile of n observations, made current, with series S0,
// S1, ... of standard normal draws from a fixed seed; with `naInEach`,
// series k has NA at observation k.
workfile* randomWorkfile(int n, int count, std::uint64_t seed, bool naInEach) {
    clearError();
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    if (wf->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())) != 1)
        std::abort();
    std::mt19937_64 draw(seed);
    std::normal_distribution<double> normal;
    for (int k = 0; k < count; ++k) {
        auto* s = new series(vstring(("S" + std::to_string(k)).c_str()), 1, 1);
        double* v = s->values();
        for (int i = 0; i < n; ++i) v[i] = normal(draw);
        if (naInEach) v[k] = NA;
    }
    return wf;
}

// The workfile, its saved file and the check of both, made once.
struct Fixture {
    Fixture() {
        wf = randomWorkfile(Observations, SeriesCount, 20260101, true);
        path = scratchPath("wf.wf1");
        if (saveToFile(*wf, vstring(path.c_str())) != 1) std::abort();
        bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
        // The loaded workfile must hold what was saved.
        auto* back = new workfile;
        setCurrentWorkfile(back);
        readNative(*back, vstring(path.c_str()));
        if (errorPending()) std::abort();
        for (int k = 0; k < SeriesCount; k += 33) {
            const std::string name = "S" + std::to_string(k);
            auto* a = static_cast<series*>(wf->findObject(name.c_str(), 0, false));
            auto* b = static_cast<series*>(back->findObject(name.c_str(), 0, false));
            if (a == nullptr || b == nullptr || !isNA(b->values()[k]) ||
                a->values()[Observations - 1] != b->values()[Observations - 1])
                std::abort();
        }
        delete back;
        setCurrentWorkfile(wf);
    }
    ~Fixture() {
        WorkfileList::forget(wf);
        delete wf;
        std::error_code ec;
        std::filesystem::remove(path, ec);
        std::filesystem::remove(scratchPath("wf.~f1"), ec);
        std::filesystem::remove(scratchPath("wf.~F1"), ec);
    }
    workfile* wf = nullptr;
    std::string path;
    std::int64_t bytes = 0;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void reportRate(benchmark::State& state, std::int64_t bytes) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void BM_SaveWorkfile(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // The previous backup goes outside the timing: the save's own work
        // is the rename of the old file to the backup name and the new file.
        state.PauseTiming();
        std::error_code ec;
        std::filesystem::remove(scratchPath("wf.~f1"), ec);
        std::filesystem::remove(scratchPath("wf.~F1"), ec);
        state.ResumeTiming();
        if (saveToFile(*f.wf, vstring(f.path.c_str())) != 1) std::abort();
    }
    reportRate(state, f.bytes);
}

void BM_LoadWorkfile(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto* back = new workfile;
        setCurrentWorkfile(back);
        readNative(*back, vstring(f.path.c_str()));
        if (errorPending()) std::abort();
        state.PauseTiming();
        delete back;
        setCurrentWorkfile(f.wf);
        state.ResumeTiming();
    }
    reportRate(state, f.bytes);
}

void plainWrite(benchmark::State& state, bool sync) {
    Fixture& f = fixture();
    const std::vector<char> buffer(static_cast<std::size_t>(f.bytes), 1);
    const std::string path = scratchPath("plain.bin");
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr || std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size())
            std::abort();
        std::fflush(out);
        if (sync) ::fsync(::fileno(out));
        std::fclose(out);
    }
    std::filesystem::remove(path);
    reportRate(state, f.bytes);
}

void BM_PlainFwriteFsync(benchmark::State& state) {
    plainWrite(state, true);
}
void BM_PlainFwrite(benchmark::State& state) {
    plainWrite(state, false);
}

void BM_PlainFread(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<char> buffer(static_cast<std::size_t>(f.bytes));
    for (auto _ : state) {
        std::FILE* in = std::fopen(f.path.c_str(), "rb");
        if (in == nullptr || std::fread(buffer.data(), 1, buffer.size(), in) != buffer.size())
            std::abort();
        std::fclose(in);
        benchmark::DoNotOptimize(buffer.data());
    }
    reportRate(state, f.bytes);
}

// The same read into a buffer allocated for each pass and released after,
// as a load must fill memory it has just taken: the first touch of each
// page (a fault and the kernel's clearing of it) is part of the cost.
void BM_PlainFreadFreshBuffer(benchmark::State& state) {
    Fixture& f = fixture();
    const auto size = static_cast<std::size_t>(f.bytes);
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer(new char[size]);
        std::FILE* in = std::fopen(f.path.c_str(), "rb");
        if (in == nullptr || std::fread(buffer.get(), 1, size, in) != size) std::abort();
        std::fclose(in);
        benchmark::DoNotOptimize(buffer.get());
    }
    reportRate(state, f.bytes);
}

// ---- a save of 13 series at sizes ----
//
// A workfile of 13 series (S0..S12, RESID and C beside them) of N
// observations, N from 10^4 to 4*10^6, saved with its backup as a user's
// save does. Beside each size, the floor: the same number of bytes written
// with one write and one fsync into a new file in the same folder, the
// old one removed outside the timing (the
// save's own work above that floor is the layout, the temporary name, the
// backup link, the rename and the folder's sync). The ratio save/floor at
// each size is the figure to read; the growth from 10^5 to 4*10^6 shows
// whether the save stays linear.
constexpr int SmallSeriesCount = 13;

struct SizedFixture {
    explicit SizedFixture(int n) {
        wf = randomWorkfile(n, SmallSeriesCount, 20261231, false);
        base = scratchPath(("n" + std::to_string(n)).c_str());
        path = base + ".wf1";
        if (saveToFile(*wf, vstring(path.c_str())) != 1) std::abort();
        bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    }
    ~SizedFixture() {
        WorkfileList::forget(wf);
        delete wf;
        std::error_code ec;
        std::filesystem::remove(path, ec);
        std::filesystem::remove(base + ".~f1", ec);
        std::filesystem::remove(base + ".~F1", ec);
    }
    workfile* wf = nullptr;
    std::string base, path;
    std::int64_t bytes = 0;
};

SizedFixture& sizedFixture(int n) {
    static std::unique_ptr<SizedFixture> held;
    if (!held || held->wf->observationCount() != n) {
        held.reset();
        held = std::make_unique<SizedFixture>(n);
    }
    setCurrentWorkfile(held->wf);
    return *held;
}

void BM_SaveThirteenSeries(benchmark::State& state) {
    SizedFixture& f = sizedFixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (saveToFile(*f.wf, vstring(f.path.c_str())) != 1) std::abort();
    }
    reportRate(state, f.bytes);
}

// Writes the buffer to a file made with O_CREAT and the given flag (O_EXCL: a
// new file; O_TRUNC: over an old one) and syncs it.
void writeSynced(const std::string& name, const std::vector<char>& buffer, int createFlag) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | createFlag | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t r = ::write(fd, buffer.data() + done, buffer.size() - done);
        if (r <= 0) std::abort();
        done += static_cast<std::size_t>(r);
    }
    if (::fsync(fd) != 0) std::abort();
    ::close(fd);
}

void BM_WriteFsyncFloor(benchmark::State& state) {
    SizedFixture& f = sizedFixture(static_cast<int>(state.range(0)));
    const std::vector<char> buffer(static_cast<std::size_t>(f.bytes), 1);
    const std::string path = f.base + ".floor";
    for (auto _ : state) {
        // The last pass's file goes outside the timing: the floor writes a
        // new file and frees nothing.
        state.PauseTiming();
        std::error_code ec;
        std::filesystem::remove(path, ec);
        state.ResumeTiming();
        writeSynced(path, buffer, O_EXCL);
    }
    std::filesystem::remove(path);
    reportRate(state, f.bytes);
}

// The floor of a save that replaces a file and keeps no second name of it:
// the same write and fsync into a new file, then its rename over an old
// file of the same size, written and synced outside the timing, so the
// rename frees the old file's blocks. The difference from the floor above
// is what the file system itself charges for freeing a replaced file.
void BM_WriteFsyncReplaceFloor(benchmark::State& state) {
    SizedFixture& f = sizedFixture(static_cast<int>(state.range(0)));
    const std::vector<char> buffer(static_cast<std::size_t>(f.bytes), 1);
    const std::string path = f.base + ".floor", fresh = f.base + ".fresh";
    for (auto _ : state) {
        state.PauseTiming();
        writeSynced(path, buffer, O_TRUNC);
        state.ResumeTiming();
        writeSynced(fresh, buffer, O_TRUNC);
        if (::rename(fresh.c_str(), path.c_str()) != 0) std::abort();
    }
    std::filesystem::remove(path);
    reportRate(state, f.bytes);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {10000, 100000, 1000000, 4000000}) b->Arg(n);
}

// Floor and save alternate at each size, so both see the same disk.
BENCHMARK(BM_WriteFsyncFloor)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_SaveThirteenSeries)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_WriteFsyncReplaceFloor)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();

BENCHMARK(BM_SaveWorkfile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainFwriteFsync)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainFwrite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LoadWorkfile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainFreadFreshBuffer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

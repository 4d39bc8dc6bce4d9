// text_read_bench.cpp - READ of a numeric CSV file of 1,000,000 rows and 10 columns.
//
// N = 1,000,000 observations x 10 series (undated workfile). The file,
// about 120 MB, is a header line of names and rows of ten numbers with six
// decimals (values drawn with a fixed seed), comma-separated, CR LF line
// ends. Each pass runs the whole READ procedure (the delimiter scan, the
// names sniff and the read into the ten series, replacing their values),
// and the rate is bytes of the file per second of wall-clock time (1 MB =
// 1e6 bytes). A plain fread of the file into a buffer shows what the disk
// and the page cache give. The values of the first and last rows are
// checked once against the generated ones before timing.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "foreign/read_write.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 1000000;
constexpr int Columns = 10;

struct Fixture {
    Fixture() {
        path = (std::filesystem::temp_directory_path() /
                ("quarix-bench-" + std::to_string(::getpid()) + "-read.csv"))
                   .string();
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
        bytes = std::ftell(f);
        std::fclose(f);

        clearError();
        wf = new workfile;
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        if (wf->create(FreqUndated, vstring("1"), vstring(std::to_string(Rows).c_str())) != 1)
            std::abort();
        arguments = "\"" + path + "\"";
        for (int c = 0; c < Columns; ++c)
            arguments += " s" + std::to_string(c);
        readOnce();
        for (int c = 0; c < Columns; ++c) {
            auto* s = dynamic_cast<series*>(
                wf->findObject(("S" + std::to_string(c)).c_str(), TypeSeries, false));
            if (s == nullptr || s->elements()[0] != checks[c] ||
                s->elements()[Rows - 1] != checks[Columns + c]) {
                std::fprintf(stderr, "the read gave other values than the file holds\n");
                std::abort();
            }
        }
    }
    ~Fixture() { std::remove(path.c_str()); }

    void readOnce() {
        series_list group(30);
        vstring options[1];
        readWriteFile(group, 0, vstring(arguments.c_str()), options, 1);
        if (errorPending()) {
            std::fprintf(stderr, "READ failed with error %d\n", pendingErrorCode());
            std::abort();
        }
    }

    std::string path;
    std::string arguments;
    long bytes = 0;
    std::vector<double> checks;
    workfile* wf = nullptr;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void rate(benchmark::State& state, long bytes) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void BM_ReadCsv(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        f.readOnce();
    rate(state, f.bytes);
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_PlainFread(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<char> buffer(static_cast<std::size_t>(f.bytes));
    for (auto _ : state) {
        std::FILE* in = std::fopen(f.path.c_str(), "rb");
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        std::fclose(in);
        benchmark::DoNotOptimize(got);
    }
    rate(state, f.bytes);
}
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

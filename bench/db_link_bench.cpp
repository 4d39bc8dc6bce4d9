// db_link_bench.cpp - a group of 200 database links against one FETCH of the same 200 series.
//
// N = 200 series x 10,000 undated observations (80,000 bytes of values
// each, drawn once with a fixed seed) stored in a database. FETCH: one
// "fetch(d=db) s*" brings all of them into the workfile (replacing the
// series there). LINKS: one "group g db::s1 ... db::s200" makes a group of
// 200 series linked to the stored ones, each filled from the database (the
// group of the previous round deleted first, untimed, which frees its
// links). Goal: LINKS within 1.5 x FETCH, both timed in the same run; the
// LINKS figure carries the FETCH figure ("fetch_ms") and the ratio
// ("x_fetch") beside the goal ("goal_x"). Before timing
// the group's members are checked: labels DB::S1 ... DB::S200 and values
// equal to the stored ones.
#include "bench/bench_check.h"
#include "bench/quiet_engine.h"

#include "workfile/member_list.h"
#include "workfile/series.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int SeriesCount = 200;
constexpr int Observations = 10000;
constexpr double Goal = 1.5;

std::string scratchPath() {
    return (std::filesystem::temp_directory_path() /
            ("quarix-linkbench-" + std::to_string(::getpid()) + ".qdb"))
        .string();
}

struct Fixture {
    std::string path = scratchPath();
    std::string groupLine = "group g";
    std::vector<std::vector<double>> values;
    double fetchSeconds = 0;

    Fixture() {
        startQuietEngine();
        closeWorkfiles();
        benchsupport::check(runLines("workfile u 1 " + std::to_string(Observations)), "workfile");
        std::mt19937_64 draw(20261230);
        std::normal_distribution<double> normal;
        values.resize(SeriesCount);
        for (int k = 0; k < SeriesCount; ++k) {
            const std::string name = "S" + std::to_string(k + 1);
            auto* s = new series(vstring(name.c_str()), 1, 1);
            values[k].resize(Observations);
            for (int t = 0; t < Observations; ++t)
                s->values()[t] = values[k][t] = normal(draw);
            groupLine += " db::" + name;
        }
        std::error_code ec;
        std::filesystem::remove(path, ec);
        benchsupport::check(runLines("dbcreate \"" + path + "\" as db"), "dbcreate");
        benchsupport::check(runLines("store(d=db) s*"), "store");
        benchsupport::check(runLines(groupLine), "group of links");
        auto* group = dynamic_cast<var_list*>(currentWorkfile()->findObject("G", 0, false));
        benchsupport::check(group != nullptr && group->count() == SeriesCount, "200 members");
        for (int k = 0; k < SeriesCount; ++k) {
            const std::string label = "DB::S" + std::to_string(k + 1);
            benchsupport::check(label == group->memberName(k).text(), "member label");
            const double* x = static_cast<const series*>(group->memberAt(k))->values();
            for (int t = 0; t < Observations; ++t)
                benchsupport::check(x[t] == values[k][t], "linked value");
        }
        benchsupport::check(runLines("delete g"), "delete g");
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        std::filesystem::remove(path + "-wal", ec);
        std::filesystem::remove(path + "-shm", ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs first: its mean time is the measure of the links' goal.
void BM_FetchAll(benchmark::State& state) {
    Fixture& f = fixture();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchsupport::check(runLines("fetch(d=db) s*"), "fetch");
        total += secondsSince(start);
    }
    if (state.iterations() > 0) f.fetchSeconds = total / static_cast<double>(state.iterations());
    state.counters["series"] = SeriesCount;
}

void BM_GroupOfLinks(benchmark::State& state) {
    Fixture& f = fixture();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        runLines("delete g");
        clearError();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchsupport::check(runLines(f.groupLine), "group of links");
        total += secondsSince(start);
    }
    state.counters["series"] = SeriesCount;
    if (state.iterations() > 0 && f.fetchSeconds > 0) {
        const double links = total / static_cast<double>(state.iterations());
        state.counters["fetch_ms"] = f.fetchSeconds * 1e3;
        state.counters["x_fetch"] = links / f.fetchSeconds;
        state.counters["goal_x"] = Goal;
    }
}

} // namespace

BENCHMARK(BM_FetchAll)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_GroupOfLinks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

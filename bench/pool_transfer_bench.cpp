// pool_transfer_bench.cpp - text WRITE and READ by a pool against the same series as a group.
//
// N = 1,000 observations (undated workfile), a pool of 500 identifiers
// (C001 ... C500) and 4 pool series (A?, B?, D?, E?): 2,000 series with
// values drawn with a fixed seed. The pool WRITE writes 500,000 lines of
// 4 values (by cross-section, no ID columns); the group WRITE writes the
// same 2,000 series as 1,000 lines of 2,000 values. The READs read those
// files back into the same series. Each iteration times the group and the
// pool transfer one after the other; the counters give both times in
// seconds, their ratio (pool / group) and the goal, 1.25. The files are
// read back once before timing and compared with the series.
#include "bench_check.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "foreign/read_write.h"
#include "models/panel.h"
#include "quiet_engine.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Observations = 1000;
constexpr int CrossSections = 500;
constexpr const char* PoolWords[] = {"A", "B", "D", "E"};
constexpr double Goal = 1.25;

std::string scratchPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("quarix-poolbench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

struct Fixture {
    Panel* pool = nullptr;
    series_list* group = nullptr;
    std::string groupNames;
    std::vector<series*> members; // word after word, cross-section after cross-section
};

Fixture& fixture() {
    static Fixture f = [] {
        startQuietEngine();
        Fixture made;
        auto* wf = new workfile;
        if (wf->create(FreqUndated, vstring("1"), vstring(std::to_string(Observations).c_str())) !=
            1)
            std::abort();
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        std::string ids;
        for (int c = 1; c <= CrossSections; ++c) {
            char id[8];
            std::snprintf(id, sizeof id, "C%03d", c);
            ids += std::string(id) + " ";
        }
        made.pool = new Panel(vstring(ids.c_str()));
        made.group = new series_list(4 * CrossSections);
        std::mt19937_64 draw(20261230);
        std::uniform_real_distribution<double> uniform(-1000.0, 1000.0);
        for (const char* word : PoolWords)
            for (const std::string& id : made.pool->crossSectionIds()) {
                series* s = series::makeUnnamed(Observations, 0.0);
                const std::string name = std::string(word) + id;
                if (s->rename(vstring(name.c_str()), 1, 1) != 1) std::abort();
                for (int t = 0; t < Observations; ++t)
                    s->elements()[t] = std::round(uniform(draw) * 1e4) / 1e4;
                made.members.push_back(s);
                made.groupNames += name + " ";
            }
        made.group->addNames(vstring(made.groupNames.c_str()), 0, 0, 0, 0, 0);
        if (errorPending()) std::abort();
        return made;
    }();
    return f;
}

const std::string poolList = "A? B? D? E?";

void groupTransfer(int direction, const std::string& path) {
    Fixture& f = fixture();
    const vstring options[1] = {vstring("T=TXT")};
    f.group->readWriteFile(direction, vstring((path + " " + f.groupNames).c_str()), options, 1);
}

void poolTransfer(int direction, const std::string& path) {
    vstring options[MaxOptions];
    options[0] = "T=TXT";
    fixture().pool->foreignFileIO(direction, vstring((path + " " + poolList).c_str()), options);
}

double seconds(void (*transfer)(int, const std::string&), int direction, const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    transfer(direction, path);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every series keeps its values through a WRITE and a READ of both files.
void checkRoundTrip(const std::string& groupFile, const std::string& poolFile) {
    Fixture& f = fixture();
    std::vector<std::vector<double>> kept;
    for (series* s : f.members)
        kept.emplace_back(s->elements(), s->elements() + Observations);
    groupTransfer(1, groupFile);
    poolTransfer(1, poolFile);
    for (auto transfer : {groupTransfer, poolTransfer}) {
        for (series* s : f.members)
            std::fill(s->elements(), s->elements() + Observations, 0.0);
        transfer(0, transfer == groupTransfer ? groupFile : poolFile);
        for (std::size_t k = 0; k < f.members.size(); ++k)
            for (int t = 0; t < Observations; ++t)
                benchsupport::check(f.members[k]->elements()[t] == kept[k][static_cast<std::size_t>(t)],
                           "a value read back differs from the one written");
    }
    benchsupport::check(!errorPending(), "the transfers raised an error");
}

void report(benchmark::State& state, double group, double pool, int iterations) {
    state.counters["group_s"] = group / iterations;
    state.counters["pool_s"] = pool / iterations;
    state.counters["ratio"] = pool / group;
    state.counters["goal"] = Goal;
}

// Times the group and the pool transfer of the direction, one after the
// other, once per iteration.
void timeBoth(benchmark::State& state, int direction) {
    const std::string groupFile = scratchPath("group.txt");
    const std::string poolFile = scratchPath("pool.txt");
    if (direction == 1) {
        checkRoundTrip(groupFile, poolFile);
    } else {
        groupTransfer(1, groupFile);
        poolTransfer(1, poolFile);
    }
    double group = 0, pool = 0;
    int n = 0;
    for (auto _ : state) {
        group += seconds(groupTransfer, direction, groupFile);
        pool += seconds(poolTransfer, direction, poolFile);
        ++n;
    }
    report(state, group, pool, n);
    if (direction == 0) {
        std::filesystem::remove(groupFile);
        std::filesystem::remove(poolFile);
    }
}

void BM_TextWritePoolVsGroup(benchmark::State& state) {
    timeBoth(state, 1);
}
BENCHMARK(BM_TextWritePoolVsGroup)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TextReadPoolVsGroup(benchmark::State& state) {
    timeBoth(state, 0);
}
BENCHMARK(BM_TextReadPoolVsGroup)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

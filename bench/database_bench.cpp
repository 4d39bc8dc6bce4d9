// database_bench.cpp - STORE and FETCH of 1,000 series of 10,000 observations, against SQLite alone.
//
// N = 1,000 series x 10,000 undated observations (80,000 bytes of values
// each, drawn once with a fixed seed). STORE: one STORE command writes all
// of them into a new database; FETCH: one FETCH command reads them all back
// into the workfile (replacing the series there). The peers use the SQLite
// API directly on the same layout with the same pragmas (WAL, synchronous
// NORMAL): one transaction per object writing an 80,000-byte blob, and one
// prepared SELECT per object reading it. Goals: STORE within 1.3 x and
// FETCH within 2 x of the direct figures. The store and the fetch are
// checked once before timing (the fetched values equal the stored ones).
#include "bench/quiet_engine.h"

#include "core/pending_error.h"
#include "database/database_object.h"
#include "workfile/series.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int SeriesCount = 1000;
constexpr int Observations = 10000;

std::string scratchPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("quarix-dbbench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

void removeDatabase(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
}

struct Fixture {
    std::string path = scratchPath("engine.qdb");
    std::vector<std::vector<double>> values;

    Fixture() {
        startQuietEngine();
        closeWorkfiles();
        if (!runLines("workfile u 1 " + std::to_string(Observations))) std::abort();
        std::mt19937_64 draw(20261229);
        std::normal_distribution<double> normal;
        values.resize(SeriesCount);
        for (int k = 0; k < SeriesCount; ++k) {
            auto* s = new series(vstring(("S" + std::to_string(k)).c_str()), 1, 1);
            values[k].resize(Observations);
            for (int t = 0; t < Observations; ++t)
                s->values()[t] = values[k][t] = normal(draw);
        }
        removeDatabase(path);
        if (!runLines("dbcreate \"" + path + "\" as benchdb")) std::abort();
        if (!runLines("store s*") || !runLines("fetch s*")) std::abort();
        // The check: every fetched value is the stored one.
        for (int k = 0; k < SeriesCount; k += 97) {
            nobject* o = currentWorkfile()->findObject(("S" + std::to_string(k)).c_str(), 0, false);
            if (o == nullptr) std::abort();
            const double* x = static_cast<series*>(o)->values();
            for (int t = 0; t < Observations; ++t)
                if (x[t] != values[k][t]) std::abort();
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_EngineStore(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        // DBCREATE opened the database as an object: it goes before its file.
        closeAllDatabases();
        removeDatabase(f.path);
        if (!runLines("dbcreate \"" + f.path + "\" as benchdb")) {
            std::fprintf(stderr, "dbcreate failed\n");
            std::abort();
        }
        state.ResumeTiming();
        if (!runLines("store s*")) {
            std::fprintf(stderr, "store failed\n");
            std::abort();
        }
    }
    state.counters["objects"] = SeriesCount;
}
BENCHMARK(BM_EngineStore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EngineFetch(benchmark::State& state) {
    Fixture& f = fixture();
    (void)f;
    for (auto _ : state) {
        if (!runLines("fetch s*")) std::abort();
    }
}
BENCHMARK(BM_EngineFetch)->Unit(benchmark::kMillisecond)->UseRealTime();

sqlite3* openDirect(const std::string& path, bool create) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0),
                        nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS objects(name TEXT PRIMARY KEY COLLATE NOCASE, data BLOB)",
                 nullptr, nullptr, nullptr);
    return db;
}

void BM_DirectWrite(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string path = scratchPath("direct.qdb");
    for (auto _ : state) {
        state.PauseTiming();
        removeDatabase(path);
        state.ResumeTiming();
        sqlite3* db = openDirect(path, true);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO objects(name, data) VALUES(?1, ?2)", -1, &insert,
                           nullptr);
        for (int k = 0; k < SeriesCount; ++k) {
            const std::string name = "S" + std::to_string(k);
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, f.values[k].data(), Observations * 8, SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            sqlite3_reset(insert);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    removeDatabase(path);
}
BENCHMARK(BM_DirectWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectRead(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string path = scratchPath("direct-read.qdb");
    removeDatabase(path);
    {
        sqlite3* db = openDirect(path, true);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO objects(name, data) VALUES(?1, ?2)", -1, &insert, nullptr);
        for (int k = 0; k < SeriesCount; ++k) {
            const std::string name = "S" + std::to_string(k);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, f.values[k].data(), Observations * 8, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::vector<double> out(Observations);
    for (auto _ : state) {
        sqlite3* db = openDirect(path, false);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT data FROM objects WHERE name = ?1", -1, &select, nullptr);
        for (int k = 0; k < SeriesCount; ++k) {
            const std::string name = "S" + std::to_string(k);
            sqlite3_bind_text(select, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(select) != SQLITE_ROW) std::abort();
            std::memcpy(out.data(), sqlite3_column_blob(select, 0), Observations * 8);
            sqlite3_reset(select);
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        benchmark::DoNotOptimize(out.data());
    }
    removeDatabase(path);
}
BENCHMARK(BM_DirectRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

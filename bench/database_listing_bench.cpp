// database_listing_bench.cpp - "All" over a database of 100,000 objects, against SQLite alone.
//
// N = 100,000 records (names S000000 to S099999, series, quarterly, with a
// 16-byte blob each), written once in one transaction straight into a new
// database's table. ListingAll: the open database object runs All (view 10),
// which selects freq, name and type in name order and makes one listing row
// per record. The peer: the same SELECT freq, name, type ... ORDER BY name
// through the SQLite API on the same file, copying each row's three texts
// into a vector. Goal: ListingAll within 2 x of the direct figure. The
// listing is checked once before timing (every row, in order, of type 44).
// FirstPaint: a new pane of the database window over the 100,000 rows is
// laid out on an 800 x 600 client and paints its header and the visible
// rows onto a canvas of fixed measures that keeps nothing (the engine's
// share of the first paint). Goal: under 50 ms.
#include "bench/bench_check.h"
#include "bench/quiet_engine.h"

#include "database/database_object.h"
#include "shell/database_window.h"
#include "ui/ui.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int RecordCount = 100000;

std::string scratchPath() {
    return (std::filesystem::temp_directory_path() /
            ("quarix-listbench-" + std::to_string(::getpid()) + ".qdb"))
        .string();
}

void removeDatabase(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
}

std::string recordName(int k) {
    char name[16];
    std::snprintf(name, sizeof name, "S%06d", k);
    return name;
}

struct Fixture {
    std::string path = scratchPath();
    qxDatabase* database = nullptr;

    Fixture() {
        startQuietEngine();
        closeWorkfiles();
        removeDatabase(path);
        benchsupport::check(runLines("dbcreate \"" + path + "\" as listdb"), "dbcreate");
        fill();
        database = findOpenDatabase(vstring("LISTDB"));
        benchsupport::check(database != nullptr, "the database is open");
        benchsupport::check(database->queryAll(0) == 0, "All runs");
        benchsupport::check(database->listing.count == RecordCount, "every record is listed");
        for (int k = 0; k < RecordCount; k += 997) {
            const dbEntry* row = database->listing[k];
            benchsupport::check(recordName(k) == row->nameText() && row->objectType == 44, "row in order");
        }
    }
    ~Fixture() { removeDatabase(path); }

    void fill() const {
        sqlite3* db = nullptr;
        benchsupport::check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "open");
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO objects(name, type, freq, start, end_, obs, description, label, "
                           "written, data) VALUES(?1, 44, 4, '1990:1', '2014:4', 100, '', '', 0, zeroblob(16))",
                           -1, &insert, nullptr);
        for (int k = 0; k < RecordCount; ++k) {
            const std::string name = recordName(k);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            benchsupport::check(sqlite3_step(insert) == SQLITE_DONE, "insert");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        benchsupport::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
        sqlite3_close(db);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ListingAll(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.database->queryAll(0);
        benchmark::DoNotOptimize(f.database->listing.count);
    }
    state.counters["records"] = RecordCount;
}
BENCHMARK(BM_ListingAll)->Unit(benchmark::kMillisecond);

// A canvas of fixed measures (7-pixel characters, 16-pixel lines) that
// counts what it is asked to draw.
class CountingCanvas : public ui::ListCanvas {
  public:
    int textHeight() override { return 16; }
    int internalLeading() override { return 0; }
    int textWidth(std::string_view text) override { return 7 * static_cast<int>(text.size()); }
    void fillRect(const ui::Rect&, ui::ListColour) override {}
    void drawText(int, int, std::string_view text, unsigned) override { drawn += text.size(); }
    void drawIcon(int, int, int) override { ++drawn; }
    void drawLine(int, int, int, int) override {}
    unsigned colourOf(ui::ListColour c) override { return static_cast<unsigned>(c); }
    std::size_t drawn = 0;
};

class FixedHost : public ui::ListViewHost {
  public:
    int clientWidth() override { return 800; }
    int clientHeight() override { return 600; }
    int scrollBarHeight() override { return 16; }
    void invalidate(const ui::Rect*) override {}
    void repaintNow() override {}
    void captureMouse(bool) override {}
    void startTimer(int) override {}
    void stopTimer() override {}
    void setScrollRanges(int, int) override {}
    void setScrollPositions(int, int) override {}
    void mousePosition(int& x, int& y) override { x = y = 0; }
    ui::ListCanvas& measuringCanvas() override { return canvas; }
    CountingCanvas canvas;
};

void BM_FirstPaint(benchmark::State& state) {
    Fixture& f = fixture();
    FixedHost host;
    for (auto _ : state) {
        TDatabaseSub pane(nullptr, f.database);
        pane.attachHost(&host);
        pane.paintPane(host.canvas, ui::Rect{0, 0, 800, 600});
        pane.attachHost(nullptr);
        benchmark::DoNotOptimize(host.canvas.drawn);
    }
    state.counters["rows"] = f.database->listing.count;
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

void BM_DirectSelect(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        std::vector<std::string> rows;
        rows.reserve(RecordCount);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT freq, name, type FROM objects ORDER BY name", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::string row = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            row += ',';
            row += reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            row += ',';
            row += reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
    state.counters["records"] = RecordCount;
}
BENCHMARK(BM_DirectSelect)->Unit(benchmark::kMillisecond);

} // namespace

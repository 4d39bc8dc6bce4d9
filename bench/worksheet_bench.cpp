// worksheet_bench.cpp - WRITE and READ of a group of 200 series as worksheets and a workbook.
//
// A worksheet holds at most 8,193 rows, so the group is 200 series of
// 8,000 observations (1,600,000 cells), written by observation to WK1 and
// to a BIFF2 worksheet, and each file read back into the group. The values
// are checked once before timing (a read of the written file gives the
// series back). Goal: each WRITE and each READ under 200 ms.
//
// The workbook READ takes a BIFF8 workbook of 200 series x 10,000
// observations (2,000,000 NUMBER cells under a names row of shared
// strings) in a compound document of 4096-byte sectors, built here, into
// a group of a workfile of 10,000 observations. Goal: under 200 ms.
#include "bench_check.h"
#include "quiet_engine.h"
#include "workfile/series.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using benchsupport::check;

constexpr int Series = 200;
constexpr int Observations = 8000;

std::string folder() {
    return std::string(std::getenv("QUARIX_HOME")) + "/";
}

void makeGroup() {
    closeWorkfiles();
    std::string lines = "create u " + std::to_string(Observations) + "\ngroup g\n";
    for (int k = 1; k <= Series; ++k) {
        const std::string name = "s" + std::to_string(k);
        lines += "series " + name + " = @trend * " + std::to_string(k) + " + 0.125\n";
        lines += "g.add " + name + "\n";
    }
    check(runLines(lines), "group");
}

void writeOnce(const std::string& file) {
    check(runLines("write " + folder() + file + " g"), "write");
}

void readOnce(const std::string& file) {
    check(runLines("read " + folder() + file + " g"), "read");
}

void checkRoundTrip(const std::string& file) {
    writeOnce(file);
    check(runLines("series s7 = 0"), "reset");
    readOnce(file);
    auto* s = static_cast<series*>(currentWorkfile()->findObject("S7", 0, false));
    check(s != nullptr && s->values()[Observations - 1] == (Observations - 1) * 7.0 + 0.125,
          "values read back");
}

void BM_WorksheetWrite(benchmark::State& state, const char* file) {
    startQuietEngine();
    makeGroup();
    checkRoundTrip(file);
    for (auto _ : state)
        writeOnce(file);
    state.counters["cells"] = double(Series) * Observations;
    closeWorkfiles();
}

void BM_WorksheetRead(benchmark::State& state, const char* file) {
    startQuietEngine();
    makeGroup();
    checkRoundTrip(file);
    for (auto _ : state)
        readOnce(file);
    state.counters["cells"] = double(Series) * Observations;
    closeWorkfiles();
}

// ---- the BIFF8 workbook ----

constexpr int BookObservations = 10000;

void put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void record(std::string& out, unsigned type, const std::string& body) {
    put16(out, type);
    put16(out, static_cast<unsigned>(body.size()));
    out += body;
}

std::string bof(unsigned kind) {
    std::string b;
    put16(b, 0x0600);
    put16(b, kind);
    put32(b, 0);
    put32(b, 0);
    put32(b, 6);
    return b;
}

std::string workbookStream() {
    std::string sst;
    put32(sst, Series);
    put32(sst, Series);
    for (int k = 1; k <= Series; ++k) {
        const std::string name = "s" + std::to_string(k);
        put16(sst, static_cast<unsigned>(name.size()));
        sst.push_back(0);
        sst += name;
    }
    auto globals = [&](std::uint32_t sheetOffset) {
        std::string g;
        record(g, 0x0809, bof(0x0005));
        std::string sheet;
        put32(sheet, sheetOffset);
        sheet += std::string("\0\0\x04\0Data", 8);
        record(g, 0x0085, sheet);
        record(g, 0x00FC, sst);
        record(g, 0x000A, "");
        return g;
    };
    std::string out = globals(0);
    out = globals(static_cast<std::uint32_t>(out.size()));
    record(out, 0x0809, bof(0x0010));
    std::string cell;
    for (int k = 0; k < Series; ++k) {
        cell.clear();
        put16(cell, 0);
        put16(cell, 1 + k);
        put16(cell, 0);
        put32(cell, static_cast<std::uint32_t>(k));
        record(out, 0x00FD, cell);
    }
    for (int i = 0; i < BookObservations; ++i)
        for (int k = 1; k <= Series; ++k) {
            cell.clear();
            put16(cell, 1 + i);
            put16(cell, k);
            put16(cell, 0);
            const double v = i * static_cast<double>(k) + 0.125;
            char bytes[8];
            std::memcpy(bytes, &v, 8);
            cell.append(bytes, 8);
            record(out, 0x0203, cell);
        }
    record(out, 0x000A, "");
    return out;
}

// One stream named "Workbook" in 4096-byte sectors: the FAT sectors, one
// directory sector, then the stream.
std::string compoundDocument(const std::string& stream) {
    constexpr std::uint32_t Size = 4096;
    constexpr std::uint32_t End = 0xFFFFFFFE;
    const std::uint32_t streamSectors = static_cast<std::uint32_t>((stream.size() + Size - 1) / Size);
    std::uint32_t fatSectors = 1;
    while (fatSectors * (Size / 4) < fatSectors + 1 + streamSectors)
        ++fatSectors;
    check(fatSectors <= 109, "FAT in the header");
    std::string h("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h += std::string(16, '\0');
    put16(h, 0x3E);
    put16(h, 4);
    put16(h, 0xFFFE);
    put16(h, 12);
    put16(h, 6);
    h += std::string(6, '\0');
    put32(h, 1);
    put32(h, fatSectors);
    put32(h, fatSectors); // the directory
    put32(h, 0);
    put32(h, 4096);
    put32(h, End);
    put32(h, 0);
    put32(h, End);
    put32(h, 0);
    for (std::uint32_t k = 0; k < 109; ++k)
        put32(h, k < fatSectors ? k : 0xFFFFFFFF);
    h.resize(Size, '\0');
    std::string fat;
    for (std::uint32_t k = 0; k < fatSectors; ++k)
        put32(fat, 0xFFFFFFFD);
    put32(fat, End);
    const std::uint32_t first = fatSectors + 1;
    for (std::uint32_t k = 0; k < streamSectors; ++k)
        put32(fat, k + 1 < streamSectors ? first + k + 1 : End);
    fat.resize(fatSectors * Size, '\xFF');
    auto entry = [](const char* name, int type, std::uint32_t child, std::uint32_t start,
                    std::uint64_t size) {
        std::string e;
        const std::size_t n = std::strlen(name);
        for (std::size_t i = 0; i < n; ++i)
            put16(e, static_cast<unsigned char>(name[i]));
        e.resize(64, '\0');
        put16(e, static_cast<unsigned>(2 * n + 2));
        e.push_back(static_cast<char>(type));
        e.push_back(1);
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.resize(0x74, '\0');
        put32(e, start);
        put32(e, static_cast<std::uint32_t>(size));
        put32(e, static_cast<std::uint32_t>(size >> 32));
        return e;
    };
    std::string dir = entry("Root Entry", 5, 1, End, 0) + entry("Workbook", 2, 0xFFFFFFFF, first,
                                                                 stream.size());
    dir.resize(Size, '\0');
    std::string body = stream;
    body.resize(static_cast<std::size_t>(streamSectors) * Size, '\0');
    return h + fat + dir + body;
}

void BM_WorkbookRead(benchmark::State& state) {
    startQuietEngine();
    closeWorkfiles();
    const std::string path = folder() + "bench_book.xls";
    {
        std::ofstream out(path, std::ios::binary);
        out << compoundDocument(workbookStream());
    }
    std::string lines = "create u " + std::to_string(BookObservations) + "\ngroup g\n";
    for (int k = 1; k <= Series; ++k) {
        lines += "series s" + std::to_string(k) + " = 0\n";
        lines += "g.add s" + std::to_string(k) + "\n";
    }
    check(runLines(lines), "group");
    const std::string read = "read(b2, s=data) " + path + " g";
    check(runLines(read), "read");
    auto* s = static_cast<series*>(currentWorkfile()->findObject("S7", 0, false));
    check(s != nullptr && s->values()[BookObservations - 1] == (BookObservations - 1) * 7.0 + 0.125,
          "values read");
    for (auto _ : state)
        check(runLines(read), "read");
    state.counters["cells"] = double(Series) * BookObservations;
    closeWorkfiles();
}

BENCHMARK(BM_WorkbookRead)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_WorksheetWrite, wk1, "bench.wk1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorksheetWrite, biff2, "bench.xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorksheetRead, wk1, "bench.wk1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorksheetRead, biff2, "bench.xls")->Unit(benchmark::kMillisecond);

} // namespace

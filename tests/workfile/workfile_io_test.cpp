// workfile_io_test.cpp - native workfile save and load, file bytes, damaged and big-endian files,
// atomic saves, and fetching single objects.
//
// Expected bytes are worked out by hand from the file layout: a 144-byte
// header, the directory appended right after it (30 + 70 x capacity bytes,
// capacity = objects in the workfile + 5), then the records in saving order.
#include "workfile/series_group.h"
#include "workfile/workfile_io.h"

#include "core/io_specification.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "workfile/member_list.h"
#include "workfile/object_records.h"
#include "workfile/series.h"
#include "core/work_io_file.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

std::int32_t le32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     std::uint32_t(b[at + 3]) << 24);
}
std::int16_t le16(const Bytes& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
}
double leDouble(const Bytes& b, std::size_t at) {
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = u << 8 | b[at + std::size_t(i)];
    return std::bit_cast<double>(u);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
}

class WorkfileIOTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        dir_ = fs::temp_directory_path() /
               ("quarix-wfio-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        clearError();
        for (workfile* wf : made_) {
            WorkfileList::forget(wf);
            delete wf;
        }
        setCurrentWorkfile(nullptr);
        clearError();
        fs::remove_all(dir_);
    }

    workfile* newWorkfile(int frequency, const char* start, const char* end) {
        auto* wf = new workfile;
        made_.push_back(wf);
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        EXPECT_EQ(wf->create(frequency, vstring(start), vstring(end)), 1) << pendingErrorCode();
        return wf;
    }
    // A new empty active workfile read from the file; the pending code.
    int open(const std::string& path, workfile*& wf) {
        wf = new workfile;
        made_.push_back(wf);
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        readNative(*wf, vstring(path.c_str()));
        return pendingErrorCode();
    }
    // Reads the file into a throw-away workfile; the pending code, cleared.
    int openAndDiscard(const std::string& path) {
        workfile* previous = currentWorkfile();
        auto* wf = new workfile;
        setCurrentWorkfile(wf);
        readNative(*wf, vstring(path.c_str()));
        const int code = pendingErrorCode();
        clearError();
        delete wf;
        setCurrentWorkfile(previous);
        return code;
    }
    // The same read of the bytes through an in-memory stream.
    int openBytesAndDiscard(const Bytes& bytes) {
        workfile* previous = currentWorkfile();
        auto* wf = new workfile;
        setCurrentWorkfile(wf);
        readNative(*wf, std::make_unique<MemorySpecification>(bytes.data(), bytes.size()),
                   vstring("memory.wf1"));
        const int code = pendingErrorCode();
        clearError();
        delete wf;
        setCurrentWorkfile(previous);
        return code;
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        for (std::size_t i = 0; i < values.size(); ++i) s->values()[i] = values[i];
        return s;
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    static Bytes readBytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void writeBytes(const std::string& p, const Bytes& b) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    void save(workfile& wf, const std::string& p) {
        ASSERT_EQ(saveToFile(wf, vstring(p.c_str())), 1) << pendingErrorCode();
    }

    fs::path dir_;
    std::vector<workfile*> made_;
};

template <class T> T* find(workfile* wf, const char* name) {
    return static_cast<T*>(wf->findObject(name, 0, false));
}

series_list* makeGroup(const char* name, const char* members) {
    auto* g = new series_list(30);
    g->addNames(vstring(members), 0, 1, 1, 0, 0);
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    g->rename(vstring(name), 1, 1);
    return g;
}

std::string memberNames(const series_list& g) {
    return g.namesText(1, 0).text();
}

// ---------------------------------------------------------------------------
// Round trips

TEST_F(WorkfileIOTest, EveryFrequencyRoundTripsValuesLabelsAndNumericObjects) {
    struct Case {
        int frequency;
        const char* start;
        const char* end;
        int n;
    };
    const Case cases[] = {
        {FreqAnnual, "1990", "1999", 10},       {FreqSemiannual, "1990:1", "1994:2", 10},
        {FreqQuarterly, "1990:1", "1992:4", 12}, {FreqMonthly, "1990:01", "1990:12", 12},
        {FreqWeekly, "1/01/1990", "3/26/1990", 13}, {FreqDaily5, "1/01/1990", "1/12/1990", 10},
        {FreqDaily7, "1/01/1990", "1/10/1990", 10}, {FreqUndated, "1", "7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        workfile* wf = newWorkfile(c.frequency, c.start, c.end);
        ASSERT_EQ(wf->observationCount(), c.n);
        std::vector<double> xs(std::size_t(c.n));
        for (int i = 0; i < c.n; ++i) xs[std::size_t(i)] = i == 2 ? NA : 0.5 * i - 1.25;
        series* x = makeSeries("X", xs);
        setLabelField(*x, LabelDescription, "Output gap");
        addHistoryLine(*x, "Modified: 1990 1999 // x=1");
        auto* m = new Matrix(vstring("M"), 3, 2, 1, 1);
        for (int i = 0; i < 6; ++i) m->cells()[i] = i == 4 ? NA : i + 0.25;
        auto* v = new Vector(vstring("V"), 3, 1, 1);
        v->cells()[1] = -2.5;
        auto* sym = new TriangularMatrix(2);
        sym->cells()[0] = 1;
        sym->cells()[1] = 0.5;
        sym->cells()[2] = 4;
        sym->rename(vstring("SYM"), 1, 1);
        auto* s = new Scalar(NA);
        s->rename(vstring("S_NA"), 1, 1);
        auto* t = new Scalar(3.0e-300);
        t->rename(vstring("S_TINY"), 1, 1);
        find<coefficient>(wf, "C")->cells()[3] = 7.5;
        const std::string p = path("round.wf1");
        save(*wf, p);

        workfile* back = nullptr;
        ASSERT_EQ(open(p, back), 0);
        ASSERT_EQ(back->observationCount(), c.n);
        EXPECT_EQ(back->currentSample()->frequency, c.frequency);
        EXPECT_EQ(back->currentSample()->start.year, wf->currentSample()->start.year);
        EXPECT_EQ(back->currentSample()->start.period, wf->currentSample()->start.period);
        EXPECT_EQ(back->currentSample()->start.day, wf->currentSample()->start.day);
        auto* bx = find<series>(back, "X");
        ASSERT_NE(bx, nullptr);
        for (int i = 0; i < c.n; ++i) {
            if (i == 2)
                EXPECT_TRUE(isNA(bx->values()[i]));
            else
                EXPECT_EQ(bx->values()[i], xs[std::size_t(i)]);
        }
        EXPECT_STREQ(labelField(*bx, LabelDescription).text(), "Output gap");
        EXPECT_STREQ(formattedLabel(*bx).text(), formattedLabel(*x).text());
        auto* bm = find<Matrix>(back, "M");
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(bm->columnCount(), 3);
        EXPECT_EQ(bm->rowCount(), 2);
        EXPECT_EQ(bm->cells()[5], 5.25);
        EXPECT_TRUE(isNA(bm->cells()[4]));
        ASSERT_NE(find<Vector>(back, "V"), nullptr);
        EXPECT_EQ(find<Vector>(back, "V")->cells()[1], -2.5);
        auto* bs = find<TriangularMatrix>(back, "SYM");
        ASSERT_NE(bs, nullptr);
        EXPECT_EQ(bs->typeCode(), TypeSym);
        EXPECT_EQ(*bs->cellAddress(1, 0), 0.5);
        EXPECT_EQ(*bs->cellAddress(1, 1), 4.0);
        EXPECT_TRUE(isNA(find<Scalar>(back, "S_NA")->value));
        EXPECT_EQ(find<Scalar>(back, "S_TINY")->value, 3.0e-300);
        auto* bc = find<coefficient>(back, "C");
        EXPECT_EQ(bc->cellCount(), CoefficientVectorLength);
        EXPECT_EQ(bc->cells()[3], 7.5);
        EXPECT_EQ(find<series>(back, "RESID")->observationCount(), c.n);
        EXPECT_EQ(back->modifiedFlag, 0);
        clearError();
    }
}

TEST_F(WorkfileIOTest, SavedSampleNameAndLabelComeBack) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1991:4");
    wf->setName(vstring("MACRO"));
    setLabelField(*wf, LabelDescription, "Quarterly accounts");
    ASSERT_EQ(wf->currentSample()->setFromText(vstring("1990:3 1991:2"), 0), 1);
    auto* named = new sample();
    ASSERT_EQ(named->setFromText(vstring("1991:1 1991:4"), 0), 1);
    named->rename(vstring("LATE"), 1, 1);
    const std::string p = path("smpl.wf1");
    save(*wf, p);
    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    EXPECT_STREQ(back->wfName.text(), "MACRO");
    EXPECT_STREQ(labelField(*back, LabelDescription).text(), "Quarterly accounts");
    const sample& s = *back->currentSample();
    EXPECT_EQ(s.first, 2);
    EXPECT_EQ(s.last, 5);
    EXPECT_EQ(s.includedCount, 4);
    EXPECT_FALSE(s.isIncluded(1));
    EXPECT_TRUE(s.isIncluded(2));
    auto* late = find<sample>(back, "LATE");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->first, 4);
    EXPECT_EQ(late->includedCount, 4);
    EXPECT_STREQ(late->text.text(), named->text.text());
}

// The bytes of a saved workfile with one text changed in place, the text
// found once in the file (a sample's text is a record of its own).
Bytes withTextReplaced(const Bytes& b, const std::string& from, const std::string& to) {
    EXPECT_EQ(from.size(), to.size());
    const auto at = std::search(b.begin(), b.end(), from.begin(), from.end());
    EXPECT_NE(at, b.end()) << from;
    EXPECT_EQ(std::search(at + 1, b.end(), from.begin(), from.end()), b.end()) << from;
    Bytes out(b);
    if (at != b.end()) std::copy(to.begin(), to.end(), out.begin() + (at - b.begin()));
    return out;
}

// A quarterly workfile of 1990:1 to 1995:4 whose stored sample reads
// "<from> 1995:4", saved at p; the sample is set inside the range and the
// saved text changed to the wanted dates.
Bytes quarterlyWithSampleText(workfile& wf, const std::string& p, const std::string& from,
                              const std::string& to) {
    EXPECT_EQ(wf.currentSample()->setFromText(vstring("1990:2 1995:3"), 0), 1);
    EXPECT_EQ(saveToFile(wf, vstring(p.c_str())), 1) << pendingErrorCode();
    std::ifstream in(p, std::ios::binary);
    const Bytes b{std::istreambuf_iterator<char>(in), {}};
    return withTextReplaced(b, "1990:2 1995:3", from + " " + to);
}

// A stored sample or sample object whose text names a date outside the range
// would open, show that text as the sample and save it again: the file error.
TEST_F(WorkfileIOTest, StoredSampleTextOutsideTheRangeIsTheFileError) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1995:4");
    makeSeries("X", {1, 2, 3});
    const std::string p = path("smpl.wf1");
    struct Case {
        const char* from;
        const char* to;
        int code;
    };
    const Case cases[] = {
        {"1990:1", "1995:4", 0},                          // the whole range
        {"1990:3", "1995:2", err::NotWorkfileFormat},     // inside it, but not the flags' 1990:2
        {"0990:1", "1995:4", err::NotWorkfileFormat},     // a millennium early
        {"1989:4", "1995:4", err::NotWorkfileFormat},     // one quarter early
        {"1990:1", "1996:1", err::NotWorkfileFormat},     // one quarter late
        {"1990:1", "9995:4", err::NotWorkfileFormat},     // far after the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        const std::string damaged = path("damaged.wf1");
        writeBytes(damaged, quarterlyWithSampleText(*wf, p, c.from, c.to));
        EXPECT_EQ(openAndDiscard(damaged), c.code);
    }

    // A sample object of the file is held to the same rule.
    ASSERT_EQ(wf->currentSample()->setFromText(vstring("1990:1 1995:4"), 0), 1);
    auto* late = new sample();
    ASSERT_EQ(late->setFromText(vstring("1991:2 1995:3"), 0), 1);
    late->rename(vstring("LATE"), 1, 1);
    save(*wf, p);
    const Bytes good = readBytes(p);
    EXPECT_EQ(openAndDiscard(p), 0);
    writeBytes(p, withTextReplaced(good, "1991:2 1995:3", "0991:2 1995:3"));
    EXPECT_EQ(openAndDiscard(p), err::NotWorkfileFormat);
}

TEST_F(WorkfileIOTest, ShortCoefficientVectorGrowsTo750AndUnlistedObjectsStayOut) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2003");
    auto* c = find<coefficient>(wf, "C");
    ASSERT_EQ(c->resize(1, 500, 0.0, 0), 1);
    c->cells()[499] = 9.0;
    auto* hidden = new Scalar(1.0);
    hidden->rename(vstring("HIDDEN"), 1, 0);
    const std::string p = path("c500.wf1");
    save(*wf, p);
    const Bytes b = readBytes(p);
    // Root record: C, RESID only (HIDDEN and the constant series are not listed).
    const int rootIndex = le32(b, 114);
    const std::size_t rootEntry = 144 + 30 + 70 * std::size_t(rootIndex - 1);
    const std::size_t rootPos = std::uint32_t(le32(b, rootEntry + 10));
    EXPECT_EQ(le32(b, rootPos), 2);
    EXPECT_EQ(le32(b, rootEntry + 2), 58 + 4 * 2);

    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    auto* bc = find<coefficient>(back, "C");
    EXPECT_EQ(bc->cellCount(), 750);
    EXPECT_EQ(bc->cells()[499], 9.0);
    EXPECT_EQ(bc->cells()[749], 0.0);
    EXPECT_EQ(back->findObject("HIDDEN", 0, false), nullptr);
}

// ---------------------------------------------------------------------------
// File bytes

TEST_F(WorkfileIOTest, FileBytesFollowTheLayout) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2003");
    makeSeries("X", {1.0, NA, 3.0});
    auto* s = new Scalar(NA);
    s->rename(vstring("S"), 1, 1);
    const std::string p = path("bytes.wf1");
    save(*wf, p);
    const Bytes b = readBytes(p);
    ASSERT_GT(b.size(), 900u);

    EXPECT_EQ(std::memcmp(b.data(), "New Tabvexon Workfile", 22), 0);
    EXPECT_EQ(b[32], 0);                  // written little-endian
    EXPECT_EQ(b[33], 0);                  // not a single-object file
    EXPECT_EQ(le16(b, 34), 8);            // major version
    EXPECT_EQ(le16(b, 36), 438);          // minor version
    EXPECT_EQ(le32(b, 42), -1);           // no workfile label
    EXPECT_EQ(le16(b, 46), 33);           // type code of a workfile
    EXPECT_EQ(le32(b, 140), 3);           // observations
    EXPECT_EQ(le16(b, 122), 0);           // annual
    EXPECT_EQ(le16(b, 124), 1);           // one period a year
    EXPECT_EQ(le32(b, 128), 2001);        // start year

    // Directory: the workfile holds C, RESID, X, S and the constant series
    // (5 objects), so 10 entries: 30 + 700 bytes at 144.
    EXPECT_EQ(le16(b, 70), 1);
    EXPECT_EQ(le32(b, 72), 730);
    EXPECT_EQ(le32(b, 76), 0);
    EXPECT_EQ(le32(b, 80), 144);
    EXPECT_EQ(le32(b, 144), 1);
    EXPECT_EQ(le32(b, 148), 10);

    // Saving order: series, vectors, coefficients and scalars by name (C,
    // RESID, S, X), then the root record as entry 5.
    const char* names[] = {"C", "RESID", "S", "X"};
    const int classes[] = {12, 11, 32, 11};
    const int totals[] = {22 + 751 * 8, 22 + 3 * 8, 8, 22 + 3 * 8};
    const int types[] = {43, 44, 35, 44};
    std::size_t expectedPos = 144 + 730;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        const std::size_t e = 174 + 70 * std::size_t(i);
        EXPECT_EQ(le16(b, e), classes[i]);
        EXPECT_EQ(le32(b, e + 2), totals[i]);
        EXPECT_EQ(le32(b, e + 6), classes[i] == 32 ? 0 : totals[i] - 22);
        EXPECT_EQ(std::size_t(le32(b, e + 10)), expectedPos);
        EXPECT_STREQ(reinterpret_cast<const char*>(&b[e + 18]), names[i]);
        EXPECT_EQ(le32(b, e + 50), 0); // no label
        EXPECT_EQ(le16(b, e + 58), types[i]);
        EXPECT_EQ(std::uint32_t(le32(b, e + 60)), 0x00100260u);
        EXPECT_EQ(b[e + 64], 1); // listed
        expectedPos += std::size_t(totals[i]);
    }
    EXPECT_EQ(le32(b, 114), 5);

    // X: head rows 3, columns 1, 0, first row 0, 3 cells, flags 0; NA as 1e-37.
    const std::size_t x = std::uint32_t(le32(b, 174 + 210 + 10));
    EXPECT_EQ(le32(b, x), 3);
    EXPECT_EQ(le32(b, x + 4), 1);
    EXPECT_EQ(le32(b, x + 16), 3);
    EXPECT_EQ(leDouble(b, x + 22), 1.0);
    EXPECT_EQ(leDouble(b, x + 30), 1e-37);
    EXPECT_EQ(leDouble(b, x + 38), 3.0);
    // The scalar keeps its own NA bit pattern.
    const std::size_t sp = std::uint32_t(le32(b, 174 + 140 + 10));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(leDouble(b, sp)), 0x7FF8000000000000ull);

    // Root record: 4, the indices 1 to 4, links to sample, name, label.
    const std::size_t r = std::uint32_t(le32(b, 174 + 280 + 10));
    EXPECT_EQ(le16(b, 174 + 280), 4);
    EXPECT_EQ(le32(b, 174 + 280 + 2), 58 + 16);
    EXPECT_EQ(le32(b, r), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(le32(b, r + 4 + 4 * std::size_t(i)), i + 1);
    EXPECT_EQ(le16(b, r + 20), 5);              // the sample
    EXPECT_EQ(le32(b, r + 22), 60 + 3);         // over 3 observations
    EXPECT_EQ(le16(b, r + 38), 3);              // the workfile name
    EXPECT_EQ(le32(b, r + 40), 9);              // "UNTITLED" and its NUL
    EXPECT_EQ(le32(b, r + 58), 0);              // no label: total 0
}

// Values go to the file as they are held, to the bit (a negative zero, the
// largest magnitudes), whether the series has NA (stored as 1e-37) or not.
TEST_F(WorkfileIOTest, SeriesCellsAreStoredBitForBit) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2004");
    makeSeries("Y", {0.5, -0.0, 1e300, -2.25});
    makeSeries("Z", {NA, -0.0, 4.9e-324, NA});
    const std::string p = path("cells.wf1");
    save(*wf, p);
    const Bytes b = readBytes(p);
    // Entries in saving order: C, RESID, Y, Z, each 70 bytes from 174; a
    // series record has a 22-byte head before its cells.
    struct Expected {
        const char* name;
        std::uint64_t bits[4];
    };
    const Expected expected[] = {
        {"Y", {0x3FE0000000000000ull, 0x8000000000000000ull, 0x7E37E43C8800759Cull,
               0xC002000000000000ull}},
        {"Z", {0x3841039D428A8B8Full, 0x8000000000000000ull, 0x0000000000000001ull,
               0x3841039D428A8B8Full}},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        const std::size_t e = 174 + 70 * std::size_t(i + 2);
        ASSERT_LT(e + 70, b.size());
        EXPECT_STREQ(reinterpret_cast<const char*>(&b[e + 18]), expected[i].name);
        EXPECT_EQ(le32(b, e + 2), 22 + 4 * 8);
        const std::size_t at = std::uint32_t(le32(b, e + 10));
        ASSERT_LE(at + 22 + 32, b.size());
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(leDouble(b, at + 22 + 8 * std::size_t(k))),
                      expected[i].bits[k]);
    }
}

TEST_F(WorkfileIOTest, SavingTheLoadedWorkfileAgainGivesTheSameBytes) {
    workfile* wf = newWorkfile(FreqMonthly, "1995:01", "1996:06");
    series* x = makeSeries("GDP", {1.5, NA, 2.5, 1e-37});
    setLabelField(*x, LabelUnits, "bn");
    auto* m = new Matrix(vstring("M"), 2, 2, 1, 1);
    m->cells()[3] = 8;
    const std::string first = path("first.wf1");
    save(*wf, first);
    workfile* back = nullptr;
    ASSERT_EQ(open(first, back), 0);
    const std::string second = path("second.wf1");
    save(*back, second);
    Bytes a = readBytes(first);
    Bytes b = readBytes(second);
    ASSERT_EQ(a.size(), b.size());
    // Times: the header's root time and each entry's time.
    auto maskTimes = [](Bytes& f) {
        put32(f, 118, 0);
        const int last = le32(f, 148);
        for (int i = 0; i < last; ++i) put32(f, 144 + 30 + 70 * std::size_t(i) + 54, 0);
    };
    maskTimes(a);
    maskTimes(b);
    EXPECT_TRUE(a == b);
}

// The readers and the writer over bytes in memory: the bytes are those of
// the file, and read back they give the same workfile and fetched objects.
TEST_F(WorkfileIOTest, MemoryStreamHoldsTheBytesOfTheFile) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1991:4");
    makeSeries("GDP", {1.5, NA, 2.5, 1e-37});
    auto* m = new Matrix(vstring("M"), 2, 2, 1, 1);
    m->cells()[3] = 8;
    Bytes memory;
    writeNative(*wf, std::make_unique<MemorySpecification>(memory), vstring("memory.wf1"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const std::string p = path("disk.wf1");
    writeNative(*wf, vstring(p.c_str()));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_TRUE(memory == readBytes(p));

    auto* back = new workfile;
    made_.push_back(back);
    WorkfileList::add(back, nullptr);
    setCurrentWorkfile(back);
    readNative(*back, std::make_unique<MemorySpecification>(memory.data(), memory.size()),
               vstring("memory.wf1"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const double* gdp = find<series>(back, "GDP")->values();
    EXPECT_EQ(gdp[0], 1.5);
    EXPECT_TRUE(isNA(gdp[1]));
    EXPECT_EQ(gdp[2], 2.5);
    EXPECT_TRUE(isNA(gdp[3])); // the stored NA code
    EXPECT_EQ(find<Matrix>(back, "M")->cells()[3], 8.0);

    HelperWF* held = fetchObjectFromWorkfileFile(
        std::make_unique<MemorySpecification>(memory.data(), memory.size()), vstring("memory.wf1"),
        vstring("GDP"), nullptr);
    ASSERT_NE(held, nullptr) << pendingErrorCode();
    ASSERT_NE(held->findHeld("GDP"), nullptr);
    EXPECT_EQ(static_cast<series*>(held->findHeld("GDP"))->values()[2], 2.5);
    delete held;
    // A native workfile is no single-object file.
    EXPECT_EQ(fetchStoredObject(std::make_unique<MemorySpecification>(memory.data(), memory.size()),
                                vstring("memory.wf1"), nullptr),
              nullptr);
    EXPECT_NE(pendingErrorCode(), 0);
    clearError();
}

TEST_F(WorkfileIOTest, SinglePrecisionSeriesLoadBackAsTheNearestFloats) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2003");
    makeSeries("X", {0.1, NA, -3.0});
    const std::string p = path("single.wf1");
    {
        SinglePrecisionSeriesRecords single;
        save(*wf, p);
    }
    const Bytes b = readBytes(p);
    // Entry 3 (C, RESID, X): class 10, three 4-byte cells.
    EXPECT_EQ(le16(b, 174 + 140), 10);
    EXPECT_EQ(le32(b, 174 + 140 + 2), 22 + 12);
    const std::size_t x = std::uint32_t(le32(b, 174 + 140 + 10));
    EXPECT_EQ(std::uint32_t(le32(b, x + 26)), 0x02081CEAu); // NA as the single 1e-37
    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    auto* bx = find<series>(back, "X");
    EXPECT_DOUBLE_EQ(bx->values()[0], 0.100000001490116119384765625);
    EXPECT_EQ(bx->values()[0], 0.100000001490116119384765625);
    EXPECT_TRUE(isNA(bx->values()[1]));
    EXPECT_EQ(bx->values()[2], -3.0);
}

// ---------------------------------------------------------------------------
// Big-endian files

// Reverses the numeric fields of a little-endian workfile file written by
// this system, as the big-endian platform would have written them. Knows
// the records this test writes: root (4), sample (5), strings (3, 8),
// numeric records of doubles (11, 12) and scalars (32).
class BigEndianWriter {
  public:
    explicit BigEndianWriter(Bytes b) : in_(b), out_(std::move(b)) {}

    Bytes convert() {
        out_[32] = 1;
        for (int at : {34, 36, 46}) swap(at, 2);
        for (int at : {38, 42, 114, 118, 140}) swap(at, 4);
        link(70);
        dateRange(122);
        const std::size_t dir = std::uint32_t(le32(in_, 80));
        const int last = le32(in_, dir + 4);
        swap(dir, 4);
        swap(dir + 4, 4);
        swap(dir + 8, 4);
        link(dir + 12);
        for (int i = 0; i < last; ++i) {
            const std::size_t e = dir + 30 + 70 * std::size_t(i);
            record(e);
            link(e);
            swap(e + 50, 4);
            put32(out_, e + 54, std::uint32_t(le32(in_, e + 54)) + 2082826800u);
            swap(e + 54, 4);
            swap(e + 58, 2);
        }
        return out_;
    }

  private:
    void swap(std::size_t at, int n) { std::reverse(out_.begin() + long(at), out_.begin() + long(at) + n); }
    void link(std::size_t at) {
        swap(at, 2);
        for (int k = 0; k < 4; ++k) swap(at + 2 + 4 * std::size_t(k), 4);
    }
    void dateRange(std::size_t at) {
        for (int k = 0; k < 3; ++k) swap(at + 2 * std::size_t(k), 2);
        for (int k = 0; k < 3; ++k) swap(at + 6 + 4 * std::size_t(k), 4);
    }
    // The record a little-endian link at `at` of the input names.
    void record(std::size_t at) {
        const int cls = le16(in_, at);
        const std::int32_t total = le32(in_, at + 2);
        const std::size_t pos = std::uint32_t(le32(in_, at + 10));
        if (total == 0) return;
        switch (cls) {
        case 4: {
            const int n = le32(in_, pos);
            for (int i = 0; i <= n; ++i) swap(pos + 4 * std::size_t(i), 4);
            for (int k = 0; k < 3; ++k) {
                const std::size_t l = pos + 4 + 4 * std::size_t(n) + 18 * std::size_t(k);
                record(l);
                link(l);
            }
            break;
        }
        case 5:
            record(pos);
            link(pos);
            for (int k = 0; k < 6; ++k) swap(pos + 18 + 4 * std::size_t(k), 4);
            dateRange(pos + 42);
            break;
        case 11:
        case 12: {
            for (int k = 0; k < 5; ++k) swap(pos + 4 * std::size_t(k), 4);
            const int cells = le32(in_, pos + 16);
            for (int i = 0; i < cells; ++i) swap(pos + 22 + 8 * std::size_t(i), 8);
            break;
        }
        case 32:
            swap(pos, 8);
            break;
        default: // strings: bytes only
            break;
        }
    }

    const Bytes in_;
    Bytes out_;
};

TEST_F(WorkfileIOTest, BigEndianFileLoadsWithItsFieldsReversed) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1990:4");
    makeSeries("X", {1.25, NA, -7.0, 1e300});
    auto* s = new Scalar(2.5);
    s->rename(vstring("S"), 1, 1);
    find<coefficient>(wf, "C")->cells()[0] = 0.75;
    wf->setName(vstring("BIG"));
    const std::string little = path("little.wf1");
    save(*wf, little);
    const std::string big = path("big.wf1");
    writeBytes(big, BigEndianWriter(readBytes(little)).convert());

    workfile* back = nullptr;
    ASSERT_EQ(open(big, back), 0);
    EXPECT_EQ(back->observationCount(), 4);
    EXPECT_EQ(back->currentSample()->frequency, FreqQuarterly);
    EXPECT_EQ(back->currentSample()->start.year, 1990);
    EXPECT_STREQ(back->wfName.text(), "BIG");
    auto* bx = find<series>(back, "X");
    ASSERT_NE(bx, nullptr);
    EXPECT_EQ(bx->values()[0], 1.25);
    EXPECT_TRUE(isNA(bx->values()[1]));
    EXPECT_EQ(bx->values()[2], -7.0);
    EXPECT_EQ(bx->values()[3], 1e300);
    EXPECT_EQ(find<Scalar>(back, "S")->value, 2.5);
    EXPECT_EQ(find<coefficient>(back, "C")->cells()[0], 0.75);
    // Entry times come back shifted to this system's epoch.
    EXPECT_EQ(bx->modificationStamp().time, find<series>(wf, "X")->modificationStamp().time);
}

// ---------------------------------------------------------------------------
// Refused and damaged files

TEST_F(WorkfileIOTest, FilesThatAreNoWorkfileGiveTheirErrors) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2003");
    makeSeries("X", {1, 2, 3});
    const std::string good = path("good.wf1");
    save(*wf, good);
    const Bytes b = readBytes(good);
    const int rootIndex = le32(b, 114);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int code;
        std::size_t padTo = 0; // the file's size, when it is made larger
    };
    // A count of observations the file's bytes cannot hold is damage (51);
    // only a file that holds that many is too large (412). Every other
    // refusal of damage is 51 too, never an internal error.
    const Case cases[] = {
        {"too many observations", 140, 4000001, 412, 4000200},
        {"more observations than the file holds", 140, 4000001, 51},
        {"no observations", 140, 0, 51},
        {"no root index", 114, 0, 51},
        {"root index past the directory", 114, 11, 51},
        {"root entry of another class", 174 + 70 * std::size_t(rootIndex - 1), 11, 51},
        {"bad magic", 0, 0x41414141, 51},
        {"entry without a name", 174 + 70 * 2 + 18, 0, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = b;
        if (c.at == 174 + 70 * std::size_t(rootIndex - 1)) {
            damaged[c.at] = static_cast<unsigned char>(c.value);
            damaged[c.at + 1] = 0;
        } else {
            put32(damaged, c.at, c.value);
        }
        if (c.padTo > damaged.size()) damaged.resize(c.padTo, 0);
        const std::string p = path("damaged.wf1");
        writeBytes(p, damaged);
        EXPECT_EQ(openAndDiscard(p), c.code);
        EXPECT_EQ(openBytesAndDiscard(damaged), c.code) << "in memory";
    }
}

// Where the records of a saved file sit, found through its header,
// directory and root record.
struct FileMap {
    explicit FileMap(const Bytes& b) : bytes(b) {
        directory = std::uint32_t(le32(b, 80));
        entries = le32(b, directory + 4);
        root = std::uint32_t(le32(b, entry(le32(b, 114)) + 10));
        count = le32(b, root);
        sample = std::uint32_t(le32(b, root + 4 + 4 * std::size_t(count) + 10));
    }
    // The offset of entry `index` (counted from 1).
    std::size_t entry(int index) const { return directory + 30 + 70 * std::size_t(index - 1); }
    // The index of the entry with the name, 0 when none has it.
    int indexOf(const char* name) const {
        for (int i = 1; i <= entries; ++i)
            if (std::strcmp(reinterpret_cast<const char*>(&bytes[entry(i) + 18]), name) == 0)
                return i;
        return 0;
    }
    std::size_t entryOf(const char* name) const { return entry(indexOf(name)); }
    // Where the record of the named object starts.
    std::size_t recordOf(const char* name) const {
        return std::uint32_t(le32(bytes, entryOf(name) + 10));
    }
    // The offset of the k-th index of the root record (from 0).
    std::size_t rootIndex(int k) const { return root + 4 + 4 * std::size_t(k); }

    const Bytes& bytes;
    std::size_t directory = 0;
    int entries = 0;
    std::size_t root = 0;
    int count = 0;
    std::size_t sample = 0;
};

// A file that opens must hold every object its root lists, each in the
// workfile's list (so the next save writes it), and a sample of the
// workfile's own range. A file that cannot keep that promise gives the
// file error 51 instead of opening with an object missing, hidden, or a
// sample a save would write and the next open refuse.
TEST_F(WorkfileIOTest, DamageThatWouldLoseOrHideAnObjectIsTheFileError) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1992:4");
    makeSeries("X", {1, 2, 3});
    auto* s = new Scalar(2.5);
    s->rename(vstring("S"), 1, 1);
    auto* late = new sample();
    ASSERT_EQ(late->setFromText(vstring("1991:1 1992:4"), 0), 1);
    late->rename(vstring("LATE"), 1, 1);
    const std::string good = path("good.wf1");
    save(*wf, good);
    const Bytes b = readBytes(good);
    const FileMap map(b);
    ASSERT_EQ(map.count, 5); // C, RESID, S, X, then LATE
    ASSERT_GT(map.entries, 6);
    const int freeIndex = map.entries; // capacity is objects + 5: the last entry is free
    ASSERT_EQ(le16(b, map.entry(freeIndex)), 0);
    workfile* back = nullptr;
    ASSERT_EQ(open(good, back), 0);

    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"a root index naming a free entry",
         [&](Bytes& d) { put32(d, map.rootIndex(3), std::uint32_t(freeIndex)); }},
        {"a root index given twice",
         [&](Bytes& d) { put32(d, map.rootIndex(3), std::uint32_t(le32(b, map.rootIndex(2)))); }},
        {"an entry stored unlisted", [&](Bytes& d) { d[map.entryOf("X") + 64] = 0; }},
        {"the workfile's own C stored unlisted", [&](Bytes& d) { d[map.entryOf("C") + 64] = 0; }},
        {"two entries of one name",
         [&](Bytes& d) { std::memcpy(&d[map.entryOf("X") + 18], "S", 2); }},
        {"a second RESID", [&](Bytes& d) { std::memcpy(&d[map.entryOf("X") + 18], "RESID", 6); }},
        {"the sample over other periods", [&](Bytes& d) { d[map.sample + 44] = 2; }},
        {"the sample from another start", [&](Bytes& d) { put32(d, map.sample + 52, 2); }},
        {"the sample of another frequency",
         [&](Bytes& d) {
             d[map.sample + 42] = FreqSemiannual;
             d[map.sample + 44] = 2;
         }},
        {"a sample object from another start",
         [&](Bytes& d) { put32(d, map.recordOf("LATE") + 52, 3); }},
        {"a sample object over fewer observations",
         [&](Bytes& d) { put32(d, map.recordOf("LATE") + 18, 11); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = b;
        c.damage(damaged);
        const std::string p = path("damaged.wf1");
        writeBytes(p, damaged);
        EXPECT_EQ(openAndDiscard(p), 51);
    }
}

// A start date the frequency cannot have never reaches the date arithmetic:
// each field of the header's date range is checked as it is read.
TEST_F(WorkfileIOTest, HeaderDateRangeFieldsAreCheckedWhereTheyAreRead) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1992:4");
    makeSeries("X", {1, 2, 3});
    const std::string good = path("good.wf1");
    save(*wf, good);
    const Bytes b = readBytes(good);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"start period of the lowest int", 132, 0x80000000u},
        {"start period past the quarters", 132, 5},
        {"start period 0", 132, 0},
        {"start year of the lowest int", 128, 0x80000000u},
        {"a negative start year", 128, 0xFFFFFFFFu},
        {"a start year below 100", 128, 90},
        {"a start day other than 1", 136, 0x80000000u},
        {"periods of another frequency", 124, 0x00010002u}, // 2 periods, kind 1
        {"a calendar kind", 124, 0x00020004u},              // 4 periods, kind 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = b;
        put32(damaged, c.at, c.value);
        const std::string p = path("damaged.wf1");
        writeBytes(p, damaged);
        EXPECT_EQ(openAndDiscard(p), 51);
    }
}

TEST_F(WorkfileIOTest, WorkfileOfTheLargestSizeLoads) {
    workfile* wf = newWorkfile(FreqUndated, "1", "4000000");
    ASSERT_EQ(wf->observationCount(), MaxWorkfileObservations);
    find<series>(wf, "RESID")->values()[MaxWorkfileObservations - 1] = 2.5;
    const std::string p = path("largest.wf1");
    save(*wf, p);
    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    EXPECT_EQ(back->observationCount(), MaxWorkfileObservations);
    EXPECT_EQ(find<series>(back, "RESID")->values()[MaxWorkfileObservations - 1], 2.5);
}

TEST_F(WorkfileIOTest, TruncatedAndBitFlippedFilesFailCleanly) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1991:4");
    makeSeries("X", {1, 2, NA, 4});
    setLabelField(*find<series>(wf, "X"), LabelDescription, "x");
    auto* s = new Scalar(1.0);
    s->rename(vstring("S"), 1, 1);
    const std::string good = path("good.wf1");
    save(*wf, good);
    const Bytes b = readBytes(good);
    const std::string p = path("bad.wf1");
    // Every cut ends in an error; nothing is read past the end.
    for (std::size_t cut = 0; cut < b.size(); cut += 61) {
        const Bytes cutBytes(b.begin(), b.begin() + long(cut));
        writeBytes(p, cutBytes);
        const int code = openAndDiscard(p);
        EXPECT_EQ(openBytesAndDiscard(cutBytes), code) << "cut at " << cut << " in memory";
        EXPECT_TRUE(code == 51 || (code >= 501 && code <= 504) || code == 509)
            << "cut at " << cut << ": " << code;
        clearError();
    }
    // A flipped bit anywhere gives success or an error, never a crash.
    for (std::size_t at = 0; at < b.size(); at += 13) {
        Bytes flipped = b;
        flipped[at] ^= static_cast<unsigned char>(1u << (at % 8));
        writeBytes(p, flipped);
        openAndDiscard(p);
    }
}

TEST_F(WorkfileIOTest, UnreadableObjectIsLeftOutAndReportedAfterTheRest) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2003");
    makeSeries("X", {1, 2, 3});
    auto* s = new Scalar(1.0);
    s->rename(vstring("S"), 1, 1);
    const std::string p = path("partial.wf1");
    save(*wf, p);
    Bytes b = readBytes(p);
    // Entry 3 is S (C, RESID, S, X): give it a class nobody knows.
    ASSERT_STREQ(reinterpret_cast<const char*>(&b[174 + 140 + 18]), "S");
    b[174 + 140] = 99;
    writeBytes(p, b);
    workfile* back = nullptr;
    EXPECT_EQ(open(p, back), 456);
    clearError();
    EXPECT_EQ(back->findObject("S", 0, false), nullptr);
    ASSERT_NE(find<series>(back, "X"), nullptr);
    EXPECT_EQ(find<series>(back, "X")->values()[2], 3.0);
}

TEST_F(WorkfileIOTest, SaveToANameOfNoWorkfileKindWritesNothing) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2003");
    const std::string p = path("prog.prg");
    EXPECT_EQ(saveToFile(*wf, vstring(p.c_str())), 0);
    EXPECT_EQ(pendingErrorCode(), err::ErrorReadingFile);
    clearError();
    EXPECT_FALSE(fs::exists(p));
}

// ---------------------------------------------------------------------------
// Atomic saves

TEST_F(WorkfileIOTest, SaveThatFailsHalfWayLeavesThePreviousFile) {
    workfile* wf = newWorkfile(FreqUndated, "1", "20000");
    makeSeries("X", {1, 2, 3});
    const std::string p = path("keep.wf1");
    save(*wf, p);
    const Bytes before = readBytes(p);
    for (int i = 0; i < 5; ++i) makeSeries(("Y" + std::to_string(i)).c_str(), {double(i)});

    // The disk fills up part way: writes past 300 KB fail.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 300 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = saveToFile(*wf, vstring(p.c_str()));
    const int code = pendingErrorCode();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(code, 48);
    clearError();
    EXPECT_TRUE(readBytes(p) == before);
    // Only the file itself is left in the folder: no temporary, no backup.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(WorkfileIOTest, SuccessfulSaveKeepsThePreviousFileAsItsBackup) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2003");
    const std::string p = path("kept.wf1");
    save(*wf, p);
    const Bytes first = readBytes(p);
    makeSeries("X", {1, 2, 3});
    save(*wf, p);
    EXPECT_TRUE(readBytes(path("kept.~f1")) == first || readBytes(path("kept.~F1")) == first);
    EXPECT_GT(readBytes(p).size(), first.size());
}

// A save killed half-way (the file-size signal ends the process unless it
// is ignored) leaves the old file whole under its own name, and the older
// backup as it was: the name never goes missing, for a second process that
// opens it meanwhile or for the next run. The next save clears what the
// killed one left behind.
TEST_F(WorkfileIOTest, SaveKilledHalfWayLeavesTheOldFileUnderItsName) {
    workfile* wf = newWorkfile(FreqUndated, "1", "20000");
    makeSeries("X", {1, 2, 3});
    const std::string p = path("keep.wf1");
    save(*wf, p);
    const Bytes older = readBytes(p);
    makeSeries("Y", {4});
    save(*wf, p); // keep.~f1 now holds the first file
    const Bytes before = readBytes(p);
    for (int i = 0; i < 5; ++i)
        makeSeries(("Z" + std::to_string(i)).c_str(), {double(i)});

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit small {};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 300 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        saveToFile(*wf, vstring(p.c_str()));
        _exit(0); // not reached when the signal kills
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_TRUE(readBytes(p) == before);
    EXPECT_TRUE(readBytes(path("keep.~f1")) == older);

    save(*wf, p);
    EXPECT_TRUE(readBytes(path("keep.~f1")) == before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"keep.wf1", "keep.~f1"}));
}

// ---------------------------------------------------------------------------
// Fetching single objects

TEST_F(WorkfileIOTest, SeriesFetchedFromAWorkfileFileAlignsByDate) {
    workfile* source = newWorkfile(FreqAnnual, "2000", "2005");
    series* x = makeSeries("X", {0, 1, 2, 3, 4, 5});
    setLabelField(*x, LabelDescription, "source x");
    const std::string p = path("source.wf1");
    save(*source, p);

    workfile* target = newWorkfile(FreqAnnual, "2002", "2008");
    HelperWF* held = fetchFromWorkfile(vstring("x"), vstring(p.c_str()), nullptr);
    ASSERT_NE(held, nullptr) << pendingErrorCode();
    HelperWF::moveIntoWorkfile(held, 0, vstring());
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    auto* got = find<series>(target, "X");
    ASSERT_NE(got, nullptr);
    const double expected[] = {2, 3, 4, 5, NA, NA, NA};
    for (int i = 0; i < 7; ++i) {
        if (isNA(expected[i]))
            EXPECT_TRUE(isNA(got->values()[i])) << i;
        else
            EXPECT_EQ(got->values()[i], expected[i]) << i;
    }
    EXPECT_STREQ(labelField(*got, LabelDescription).text(), "source x");

    // Under a new name, and replacing a series in place.
    series* y = makeSeries("Y", {9, 9, 9, 9, 9, 9, 9});
    const vstring newName("y");
    held = fetchFromWorkfile(vstring("X"), vstring(p.c_str()), &newName);
    ASSERT_NE(held, nullptr) << pendingErrorCode();
    HelperWF::moveIntoWorkfile(held, 0, vstring());
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(find<series>(target, "Y"), y);
    EXPECT_EQ(y->values()[0], 2.0);
    EXPECT_TRUE(isNA(y->values()[6]));
}

TEST_F(WorkfileIOTest, FetchFromAnOpenWorkfileCopiesTheObject) {
    workfile* source = newWorkfile(FreqQuarterly, "1990:1", "1990:4");
    source->setName(vstring("SRC"));
    auto* m = new Matrix(vstring("M"), 2, 1, 1, 1);
    m->cells()[1] = 4.5;
    makeSeries("Q", {1, 2, 3, 4});
    workfile* target = newWorkfile(FreqQuarterly, "1990:3", "1991:2");
    for (const char* name : {"M", "Q"}) {
        HelperWF* held = fetchFromWorkfile(vstring(name), vstring("src"), nullptr);
        ASSERT_NE(held, nullptr) << pendingErrorCode();
        HelperWF::moveIntoWorkfile(held, 0, vstring());
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
    }
    auto* got = find<Matrix>(target, "M");
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, m);
    EXPECT_EQ(got->cells()[1], 4.5);
    auto* q = find<series>(target, "Q");
    EXPECT_EQ(q->values()[0], 3.0);
    EXPECT_EQ(q->values()[1], 4.0);
    EXPECT_TRUE(isNA(q->values()[2]));
    EXPECT_EQ(find<series>(source, "Q")->values()[0], 1.0);
}

TEST_F(WorkfileIOTest, GroupsLoadAfterTheirMemberSeries) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2004");
    makeSeries("Z", {1, 2, 3, 4});
    makeSeries("A", {5, 6, 7, 8});
    makeGroup("G", "Z A(-1)");
    const std::string p = path("group.wf1");
    save(*wf, p);
    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    auto* g = find<series_list>(back, "G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(memberNames(*g), "Z A(-1) ");
    EXPECT_EQ(g->memberAt(1), back->findObject("A", 0, false));
}

TEST_F(WorkfileIOTest, GroupFetchedFromAFileBringsItsMembers) {
    workfile* source = newWorkfile(FreqAnnual, "2001", "2004");
    makeSeries("Z", {1, 2, 3, 4});
    makeSeries("A", {5, 6, 7, 8});
    makeSeries("UNUSED", {0, 0, 0, 0});
    makeGroup("G", "Z A");
    const std::string p = path("groupsrc.wf1");
    save(*source, p);

    workfile* target = newWorkfile(FreqAnnual, "2002", "2005");
    HelperWF* held = fetchFromWorkfile(vstring("G"), vstring(p.c_str()), nullptr);
    ASSERT_NE(held, nullptr) << pendingErrorCode();
    HelperWF::moveIntoWorkfile(held, 0, vstring());
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    auto* g = find<series_list>(target, "G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(memberNames(*g), "Z A ");
    auto* a = find<series>(target, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(g->memberAt(1), a);
    EXPECT_EQ(a->values()[0], 6.0);
    EXPECT_TRUE(isNA(a->values()[3]));
    EXPECT_EQ(target->findObject("UNUSED", 0, false), nullptr);
}

TEST_F(WorkfileIOTest, GroupFetchedFromAnOpenWorkfileIsBuiltAgainUnderTheTargetName) {
    workfile* source = newWorkfile(FreqAnnual, "2001", "2004");
    source->setName(vstring("SRC"));
    makeSeries("Z", {1, 2, 3, 4});
    makeGroup("G", "Z Z(-1)");
    workfile* target = newWorkfile(FreqAnnual, "2001", "2004");
    const vstring newName("H");
    HelperWF* held = fetchFromWorkfile(vstring("G"), vstring("SRC"), &newName);
    ASSERT_NE(held, nullptr) << pendingErrorCode();
    HelperWF::moveIntoWorkfile(held, 0, vstring());
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    auto* h = find<series_list>(target, "H");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(memberNames(*h), "Z Z(-1) ");
    auto* z = find<series>(target, "Z");
    ASSERT_NE(z, nullptr);
    EXPECT_NE(z, find<series>(source, "Z"));
    EXPECT_EQ(h->memberAt(0), z);
    EXPECT_EQ(z->values()[3], 4.0);
    EXPECT_EQ(target->findObject("G", 0, false), nullptr);
}

TEST_F(WorkfileIOTest, FetchedResidFillsTheWorkfilesOwnResid) {
    workfile* source = newWorkfile(FreqAnnual, "2001", "2003");
    source->setName(vstring("SRC"));
    auto* resid = find<series>(source, "RESID");
    resid->values()[0] = 0.5;
    resid->values()[2] = -0.5;
    workfile* target = newWorkfile(FreqAnnual, "2001", "2003");
    nobject* own = target->findObject("RESID", 0, false);
    HelperWF* held = fetchFromWorkfile(vstring("RESID"), vstring("SRC"), nullptr);
    ASSERT_NE(held, nullptr) << pendingErrorCode();
    HelperWF::moveIntoWorkfile(held, 0, vstring());
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(target->findObject("RESID", 0, false), own);
    EXPECT_EQ(find<series>(target, "RESID")->values()[0], 0.5);
    EXPECT_EQ(find<series>(target, "RESID")->values()[2], -0.5);
}

// A series fetched from a file of another frequency is converted by its own
// method word, unless the command's word holds a method for the direction.
TEST_F(WorkfileIOTest, FetchFromAFileOfAnotherFrequencyConverts) {
    newWorkfile(FreqAnnual, "2000", "2001");
    makeSeries("X", {8, 12})->setConversionMethod(0x200); // constant match sum
    workfile* monthlySource = nullptr;
    const std::string annualPath = path("annual.wf1");
    save(*currentWorkfile(), annualPath);
    newWorkfile(FreqMonthly, "2000:1", "2000:6");
    makeSeries("M", {1, 2, 3, NA, 5, 6})->setConversionMethod(0x004); // last
    monthlySource = currentWorkfile();
    const std::string monthlyPath = path("monthly.wf1");
    save(*monthlySource, monthlyPath);

    workfile* target = newWorkfile(FreqQuarterly, "2000:1", "2000:4");
    struct Case {
        const char* name;
        const std::string* file;
        int command;
        std::vector<double> want;
    };
    const Case cases[] = {
        {"X", &annualPath, 0, {2, 2, 2, 2}},         // the series' word: 8 / 4
        {"X", &annualPath, 0x100, {8, 8, 8, 8}},     // the command's constant match
        {"X", &annualPath, 0x004, {2, 2, 2, 2}},     // a high-to-low word does not count
        {"M", &monthlyPath, 0, {3, 6, NA, NA}},      // last of each quarter
        {"M", &monthlyPath, 0x002, {6, 11, NA, NA}}, // the command's sum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.command));
        HelperWF* held = fetchFromWorkfile(vstring(c.name), vstring(c.file->c_str()), nullptr);
        ASSERT_NE(held, nullptr) << pendingErrorCode();
        HelperWF::moveIntoWorkfile(held, c.command, vstring());
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        auto* got = find<series>(target, c.name);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->observationCount(), 4);
        for (int i = 0; i < 4; ++i) {
            if (isNA(c.want[i]))
                EXPECT_TRUE(isNA(got->values()[i])) << i;
            else
                EXPECT_DOUBLE_EQ(got->values()[i], c.want[i]) << i;
        }
    }
    // The converted series keeps its word and says where it came from.
    EXPECT_EQ(find<series>(target, "X")->conversionMethod(), 0x200);
    EXPECT_STREQ(lastHistoryLine(*find<series>(target, "X")).text(),
                 "Modified: Frequency converted from Annual");
}

// Copying between open workfiles converts the same way; a member whose word
// forbids the conversion stops the whole move, before anything moved.
TEST_F(WorkfileIOTest, CopyBetweenOpenWorkfilesConvertsOrMovesNothing) {
    workfile* source = newWorkfile(FreqQuarterly, "1990:1", "1990:2");
    source->setName(vstring("QSRC"));
    makeSeries("Q", {3, 6})->setConversionMethod(0x200);
    makeSeries("NOUP", {1, 1})->setConversionMethod(0x700);
    makeGroup("G", "Q NOUP");
    workfile* target = newWorkfile(FreqMonthly, "1990:2", "1990:7");
    HelperWF* held = fetchFromWorkfile(vstring("Q"), vstring("QSRC"), nullptr);
    ASSERT_NE(held, nullptr) << pendingErrorCode();
    HelperWF::moveIntoWorkfile(held, 0, vstring());
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    // February, March: a third of 3; April to June: a third of 6; July NA.
    const std::vector<double> want = {1, 1, 2, 2, 2, NA};
    auto* q = find<series>(target, "Q");
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < 6; ++i) {
        if (isNA(want[i]))
            EXPECT_TRUE(isNA(q->values()[i])) << i;
        else
            EXPECT_DOUBLE_EQ(q->values()[i], want[i]) << i;
    }
    target->deleteObject("Q", 0, false);

    held = fetchFromWorkfile(vstring("G"), vstring("QSRC"), nullptr);
    ASSERT_NE(held, nullptr) << pendingErrorCode();
    HelperWF::moveIntoWorkfile(held, 0, vstring());
    EXPECT_EQ(pendingErrorCode(), err::ConversionNotAllowed);
    EXPECT_STREQ(pendingError.argument2.text(), "for the series NOUP");
    clearError();
    EXPECT_EQ(target->findObject("Q", 0, false), nullptr);
    EXPECT_EQ(target->findObject("NOUP", 0, false), nullptr);
    EXPECT_EQ(target->findObject("G", 0, false), nullptr);
}

TEST_F(WorkfileIOTest, FetchErrors) {
    workfile* source = newWorkfile(FreqAnnual, "2000", "2005");
    makeSeries("X", {1});
    const std::string p = path("src.wf1");
    save(*source, p);

    EXPECT_EQ(fetchFromWorkfile(vstring("NOPE"), vstring(p.c_str()), nullptr), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::WasNotFound);
    clearError();

    // An object file that is no file of this system.
    const std::string text = path("notes.txt");
    writeBytes(text, Bytes(200, 'x'));
    EXPECT_EQ(fetchStoredObject(vstring(text.c_str()), nullptr, nullptr), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotDatabankFile);
    clearError();
}

} // namespace

namespace {

// The seed inputs of the workfile reader's fuzz target (tests/fuzz/corpus/
// workfile_reader/) come from here: run with QUARIX_FUZZ_SEED_DIR set to
// that folder to write them again.
TEST_F(WorkfileIOTest, WritesTheFuzzSeedsWhenAsked) {
    const char* seedDir = std::getenv("QUARIX_FUZZ_SEED_DIR");
    if (seedDir == nullptr) GTEST_SKIP() << "QUARIX_FUZZ_SEED_DIR not set";
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1990:4");
    series* x = makeSeries("X", {1.5, NA, 2.5, 4});
    setLabelField(*x, LabelDescription, "seed");
    auto* m = new Matrix(vstring("M"), 2, 2, 1, 1);
    m->cells()[0] = 1;
    auto* s = new Scalar(NA);
    s->rename(vstring("S"), 1, 1);
    ASSERT_EQ(find<coefficient>(wf, "C")->resize(1, 4, 0.0, 0), 1);
    const fs::path out(seedDir);
    const std::string plain = (out / "quarterly.wf1").string();
    save(*wf, plain);
    writeBytes((out / "big_endian.wf1").string(), BigEndianWriter(readBytes(plain)).convert());
    {
        SinglePrecisionSeriesRecords single;
        save(*wf, (out / "single_precision.wf1").string());
    }
    // A stored sample that starts before the range, the file error.
    newWorkfile(FreqQuarterly, "1990:1", "1995:4");
    writeBytes((out / "sample_before_the_range.wf1").string(),
               quarterlyWithSampleText(*currentWorkfile(), path("range.wf1"), "0990:1", "1995:4"));
    fs::remove(out / "quarterly.~f1");
    fs::remove(out / "quarterly.~F1");
    fs::remove(out / "single_precision.~f1");
    fs::remove(out / "single_precision.~F1");
}

} // namespace

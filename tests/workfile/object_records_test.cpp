// object_records_test.cpp - records of numeric objects, samples, double arrays and scalars, and the
// object factory's answers for every record class.
#include "workfile/object_records.h"

#include "core/io_specification.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "workfile/member_list.h"
#include "workfile/report_spec.h"
#include "workfile/series.h"
#include "core/work_io_file.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Header 144 bytes, then a directory of one entry (30 + 70): the first
// record of a file written with capacity 1 starts here.
constexpr std::uint32_t FirstRecord = 244;

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes slice(const Bytes& b, std::size_t at, std::size_t n) {
    if (at + n > b.size()) return {};
    return Bytes(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
}

// Little-endian bytes of hand-written numbers.
void appendLE(Bytes& out, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
Bytes head(std::int32_t rows, std::int32_t columns, std::int32_t firstRow, std::int32_t cells,
           std::int16_t flags) {
    Bytes b;
    for (std::int32_t v : {rows, columns, 0, firstRow, cells})
        appendLE(b, static_cast<std::uint32_t>(v), 4);
    appendLE(b, static_cast<std::uint16_t>(flags), 2);
    return b;
}

// A file built by hand in either byte order: a single-object header (no
// directory) followed by whatever records a test places after it.
struct FileBuilder {
    explicit FileBuilder(bool bigEndian) : big(bigEndian) {
        bytes.assign(144, 0);
        std::memcpy(bytes.data(), SingleObjectMagic, std::strlen(SingleObjectMagic) + 1);
        bytes[32] = big ? 1 : 0;
        bytes[33] = 1;
        put(34, 8, 2);
        put(36, 438, 2);
        put(42, -1, 4);
    }
    void put(std::size_t at, std::int64_t v, int width) {
        if (bytes.size() < at + width) bytes.resize(at + width, 0);
        const auto u = static_cast<std::uint64_t>(v);
        for (int i = 0; i < width; ++i)
            bytes[at + (big ? width - 1 - i : i)] = static_cast<unsigned char>(u >> (8 * i));
    }
    void putDouble(std::size_t at, double v) { put(at, std::bit_cast<std::int64_t>(v), 8); }
    void putFloat(std::size_t at, float v) { put(at, std::bit_cast<std::uint32_t>(v), 4); }
    Bytes bytes;
    bool big;
};

DiskLink linkOf(int recordClass, std::int32_t total, std::int32_t block, std::uint32_t position) {
    DiskLink link;
    link.recordClass = static_cast<std::int16_t>(recordClass);
    link.total = total;
    link.blockSize = block;
    link.position = position;
    return link;
}

class ObjectRecordsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        installObjectRecordReaders();
        folder_ = (fs::path(std::getenv("QUARIX_HOME")) /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())
                      .string();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        clearError();
        seriesRecordClass = RecordClassSeries;
    }
    std::string path(const char* name) const { return folder_ + "/" + name; }

    // Writes a file with one directory entry; save adds the records.
    template <typename Save> void writeWith(const std::string& file, Save save) {
        workIOFile out(file.c_str(), 2, 1);
        ASSERT_FALSE(errorPending());
        save(out);
        ASSERT_FALSE(errorPending());
        out.finish();
        ASSERT_FALSE(errorPending());
    }

    // Reads the object a link names from the file.
    std::unique_ptr<object> readBack(const std::string& file, const DiskLink& link) {
        workIOFile in(file.c_str(), 0, 100);
        if (errorPending()) return nullptr;
        return std::unique_ptr<object>(in.readObject(link));
    }

    std::string folder_;
};

template <typename T> T* as(const std::unique_ptr<object>& p) {
    return dynamic_cast<T*>(p.get());
}

// ---------------------------------------------------------------------------
// Numeric objects

TEST_F(ObjectRecordsTest, MatrixRecordIsHeadThenCellsWithNAAsTenToTheMinus37) {
    Matrix m(2, 2); // 2 columns, 2 rows, stored by columns
    double* c = m.cells();
    c[0] = 1.0;
    c[1] = NA;
    c[2] = -2.0;
    c[3] = 0.5;
    const std::string file = path("matrix.wf1");
    DiskLink link;
    writeWith(file, [&](workIOFile& out) { EXPECT_EQ(saveNumericRecord(m, out, link), 1); });

    EXPECT_EQ(link.recordClass, 13);
    EXPECT_EQ(link.total, 22 + 32);
    EXPECT_EQ(link.blockSize, 32);
    EXPECT_EQ(link.position, FirstRecord);
    Bytes expected = head(2, 2, 0, 4, 0);
    appendLE(expected, 0x3FF0000000000000, 8); // 1.0
    appendLE(expected, 0x3841039D428A8B8F, 8); // NA stored as 1e-37
    appendLE(expected, 0xC000000000000000, 8); // -2.0
    appendLE(expected, 0x3FE0000000000000, 8); // 0.5
    EXPECT_EQ(slice(readFile(file), FirstRecord, expected.size()), expected);
    // Saving leaves the object's NA in place.
    EXPECT_TRUE(isNA(m.cells()[1]));

    auto back = readBack(file, link);
    auto* read = as<Matrix>(back);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(read->typeCode(), TypeMatrix);
    EXPECT_EQ(read->rowCount(), 2);
    EXPECT_EQ(read->columnCount(), 2);
    EXPECT_EQ(read->cells()[0], 1.0);
    EXPECT_TRUE(isNA(read->cells()[1]));
    EXPECT_EQ(read->cells()[2], -2.0);
    EXPECT_EQ(read->cells()[3], 0.5);
}

TEST_F(ObjectRecordsTest, EachNumericKindComesBackAsItself) {
    struct Case {
        const char* what;
        std::unique_ptr<BaseMatrix> item;
        int recordClass, type, rows, columns, firstRow;
        std::uint16_t flags;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"matrix 3x2 from row 5", std::make_unique<Matrix>(2, 3, 5), 13, TypeMatrix, 3, 2, 5, 0});
    cases.push_back({"column vector", std::make_unique<Vector>(3), 14, TypeVector, 3, 1, 0, 0});
    cases.push_back({"row vector", std::make_unique<Vector>(3, 0, 0), 14, TypeVector, 1, 3, 0, 1});
    cases.push_back({"coefficient", std::make_unique<coefficient>(2), 12, TypeCoef, 2, 1, 0, 0});
    cases.push_back(
        {"symmetric 3x3", std::make_unique<TriangularMatrix>(3), 15, TypeSym, 3, 3, 0, 0});
    cases.push_back({"series", std::unique_ptr<BaseMatrix>(series::makeUnnamed(4, 0.0)), 11,
                     TypeSeries, 4, 1, 0, 0});
    cases.push_back({"empty matrix", std::make_unique<Matrix>(0, 0), 13, TypeMatrix, 0, 0, 0, 0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        ASSERT_FALSE(errorPending());
        const int cells = c.item->cellCount();
        for (int i = 0; i < cells; ++i)
            c.item->cells()[i] = 0.25 * (i + 1);
        if (cells > 1) c.item->cells()[1] = NA;
        const std::string file = path("kind.wf1");
        DiskLink link;
        writeWith(file, [&](workIOFile& out) { saveNumericRecord(*c.item, out, link); });
        EXPECT_EQ(link.recordClass, c.recordClass);
        EXPECT_EQ(link.total, 22 + 8 * cells);
        EXPECT_EQ(slice(readFile(file), FirstRecord, 22),
                  head(c.rows, c.columns, c.firstRow, cells, static_cast<std::int16_t>(c.flags)));

        auto back = readBack(file, link);
        auto* read = dynamic_cast<BaseMatrix*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(errorPending());
        EXPECT_EQ(read->typeCode(), c.type);
        EXPECT_EQ(read->rowCount(), c.rows);
        EXPECT_EQ(read->columnCount(), c.columns);
        EXPECT_EQ(read->rowBase(), c.firstRow);
        EXPECT_EQ(read->flags(), c.flags);
        ASSERT_EQ(read->cellCount(), cells);
        for (int i = 0; i < cells; ++i) {
            if (i == 1)
                EXPECT_TRUE(isNA(read->cells()[i]));
            else
                EXPECT_EQ(read->cells()[i], 0.25 * (i + 1));
        }
    }
}

TEST_F(ObjectRecordsTest, CellHoldingExactlyTenToTheMinus37ReadsBackAsNA) {
    Vector v(2);
    v.cells()[0] = 1e-37;
    v.cells()[1] = 1e-36;
    const std::string file = path("legacy_na.wf1");
    DiskLink link;
    writeWith(file, [&](workIOFile& out) { saveNumericRecord(v, out, link); });
    // In memory the saved vector keeps its value.
    EXPECT_EQ(v.cells()[0], 1e-37);
    auto back = readBack(file, link);
    auto* read = as<Vector>(back);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(isNA(read->cells()[0]));
    EXPECT_EQ(read->cells()[1], 1e-36);
}

TEST_F(ObjectRecordsTest, SinglePrecisionSeriesRecordsHoldSinglesAndReadBackWidened) {
    std::unique_ptr<series> s(series::makeUnnamed(4, 0.0));
    s->values()[0] = 0.1;
    s->values()[1] = NA;
    s->values()[2] = -2.5;
    s->values()[3] = 1e300; // beyond the largest single
    Matrix m(1, 1);
    m.cells()[0] = 0.1;
    const std::string file = path("single.wf1");
    DiskLink seriesLink, matrixLink;
    {
        SinglePrecisionSeriesRecords single;
        EXPECT_EQ(seriesRecordClass, 10);
        writeWith(file, [&](workIOFile& out) {
            saveNumericRecord(*s, out, seriesLink);
            saveNumericRecord(m, out, matrixLink);
        });
    }
    EXPECT_EQ(seriesRecordClass, 11);
    EXPECT_EQ(seriesLink.recordClass, 10);
    EXPECT_EQ(seriesLink.total, 22 + 16);
    EXPECT_EQ(matrixLink.recordClass, 13); // only series go single
    Bytes expected = head(4, 1, 0, 4, 0);
    appendLE(expected, 0x3DCCCCCD, 4); // 0.1 rounded to single
    appendLE(expected, 0x02081CEA, 4); // NA: the single 1e-37
    appendLE(expected, 0xC0200000, 4); // -2.5
    appendLE(expected, 0x7F800000, 4); // infinity
    EXPECT_EQ(slice(readFile(file), FirstRecord, expected.size()), expected);

    auto back = readBack(file, seriesLink);
    auto* read = as<series>(back);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(errorPending());
    ASSERT_EQ(read->observationCount(), 4);
    EXPECT_NEAR(read->values()[0], 0.100000001490116, 1e-15);
    EXPECT_EQ(read->values()[0], 0.100000001490116119384765625); // exactly the single
    EXPECT_TRUE(isNA(read->values()[1]));
    EXPECT_EQ(read->values()[2], -2.5);
    EXPECT_TRUE(isNA(read->values()[3]));
}

TEST_F(ObjectRecordsTest, BigEndianNumericRecordsAreReversed) {
    // A 1 x 2 row vector of doubles at 144 and a series of two singles at
    // 182, both big-endian.
    FileBuilder f(true);
    const std::int64_t fields[] = {1, 2, 0, 7, 2};
    for (int i = 0; i < 5; ++i)
        f.put(144 + 4 * i, fields[i], 4);
    f.put(164, 1, 2); // row vector
    f.putDouble(166, 1.5);
    f.putDouble(174, 1e-37);
    const std::int64_t seriesFields[] = {2, 1, 0, 0, 2};
    for (int i = 0; i < 5; ++i)
        f.put(182 + 4 * i, seriesFields[i], 4);
    f.put(202, 0, 2);
    f.putFloat(204, 0.1f);
    f.put(208, LegacyNASingleBits, 4);
    const std::string file = path("big.wf1");
    writeFile(file, f.bytes);

    auto vectorBack = readBack(file, linkOf(14, 38, 16, 144));
    auto* v = as<Vector>(vectorBack);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(v->rowCount(), 1);
    EXPECT_EQ(v->columnCount(), 2);
    EXPECT_EQ(v->rowBase(), 7);
    EXPECT_FALSE(v->isColumnVector());
    EXPECT_EQ(v->cells()[0], 1.5);
    EXPECT_TRUE(isNA(v->cells()[1]));

    auto seriesBack = readBack(file, linkOf(10, 30, 8, 182));
    auto* s = as<series>(seriesBack);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(s->values()[0], double(0.1f));
    EXPECT_TRUE(isNA(s->values()[1]));
}

TEST_F(ObjectRecordsTest, DamagedNumericRecordsAreRefusedBeforeAnythingIsMade) {
    struct Case {
        const char* what;
        int recordClass;
        Bytes head;
        std::int32_t total; // of the link; the file holds 22 + 64 bytes of record
        int error;
    };
    const Case cases[] = {
        {"cells disagree with the shape", 13, head(2, 2, 0, 3, 0), 22 + 24, err::NotWorkfileFormat},
        {"record shorter than its cells", 13, head(2, 2, 0, 4, 0), 22 + 24, err::NotWorkfileFormat},
        {"record longer than its cells", 13, head(2, 2, 0, 4, 0), 22 + 40, err::NotWorkfileFormat},
        {"negative rows", 13, head(-1, 2, 0, -2, 0), 22, err::NotWorkfileFormat},
        {"symmetric not square", 15, head(2, 3, 0, 6, 0), 22 + 48, err::NotWorkfileFormat},
        {"symmetric with full storage", 15, head(2, 2, 0, 4, 0), 22 + 32, err::NotWorkfileFormat},
        {"vector of two dimensions", 14, head(2, 2, 0, 4, 0), 22 + 32, err::NotWorkfileFormat},
        {"cells past the end of the file", 11, head(100, 1, 0, 100, 0), 22 + 800,
         err::NotWorkfileFormat},
        {"a count the file cannot back", 11, head(0x7FFFFFF, 1, 0, 0x7FFFFFF, 0),
         22 + 0x7FFFFFF * 8, err::NotWorkfileFormat},
        {"head cut short", 13, head(2, 2, 0, 4, 0), 10, err::RecordOverRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        FileBuilder f(false);
        f.bytes.insert(f.bytes.end(), c.head.begin(), c.head.end());
        f.bytes.resize(144 + 22 + 64, 0);
        const std::string file = path("damaged.wf1");
        writeFile(file, f.bytes);
        const std::int32_t fixed = c.total < 22 ? c.total : 22;
        auto back = readBack(file, linkOf(c.recordClass, c.total, c.total - fixed, 144));
        EXPECT_EQ(back, nullptr);
        EXPECT_EQ(pendingErrorCode(), c.error);
    }
}

// ---------------------------------------------------------------------------
// Samples

TEST_F(ObjectRecordsTest, SampleRecordHoldsTextCountersDateBaseAndOneByteFlags) {
    basedate quarterly;
    quarterly.frequency = FreqQuarterly;
    quarterly.periodsPerYear = 4;
    quarterly.dateKind = DateKindPeriod;
    quarterly.start = {1990, 1, 1};
    sample s(5, &quarterly);
    ASSERT_FALSE(errorPending());
    const std::int16_t flags[5] = {0, 1, 0, 1, 1};
    std::memcpy(s.flags(), flags, sizeof flags);
    s.first = 0;
    s.last = 4;
    s.recount();
    s.excludedCount = 2;
    s.text = "1990:2 1991:1";
    ASSERT_EQ(s.first, 1);
    ASSERT_EQ(s.gaps, 1);
    ASSERT_EQ(s.includedCount, 3);

    const std::string file = path("sample.wf1");
    DiskLink link;
    writeWith(file, [&](workIOFile& out) { EXPECT_EQ(saveSampleRecord(s, out, link), 1); });
    // The text record (14 bytes with its NUL) comes first, then the sample.
    const std::uint32_t at = FirstRecord + 14;
    EXPECT_EQ(link.recordClass, 5);
    EXPECT_EQ(link.total, 65);
    EXPECT_EQ(link.blockSize, 0);
    EXPECT_EQ(link.position, at);
    Bytes expected;
    appendLE(expected, 8, 2); // link of the text: class 8, 14 bytes at 244
    appendLE(expected, 14, 4);
    appendLE(expected, 14, 4);
    appendLE(expected, FirstRecord, 4);
    appendLE(expected, 0, 4);
    for (std::uint32_t v : {5, 1, 4, 1, 3, 2}) // n, first, last, gaps, included, excluded
        appendLE(expected, v, 4);
    for (std::uint32_t v : {1, 4, 1}) // quarterly, 4 periods, kind
        appendLE(expected, v, 2);
    for (std::uint32_t v : {1990, 1, 1})
        appendLE(expected, v, 4);
    for (unsigned char v : {0, 1, 0, 1, 1})
        expected.push_back(v);
    const Bytes stored = readFile(file);
    EXPECT_EQ(slice(stored, at, expected.size()), expected);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data() + FirstRecord)),
              "1990:2 1991:1");

    auto back = readBack(file, link);
    auto* read = as<sample>(back);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_STREQ(read->text.text(), "1990:2 1991:1");
    EXPECT_EQ(read->obsCount, 5);
    EXPECT_EQ(read->first, 1);
    EXPECT_EQ(read->last, 4);
    EXPECT_EQ(read->gaps, 1);
    EXPECT_EQ(read->includedCount, 3);
    EXPECT_EQ(read->excludedCount, 2);
    EXPECT_EQ(read->frequency, FreqQuarterly);
    EXPECT_EQ(read->start.year, 1990);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(read->flags()[i], flags[i]) << i;
}

TEST_F(ObjectRecordsTest, StoredSampleTextMustBeWhatMadeTheFlags) {
    // Annual 1990-1999 with 1992-1995 included, the text as SMPL leaves it;
    // each case changes the stored text (same length) or one flag byte.
    basedate annual;
    annual.frequency = FreqAnnual;
    annual.periodsPerYear = 1;
    annual.start = {1990, 1, 1};
    sample s(10, &annual);
    ASSERT_FALSE(errorPending());
    std::int16_t* f = s.flags();
    for (int t = 0; t < 10; ++t) f[t] = t >= 2 && t <= 5 ? 1 : 0;
    s.recount();
    s.text = "1992 1995 IF X>0";
    const std::string file = path("sample_text.wf1");
    DiskLink link;
    writeWith(file, [&](workIOFile& out) { EXPECT_EQ(saveSampleRecord(s, out, link), 1); });
    const Bytes good = readFile(file);
    const std::size_t textAt = FirstRecord;
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(good.data() + textAt)), "1992 1995 IF X>0");
    const std::size_t flagsAt = link.position + 60;
    struct Case {
        const char* what;
        const char* text;   // 16 characters, or null: unchanged
        int flag;           // observation whose byte becomes `value`, or -1
        unsigned char value;
        int included;       // -1: refused with 51
    };
    const Case cases[] = {
        {"as saved", nullptr, -1, 0, 4},
        {"an included observation dropped (NA, a condition)", nullptr, 3, 0, 3},
        {"no condition", "1992 1995       ", -1, 0, 4},
        {"two pairs", "1990 1990 92 95 ", -1, 0, 4},
        {"a range reaching past the workfile", "1992 2005 IF X>0", -1, 0, 4},
        {"an included observation outside the text", nullptr, 0, 1, -1},
        {"a descending pair", "1995 1992 IF X>0", -1, 0, -1},
        {"pairs out of order", "1994 1995 92 93 ", -1, 0, -1},
        {"a control byte", "1992 1995 IF X>\x1b", -1, 0, -1},
        {"a word that is no date", "1992 X995 IF X>0", -1, 0, -1},
        {"a lone date", "1992 IF X>0     ", -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        Bytes bytes = good;
        if (c.text != nullptr) {
            ASSERT_EQ(std::strlen(c.text), 16u);
            std::memcpy(bytes.data() + textAt, c.text, 16);
        }
        if (c.flag >= 0) bytes[flagsAt + std::size_t(c.flag)] = c.value;
        writeFile(file, bytes);
        auto back = readBack(file, link);
        if (c.included < 0) {
            EXPECT_EQ(back, nullptr);
            EXPECT_EQ(pendingErrorCode(), err::NotWorkfileFormat);
            continue;
        }
        auto* read = as<sample>(back);
        ASSERT_NE(read, nullptr) << pendingErrorCode();
        EXPECT_FALSE(errorPending());
        EXPECT_EQ(read->includedCount, c.included);
    }
}

TEST_F(ObjectRecordsTest, SampleOverNoObservationsIsSixtyBytes) {
    basedate undated;
    undated.frequency = FreqUndated;
    undated.periodsPerYear = 1;
    undated.start = {1, 1, 1};
    sample s(0, &undated);
    ASSERT_FALSE(errorPending());
    s.text = "";
    const std::string file = path("empty_sample.wf1");
    DiskLink link;
    writeWith(file, [&](workIOFile& out) { saveSampleRecord(s, out, link); });
    EXPECT_EQ(link.total, 60);
    EXPECT_EQ(link.position, FirstRecord); // an empty text writes nothing
    auto back = readBack(file, link);
    auto* read = as<sample>(back);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->obsCount, 0);
    EXPECT_TRUE(read->text.empty());
}

TEST_F(ObjectRecordsTest, EmptiedSampleKeepsTheObservationItWasEmptiedAt) {
    basedate annual;
    annual.frequency = FreqAnnual;
    annual.periodsPerYear = 1;
    annual.start = {2001, 1, 1};
    sample s(5, &annual);
    s.selectEmptyAt(3);
    ASSERT_FALSE(errorPending());
    const std::string file = path("emptied.wf1");
    DiskLink link;
    writeWith(file, [&](workIOFile& out) { saveSampleRecord(s, out, link); });
    auto back = readBack(file, link);
    auto* read = as<sample>(back);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->includedCount, 0);
    EXPECT_EQ(read->first, 3);
    EXPECT_EQ(read->last, 3);
    EXPECT_STREQ(read->text.text(), s.text.text());
}

TEST_F(ObjectRecordsTest, StoredSampleFlagsAndCountersAreCheckedAgainstTheRecord) {
    // A record built by hand: an empty text link, then the counters; the
    // five-day base starts on Saturday 12 February 1994.
    struct Case {
        const char* what;
        std::int32_t n;
        std::int32_t fixedSize;
        unsigned char lastFlag;
        int error; // 0: loads
    };
    // A flag byte is 0 or 1; any other value is refused rather than read
    // as included by some readers and excluded by others.
    const Case cases[] = {
        {"sound", 3, 63, 1, 0},
        {"negative count", -1, 63, 1, err::NotWorkfileFormat},
        {"more flags than the record holds", 4, 63, 1, err::RecordOverRead},
        {"a count beyond any workfile", 0x7FFFFFFF, 63, 1, err::NotWorkfileFormat},
        {"a flag byte of 0xFF", 3, 63, 0xFF, err::NotWorkfileFormat},
        {"a flag byte of 2", 3, 63, 2, err::NotWorkfileFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        FileBuilder f(false);
        f.bytes.resize(144 + 63, 0);
        f.put(144 + 18, c.n, 4);
        f.put(144 + 22, 2, 4);  // first: past an included observation
        f.put(144 + 26, 90, 4); // last: beyond the range
        f.put(144 + 34, 77, 4); // included: recounted
        f.put(144 + 42, FreqDaily5, 2);
        f.put(144 + 44, 5, 2);
        f.put(144 + 46, DateKindCalendar, 2);
        f.put(144 + 48, 1994, 4);
        f.put(144 + 52, 2, 4);
        f.put(144 + 56, 12, 4);
        f.bytes[144 + 60] = 1;
        f.bytes[144 + 61] = 0;
        f.bytes[144 + 62] = c.lastFlag;
        const std::string file = path("stored_sample.wf1");
        writeFile(file, f.bytes);
        auto back = readBack(file, linkOf(5, c.fixedSize, 0, 144));
        if (c.error != 0) {
            EXPECT_EQ(back, nullptr);
            EXPECT_EQ(pendingErrorCode(), c.error);
            continue;
        }
        auto* read = as<sample>(back);
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(errorPending());
        EXPECT_EQ(read->flags()[0], 1);
        EXPECT_EQ(read->flags()[1], 0);
        EXPECT_EQ(read->flags()[2], 1);
        EXPECT_EQ(read->first, 0);
        EXPECT_EQ(read->last, 2);
        EXPECT_EQ(read->includedCount, 2);
        EXPECT_EQ(read->gaps, 1);
        // Saturday's start moves to Monday 14 February.
        EXPECT_EQ(read->frequency, FreqDaily5);
        EXPECT_EQ(read->start.day, 14);
        EXPECT_EQ(read->weekdayOffset, 0);
    }
}

// ---------------------------------------------------------------------------
// Double arrays

TEST_F(ObjectRecordsTest, DoubleArrayIsATrailingBlockOfDoubles) {
    dblArray a(3);
    a.elements()[0] = 2.0;
    a.elements()[1] = NA;
    a.elements()[2] = -0.5;
    dblArray none(0);
    const std::string file = path("doubles.wf1");
    DiskLink link, emptyLink;
    writeWith(file, [&](workIOFile& out) {
        saveDoubleArrayRecord(a, out, link);
        saveDoubleArrayRecord(none, out, emptyLink);
    });
    EXPECT_EQ(link.recordClass, 16);
    EXPECT_EQ(link.total, 24);
    EXPECT_EQ(link.blockSize, 24);
    EXPECT_EQ(emptyLink.recordClass, 16);
    EXPECT_EQ(emptyLink.total, 0);
    Bytes expected;
    appendLE(expected, 0x4000000000000000, 8);
    appendLE(expected, 0x3841039D428A8B8F, 8);
    appendLE(expected, 0xBFE0000000000000, 8);
    EXPECT_EQ(slice(readFile(file), FirstRecord, 24), expected);
    EXPECT_TRUE(isNA(a.elements()[1]));

    auto back = readBack(file, link);
    auto* read = as<dblArray>(back);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->count(), 3);
    EXPECT_EQ(read->elements()[0], 2.0);
    EXPECT_TRUE(isNA(read->elements()[1]));
    EXPECT_EQ(read->elements()[2], -0.5);

    DiskLink beyond = link;
    beyond.total = beyond.blockSize = 8000;
    EXPECT_EQ(readBack(file, beyond), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotWorkfileFormat);
}

// ---------------------------------------------------------------------------
// Damaged records

TEST_F(ObjectRecordsTest, EveryDamagedByteOfTheRecordsLoadsOrEndsInAnError) {
    // A file holding one record of each kind; each byte after the header is
    // set to three values in turn and every record read again. Nothing may
    // crash, and a read either builds an object or leaves an error.
    basedate quarterly;
    quarterly.frequency = FreqQuarterly;
    quarterly.periodsPerYear = 4;
    quarterly.dateKind = DateKindPeriod;
    quarterly.start = {1990, 1, 1};
    sample s(3, &quarterly);
    Matrix m(2, 2);
    TriangularMatrix sym(2);
    std::unique_ptr<series> x(series::makeUnnamed(3, 1.5));
    dblArray a(2);
    a.fill(0.5);
    Scalar v(2.0);
    const std::string file = path("damaged_records.wf1");
    std::vector<DiskLink> links(7);
    writeWith(file, [&](workIOFile& out) {
        saveSampleRecord(s, out, links[0]);
        saveNumericRecord(m, out, links[1]);
        saveNumericRecord(sym, out, links[2]);
        saveNumericRecord(*x, out, links[3]);
        {
            SinglePrecisionSeriesRecords single;
            saveNumericRecord(*x, out, links[4]);
        }
        saveDoubleArrayRecord(a, out, links[5]);
        out.saveObject(v, links[6]);
    });
    const Bytes good = readFile(file);
    ASSERT_GT(good.size(), std::size_t(FirstRecord));
    for (std::size_t at = FirstRecord; at < good.size(); ++at) {
        for (unsigned char value : {0x00, 0xFF, 0x7F}) {
            Bytes damaged = good;
            damaged[at] = value;
            writeFile(file, damaged);
            workIOFile in(file.c_str(), 0, 100);
            ASSERT_FALSE(errorPending());
            for (const DiskLink& link : links) {
                std::unique_ptr<object> built(in.readObject(link));
                EXPECT_TRUE(built != nullptr || errorPending()) << at;
                clearError();
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Scalars

TEST_F(ObjectRecordsTest, ScalarKeepsItsOwnBitsThroughItsSaveSlot) {
    struct Case {
        double value;
        std::uint64_t bits;
    };
    const Case cases[] = {{0.1, 0x3FB999999999999A}, {NA, 0x7FF8000000000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        clearError();
        Scalar x(c.value);
        const std::string file = path("scalar.wf1");
        DiskLink link;
        writeWith(file, [&](workIOFile& out) {
            EXPECT_EQ(saveRecords(x, out), 1);
            link = out.directory()->entry(0).link;
        });
        EXPECT_EQ(link.recordClass, 32);
        EXPECT_EQ(link.total, 8);
        EXPECT_EQ(link.blockSize, 0);
        Bytes expected;
        appendLE(expected, c.bits, 8);
        EXPECT_EQ(slice(readFile(file), link.position, 8), expected);

        auto back = readBack(file, link);
        auto* read = as<Scalar>(back);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->typeCode(), TypeScalar);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read->value), c.bits);
    }
}

TEST_F(ObjectRecordsTest, BigEndianScalarAndShortScalarRecord) {
    FileBuilder f(true);
    f.putDouble(144, -3.25);
    const std::string file = path("big_scalar.wf1");
    writeFile(file, f.bytes);
    auto back = readBack(file, linkOf(32, 8, 0, 144));
    auto* read = as<Scalar>(back);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->value, -3.25);
    // A record too short for its value.
    EXPECT_EQ(readBack(file, linkOf(32, 4, 0, 144)), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::RecordOverRead);
}

// ---------------------------------------------------------------------------
// Groups

// Groups find their members by name in the active workfile: an annual
// workfile 2001-2004 with the series X and Y.
class GroupRecordsTest : public ObjectRecordsTest {
  protected:
    void SetUp() override {
        ObjectRecordsTest::SetUp();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqAnnual, vstring("2001"), vstring("2004")), 1);
        x_ = new series(vstring("X"), 1, 1);
        y_ = new series(vstring("Y"), 1, 1);
        ASSERT_FALSE(errorPending());
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        ObjectRecordsTest::TearDown();
    }
    workfile* wf_ = nullptr;
    series* x_ = nullptr;
    series* y_ = nullptr;
};

TEST_F(GroupRecordsTest, GroupRecordHoldsItsMemberNamesAndReadsBackTheSameSeries) {
    series_list group;
    group.addNames(vstring("X Y"), 0, 1, 1, 0, 0);
    ASSERT_EQ(group.count(), 2);
    const std::string file = path("group.wf1");
    DiskLink link;
    writeWith(file, [&](workIOFile& out) { EXPECT_EQ(saveGroupRecord(group, out, link), 1); });
    EXPECT_EQ(link.recordClass, 30);
    EXPECT_EQ(link.total, 40);
    EXPECT_EQ(link.blockSize, 0);

    // Text 1 "X Y " (5 bytes with the NUL) at 244, text 2 after it, then
    // the group's fixed part.
    const Bytes stored = readFile(file);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data() + FirstRecord)), "X Y ");
    Bytes expected;
    appendLE(expected, 8, 2);
    appendLE(expected, 5, 4);
    appendLE(expected, 5, 4);
    appendLE(expected, FirstRecord, 4);
    appendLE(expected, 0, 4);
    appendLE(expected, 0xFFFF, 2); // no report settings
    appendLE(expected, 2, 2);      // two members
    EXPECT_EQ(slice(stored, link.position, expected.size()), expected);
    const Bytes textLink = slice(stored, link.position + 22, 18);
    ASSERT_EQ(textLink.size(), 18u);
    EXPECT_EQ(filebytes::load16(textLink.data()), 8);

    auto back = readBack(file, link);
    auto* read = as<series_list>(back);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(read->typeCode(), TypeGroup);
    ASSERT_EQ(read->count(), 2);
    EXPECT_EQ(read->memberAt(0), x_);
    EXPECT_EQ(read->memberAt(1), y_);
}

TEST_F(GroupRecordsTest, StoredGroupRecordsBuiltByHand) {
    // A group record at 144 whose text 1 lies at 256; text 2 is empty.
    struct Case {
        const char* what;
        const char* members;
        int settingsCount; // s
        int pendingAfter;  // 0: loads
        int members_read;
    };
    const Case cases[] = {
        {"members in order", "Y X", -1, 0, 2},
        {"a member gone: reported, the rest skipped", "X Z Y", -1, 0, 1},
        {"a settings count without the settings record", "X", 1, err::NotWorkfileFormat, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        FileBuilder f(false);
        const int length = int(std::strlen(c.members)) + 1;
        f.put(144, 8, 2);
        f.put(146, length, 4);
        f.put(150, length, 4);
        f.put(154, 256, 4);
        int at = 162;
        f.put(at, c.settingsCount, 2);
        at += 2;
        if (c.settingsCount >= 0) at += 18 * (c.settingsCount + 1); // empty links
        f.put(at, 1, 2);
        at += 2 + 18;
        f.bytes.resize(256, 0);
        f.bytes.insert(f.bytes.end(), c.members, c.members + length);
        const std::string file = path("stored_group.wf1");
        writeFile(file, f.bytes);
        auto back = readBack(file, linkOf(30, at - 144, 0, 144));
        if (c.pendingAfter != 0) {
            EXPECT_EQ(back, nullptr);
            EXPECT_EQ(pendingErrorCode(), c.pendingAfter);
            continue;
        }
        auto* read = as<series_list>(back);
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(errorPending());
        ASSERT_EQ(read->count(), c.members_read);
        EXPECT_EQ(read->memberAt(0), c.members[0] == 'X' ? x_ : y_);
    }
}

TEST_F(GroupRecordsTest, StoredSpecificationWithMembersListsTheirDirectoryIndices) {
    series_list group;
    group.addNames(vstring("X"), 0, 1, 1, 0, 0);
    Scalar a(1.0), b(2.0);
    nobject* saved[] = {&a, &b};
    const std::string file = path("spec.wf1");
    DiskLink link;
    {
        workIOFile out(file.c_str(), 2, 3);
        ASSERT_FALSE(errorPending());
        EXPECT_EQ(writeGroupRecord(group, out, link, vstring("X"), vstring("DB::X"),
                                   RecordClassGroupSpecWithMembers, saved, 2),
                  1);
        out.finish();
        ASSERT_FALSE(errorPending());
    }
    EXPECT_EQ(link.recordClass, 31);
    EXPECT_EQ(link.total, 40 + 4 + 2 * 4);
    const Bytes stored = readFile(file);
    Bytes expected;
    appendLE(expected, 2, 4); // k, then the indices in saving order
    appendLE(expected, 1, 4);
    appendLE(expected, 2, 4);
    appendLE(expected, 0xFFFF, 2);
    appendLE(expected, 1, 2);
    EXPECT_EQ(slice(stored, link.position + 18, expected.size()), expected);
}

// ---------------------------------------------------------------------------
// The factory's answers by record class

TEST_F(ObjectRecordsTest, EveryRecordClassGivesAnObjectOrAnError) {
    FileBuilder f(false);
    f.bytes.resize(144 + 64, 0);
    const std::string file = path("classes.wf1");
    writeFile(file, f.bytes);

    // An empty link builds nothing and raises nothing; a string record of
    // no bytes is an empty string.
    EXPECT_EQ(readBack(file, DiskLink{}), nullptr);
    EXPECT_FALSE(errorPending());
    auto text = readBack(file, linkOf(3, 0, 0, 0));
    ASSERT_NE(as<vstring>(text), nullptr);
    EXPECT_TRUE(as<vstring>(text)->empty());

    // Classes that are no objects, or that only the graph reader reads.
    for (int c : {1, 2, 4, 6, 7, 9, 20, 21, 23, 25, 26, 27, 28, 34, 39, 53, 57, 1000, -3}) {
        SCOPED_TRACE(c);
        clearError();
        EXPECT_EQ(readBack(file, linkOf(c, 8, 0, 144)), nullptr);
        EXPECT_EQ(pendingErrorCode(), err::PartialLoad);
    }
    // Classes of objects other modules read: until their reader is in
    // place the load says so instead of dropping the object.
    for (int c : {17, 18, 19, 22, 24, 29, 30, 31, 33, 35, 36, 37, 38, 40,
                  41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 56}) {
        SCOPED_TRACE(c);
        clearError();
        auto back = readBack(file, linkOf(c, 8, 0, 144));
        if (recordReaderOf(c) == nullptr) {
            EXPECT_EQ(back, nullptr);
            EXPECT_EQ(pendingErrorCode(), err::NotYetImplemented);
        } else {
            EXPECT_TRUE(back != nullptr || errorPending());
        }
    }
}

} // namespace

namespace {

// Each persistent class reaches its record through its own save slot, the
// way the workfile save calls it: the link says the record class.
TEST_F(GroupRecordsTest, EachClassSavesItsOwnRecordThroughItsSaveSlot) {
    workIOFile file(std::make_unique<DummySpec>(), "measure", 1, 1);
    ASSERT_FALSE(errorPending());
    Matrix matrix(2, 3);
    Vector vector(3);
    coefficient coefs(2);
    TriangularMatrix sym(2);
    sample smpl;
    dblArray doubles(4);
    series_list group;
    group.addNames(vstring("X Y"), 0, 1, 1, 0, 0);
    ASSERT_FALSE(errorPending());
    struct Case {
        const char* what;
        object* item;
        int recordClass;
    } cases[] = {
        {"series", x_, 11},        {"coefficient", &coefs, 12}, {"matrix", &matrix, 13},
        {"vector", &vector, 14},   {"symmetric", &sym, 15},     {"sample", &smpl, 5},
        {"doubles", &doubles, 16}, {"group", &group, 30},
    };
    for (const Case& c : cases) {
        DiskLink link{};
        EXPECT_GT(file.saveObject(*c.item, link), 0) << c.what;
        EXPECT_FALSE(errorPending()) << c.what << " " << pendingErrorCode();
        EXPECT_EQ(link.recordClass, c.recordClass) << c.what;
        clearError();
    }
    // While single-precision records are asked for, a series writes class 10.
    SinglePrecisionSeriesRecords single;
    DiskLink link{};
    EXPECT_GT(file.saveObject(*x_, link), 0);
    EXPECT_EQ(link.recordClass, 10);
}

} // namespace

namespace {

// A group with report settings: the group's record holds the member count,
// the class-40 link and one class-41 link per member (empty for a member
// without settings). Reading the file and saving what was read writes the
// same bytes.
TEST_F(GroupRecordsTest, ReportSettingsSaveAndReopenByteForByte) {
    series_list group;
    group.addNames(vstring("X Y"), 0, 1, 1, 0, 0);
    ASSERT_EQ(group.count(), 2);
    GrpReportSpec& spec = *group.reportSpecCreating(1);
    spec.rowLabels[0] = vstring("Output and prices");
    spec.columnKinds[1] = ReportColumnsNone;
    spec.yearsPerRow = 3;
    spec.naLabel = vstring("n.a.");
    ReportEntrySpec& first = *group.entryReportSpec(0);
    first.heading = vstring("Real activity");
    first.rowLabels[1] = vstring("");
    first.rowFormat[1] = reportformat::sumThenTransform | reportformat::yearPercentChange;
    first.rowDigits[0] = 3;

    const std::string file = path("report.wf1");
    DiskLink link;
    writeWith(file, [&](workIOFile& out) { EXPECT_EQ(saveGroupRecord(group, out, link), 1); });
    EXPECT_EQ(link.total, 40 + 3 * 18);
    const Bytes stored = readFile(file);
    // After the first text link: the member count and the three links.
    EXPECT_EQ(filebytes::load16(stored.data() + link.position + 18), 2);
    const unsigned char* links = stored.data() + link.position + 20;
    EXPECT_EQ(filebytes::load16(links), RecordClassGroupReportSpec);
    EXPECT_EQ(filebytes::load32(links + 2), GroupReportRecordSize);
    EXPECT_EQ(filebytes::load16(links + 18), RecordClassReportEntrySpec);
    EXPECT_EQ(filebytes::load32(links + 20), ReportEntryRecordSize);
    EXPECT_EQ(filebytes::load16(links + 36), 0); // Y has no settings

    auto back = readBack(file, link);
    auto* read = as<series_list>(back);
    ASSERT_NE(read, nullptr) << pendingErrorCode();
    const GrpReportSpec* readSpec = read->getReportSpec();
    ASSERT_NE(readSpec, nullptr);
    EXPECT_EQ(readSpec->rowLabels[0].value_or("none").text(), std::string("Output and prices"));
    EXPECT_EQ(readSpec->columnKinds[1], ReportColumnsNone);
    EXPECT_EQ(readSpec->yearsPerRow, 3);
    EXPECT_EQ(std::string(readSpec->naLabel.text()), "n.a.");
    const ReportEntrySpec* readFirst = read->storedEntryReportSpec(0);
    ASSERT_NE(readFirst, nullptr);
    EXPECT_EQ(std::string(readFirst->heading.value_or("none").text()), "Real activity");
    ASSERT_TRUE(readFirst->rowLabels[1].has_value()); // an empty label stays a label
    EXPECT_FALSE(readFirst->rowLabels[0].has_value());
    EXPECT_EQ(readFirst->rowDigits[0], 3);
    EXPECT_EQ(read->storedEntryReportSpec(1), nullptr);

    const std::string again = path("again.wf1");
    DiskLink second;
    writeWith(again, [&](workIOFile& out) { EXPECT_EQ(saveGroupRecord(*read, out, second), 1); });
    EXPECT_EQ(readFile(again), stored);

    // A file written before headings were kept: the entry record ends
    // after its rows, and the heading is not read.
    Bytes old = stored;
    old[36] = 422 & 0xFF;
    old[37] = 422 >> 8;
    const std::string oldFile = path("old.wf1");
    writeFile(oldFile, old);
    auto oldBack = readBack(oldFile, link);
    auto* oldRead = as<series_list>(oldBack);
    ASSERT_NE(oldRead, nullptr) << pendingErrorCode();
    ASSERT_NE(oldRead->storedEntryReportSpec(0), nullptr);
    EXPECT_FALSE(oldRead->storedEntryReportSpec(0)->heading.has_value());
    EXPECT_TRUE(oldRead->storedEntryReportSpec(0)->rowLabels[1].has_value());
}

// Damaged settings end the group's reading with error 51: a row count
// other than 2, a column kind count above 2, a class-40 link where a
// member's class-41 link belongs, and values no report can lay itself out
// by (digits, formats, column kinds, modes and counts out of their range).
TEST_F(GroupRecordsTest, DamagedReportSettingsAreRefused) {
    series_list group;
    group.addNames(vstring("X"), 0, 1, 1, 0, 0);
    group.reportSpecCreating(1);
    group.entryReportSpec(0);
    const std::string file = path("report.wf1");
    DiskLink link;
    writeWith(file, [&](workIOFile& out) { EXPECT_EQ(saveGroupRecord(group, out, link), 1); });
    const Bytes stored = readFile(file);
    const std::size_t links = link.position + 20;
    const std::uint32_t groupSpecAt = filebytes::load32(stored.data() + links + 10);
    const std::uint32_t entryAt = filebytes::load32(stored.data() + links + 18 + 10);
    struct Damage {
        const char* what;
        std::size_t at;
        std::vector<unsigned char> bytes;
    };
    const std::vector<Damage> cases = {
        {"entry row count 3", entryAt, {3, 0}},
        {"group row count 0", groupSpecAt, {0, 0}},
        {"column kind count 7", groupSpecAt + 2 + 52, {7, 0}},
        {"a group link for the member", links + 18, {40, 0, 136, 0, 0, 0}},
        {"entry digits 13", entryAt + 6, {13, 0, 0, 0}},
        {"entry digits -16", entryAt + 32, {0xF0, 0xFF, 0xFF, 0xFF}},
        {"entry two transformations", entryAt + 2, {0x03, 0x40, 0, 0}},
        {"entry two conversions", entryAt + 28, {0x20, 0x41, 0, 0}},
        {"entry format beyond the conversions", entryAt + 2, {0x20, 0x00, 0x01, 0}},
        {"group column kind 7", groupSpecAt + 56, {7, 0}},
        {"group sample mode 3", groupSpecAt + 60, {3, 0}},
        {"group years per row 0", groupSpecAt + 62, {0, 0}},
        {"group observations per row -1", groupSpecAt + 64, {0xFF, 0xFF}},
        {"group display names 2", groupSpecAt + 66, {2, 0}},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        Bytes damaged = stored;
        std::copy(d.bytes.begin(), d.bytes.end(), damaged.begin() + std::ptrdiff_t(d.at));
        const std::string name = path("damaged.wf1");
        writeFile(name, damaged);
        clearError();
        auto back = readBack(name, link);
        EXPECT_EQ(back, nullptr);
        EXPECT_EQ(pendingErrorCode(), err::NotWorkfileFormat);
    }
    clearError();
}

} // namespace

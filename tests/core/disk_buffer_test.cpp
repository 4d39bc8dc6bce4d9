// disk_buffer_test.cpp - the record buffer: byte layout of the typed puts, bounds, links, strings,
// date ranges.
#include "core/disk_buffer.h"

#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/work_io_file.h"

#include <gtest/gtest.h>

#include <climits>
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

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<unsigned char> bytesOf(const diskBuffer& buffer) {
    return {buffer.bytes(), buffer.bytes() + buffer.size()};
}

std::string testFolder() {
    fs::path folder = fs::path(std::getenv("QUARIX_HOME")) / "disk_buffer";
    fs::create_directories(folder);
    return folder.string();
}

class DiskBufferTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
    // A file that measures and keeps nothing; enough for building records.
    workIOFile& counting() {
        if (!counting_) {
            counting_ =
                std::make_unique<workIOFile>(std::make_unique<DummySpec>(), "measure", 1, 1);
        }
        return *counting_;
    }
    std::unique_ptr<workIOFile> counting_;
};

// ---------------------------------------------------------------------------
// Typed puts and gets

TEST_F(DiskBufferTest, PutsWriteLittleEndianAndGetsReadThemBack) {
    diskBuffer buffer(counting(), 60, 19);
    ASSERT_FALSE(errorPending());
    buffer.putShort(-2);
    buffer.putInt(0x01020304);
    buffer.putFloat(1.5f); // 0x3FC00000
    buffer.putDouble(0.1); // 0x3FB999999999999A
    buffer.putByte(0xAB);
    EXPECT_EQ(buffer.position(), 19);
    const std::vector<unsigned char> expected = {0xFE, 0xFF,             // -2
                                                 0x04, 0x03, 0x02, 0x01, // 0x01020304
                                                 0x00, 0x00, 0xC0, 0x3F, // 1.5f
                                                 0x9A, 0x99, 0x99, 0x99,
                                                 0x99, 0x99, 0xB9, 0x3F, // 0.1
                                                 0xAB};
    EXPECT_EQ(bytesOf(buffer), expected);

    buffer.setPosition(0);
    EXPECT_EQ(buffer.getShort(), -2);
    EXPECT_EQ(buffer.getInt(), 0x01020304);
    EXPECT_EQ(buffer.getFloat(), 1.5f);
    EXPECT_EQ(buffer.getDouble(), 0.1);
    EXPECT_EQ(buffer.getByte(), 0xAB);
    EXPECT_FALSE(errorPending());
}

TEST_F(DiskBufferTest, AccessPastTheFixedPartFailsWithoutMoving) {
    struct Case {
        const char* what;
        int width;
        bool put;
        int expectedError;
    };
    const Case cases[] = {
        {"short", 2, true, err::RecordOverflow},  {"int", 4, true, err::RecordOverflow},
        {"double", 8, true, err::RecordOverflow}, {"short", 2, false, err::RecordOverRead},
        {"int", 4, false, err::RecordOverRead},   {"double", 8, false, err::RecordOverRead},
        {"byte", 1, false, err::RecordOverRead},  {"link", 18, false, err::RecordOverRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.put ? " put" : " get"));
        clearError();
        diskBuffer buffer(counting(), 60, 10);
        buffer.setPosition(10 - c.width + 1); // one byte short of room
        const std::vector<unsigned char> before = bytesOf(buffer);
        if (c.put) {
            if (c.width == 2) buffer.putShort(-1);
            if (c.width == 4) buffer.putInt(-1);
            if (c.width == 8) buffer.putDouble(-1.0);
        } else {
            double got = 1;
            if (c.width == 1) got = buffer.getByte();
            if (c.width == 2) got = buffer.getShort();
            if (c.width == 4) got = buffer.getInt();
            if (c.width == 8) got = buffer.getDouble();
            if (c.width == 18) got = buffer.getLink().recordClass;
            EXPECT_EQ(got, 0);
        }
        EXPECT_EQ(pendingErrorCode(), c.expectedError);
        EXPECT_EQ(buffer.position(), 10 - c.width + 1);
        EXPECT_EQ(bytesOf(buffer), before);
    }
}

TEST_F(DiskBufferTest, NothingHappensWhileAnErrorIsPending) {
    diskBuffer buffer(counting(), 60, 8);
    buffer.putInt(7);
    buffer.setPosition(0);
    raiseError(err::ErrorReadingFile);
    buffer.putInt(9);
    EXPECT_EQ(buffer.getInt(), 0);
    EXPECT_EQ(buffer.getByte(), 0);
    EXPECT_EQ(buffer.position(), 0);
    EXPECT_EQ(pendingErrorCode(), err::ErrorReadingFile); // the first cause stays
    clearError();
    EXPECT_EQ(buffer.getInt(), 7);
}

TEST_F(DiskBufferTest, PeekCopiesWithoutMovingAndStaysInside) {
    diskBuffer buffer(counting(), 60, 6);
    buffer.putShort(0x0102);
    buffer.putInt(0x0A0B0C0D);
    buffer.setPosition(2);
    unsigned char out[2] = {};
    buffer.peekBytes(out, 2, 1);
    EXPECT_EQ(out[0], 0x0C);
    EXPECT_EQ(out[1], 0x0B);
    EXPECT_EQ(buffer.position(), 2);
    buffer.peekBytes(out, 2, 3); // bytes 5 and 6 of a 6-byte part
    EXPECT_EQ(pendingErrorCode(), err::RecordOverRead);
}

// ---------------------------------------------------------------------------
// Links

TEST_F(DiskBufferTest, LinkIsEighteenPackedBytes) {
    DiskLink link;
    link.recordClass = 13;
    link.total = 0x104;
    link.blockSize = 0xF0;
    link.position = 0x89ABCDEF;
    link.attached = 0x2A;
    diskBuffer buffer(counting(), 60, 18);
    buffer.putLink(link);
    const std::vector<unsigned char> expected = {0x0D, 0x00, 0x04, 0x01, 0x00, 0x00,
                                                 0xF0, 0x00, 0x00, 0x00, 0xEF, 0xCD,
                                                 0xAB, 0x89, 0x2A, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytesOf(buffer), expected);

    buffer.setPosition(0);
    const DiskLink back = buffer.getLink();
    EXPECT_EQ(back.recordClass, 13);
    EXPECT_EQ(back.total, 0x104);
    EXPECT_EQ(back.blockSize, 0xF0);
    EXPECT_EQ(back.position, 0x89ABCDEFu);
    EXPECT_EQ(back.attached, 0x2A);
    EXPECT_EQ(back.fixedSize(), 0x14);

    // The big-endian variant of the same link.
    std::vector<unsigned char> big = {0x00, 0x0D, 0x00, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00,
                                      0xF0, 0x89, 0xAB, 0xCD, 0xEF, 0x00, 0x00, 0x00, 0x2A};
    const DiskLink swapped = decodeDiskLink(big.data(), true);
    EXPECT_EQ(swapped.recordClass, 13);
    EXPECT_EQ(swapped.total, 0x104);
    EXPECT_EQ(swapped.position, 0x89ABCDEFu);
    EXPECT_EQ(swapped.attached, 0x2A);
}

TEST_F(DiskBufferTest, NullObjectGivesEmptyLinkAndEmptyLinkGivesNoObject) {
    diskBuffer buffer(counting(), 60, 18);
    const DiskLink link = buffer.putObject(nullptr);
    EXPECT_TRUE(link.isEmpty());
    EXPECT_EQ(bytesOf(buffer), std::vector<unsigned char>(18, 0));
    buffer.setPosition(0);
    EXPECT_EQ(buffer.getObject(), nullptr);
    EXPECT_FALSE(errorPending());
}

TEST_F(DiskBufferTest, ObjectThatCannotBeSavedLeavesItsError) {
    // An object class without records refuses to be saved (9090); the
    // buffer appends nothing.
    diskBuffer buffer(counting(), 60, 18);
    object plain;
    buffer.putObject(&plain);
    EXPECT_EQ(pendingErrorCode(), err::ObjectNotSaved);
    EXPECT_EQ(buffer.position(), 0);
}

TEST_F(DiskBufferTest, ReportSpecificationWithoutOneIsAnEmptyLink) {
    diskBuffer buffer(counting(), 60, 18);
    buffer.putReportSpec(nullptr, true);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(buffer.position(), 18);
    EXPECT_EQ(bytesOf(buffer), std::vector<unsigned char>(18, 0));
}

// ---------------------------------------------------------------------------
// Date range records

TEST_F(DiskBufferTest, DateRangeRecordLayout) {
    basedate base;
    base.frequency = FreqQuarterly;
    base.periodsPerYear = 4;
    base.dateKind = DateKindPeriod;
    base.start = {1990, 2, 1};
    diskBuffer buffer(counting(), 60, 18);
    buffer.putDateBase(base);
    const std::vector<unsigned char> expected = {0x01, 0x00, 0x04, 0x00,
                                                 0x01, 0x00, // quarterly, 4 periods, kind 1
                                                 0xC6, 0x07, 0x00, 0x00,  // 1990
                                                 0x02, 0x00, 0x00, 0x00,  // second quarter
                                                 0x01, 0x00, 0x00, 0x00}; // day 1
    EXPECT_EQ(bytesOf(buffer), expected);
    buffer.setPosition(0);
    const basedate back = buffer.getDateBase();
    EXPECT_EQ(back.frequency, FreqQuarterly);
    EXPECT_EQ(back.periodsPerYear, 4);
    EXPECT_EQ(back.dateKind, DateKindPeriod);
    EXPECT_EQ(back.start.year, 1990);
    EXPECT_EQ(back.start.period, 2);
}

TEST_F(DiskBufferTest, StoredFiveDayStartIsPutOnAWeekday) {
    // Monday 14 February 1994 fixes the weekdays.
    struct Case {
        int month, day;    // stored start in February 1994
        int startDay;      // start after reading
        int weekdayOffset; // Monday 0 ... Friday 4
    };
    const Case cases[] = {
        {2, 12, 14, 0}, // Saturday: the following Monday
        {2, 13, 14, 0}, // Sunday: the following Monday
        {2, 14, 14, 0}, // Monday
        {2, 16, 16, 2}, // Wednesday
        {2, 18, 18, 4}, // Friday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        basedate stored;
        stored.frequency = FreqDaily5;
        stored.periodsPerYear = 5;
        stored.dateKind = DateKindCalendar;
        stored.start = {1994, c.month, c.day};
        unsigned char record[DateRangeRecordSize];
        encodeDateRange(stored, record);
        basedate back;
        ASSERT_TRUE(decodeDateRange(record, false, back));
        EXPECT_EQ(back.start.year, 1994);
        EXPECT_EQ(back.start.period, 2);
        EXPECT_EQ(back.start.day, c.startDay);
        EXPECT_EQ(back.weekdayOffset, c.weekdayOffset);
    }
}

TEST_F(DiskBufferTest, StoredDateRangeWithUnknownFrequencyIsAFormatError) {
    unsigned char record[DateRangeRecordSize] = {9, 0}; // frequency 9 does not exist
    basedate back;
    EXPECT_FALSE(decodeDateRange(record, false, back));
    EXPECT_EQ(pendingErrorCode(), err::NotWorkfileFormat);
    EXPECT_EQ(back.frequency, FreqUnset);
    clearError();
    unsigned char unset[DateRangeRecordSize] = {50, 0}; // "no date base" is fine
    EXPECT_TRUE(decodeDateRange(unset, false, back));
    EXPECT_EQ(back.frequency, FreqUnset);
}

// The periods and kind of a stored base are its frequency's, and its start
// is a date the frequency writes; anything else is a damaged record.
TEST_F(DiskBufferTest, StoredDateRangeFieldsMustFitTheFrequency) {
    struct Case {
        const char* what;
        int frequency, periods, kind, year, period, day;
        bool valid;
    };
    const Case cases[] = {
        {"quarterly 1990:4", FreqQuarterly, 4, DateKindPeriod, 1990, 4, 1, true},
        {"leap day", FreqDaily7, 7, DateKindCalendar, 2000, 2, 29, true},
        {"undated from 0", FreqUndated, 1, DateKindYear, 0, 1, 1, true},
        {"no date base", FreqUnset, 0, DateKindYear, 0, 0, 0, true},
        {"period of the lowest int", FreqQuarterly, 4, DateKindPeriod, 1990, INT_MIN, 1, false},
        {"fifth quarter", FreqQuarterly, 4, DateKindPeriod, 1990, 5, 1, false},
        {"quarterly over 2 periods", FreqQuarterly, 2, DateKindPeriod, 1990, 1, 1, false},
        {"monthly as calendar dates", FreqMonthly, 12, DateKindCalendar, 1990, 1, 1, false},
        {"annual over 0 periods", FreqAnnual, 0, DateKindYear, 1990, 1, 1, false},
        {"annual with period 0", FreqAnnual, 1, DateKindYear, 1990, 0, 1, false},
        {"negative year", FreqAnnual, 1, DateKindYear, -1, 1, 1, false},
        {"month 13", FreqDaily7, 7, DateKindCalendar, 1990, 13, 1, false},
        {"29 February 1900", FreqDaily7, 7, DateKindCalendar, 1900, 2, 29, false},
        {"day 0", FreqWeekly, 5, DateKindCalendar, 1990, 1, 0, false},
        {"no date base of another kind", FreqUnset, 0, DateKindPeriod, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        unsigned char record[DateRangeRecordSize];
        using namespace filebytes;
        store16(record, static_cast<std::int16_t>(c.frequency));
        store16(record + 2, static_cast<std::int16_t>(c.periods));
        store16(record + 4, static_cast<std::int16_t>(c.kind));
        store32(record + 6, static_cast<std::uint32_t>(c.year));
        store32(record + 10, static_cast<std::uint32_t>(c.period));
        store32(record + 14, static_cast<std::uint32_t>(c.day));
        basedate back;
        EXPECT_EQ(decodeDateRange(record, false, back), c.valid);
        EXPECT_EQ(pendingErrorCode(), c.valid ? 0 : 51);
        if (!c.valid) {
            EXPECT_EQ(back.frequency, FreqUnset);
        }
    }
    clearError();
}

// ---------------------------------------------------------------------------
// Numeric heads

TEST_F(DiskBufferTest, MatrixDataSizeReservesColumnTablesExceptForSymmetric) {
    struct Case {
        int recordClass, rows, columns, cells;
        std::int64_t bytes;
    };
    const Case cases[] = {
        {13, 3, 3, 9, 9 * 8 + 3 * 4}, // matrix: cells and one column pointer each
        {15, 3, 3, 6, 6 * 8},         // symmetric: packed cells only
        {11, 40, 1, 40, 40 * 8 + 4},  // series
        {13, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordClass);
        diskBuffer buffer(counting(), c.recordClass, 22);
        buffer.putInt(c.rows);
        buffer.putInt(c.columns);
        buffer.putInt(0);
        buffer.putInt(0);
        buffer.putInt(c.cells);
        buffer.putShort(0);
        EXPECT_EQ(buffer.matrixDataSize(), c.bytes);
        EXPECT_EQ(buffer.position(), 0);
    }
    diskBuffer negative(counting(), 13, 22);
    negative.putInt(1);
    negative.putInt(-1);
    EXPECT_EQ(negative.matrixDataSize(), 0);
    EXPECT_EQ(pendingErrorCode(), err::NotWorkfileFormat);
}

// ---------------------------------------------------------------------------
// String records, written to disk and read back

TEST_F(DiskBufferTest, StringRecordsHoldTheTextAndItsNul) {
    const std::string path = testFolder() + "/strings.wf1";
    DiskLink abc, empty;
    {
        workIOFile file(path.c_str(), 2, 1);
        ASSERT_FALSE(errorPending());
        EXPECT_EQ(writeTextRecord(file, "ABC", RecordClassString, abc), 4);
        EXPECT_EQ(writeTextRecord(file, "", RecordClassString, empty), 0);
        file.finish();
        ASSERT_FALSE(errorPending());
    }
    // Header 144, directory 30 + 70: the text follows at 244.
    EXPECT_EQ(abc.recordClass, 3);
    EXPECT_EQ(abc.total, 4);
    EXPECT_EQ(abc.blockSize, 4);
    EXPECT_EQ(abc.position, 244u);
    // An empty text writes nothing: class kept, total and position 0.
    EXPECT_EQ(empty.recordClass, 3);
    EXPECT_EQ(empty.total, 0);
    EXPECT_EQ(empty.position, 0u);
    EXPECT_EQ(fs::file_size(path), 248u);

    workIOFile file(path.c_str(), 0, 100);
    ASSERT_FALSE(errorPending());
    vstring text;
    EXPECT_TRUE(readTextRecord(file, abc, text));
    EXPECT_STREQ(text.text(), "ABC");
    EXPECT_TRUE(readTextRecord(file, empty, text));
    EXPECT_TRUE(text.empty());

    // The same through a buffer holding the links.
    diskBuffer links(file, 60, 36);
    links.putLink(abc);
    links.putLink(empty);
    links.setPosition(0);
    EXPECT_STREQ(links.getString().text(), "ABC");
    EXPECT_TRUE(links.getString().empty());
    EXPECT_FALSE(errorPending());

    // A text said to run past the end of the file.
    DiskLink beyond = abc;
    beyond.total = beyond.blockSize = 5;
    EXPECT_FALSE(readTextRecord(file, beyond, text));
    EXPECT_EQ(pendingErrorCode(), err::NotWorkfileFormat);
    EXPECT_TRUE(text.empty());
}

TEST_F(DiskBufferTest, PutStringWritesTheRecordAndAppendsItsLink) {
    // The counting file holds a header and a one-entry directory: 244 bytes.
    diskBuffer holder(counting(), 60, 36);
    const DiskLink text = holder.putString("DATA", RecordClassCommandString);
    const DiskLink none = holder.putString("");
    EXPECT_EQ(text.recordClass, 8);
    EXPECT_EQ(text.total, 5);
    EXPECT_EQ(text.position, 244u);
    EXPECT_EQ(none.recordClass, 3);
    EXPECT_EQ(none.total, 0);
    const Bytes expected = {8, 0, 5, 0, 0, 0, 5, 0, 0, 0, 244, 0, 0, 0, 0, 0, 0, 0,
                            3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytesOf(holder), expected);
}

// ---------------------------------------------------------------------------
// Sample records

TEST_F(DiskBufferTest, SampleRecordHoldsTextCountsDateBaseAndOneByteFlags) {
    basedate annual;
    annual.frequency = FreqAnnual;
    annual.periodsPerYear = 1;
    annual.dateKind = DateKindYear;
    annual.start = {1990, 1, 1};
    sample five(5, &annual);
    sample none(0, &annual);
    ASSERT_FALSE(errorPending());
    const std::int16_t flags[5] = {1, 1, 0, 1, 1};
    std::memcpy(five.flags(), flags, sizeof flags);
    five.text = "1990 1994";
    five.first = 0;
    five.last = 4;
    five.gaps = 1;
    five.includedCount = 4;
    five.excludedCount = 1;

    const std::string path = testFolder() + "/sample.wf1";
    DiskLink outer;
    {
        workIOFile file(path.c_str(), 2, 1);
        diskBuffer holder(file, 60, 36);
        const DiskLink fiveLink = holder.putSample(five);
        const DiskLink noneLink = holder.putSample(none);
        holder.writeRecord(outer);
        file.finish();
        ASSERT_FALSE(errorPending());
        // The text (10 bytes at 244) comes first, then the record: 60 + 5 bytes.
        EXPECT_EQ(fiveLink.recordClass, 5);
        EXPECT_EQ(fiveLink.position, 254u);
        EXPECT_EQ(fiveLink.total, 65);
        EXPECT_EQ(fiveLink.blockSize, 0);
        EXPECT_EQ(noneLink.total, 60);
    }
    const Bytes b = readFile(path);
    const std::size_t r = 254;
    EXPECT_EQ(Bytes(b.begin() + 244, b.begin() + r),
              Bytes({'1', '9', '9', '0', ' ', '1', '9', '9', '4', 0}));
    const Bytes textLink = {8, 0, 10, 0, 0, 0, 10, 0, 0, 0, 244, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(b.begin() + r, b.begin() + r + 18), textLink);
    const Bytes counts = {5, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(Bytes(b.begin() + r + 18, b.begin() + r + 42), counts);
    EXPECT_EQ(b[r + 42], 0);    // annual
    EXPECT_EQ(b[r + 48], 0xC6); // 1990
    EXPECT_EQ(b[r + 49], 0x07);
    EXPECT_EQ(Bytes(b.begin() + r + 60, b.begin() + r + 65), (Bytes{1, 1, 0, 1, 1}));

    workIOFile file(path.c_str(), 0, 100);
    diskBuffer holder;
    holder.openRecord(outer, file);
    ASSERT_FALSE(errorPending());
    std::unique_ptr<sample> back(holder.getSample());
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->text.text(), "1990 1994");
    EXPECT_EQ(back->obsCount, 5);
    EXPECT_EQ(back->first, 0);
    EXPECT_EQ(back->last, 4);
    EXPECT_EQ(back->gaps, 1);
    EXPECT_EQ(back->includedCount, 4);
    EXPECT_EQ(back->excludedCount, 1);
    EXPECT_EQ(back->frequency, FreqAnnual);
    EXPECT_EQ(back->start.year, 1990);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(back->flags()[i], flags[i]) << i;
    std::unique_ptr<sample> empty(holder.getSample());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->obsCount, 0);
    EXPECT_STREQ(empty->text.text(), none.text.text());
    EXPECT_FALSE(errorPending());
}

TEST_F(DiskBufferTest, ASampleFlagOtherThanZeroOrOneIsRefused) {
    // The record holds the low byte of each flag; a flag of -1 is written as
    // 0xFF, which no reader could take the same way, and is refused (51).
    basedate annual;
    annual.frequency = FreqAnnual;
    annual.periodsPerYear = 1;
    annual.dateKind = DateKindYear;
    annual.start = {1990, 1, 1};
    sample three(3, &annual);
    ASSERT_FALSE(errorPending());
    const std::int16_t flags[3] = {1, 0, -1};
    std::memcpy(three.flags(), flags, sizeof flags);
    three.text = "1990 1992";
    const std::string path = testFolder() + "/flag.wf1";
    DiskLink outer, threeLink;
    {
        workIOFile file(path.c_str(), 2, 1);
        diskBuffer holder(file, 60, 18);
        threeLink = holder.putSample(three);
        holder.writeRecord(outer);
        file.finish();
        ASSERT_FALSE(errorPending());
    }
    const Bytes b = readFile(path);
    const std::size_t at = threeLink.position + 60;
    EXPECT_EQ(Bytes(b.begin() + at, b.begin() + at + 3), (Bytes{1, 0, 0xFF}));
    workIOFile file(path.c_str(), 0, 100);
    diskBuffer holder;
    holder.openRecord(outer, file);
    ASSERT_FALSE(errorPending());
    std::unique_ptr<sample> back(holder.getSample());
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotWorkfileFormat);
    clearError();
}

TEST_F(DiskBufferTest, SampleRecordClaimingMoreFlagsThanItHoldsIsRefused) {
    const std::string path = testFolder() + "/bad_sample.wf1";
    basedate annual;
    annual.frequency = FreqAnnual;
    annual.periodsPerYear = 1;
    annual.start = {1990, 1, 1};
    sample two(2, &annual);
    DiskLink outer, inner;
    {
        workIOFile file(path.c_str(), 2, 1);
        diskBuffer holder(file, 60, 18);
        inner = holder.putSample(two);
        holder.writeRecord(outer);
        file.finish();
        ASSERT_FALSE(errorPending());
    }
    // The stored observation count says 1,000,000 for a 62-byte record.
    Bytes b = readFile(path);
    filebytes::store32(b.data() + inner.position + 18, 1000000);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    workIOFile file(path.c_str(), 0, 100);
    diskBuffer holder;
    holder.openRecord(outer, file);
    EXPECT_EQ(holder.getSample(), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::RecordOverRead); // the flags would lie past the fixed part
}

} // namespace

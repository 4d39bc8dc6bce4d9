// table_record_test.cpp - user tables saved with a workfile and read back: the record's sizes,
// repeatable bytes, and damaged counts.
//
// A workfile's directory has 70-byte entries from offset 174 (the count at
// 148); an entry holds the record class (16 bits) at 0, the total at 2, the
// trailing block at 6, the record's position at 10 and the name at 18. In a
// table record the column count is at 20 and the row count at 24.
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/work_io_file.h"
#include "table/dense_table.h"
#include "table/table_services.h"
#include "workfile/object_records.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "workfile_file_fixture.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class TableRecordTest : public WorkfileFileTest {
  protected:
    TableRecordTest() : WorkfileFileTest("quarix-tablerec-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installTableServices();
    }
    workfile* newWorkfile() { return annualWorkfile("2001", "2001"); }
    // A 2-column, 3-row user table T with one long text, a number, a short
    // text, a rule row, a title, a width and a font.
    DenseSheet* makeTable() {
        auto* t = new DenseSheet(2, 3, 100, 0);
        t->setTitle(vstring("Kept results"));
        t->setCellText(0, 0, vstring("a text of some length"));
        t->setCellNumber(1, 0, 2.5, 3.2);
        t->setCellTextAligned(0, 1, vstring("short"), cellflag::cellRight);
        t->setRowLine(2);
        t->setColumnWidth(0, 230);
        TableFont font;
        font.height = 9;
        font.weight = 700;
        std::strcpy(font.faceName, "Courier");
        t->setFont(&font);
        EXPECT_EQ(t->rename(vstring("T"), 1, 1), 1) << pendingErrorCode();
        return t;
    }
};

TEST_F(TableRecordTest, RecordSizesFollowTheCountsAndTheTableReadsBack) {
    workfile* wf = newWorkfile();
    DenseSheet* t = makeTable();
    const std::vector<std::string> shown = t->textLines();
    const std::string p = path("table.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();

    const Bytes b = readBytes(p);
    const std::size_t e = entryOf(b, "T");
    ASSERT_NE(e, 0u);
    EXPECT_EQ(le16(b, e), 29);
    // Fixed part 104 + 2 x 2 + 2 x 3 + 18 x 1 = 132, block 6 slots of 16.
    EXPECT_EQ(le32(b, e + 2), 132 + 96);
    EXPECT_EQ(le32(b, e + 6), 96);
    const std::size_t at = std::size_t(le32(b, e + 10));
    EXPECT_EQ(le16(b, at + 18), 1); // the kind of a dense table
    EXPECT_EQ(le32(b, at + 20), 2);
    EXPECT_EQ(le32(b, at + 24), 3);
    EXPECT_EQ(le32(b, at + 28), 2); // layout columns
    EXPECT_EQ(le16(b, at + 48), -1); // no heading rule row
    EXPECT_EQ(le16(b, at + 50), 230);
    // The first slot: a string, whose handle bytes are stored as zeros.
    const std::size_t block = at + 132;
    EXPECT_EQ(b[block + 5], CellKindString);
    EXPECT_EQ(le32(b, block + 6), 0);
    EXPECT_EQ(b[block + 16 + 5], CellKindValue);
    EXPECT_EQ(b[block + 16 + 6], 3); // width
    EXPECT_EQ(b[block + 16 + 7], 2); // decimals

    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    nobject* found = back->findObject("T", 0, false);
    ASSERT_NE(found, nullptr);
    auto* read = dynamic_cast<DenseSheet*>(found);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->textLines(), shown);
    EXPECT_EQ(read->cellFlags(0, 1), cellflag::cellRight);
    ASSERT_NE(read->tableFont(), nullptr);
    EXPECT_EQ(read->tableFont()->height, 9);
    EXPECT_EQ(read->tableFont()->weight, 700);
    EXPECT_STREQ(read->tableFont()->faceName, "Courier");
    EXPECT_EQ(read->sheetMode, 1);
}

TEST_F(TableRecordTest, SavingAgainGivesTheSameBytes) {
    workfile* wf = newWorkfile();
    makeTable();
    const std::string p = path("again.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    const Bytes first = readBytes(p);
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    EXPECT_EQ(readBytes(p), first);
}

TEST_F(TableRecordTest, CountsBeyondTheRecordAreTheFileError) {
    workfile* wf = newWorkfile();
    makeTable();
    const std::string p = path("good.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    const Bytes good = readBytes(p);
    const std::size_t e = entryOf(good, "T");
    ASSERT_NE(e, 0u);
    const std::size_t at = std::size_t(le32(good, e + 10));
    struct Case {
        const char* what;
        std::size_t offset;
        std::int32_t value;
        std::size_t offset2 = 0; // a second field changed with the first
        std::int32_t value2 = 0;
    } cases[] = {
        {"huge column count", at + 20, 0x7FFFFFFF},
        {"huge row count", at + 24, 0x40000000},
        {"negative rows", at + 24, -3},
        {"more columns than the block", at + 20, 3},
        {"a block larger than the file", e + 6, 0x7FFFFF00},
        // Counts whose cell bytes overflow 64 bits when multiplied out.
        {"both counts huge", at + 20, 0x7FFFFFFF, at + 24, 0x7FFFFFFF},
        {"both counts the most negative", at + 20, INT32_MIN, at + 24, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        put32(bad, c.offset, c.value);
        if (c.offset2 != 0) put32(bad, c.offset2, c.value2);
        const std::string q = path("bad.wf1");
        writeBytes(q, bad);
        workfile* back = nullptr;
        EXPECT_EQ(open(q, back), err::NotWorkfileFormat);
        clearError();
        EXPECT_EQ(back->findObject("T", 0, false), nullptr);
    }
}

} // namespace

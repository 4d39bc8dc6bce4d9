// group_spec_test.cpp - stored group specifications saved with a workfile and read back: the
// record's bytes, a second save identical to the first, the objects saved with a specification,
// records of older versions and damaged counts.
//
// A directory entry holds the class (16 bits) at 0, the total at 2, the
// trailing block at 6, the record's position at 10 and the name at 18; the
// file's minor version is the 16-bit field at 36.
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "workfile/group_spec.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <string>

namespace {

class GroupSpecTest : public WorkfileFileTest {
  protected:
    GroupSpecTest() : WorkfileFileTest("quarix-groupspec-") {}
    void TearDown() override {
        sharedGroupStorageMode() = 0;
        WorkfileFileTest::TearDown();
    }
    group_spec* makeSpec(const char* name) {
        auto* spec = new group_spec;
        spec->specText = "X Y(-1) LOG(Z)";
        spec->secondText = "X Y Z";
        spec->memberCount = 3;
        EXPECT_EQ(spec->rename(vstring(name), 1, 1), 1) << pendingErrorCode();
        return spec;
    }
    static group_spec* findSpec(workfile* wf, const char* name) {
        return dynamic_cast<group_spec*>(wf->findObject(name, 0, false));
    }
    // The fixed part of the record of the entry.
    static Bytes recordOf(const Bytes& b, std::size_t entry) {
        const std::size_t r = std::uint32_t(le32(b, entry + 10));
        const std::size_t n = std::uint32_t(le32(b, entry + 2));
        return Bytes(b.begin() + std::ptrdiff_t(r), b.begin() + std::ptrdiff_t(r + n));
    }
};

TEST_F(GroupSpecTest, ASpecificationSavesAsClass45AndASecondSaveIsIdentical) {
    workfile* wf = annualWorkfile("2001", "2003");
    makeSpec("GS");
    const std::string first = path("first.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(first.c_str())), 1) << pendingErrorCode();
    const Bytes b = readBytes(first);
    const std::size_t e = entryOf(b, "GS");
    ASSERT_NE(e, 0u);
    EXPECT_EQ(le16(b, e), RecordClassGroupSpec);
    EXPECT_EQ(le32(b, e + 2), 40); // link, s, m, link
    EXPECT_EQ(le32(b, e + 6), 0);
    const Bytes record = recordOf(b, e);
    EXPECT_EQ(le16(record, 0), RecordClassCommandString);  // text 1's link
    EXPECT_EQ(le16(record, 18), -1);                       // no report settings
    EXPECT_EQ(le16(record, 20), 3);                        // members
    EXPECT_EQ(le16(record, 22), RecordClassCommandString); // text 2's link

    workfile* back = nullptr;
    ASSERT_EQ(open(first, back), 0);
    group_spec* read = findSpec(back, "GS");
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->specText.text(), "X Y(-1) LOG(Z)");
    EXPECT_STREQ(read->secondText.text(), "X Y Z");
    EXPECT_EQ(read->memberCount, 3);
    EXPECT_EQ(read->typeCode(), TypeStringArray);
    EXPECT_EQ(read->savedObjects.count, 0);

    const std::string second = path("second.wf1");
    ASSERT_EQ(saveToFile(*back, vstring(second.c_str())), 1) << pendingErrorCode();
    const Bytes again = readBytes(second);
    const std::size_t e2 = entryOf(again, "GS");
    ASSERT_NE(e2, 0u);
    EXPECT_EQ(recordOf(again, e2), record);
    EXPECT_EQ(again, b);
}

// A specification of a group with report settings: s = 3 after text 1,
// the group's settings and one link per member (empty for a member
// without); read back with them, and saved again to the same bytes.
TEST_F(GroupSpecTest, ReportSettingsFollowTextOneAndComeBackTheSame) {
    workfile* wf = annualWorkfile("2001", "2003");
    group_spec* spec = makeSpec("GS");
    spec->setReportSpec(new GrpReportSpec(1));
    spec->getReportSpec()->naLabel = vstring("n.a.");
    spec->memberReports.emplace_back(new ReportEntrySpec());
    spec->memberReports.back()->heading = vstring("Level");
    spec->memberReports.emplace_back(nullptr);
    spec->memberReports.emplace_back(new ReportEntrySpec());
    const std::string first = path("report.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(first.c_str())), 1) << pendingErrorCode();
    const Bytes b = readBytes(first);
    const std::size_t e = entryOf(b, "GS");
    ASSERT_NE(e, 0u);
    EXPECT_EQ(le32(b, e + 2), 58 + 18 * 3);
    const Bytes record = recordOf(b, e);
    EXPECT_EQ(le16(record, 18), 3);
    EXPECT_EQ(le16(record, 20), RecordClassGroupReportSpec);
    EXPECT_EQ(le16(record, 38), RecordClassReportEntrySpec);
    EXPECT_EQ(le16(record, 56), 0); // the second member has none
    EXPECT_EQ(le16(record, 74), RecordClassReportEntrySpec);
    EXPECT_EQ(le16(record, 92), 3); // members
    EXPECT_EQ(le16(record, 94), RecordClassCommandString);

    workfile* back = nullptr;
    ASSERT_EQ(open(first, back), 0);
    group_spec* read = findSpec(back, "GS");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->memberCount, 3);
    EXPECT_STREQ(read->secondText.text(), "X Y Z");
    ASSERT_NE(read->getReportSpec(), nullptr);
    EXPECT_STREQ(read->getReportSpec()->naLabel.text(), "n.a.");
    ASSERT_EQ(read->memberReports.size(), 3u);
    ASSERT_NE(read->memberReports[0], nullptr);
    EXPECT_STREQ(read->memberReports[0]->heading.value_or(vstring("none")).text(), "Level");
    EXPECT_EQ(read->memberReports[1], nullptr);
    EXPECT_NE(read->memberReports[2], nullptr);

    const std::string second = path("again.wf1");
    ASSERT_EQ(saveToFile(*back, vstring(second.c_str())), 1) << pendingErrorCode();
    EXPECT_EQ(readBytes(second), b);
}

TEST_F(GroupSpecTest, ObjectsSavedWithItLoadOnlyWhenTheStorageModeAsks) {
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load);
        workfile* wf = annualWorkfile("2001", "2003");
        group_spec* spec = makeSpec("GS");
        series* member = series::makeUnnamed(3, 2.5);
        spec->savedObjects.insert(member, false);
        const std::string p = path("members.wf1");
        ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
        spec->savedObjects.remove(member);
        delete member;
        const Bytes b = readBytes(p);
        const std::size_t e = entryOf(b, "GS");
        ASSERT_NE(e, 0u);
        EXPECT_EQ(le16(b, e), RecordClassGroupSpecWithMembers);
        EXPECT_EQ(le32(b, e + 2), 40 + 4 + 4);
        const Bytes record = recordOf(b, e);
        EXPECT_EQ(le32(record, 18), 1); // k, then one directory index
        EXPECT_GT(le32(record, 22), 0);

        sharedGroupStorageMode() = load ? GroupStoreMembersFlag | 1 : 1;
        workfile* back = nullptr;
        ASSERT_EQ(open(p, back), 0);
        group_spec* read = findSpec(back, "GS");
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->secondText.text(), "X Y Z");
        EXPECT_EQ(read->memberCount, 3);
        ASSERT_EQ(read->savedObjects.count, load ? 1 : 0);
        // The bit goes once the members are loaded; the rest of the mode stays.
        EXPECT_EQ(sharedGroupStorageMode(), 1);
        if (load) {
            auto* loaded = dynamic_cast<series*>(read->savedObjects.at(0));
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->values()[2], 2.5);
        }
    }
}

TEST_F(GroupSpecTest, OlderRecordsEndBeforeTheMemberCount) {
    workfile* wf = annualWorkfile("2001", "2001");
    makeSpec("GS");
    const std::string p = path("old.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    Bytes b = readBytes(p);
    // Version 800018: no member count and no second text.
    put16(b, 36, 18);
    writeBytes(p, b);
    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    group_spec* read = findSpec(back, "GS");
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->specText.text(), "X Y(-1) LOG(Z)");
    EXPECT_EQ(read->memberCount, 0);
    EXPECT_STREQ(read->secondText.text(), "");
}

TEST_F(GroupSpecTest, ACountOfSavedObjectsBeyondTheRecordIsAFileError) {
    for (const std::int32_t k : {2, -1, 0x7FFFFFFF}) {
        SCOPED_TRACE(k);
        workfile* wf = annualWorkfile("2001", "2001");
        group_spec* spec = makeSpec("GS");
        series* member = series::makeUnnamed(1, 1.0);
        spec->savedObjects.insert(member, false);
        const std::string p = path("bad.wf1");
        ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
        spec->savedObjects.remove(member);
        delete member;
        Bytes b = readBytes(p);
        const std::size_t e = entryOf(b, "GS");
        ASSERT_NE(e, 0u);
        put32(b, std::uint32_t(le32(b, e + 10)) + 18, k);
        writeBytes(p, b);
        workfile* back = nullptr;
        open(p, back);
        EXPECT_EQ(findSpec(back, "GS"), nullptr);
        clearError();
    }
}

// A group with formula members: its record names them by their formulas,
// they are compiled again when the workfile is read, and the file a second
// save writes is the file the first wrote.
TEST_F(GroupSpecTest, AGroupWithFormulaMembersSavesLoadsAndSavesTheSameFile) {
    workfile* wf = annualWorkfile("1990", "1993");
    auto* x = new series(vstring("X"), 1, 1);
    ASSERT_FALSE(errorPending());
    for (int t = 0; t < 4; ++t)
        x->values()[t] = 1 << (2 * t); // 1 4 16 64
    auto* g = new series_list(0);
    g->addNames(vstring("X SQR(X) X(-1)"), 0, 0, 1, 0, 0);
    ASSERT_EQ(g->rename(vstring("G"), 1, 1), 1) << pendingErrorCode();
    ASSERT_EQ(g->count(), 3);
    const std::string first = path("group.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(first.c_str())), 1) << pendingErrorCode();

    workfile* back = nullptr;
    ASSERT_EQ(open(first, back), 0);
    auto* read = dynamic_cast<series_list*>(back->findObject("G", TypeGroup, false));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->count(), 3);
    EXPECT_STREQ(read->namesText(1, 0).text(), "X SQR(X) X(-1) ");
    // SQR(X) in 1992 is the square root of 16.
    EXPECT_EQ(*read->cellAddress(1, 2), 4.0);
    EXPECT_EQ(*read->cellAddress(2, 2), 4.0);

    const std::string second = path("again.wf1");
    ASSERT_EQ(saveToFile(*back, vstring(second.c_str())), 1) << pendingErrorCode();
    EXPECT_EQ(readBytes(second), readBytes(first));
}

} // namespace

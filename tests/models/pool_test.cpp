// pool_test.cpp - pools through the command language: declarations, members, refused
// estimation, READ and WRITE of text files and worksheets, the pool sheet and the pool record.
//
// Each case runs lines as typed in a data folder of its own. Expected file
// bytes and values are written out by hand.
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/settings.h"
#include "core/text_object.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "models/panel.h"
#include "platform/worker_pool.h"
#include "table/spreadsheet.h"
#include "table/table_cells.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The byte helpers of the workfile file tests.
struct FileBytes : WorkfileFileTest {
    using WorkfileFileTest::entryOf;
    using WorkfileFileTest::readBytes;
    using WorkfileFileTest::writeBytes;
};

class PoolTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }

    void SetUp() override {
        clearError();
        ui::install(&ui_);
        scratch_ = fs::path(std::getenv("QUARIX_HOME")) / "pool" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(scratch_);
        data_ = scratch_ / "data";
        fs::create_directories(data_);
        fs::create_directories(scratch_ / "ini");
        settings_.iniPath = (scratch_ / "ini").c_str();
        settings_.dataPath = data_.c_str();
        savedSettings_ = quarixIni;
        quarixIni = &settings_;
        savedErrorBox_ = errorBoxSetting;
        errorBoxSetting = 0;
        // Two cross-sections over three years.
        run("create a 1990 1992");
        run("pool p1 us uk");
        run("series xus = 1 + @trend");
        run("series xuk = 11 + @trend");
        run("series yus = 0.5");
        run("series yuk = 100");
    }

    void TearDown() override {
        clearError();
        WorkfileList::closeAll();
        quarixIni = savedSettings_;
        errorBoxSetting = savedErrorBox_;
        ui::install(nullptr);
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    // Runs a line as typed; the last line printed (the message of an error).
    std::string run(const std::string& text) {
        out_.str("");
        clearError();
        executeTypedLine(vstring(text.c_str()));
        std::string printed = out_.str();
        if (!printed.empty() && printed.back() == '\n') printed.pop_back();
        const std::size_t start = printed.rfind('\n');
        return start == std::string::npos ? printed : printed.substr(start + 1);
    }

    static nobject* find(const char* name) {
        workfile* wf = currentWorkfile();
        return wf != nullptr ? wf->findObject(name, 0, false) : nullptr;
    }
    static Panel* pool(const char* name) { return dynamic_cast<Panel*>(find(name)); }

    std::vector<double> values(const char* name) {
        auto* s = dynamic_cast<series*>(find(name));
        if (s == nullptr) return {};
        return std::vector<double>(s->elements(), s->elements() + s->length());
    }

    std::string readFile(const std::string& name) {
        std::ifstream in(data_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream out(data_ / name, std::ios::binary);
        out << bytes;
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    fs::path scratch_;
    fs::path data_;
    TQuarixIni settings_;
    TQuarixIni* savedSettings_ = nullptr;
    int savedErrorBox_ = 1;
};

::testing::AssertionResult sameValues(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " values, expected " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return ::testing::AssertionFailure()
                   << "value " << i << " is " << a[i] << ", expected " << b[i];
    return ::testing::AssertionSuccess();
}

} // namespace

// ---- declarations and members ----

TEST_F(PoolTest, DeclarationsSetIdentifiersOrFail) {
    const struct {
        const char* line;
        const char* message; // "" for success
        const char* ids;     // P1's identifiers afterwards
    } cases[] = {
        {"pool p1 us uk fr", "", "US UK FR"},
        {"pool p1 de", "", "DE"},
        {"pool p1 ca_1 mx", "", "CA_1 MX"},
        {"pool p1 us us", "US already exists", "US UK"},
        {"pool p1 u-s", "U-S is an illegal or reserved name", "US UK"},
        {"pool xus us", "XUS  already exists and is of the wrong type", "US UK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        run("pool p1 us uk");
        EXPECT_EQ(run(c.line), c.message[0] == '\0' ? std::string() : std::string(c.message));
        ASSERT_NE(pool("P1"), nullptr);
        EXPECT_EQ(pool("P1")->crossSectionIdText(), c.ids);
    }
    // A new pool with bad identifiers is not made.
    EXPECT_EQ(run("pool p2 us us"), "US already exists");
    EXPECT_EQ(find("P2"), nullptr);
    EXPECT_EQ(run("pool p3 a b c"), "");
    ASSERT_NE(pool("P3"), nullptr);
    EXPECT_EQ(pool("P3")->typeCode(), TypePool);
}

TEST_F(PoolTest, MembersCountAndListTheIdentifiersForPoolsOnly) {
    EXPECT_EQ(run("= p1.@ncross"), "Scalar  = 2");
    EXPECT_EQ(run("= p1.@crossids"), "String = US UK");
    run("pool p1 us uk fr");
    EXPECT_EQ(run("= p1.@ncross"), "Scalar  = 3");
    nobject* p = find("P1");
    nobject* x = find("XUS");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(p->memberToken(vstring("@NCROSS")), 263);
    EXPECT_EQ(p->memberToken(vstring("@CROSSIDS")), 264);
    EXPECT_EQ(p->memberResultType(vstring("@NCROSS")), TypeScalar);
    EXPECT_EQ(p->memberResultType(vstring("@CROSSIDS")), TypeString);
    EXPECT_EQ(p->memberToken(vstring("@NAME")), 264);
    EXPECT_EQ(x->memberToken(vstring("@NCROSS")), 1401);
    EXPECT_EQ(x->memberToken(vstring("@CROSSIDS")), 1401);
    EXPECT_EQ(x->memberResultType(vstring("@CROSSIDS")), 0);
}

TEST_F(PoolTest, PooledEstimationIsRefusedAndChangesNothing) {
    run("p1.sheet x?");
    for (const char* line : {"p1.ls y? c x?", "p1.tsls y? c x? @ c", "p1.est y? c x?"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), "Pooled estimation is outside this system");
        EXPECT_EQ(pool("P1")->crossSectionIdText(), "US UK");
        EXPECT_STREQ(pool("P1")->sheetListText().text(), "X?");
        EXPECT_EQ(pool("P1")->hasEstimates, 0);
    }
}

TEST_F(PoolTest, DefineShowsOneIdentifierALineAndItsTextSetsThem) {
    nobject* view = pool("P1")->makeView(Panel::DefineView, 0);
    auto* text = dynamic_cast<TextObject*>(view);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->text(), text->textLength()), "US\r\nUK\r\n");
    text->setText("de\r\nfr\r\n", 8);
    text->applyText();
    EXPECT_EQ(pool("P1")->crossSectionIdText(), "DE FR");
    delete view;
}

// ---- READ and WRITE ----

// With ID, each line starts with the identifier and the date by
// cross-section (the date and the identifier by period); the names row
// holds every pool series name.
TEST_F(PoolTest, TextWriteLayouts) {
    run("yuk(2) = na");
    const struct {
        const char* line;
        const char* bytes;
    } cases[] = {
        {"p1.write(t=txt,id) f.txt x? y?",
         "ID\tOBS\tX?\tY?\r\nUS\t1990\t1\t0.5\r\nUS\t1991\t2\t0.5\r\nUS\t1992\t3\t0.5\r\n"
         "UK\t1990\t11\t100\r\nUK\t1991\t12\tNA\r\nUK\t1992\t13\t100\r\n"},
        {"p1.write(t=txt,id,byper) f.txt x? y?",
         "OBS\tID\tX?\tY?\r\n1990\tUS\t1\t0.5\r\n1990\tUK\t11\t100\r\n1991\tUS\t2\t0.5\r\n"
         "1991\tUK\t12\tNA\r\n1992\tUS\t3\t0.5\r\n1992\tUK\t13\t100\r\n"},
        {"p1.write(t=txt) f.txt x? yus",
         "X?\tYUS\r\n1\t0.5\r\n2\t0.5\r\n3\t0.5\r\n11\t0.5\r\n12\t0.5\r\n13\t0.5\r\n"},
        {"p1.write(t=txt,t) f.txt x? y?",
         "X?\t1\t2\t3\t11\t12\t13\r\nY?\t0.5\t0.5\t0.5\t100\tNA\t100\r\n"},
        {"p1.write(t=txt,t,id) f.txt x?",
         "ID\tUS\tUS\tUS\tUK\tUK\tUK\r\nOBS\t1990\t1991\t1992\t1990\t1991\t1992\r\n"
         "X?\t1\t2\t3\t11\t12\t13\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), "Setting up series for export...");
        EXPECT_EQ(readFile("f.txt"), c.bytes);
    }
}

TEST_F(PoolTest, TextReadByCrossSectionAndByPeriodIgnoresANamesLine) {
    writeFile("bycross.txt", "X?,Y?\n1,2\n3,4\n5,6\n7,8\n9,10\n11,12\n");
    EXPECT_EQ(run("p1.read(t=txt) bycross.txt a? b?"), "Setting up series for import...");
    EXPECT_TRUE(sameValues(values("AUS"), {1, 3, 5}));
    EXPECT_TRUE(sameValues(values("AUK"), {7, 9, 11}));
    EXPECT_TRUE(sameValues(values("BUK"), {8, 10, 12}));
    writeFile("byper.txt", "1 2\n3 4\n5 6\n7 8\n9 10\n11 12\n");
    run("p1.read(t=txt,byper) byper.txt c? d?");
    EXPECT_TRUE(sameValues(values("CUS"), {1, 5, 9}));
    EXPECT_TRUE(sameValues(values("CUK"), {3, 7, 11}));
    EXPECT_TRUE(sameValues(values("DUK"), {4, 8, 12}));
    // Series in rows (T): one row per pool series.
    writeFile("rows.txt", "1 2 3 4 5 6\n");
    run("p1.read(t=txt,t) rows.txt e?");
    EXPECT_TRUE(sameValues(values("EUS"), {1, 2, 3}));
    EXPECT_TRUE(sameValues(values("EUK"), {4, 5, 6}));
}

TEST_F(PoolTest, WriteThenReadIntoNewSeriesGivesTheValuesBack) {
    run("xuk(3) = na");
    for (const char* options : {"t=txt", "t=txt,byper", "t=txt,t", "t=txt,t,byper"}) {
        SCOPED_TRACE(options);
        run(std::string("p1.write(") + options + ") f.txt x? y?");
        run("delete n*");
        run(std::string("p1.read(") + options + ",skiprow=1) f.txt nx? ny?");
        if (std::string(options).find(",t") != std::string::npos)
            run(std::string("p1.read(") + options + ",skipcol=1) f.txt nx? ny?");
        EXPECT_TRUE(sameValues(values("NXUS"), values("XUS")));
        EXPECT_TRUE(sameValues(values("NXUK"), values("XUK")));
        EXPECT_TRUE(sameValues(values("NYUK"), values("YUK")));
    }
}

// The members of a READ: series the workfile holds take the values in
// place (their other cross-sections untouched when the list names only
// some), names it lacks become series, and a name that is another kind of
// object fails the read, which then changes and makes nothing.
TEST_F(PoolTest, ReadIntoExistingMadeAndWrongMembers) {
    writeFile("f.txt", "7 70\n8 80\n9 90\n1 10\n2 20\n3 30\n");
    run("p1.read(t=txt) f.txt x? zz?");
    EXPECT_TRUE(sameValues(values("XUS"), {7, 8, 9}));
    EXPECT_TRUE(sameValues(values("XUK"), {1, 2, 3}));
    EXPECT_TRUE(sameValues(values("ZZUS"), {70, 80, 90}));
    EXPECT_TRUE(sameValues(values("ZZUK"), {10, 20, 30}));
    EXPECT_TRUE(sameValues(values("YUS"), {0.5, 0.5, 0.5}));

    run("matrix(2,2) wuk");
    EXPECT_NE(run("p1.read(t=txt) f.txt y? w?"), "");
    EXPECT_TRUE(sameValues(values("YUS"), {0.5, 0.5, 0.5}));
    EXPECT_EQ(find("WUS"), nullptr);
    ASSERT_NE(find("WUK"), nullptr);
    EXPECT_EQ(dynamic_cast<series*>(find("WUK")), nullptr);
}

// A READ with the options of the WRITE gives back every value, NA
// included: the names line is stepped over, and so are the identifier and
// date columns (rows, with T) that ID writes and that a worksheet has
// unless NOID says otherwise.
TEST_F(PoolTest, ReadWithTheOptionsOfTheWriteGivesTheValuesBack) {
    run("yuk(2) = na");
    run("xus(3) = -2.25");
    for (const char* options :
         {"t=txt", "t=txt,id", "t=txt,bycross,id", "t=txt,byper", "t=txt,id,byper",
          "t=txt,d=c,id", "t=txt,id,norect", "t=txt,t", "t=txt,t,id", "t=txt,t,id,byper",
          "t=xls", "t=xls,byper", "t=xls,noid", "t=xls,t", "t=xls,t,byper", "t=wk1",
          "t=wk3,id,byper"}) {
        SCOPED_TRACE(options);
        // The type option adds the file's extension.
        const std::string file = "f";
        EXPECT_EQ(run(std::string("p1.write(") + options + ") " + file + " x? y?"),
                  "Setting up series for export...");
        run("delete n*");
        EXPECT_EQ(run(std::string("p1.read(") + options + ") " + file + " nx? ny?"),
                  "Setting up series for import...");
        EXPECT_TRUE(sameValues(values("NXUS"), {1, 2, -2.25}));
        EXPECT_TRUE(sameValues(values("NXUK"), {11, 12, 13}));
        EXPECT_TRUE(sameValues(values("NYUS"), {0.5, 0.5, 0.5}));
        EXPECT_TRUE(sameValues(values("NYUK"), {100, NA, 100}));
    }
    // A file of the same layout without the names line: the identifiers
    // are no names, so the first line is data.
    writeFile("bare.txt", "US\t1990\t1\t2\nUS\t1991\t3\t4\nUS\t1992\t5\t6\n"
                          "UK\t1990\t7\t8\nUK\t1991\t9\t10\nUK\t1992\t11\t12\n");
    run("p1.read(t=txt,id) bare.txt bx? by?");
    EXPECT_TRUE(sameValues(values("BXUS"), {1, 3, 5}));
    EXPECT_TRUE(sameValues(values("BYUK"), {8, 10, 12}));
    // A group's READ takes no date option: its dates are written only.
    run("write(t=txt,id) g.txt xus");
    EXPECT_NE(run("read(t=txt,id) g.txt gus").find("ID"), std::string::npos);
}

// A pool of many cross-sections reads its file back with the same values
// on 1, 2, 3 and 8 threads, by cross-section and by period.
TEST_F(PoolTest, ManyCrossSectionsReadBackOnEveryThreadCount) {
    std::string ids;
    for (int c = 0; c < 150; ++c) {
        const std::string id = "I" + std::to_string(100 + c);
        ids += " " + id;
        run("series x" + id + " = " + std::to_string(c) + " + @trend / 8");
        run("series y" + id + " = -" + std::to_string(c) + ".125");
    }
    run("pool q" + ids);
    for (const char* options : {"t=txt,id", "t=txt,byper"}) {
        run(std::string("q.write(") + options + ") many.txt x? y?");
        for (const std::size_t threads : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{8}}) {
            SCOPED_TRACE(std::string(options) + ", threads " + std::to_string(threads));
            platform::setWorkerCount(threads);
            run("delete r*");
            EXPECT_EQ(run(std::string("q.read(") + options + ") many.txt rx? ry?"),
                      "Setting up series for import...");
            EXPECT_TRUE(sameValues(values("RXI100"), {0, 0.125, 0.25}));
            EXPECT_TRUE(sameValues(values("RXI249"), {149, 149.125, 149.25}));
            EXPECT_TRUE(sameValues(values("RYI249"), {-149.125, -149.125, -149.125}));
        }
    }
    platform::setWorkerCount(0);
}

TEST_F(PoolTest, ListErrorsOfATransfer) {
    EXPECT_EQ(run("p1.write(t=txt) f.txt x?(-1)"),
              "Lags and leads not allowed in file reading or writing for series X?(-1)");
    writeFile("f.txt", "1\n");
    EXPECT_EQ(run("p1.read(t=txt) f.txt c"),
              "Cannot overwrite C series");
    run("pool p0");
    EXPECT_EQ(run("p0.write(t=txt) f.txt x?"),
              "Illegal variable list in file read or write");
    // A failed read leaves no series behind.
    writeFile("short.txt", "1\n2\n");
    run("p1.read(t=txt) short.txt q? c");
    EXPECT_EQ(find("QUS"), nullptr);
}

// Worksheets: a WRITE puts the identifier and date columns first and the
// data at C2; without them (NOID) the data start at B2. A READ starts
// where the WRITE of the same options put the data, or at the cell given.
TEST_F(PoolTest, WorksheetDefaultCells) {
    run("p1.write(t=wk1) f.wk1 x?");
    // Read as a group from B2: the dates are labels, the values follow.
    run("read(t=wk1,b2) f.wk1 g1 g2");
    EXPECT_TRUE(sameValues(values("G1"), {NA, NA, NA}));
    EXPECT_TRUE(sameValues(values("G2"), {1, 2, 3}));
    run("p1.read(t=wk1,c2) f.wk1 r?");
    EXPECT_TRUE(sameValues(values("RUS"), values("XUS")));
    EXPECT_TRUE(sameValues(values("RUK"), values("XUK")));
    run("p1.write(t=wk1,noid) g.wk1 x? y?");
    run("p1.read(t=wk1,noid) g.wk1 s? t?");
    EXPECT_TRUE(sameValues(values("SUK"), values("XUK")));
    EXPECT_TRUE(sameValues(values("TUS"), values("YUS")));
    // By period in rows (T): the two header rows go first, the data at B3.
    run("p1.write(t=wk1,t,byper) h.wk1 x?");
    run("p1.read(t=wk1,t,byper,b3) h.wk1 u?");
    EXPECT_TRUE(sameValues(values("UUK"), values("XUK")));
}

// ---- the sheet ----

TEST_F(PoolTest, SheetRowsAndColumnsAndAnEditWritesTheMember) {
    run("p1.sheet x? yus");
    auto* sheet = dynamic_cast<PanelSpreadSheet*>(pool("P1")->makeView(Panel::SheetView, 0));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->tableKind, TableKindPoolSheet);
    EXPECT_EQ(sheet->rowCount, 7);
    EXPECT_EQ(sheet->columnCount, 3);
    auto text = [&](int c, int r) {
        cell* at = sheet->cellAt(c, r);
        if (at == nullptr) return std::string("<null>");
        vstring out;
        at->textForWidth(out, 0);
        return std::string(out.text());
    };
    EXPECT_EQ(text(1, 0), "X?");
    EXPECT_EQ(text(2, 0), "YUS");
    EXPECT_EQ(text(0, 1), "US-1990");
    EXPECT_EQ(text(0, 4), "UK-1990");
    EXPECT_EQ(dynamic_cast<numCell*>(sheet->cellAt(1, 5))->value(), 12);
    // By period: cross-sections alternate.
    sheet->toggleTranspose();
    EXPECT_EQ(text(0, 2), "UK-1990");
    EXPECT_EQ(dynamic_cast<numCell*>(sheet->cellAt(1, 2))->value(), 11);
    EXPECT_EQ(sheet->setCellTextC(1, 4, "42"), 1);
    EXPECT_TRUE(sameValues(values("XUK"), {11, 42, 13}));
    delete sheet;
}

// ---- the record ----

TEST_F(PoolTest, SaveLoadSaveIsByteIdenticalAndKeepsThePool) {
    run("p1.sheet(t) x? y?");
    run("save first");
    const Bytes a = FileBytes::readBytes((data_ / "first.wf1").string());
    run("close first");
    run("open first");
    ASSERT_NE(pool("P1"), nullptr);
    EXPECT_EQ(pool("P1")->crossSectionIdText(), "US UK");
    EXPECT_STREQ(pool("P1")->sheetListText().text(), "X? Y?");
    run("save first");
    const Bytes b = FileBytes::readBytes((data_ / "first.wf1").string());
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    const std::size_t e = FileBytes::entryOf(a, "P1");
    ASSERT_NE(e, 0u);
    EXPECT_EQ(le16(a, e), RecordClassPool);
    EXPECT_EQ(le32(a, e + 2), PoolRecordSize);
}

// A pool holding estimates keeps them through a save and a load: Y = 1 + 2X
// exactly gives the coefficients 1 and 2.
TEST_F(PoolTest, StoredEstimatesAreKeptAndWrittenBack) {
    run("series yus = 1 + 2 * xus");
    run("equation eq1.ls yus c xus");
    auto* eq = dynamic_cast<Equation*>(find("EQ1"));
    ASSERT_NE(eq, nullptr);
    ASSERT_EQ(eq->hasEstimates, 1);
    Panel* p = pool("P1");
    p->specText = eq->specText;
    p->sampleText = eq->sampleText;
    p->methodCode = eq->methodCode;
    p->familyCode = eq->familyCode;
    p->estimates = eq->estimates;
    p->estimates->equation = p;
    p->hasEstimates = 1;
    eq->estimates = nullptr;
    eq->hasEstimates = 0;
    run("delete eq1");
    run("save est");
    const Bytes a = FileBytes::readBytes((data_ / "est.wf1").string());
    run("close est");
    run("open est");
    p = pool("P1");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->hasEstimates, 1);
    ASSERT_NE(p->estimates, nullptr);
    ASSERT_EQ(p->estimates->length(), 2);
    EXPECT_NEAR(p->estimates->elements()[0], 1.0, 1e-12);
    EXPECT_NEAR(p->estimates->elements()[1], 2.0, 1e-12);
    EXPECT_EQ(p->crossSectionIdText(), "US UK");
    run("save est");
    EXPECT_EQ(FileBytes::readBytes((data_ / "est.wf1").string()), a);
}

// The option words of the pool's method, as its command form writes them,
// up to the first empty one; kept through a saved workfile.
TEST_F(PoolTest, EstimationOptionTextJoinsTheStoredOptions) {
    Panel* p = pool("P1");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p->estimationOptionText().text()), "");
    p->options[0] = vstring("F");
    p->options[1] = vstring("CX");
    p->options[3] = vstring("B");
    EXPECT_EQ(std::string(p->estimationOptionText().text()), "F,CX");
    run("save opts");
    run("close opts");
    run("open opts");
    p = pool("P1");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p->estimationOptionText().text()), "F,CX");
}

// Pool text 3 is read from files of version 800435 on; before, it is a copy
// of text 1. What a file holds there (here an empty text) is written back.
TEST_F(PoolTest, TextThreeOfOlderFilesIsACopyOfTextOne) {
    run("save old");
    const std::string file = (data_ / "old.wf1").string();
    Bytes b = FileBytes::readBytes(file);
    const std::size_t e = FileBytes::entryOf(b, "P1");
    ASSERT_NE(e, 0u);
    const std::size_t r = std::uint32_t(le32(b, e + 10));
    ASSERT_EQ(le32(b, r + 168), 0); // no options: the pool fields start at 172
    const std::size_t text3 = r + 172 + 44;
    ASSERT_NE(le16(b, text3), 0);
    // The empty instrument link of the record stands for an empty text.
    std::copy(b.begin() + std::ptrdiff_t(r + 36), b.begin() + std::ptrdiff_t(r + 54),
              b.begin() + std::ptrdiff_t(text3));
    for (const int minor : {435, 434}) {
        SCOPED_TRACE(minor);
        put16(b, 36, static_cast<std::int16_t>(minor));
        FileBytes::writeBytes(file, b);
        run("close old");
        run("open old");
        ASSERT_NE(pool("P1"), nullptr);
        EXPECT_EQ(pool("P1")->crossSectionIdText(), "US UK");
        run("save again");
        const Bytes saved = FileBytes::readBytes((data_ / "again.wf1").string());
        const std::size_t se = FileBytes::entryOf(saved, "P1");
        ASSERT_NE(se, 0u);
        const std::size_t sr = std::uint32_t(le32(saved, se + 10));
        // Text 3 has the size of text 1 when it is its copy.
        EXPECT_EQ(le32(saved, sr + 172 + 44 + 2) == le32(saved, sr + 172 + 2), minor == 434);
        run("close again");
    }
}

// A damaged pool record is a file error, and the workfile does not open.
TEST_F(PoolTest, DamagedPoolRecordsAreFileErrors) {
    run("save good");
    const std::string file = (data_ / "good.wf1").string();
    const Bytes good = FileBytes::readBytes(file);
    const std::size_t e = FileBytes::entryOf(good, "P1");
    ASSERT_NE(e, 0u);
    run("close good");
    const struct {
        const char* what;
        void (*damage)(Bytes& b, std::size_t entry);
    } cases[] = {
        {"the record cut before the pool fields", [](Bytes& b, std::size_t entry) {
             put32(b, entry + 2, 180);
         }},
        {"a repeated identifier", [](Bytes& b, std::size_t) {
             const std::string text(b.begin(), b.end());
             const std::size_t at = text.find("US UK");
             ASSERT_NE(at, std::string::npos);
             b[at + 4] = 'S';
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        c.damage(b, e);
        FileBytes::writeBytes((data_ / "bad.wf1").string(), b);
        EXPECT_NE(run("open bad").find("File does not meet .WF1 workfile specification"),
                  std::string::npos);
        EXPECT_EQ(pool("P1"), nullptr);
        run("close bad");
    }
}

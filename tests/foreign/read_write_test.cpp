// read_write_test.cpp - READ and WRITE of text files through the command language.
//
// Each case runs command lines as they are typed, with a data folder
// of its own, and looks at the series the lines leave and at the bytes of
// the files they write. Expected values and bytes are written out by hand
// (the golden file of WRITE(DATES) is tests/data/write_dates_golden.txt).
// Large inputs (a million-row file, a 10 MB line) are made in the test's
// own folder and removed with it.
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "foreign/transfer_dialogs.h"
#include "numeric/matrix.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#ifndef QUARIX_TEST_DATA
#error "QUARIX_TEST_DATA names the folder tests/data"
#endif

namespace fs = std::filesystem;

namespace {

// A headless layer whose user presses Escape at the n-th look.
class BreakingUi : public ui::HeadlessUi {
  public:
    explicit BreakingUi(std::ostream* out) : ui::HeadlessUi(out) {}
    bool pollUserBreak() override { return breakAt_ > 0 && ++polls_ == breakAt_; }
    void breakAtPoll(int n) {
        breakAt_ = n;
        polls_ = 0;
    }

  private:
    int breakAt_ = 0;
    int polls_ = 0;
};

class ReadWriteTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }

    void SetUp() override {
        clearError();
        ui::install(&ui_);
        scratch_ = fs::path(std::getenv("QUARIX_HOME")) /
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
    }

    void TearDown() override {
        transferDialogHook = nullptr;
        interactiveCallFlag = 0;
        commandInterpreter.setProgramRunning(false);
        clearError();
        WorkfileList::closeAll();
        quarixIni = savedSettings_;
        errorBoxSetting = savedErrorBox_;
        ui::install(nullptr);
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    // Runs a line as typed; what it printed (status lines and the message
    // of an error it raised).
    std::string run(const std::string& text) {
        out_.str("");
        executeTypedLine(vstring(text.c_str()));
        return out_.str();
    }

    // The last line printed: the message of the error a line raised.
    std::string error(const std::string& text) {
        std::string printed = run(text);
        if (!printed.empty() && printed.back() == '\n') printed.pop_back();
        const std::size_t start = printed.rfind('\n');
        return start == std::string::npos ? printed : printed.substr(start + 1);
    }

    std::vector<double> values(const char* name) {
        std::vector<double> out;
        workfile* wf = currentWorkfile();
        auto* s = wf != nullptr ? dynamic_cast<series*>(wf->findObject(name, TypeSeries, false))
                                : nullptr;
        if (s == nullptr) return out;
        out.assign(s->elements(), s->elements() + s->length());
        return out;
    }

    bool exists(const char* name) {
        workfile* wf = currentWorkfile();
        return wf != nullptr && wf->findObject(name, 0, false) != nullptr;
    }

    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream out(data_ / name, std::ios::binary);
        out << bytes;
    }

    std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::ostringstream out_;
    BreakingUi ui_{&out_};
    fs::path scratch_;
    fs::path data_;
    TQuarixIni settings_;
    TQuarixIni* savedSettings_ = nullptr;
    int savedErrorBox_ = 1;
};

// Two vectors equal cell by cell, NA equal to NA.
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

// WRITE(DATES) of two annual series: a names row with OBS, one date per
// line, tabs, numbers as %.12g, NA for missing values and CR LF line ends.
// READ of the file gives the written values back.
TEST_F(ReadWriteTest, WriteWithDatesEqualsTheGoldenFileAndReadsBack) {
    run("create a 1990 1995");
    run("series x = 1");
    run("x(2) = 2.5");
    run("x(3) = na");
    run("x(4) = -3");
    run("x(5) = 0.0000001");
    run("x(6) = 123456789012345");
    run("series y = 1 / 3");
    run("y(6) = na");
    EXPECT_EQ(run("write(t=txt,dates) out.txt x y"), "Setting up series for export...\n");
    EXPECT_EQ(readFile(data_ / "out.txt"),
              readFile(fs::path(QUARIX_TEST_DATA) / "write_dates_golden.txt"));

    // The date column is skipped; the names row is found and left aside.
    EXPECT_EQ(error("read(skipcol=1) out.txt a b"), "Setting up series for import...");
    EXPECT_TRUE(sameValues(values("A"), {1, 2.5, NA, -3, 1e-07, 1.23456789012e14}));
    EXPECT_TRUE(sameValues(values("B"), {0.333333333333, 0.333333333333, 0.333333333333,
                                         0.333333333333, 0.333333333333, NA}));
}

// Read with a number of series, a names line names them: an existing series
// of that name becomes the member (reset over the sample), a new name makes
// a new series; without names the series are called SER01, SER02, ...
TEST_F(ReadWriteTest, NamesFromTheFile) {
    run("create u 3");
    run("series old = 7");
    writeFile("named.csv", "old,new\r\n1,2\r\n3\r\n");
    run("read named.csv 2");
    EXPECT_TRUE(sameValues(values("OLD"), {1, 3, NA}));
    EXPECT_TRUE(sameValues(values("NEW"), {2, NA, NA}));

    writeFile("plain.txt", "1 2\n3 4\n");
    run("read plain.txt 2");
    EXPECT_TRUE(sameValues(values("SER01"), {1, 3, NA}));
    EXPECT_TRUE(sameValues(values("SER02"), {2, 4, NA}));

    // A file without a single value leaves no new series behind.
    writeFile("words.txt", "a b\nc d\n");
    run("read(nonames) words.txt 2");
    EXPECT_FALSE(exists("SER03"));
    EXPECT_FALSE(exists("SER04"));
}

// Items of a file that is no rectangle fill the series observation by
// observation, two series taking turns.
TEST_F(ReadWriteTest, AFileThatIsNoRectangle) {
    run("create u 3");
    writeFile("six.txt", "1 2 3 4 5 6\n");
    run("read(norect) six.txt a b");
    EXPECT_TRUE(sameValues(values("A"), {1, 3, 5}));
    EXPECT_TRUE(sameValues(values("B"), {2, 4, 6}));
    // Series in rows: three observations of A, then of B.
    run("read(norect,t) six.txt e f");
    EXPECT_TRUE(sameValues(values("E"), {1, 2, 3}));
    EXPECT_TRUE(sameValues(values("F"), {4, 5, 6}));
}

// A READ that the user breaks part way changes no existing series and
// takes away the series it made.
TEST_F(ReadWriteTest, ABrokenReadChangesNothing) {
    run("create u 20000");
    run("series x = 5");
    std::string bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += std::to_string(i) + "," + std::to_string(2 * i) + "\n";
    writeFile("big.csv", bytes);
    // Two looks at the message queue come before the file is read.
    ui_.breakAtPoll(4);
    EXPECT_EQ(error("read big.csv x fresh"), "User Break");
    ui_.breakAtPoll(0);
    const std::vector<double> fives(20000, 5.0);
    EXPECT_TRUE(sameValues(values("X"), fives));
    EXPECT_FALSE(exists("FRESH"));
    // The same read without a break fills both.
    run("read big.csv x fresh");
    EXPECT_EQ(values("X")[19999], 19999);
    EXPECT_EQ(values("FRESH")[19999], 39998);
}

// WRITE that fails leaves an existing file as it was.
TEST_F(ReadWriteTest, AFailedWriteKeepsTheOldFile) {
    run("create u 3");
    writeFile("kept.txt", "old bytes");
    EXPECT_EQ(error("write kept.txt nosuch"), "NOSUCH is not defined");
    EXPECT_EQ(readFile(data_ / "kept.txt"), "old bytes");
}

// Matrices: a READ fills the cells row after row and skips cells beyond;
// a symmetric matrix takes only a symmetric file and is otherwise unchanged.
TEST_F(ReadWriteTest, MatricesAndSymmetricMatrices) {
    run("create u 3");
    writeFile("m.txt", "1 2 3\n4 5 6\n7 8 9\n");
    run("matrix(2,2) m");
    run("m.read m.txt");
    workfile* wf = currentWorkfile();
    auto* m = dynamic_cast<nvMatrix*>(wf->findObject("M", 0, false));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(*m->cellAddress(0, 0), 1);
    EXPECT_EQ(*m->cellAddress(1, 0), 2);
    EXPECT_EQ(*m->cellAddress(0, 1), 4);
    EXPECT_EQ(*m->cellAddress(1, 1), 5);

    writeFile("sym.txt", "1 2\n2 3\n");
    writeFile("asym.txt", "1 2\n5 3\n");
    run("sym(2) s");
    run("s.read sym.txt");
    auto* s = dynamic_cast<nvMatrix*>(wf->findObject("S", 0, false));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(*s->cellAddress(0, 1), 2);
    EXPECT_EQ(*s->cellAddress(1, 1), 3);
    EXPECT_EQ(error("s.read asym.txt"), "Triangular matrix too small or source matrix asymmetric");
    EXPECT_EQ(*s->cellAddress(0, 0), 1);
    EXPECT_EQ(*s->cellAddress(0, 1), 2);
    EXPECT_EQ(*s->cellAddress(1, 1), 3);
    EXPECT_EQ(error("m.read(names) m.txt"), "Matrix reads may not use names");
}

// A million-row CSV as people have them: a header line, quoted fields,
// blank cells, a text column and Windows line ends. READ and WRITE(D=C)
// give a file that a second READ and WRITE reproduce byte for byte.
TEST_F(ReadWriteTest, AMillionRowFileRoundTrips) {
    constexpr int Rows = 1000000;
    run("create u 1000000");
    {
        std::ofstream out(data_ / "big.csv", std::ios::binary);
        out << "\"id\",\"price\",\"qty\",\"note\"\r\n";
        for (int i = 0; i < Rows; ++i) {
            out << i << ",\"" << i / 4 << "." << (i % 4) * 25 << "\",";
            if (i % 7 != 0) out << (i % 1000) - 500;
            out << ",\"item, " << i % 13 << "\"\r\n";
        }
    }
    run("read big.csv id price qty note");
    const std::vector<double> price = values("PRICE");
    const std::vector<double> qty = values("QTY");
    ASSERT_EQ(price.size(), static_cast<std::size_t>(Rows));
    EXPECT_EQ(values("ID")[Rows - 1], Rows - 1);
    EXPECT_EQ(price[5], 1.25);
    EXPECT_EQ(price[Rows - 1], 249999.75);
    EXPECT_TRUE(std::isnan(qty[0]));
    EXPECT_EQ(qty[1], -499);
    EXPECT_TRUE(std::isnan(values("NOTE")[3]));

    run("write(d=c) first.csv id price qty note");
    const std::string first = readFile(data_ / "first.csv");
    const std::string head =
        "ID,PRICE,QTY,NOTE\r\n0,0,NA,NA\r\n1,0.25,-499,NA\r\n2,0.5,-498,NA\r\n";
    EXPECT_EQ(first.substr(0, head.size()), head);
    run("read first.csv id price qty note");
    run("write(d=c) second.csv id price qty note");
    EXPECT_TRUE(first == readFile(data_ / "second.csv"));
}

// Input a reader meets in the wild: each is read by the rules or refused
// with an error, never a crash or a hang.
TEST_F(ReadWriteTest, BadInput) {
    run("create u 4");
    // A 10 MB line: one item of ten million digits (a number beyond the
    // range of a double is missing), then a value.
    writeFile("longline.txt", std::string(10000000, '7') + ",5\n1,2\n");
    run("read longline.txt a b");
    EXPECT_TRUE(sameValues(values("A"), {NA, 1, NA, NA}));
    EXPECT_TRUE(sameValues(values("B"), {5, 2, NA, NA}));

    // 100,000 fields on a line: the first two are the series, the rest fall
    // outside the group.
    std::string wide;
    for (int i = 0; i < 100000; ++i)
        wide += std::to_string(i) + ",";
    wide += "\n9,8\n";
    writeFile("wide.txt", wide);
    run("read wide.txt a b");
    EXPECT_TRUE(sameValues(values("A"), {0, 9, NA, NA}));
    EXPECT_TRUE(sameValues(values("B"), {1, 8, NA, NA}));

    // Bytes 0 and 255 are text, so the cells holding them are missing (and
    // the first line, holding text, would be taken for a names line).
    writeFile("bytes.txt", std::string("1,\0\xff\n\xff,2\n", 9));
    run("read(nonames) bytes.txt a b");
    EXPECT_TRUE(sameValues(values("A"), {1, NA, NA, NA}));
    EXPECT_TRUE(sameValues(values("B"), {NA, 2, NA, NA}));

    // The file ends inside a quoted field: the field ends there.
    writeFile("open_quote.txt", "1,\"2");
    run("read open_quote.txt a b");
    EXPECT_TRUE(sameValues(values("A"), {1, NA, NA, NA}));
    EXPECT_TRUE(sameValues(values("B"), {2, NA, NA, NA}));

    // An empty file stores nothing and raises nothing.
    writeFile("empty.txt", "");
    EXPECT_EQ(error("read empty.txt a b"), "Setting up series for import...");
    EXPECT_TRUE(sameValues(values("A"), {NA, NA, NA, NA}));

    // A folder is not a file.
    fs::create_directories(data_ / "folder.txt");
    EXPECT_EQ(error("read folder.txt a"), (data_ / "folder.txt").string() + " Unable to open file");
}

// ---------------------------------------------------------------------------
// From a menu the dialogs ask for what the description lacks.

namespace {

// What the transfer dialogs were asked, and the edits a case makes in them.
struct DialogLog {
    std::vector<std::string> resources;
    std::vector<AsciiImportTransfer> asciiShown;
    std::vector<ImportExportTransfer> importExportShown;
    void (*editAscii)(AsciiImportTransfer&) = nullptr;
    void (*editImportExport)(ImportExportTransfer&) = nullptr;
    int button = ui::IdOk;
};
DialogLog dialogLog;

int answerTransferDialog(const char* resource) {
    dialogLog.resources.emplace_back(resource);
    if (std::string(resource).rfind("AsciiImport", 0) == 0) {
        dialogLog.asciiShown.push_back(asciiImportTransfer);
        if (dialogLog.editAscii != nullptr) dialogLog.editAscii(asciiImportTransfer);
    } else {
        dialogLog.importExportShown.push_back(importExportTransfer);
        if (dialogLog.editImportExport != nullptr) dialogLog.editImportExport(importExportTransfer);
    }
    return dialogLog.button;
}

} // namespace

TEST_F(ReadWriteTest, TheImportOfAMatrixAsksForTheFileAndTheLayout) {
    run("create u 3");
    run("matrix(2,2) m");
    writeFile("m.txt", "heading\n1 2\n3 4\n");
    auto* m = dynamic_cast<nvMatrix*>(currentWorkfile()->findObject("M", 0, false));
    ASSERT_NE(m, nullptr);
    dialogLog = DialogLog{};
    transferDialogHook = answerTransferDialog;
    // The text dialog skips the heading line.
    dialogLog.editAscii = [](AsciiImportTransfer& r) { r.skipRows = vstring("1"); };

    // The file dialog cancelled: nothing asked further, nothing read, no error.
    interactiveCallFlag = 1;
    EXPECT_EQ(m->makeView(20, 1), nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(dialogLog.resources.empty());
    EXPECT_EQ(*m->cellAddress(0, 0), 0);
    EXPECT_EQ(ui_.lastFileFilters(),
              "Text-ASCII(*.*)|*.*|Lotus(*.wks-*.wk3)|*.wk?|Excel(*.xls)|*.xls|");

    // A file chosen, the text dialog cancelled: nothing read.
    ui_.queueFileAnswer({(data_ / "m.txt").string()}, 0);
    dialogLog.button = ui::IdCancel;
    interactiveCallFlag = 1;
    m->makeView(20, 1);
    EXPECT_FALSE(errorPending());
    ASSERT_EQ(dialogLog.resources.size(), 1u);
    EXPECT_EQ(dialogLog.resources[0], "AsciiImportMatrix");
    EXPECT_EQ(*m->cellAddress(0, 0), 0);

    // Both answered: the dialog showed the description's defaults, and the
    // edited skip count is what the read used.
    ui_.queueFileAnswer({(data_ / "m.txt").string()}, 0);
    dialogLog.button = ui::IdOk;
    interactiveCallFlag = 1;
    m->makeView(20, 1);
    EXPECT_FALSE(errorPending()) << errorMessageText().text();
    ASSERT_EQ(dialogLog.asciiShown.size(), 2u);
    EXPECT_STREQ(dialogLog.asciiShown[1].naText.text(), "NA");
    EXPECT_STREQ(dialogLog.asciiShown[1].skipRows.text(), "0");
    EXPECT_EQ(dialogLog.asciiShown[1].seriesInColumns, 1);
    EXPECT_EQ(*m->cellAddress(0, 0), 1);
    EXPECT_EQ(*m->cellAddress(1, 0), 2);
    EXPECT_EQ(*m->cellAddress(0, 1), 3);
    EXPECT_EQ(*m->cellAddress(1, 1), 4);
}

TEST_F(ReadWriteTest, AWriteWithoutSeriesAsksForThemUnlessAProgramRuns) {
    run("create u 3");
    run("series a = @trend");
    run("series b = 10 * @trend");
    dialogLog = DialogLog{};
    transferDialogHook = answerTransferDialog;
    // The first answer names no series: the dialog asks again.
    dialogLog.editImportExport = [](ImportExportTransfer& r) {
        r.argumentText = vstring(dialogLog.importExportShown.size() == 1 ? "" : "a b");
        r.writeNames = 0;
        r.delimiter = WriteDelimiter::Comma;
    };
    run("write out.txt");
    EXPECT_FALSE(errorPending()) << errorMessageText().text();
    ASSERT_EQ(dialogLog.resources.size(), 2u);
    EXPECT_EQ(dialogLog.resources[0], "Import_Export");
    EXPECT_EQ(dialogLog.importExportShown[0].writeNames, 1);
    EXPECT_EQ(readFile(data_ / "out.txt"), "0,0\r\n1,10\r\n2,20\r\n");

    // In a program the incomplete description is error 80, and a missing
    // file name error 142; no dialog is shown.
    dialogLog = DialogLog{};
    commandInterpreter.setProgramRunning(true);
    EXPECT_EQ(error("write other.txt"), "Incomplete command in batch mode in \"write other.txt\"");
    run("matrix(2,2) m");
    EXPECT_EQ(error("m.read").rfind("Incomplete file description", 0), 0u) << error("m.read");
    commandInterpreter.setProgramRunning(false);
    EXPECT_TRUE(dialogLog.resources.empty());
    EXPECT_FALSE(fs::exists(data_ / "other.txt"));
}

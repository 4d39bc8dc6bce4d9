// worksheet_test.cpp - Lotus and Excel worksheets: data cells, stored numbers, READ and WRITE.
//
// Worksheet files (Lotus records and BIFF streams) are built here byte by byte from the record layouts
// (a 16-bit type, a 16-bit length, the body, little-endian), so every
// expected byte and value is written out by hand. The cases run command
// lines as typed, with a data folder of their own.
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "foreign/excel_file.h"
#include "foreign/spreadsheet_file.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- byte builders ----

std::string u16(int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string u8(int v) {
    return std::string(1, static_cast<char>(v & 0xFF));
}

std::string f64(double v) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
}

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

std::string record(int type, const std::string& body) {
    return u16(type) + u16(static_cast<int>(body.size())) + body;
}

// WK1 cells: format byte, column, row, then the value.
std::string wk1Number(int column, int row, const std::string& value8) {
    return record(0x000E, u8(0xFF) + u16(column) + u16(row) + value8);
}

std::string wk1Label(int column, int row, const std::string& text) {
    return record(0x000F, u8(0xFF) + u16(column) + u16(row) + "'" + text + std::string(1, '\0'));
}

std::string wk1Bof() {
    return record(0x0000, u16(0x0406));
}

std::string eof() {
    return record(0x0001, "");
}

// WK3 addresses: row uint16, sheet byte, column byte.
std::string wk3Address(int column, int row) {
    return u16(row) + u8(0) + u8(column);
}

class WorksheetTest : public ::testing::Test {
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
        clearError();
        WorkfileList::closeAll();
        quarixIni = savedSettings_;
        errorBoxSetting = savedErrorBox_;
        ui::install(nullptr);
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    // Runs a line as typed; the last line it printed.
    std::string run(const std::string& text) {
        out_.str("");
        executeTypedLine(vstring(text.c_str()));
        std::string printed = out_.str();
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

    void writeFile(const std::string& name, const std::string& content) {
        std::ofstream out(data_ / name, std::ios::binary);
        out << content;
    }

    std::string readFile(const std::string& name) {
        std::ifstream in(data_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

TEST(DataCell, LettersAndRowGiveTheZeroBasedCell) {
    struct Case {
        const char* text;
        bool valid;
        int row0;
        int col0;
    };
    const Case cases[] = {
        {"B2", true, 1, 1},    {"AA10", true, 9, 26}, {"a1", true, 0, 0},  {"Z3", true, 2, 25},
        {"AB1", true, 0, 27},  {"", true, -1, -1},    {"12", false, -1, -1}, {"A0", false, -1, -1},
        {"B", false, -1, -1},  {"B2X", false, -1, -1},
    };
    for (const Case& c : cases) {
        int row0 = 7;
        int col0 = 7;
        EXPECT_EQ(SpreadSheetFile::parseDataCell(c.text, row0, col0), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(row0, c.row0) << c.text;
            EXPECT_EQ(col0, c.col0) << c.text;
        }
    }
}

TEST(LotusNumbers, PackedWk3Integers) {
    EXPECT_EQ(unpackLotusInteger(0x0014), 10);
    EXPECT_EQ(unpackLotusInteger(0x0023), 1000);  // m = 2, multiplier 500
    EXPECT_EQ(unpackLotusInteger(0xFFF1), -5000); // m = -1, multiplier 5000
    EXPECT_EQ(unpackLotusInteger(0xFFFE), -1);    // even: v / 2
    EXPECT_DOUBLE_EQ(unpackLotusInteger(0x0015), 0.05);
    EXPECT_DOUBLE_EQ(unpackLotusInteger(0x003D), 3 * 0.0625);
}

TEST(LotusNumbers, ExtendedPrecisionBytes) {
    struct Case {
        double value;
        std::string bytes;
    };
    const Case cases[] = {
        {1.0, bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {-2.5, bytes({0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0})},
        {0.0, bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {1000.0, bytes({0, 0, 0, 0, 0, 0, 0, 0xFA, 0x08, 0x40})},
    };
    for (const Case& c : cases) {
        unsigned char out[10];
        doubleToExtended(c.value, out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 10), c.bytes) << c.value;
        EXPECT_EQ(extendedToDouble(reinterpret_cast<const unsigned char*>(c.bytes.data())),
                  c.value);
    }
    // A mantissa wider than a double rounds to the nearest: 1 + 2^-63 is 1.
    const std::string wide = bytes({1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F});
    EXPECT_EQ(extendedToDouble(reinterpret_cast<const unsigned char*>(wide.data())), 1.0);
    // A subnormal double survives the trip.
    unsigned char out[10];
    doubleToExtended(5e-324, out);
    EXPECT_EQ(extendedToDouble(out), 5e-324);
}

// A WK1 file with a names row at B1 and C1 and values from B2: NUMBER,
// INTEGER and FORMULA cells, the special NA pattern, a huge and a tiny
// magnitude, a BLANK and an unknown record, and a cell outside the data.
TEST_F(WorksheetTest, ReadWk1CellsWithNamesAndMissingValues) {
    run("create u 5");
    const std::string file =
        wk1Bof() + wk1Label(1, 0, "gdp") + wk1Label(2, 0, "Cpi") + wk1Number(1, 1, f64(1.5)) +
        record(0x000D, u8(0xFF) + u16(1) + u16(2) + u16(static_cast<std::uint16_t>(-7))) +
        record(0x0010, u8(0xFF) + u16(1) + u16(3) + f64(42) + bytes({3, 0, 1, 2, 3})) +
        wk1Number(1, 4, bytes({0x11, 0, 0, 0, 0, 0, 0xF0, 0x7F})) + wk1Number(2, 1, f64(1e150)) +
        wk1Number(2, 2, f64(1e-150)) + wk1Number(2, 3, f64(-1e-99)) +
        record(0x000C, u8(0xFF) + u16(2) + u16(4)) + record(0x0099, "junk") +
        wk1Number(0, 1, f64(99)) + wk1Number(1, 9, f64(99)) + eof() + wk1Number(1, 5, f64(5));
    writeFile("cells.wk1", file);
    EXPECT_EQ(run("read cells.wk1 2"), "Setting up series for import...");
    EXPECT_TRUE(sameValues(values("GDP"), {1.5, -7, 42, NA, NA}));
    EXPECT_TRUE(sameValues(values("CPI"), {NA, 0, -1e-99, NA, NA}));
}

// Series in rows: the address is read transposed.
TEST_F(WorksheetTest, ReadWk1BySeriesInRows) {
    run("create u 3");
    const std::string file = wk1Bof() + wk1Number(2, 1, f64(1)) + wk1Number(3, 1, f64(2)) +
                             wk1Number(2, 2, f64(3)) + eof();
    writeFile("rows.wk1", file);
    run("read(t,c2) rows.wk1 a b");
    EXPECT_TRUE(sameValues(values("A"), {1, 2, NA}));
    EXPECT_TRUE(sameValues(values("B"), {3, NA, NA}));
}

// A file that ends inside a record stops the read with error 49 and the
// series keep their values; a file that ends between records is complete.
TEST_F(WorksheetTest, TruncatedWk1) {
    run("create u 2");
    run("series x = 3");
    const std::string whole = wk1Bof() + wk1Number(1, 1, f64(8)) + wk1Number(1, 2, f64(9));
    writeFile("cut.wk1", whole.substr(0, whole.size() - 4));
    EXPECT_EQ(run("read(nonames) cut.wk1 x"),
              "Unexpected end of file " + (data_ / "cut.wk1").string());
    EXPECT_TRUE(sameValues(values("X"), {3, 3}));
    writeFile("noeof.wk1", whole + u16(1));
    run("read(nonames) noeof.wk1 x");
    EXPECT_TRUE(sameValues(values("X"), {8, 9}));
}

// WRITE of a group of two series over three years to WK1 at B2, with the
// dates in column A, the names in row 1 and a missing value left out.
TEST_F(WorksheetTest, WriteWk1EqualsTheHandBuiltFile) {
    run("create a 1990 1992");
    run("series x = 1");
    run("x(2) = 2.5");
    run("series y = -0.25");
    run("y(3) = na");
    EXPECT_EQ(run("write out.wk1 x y"), "Setting up series for export...");
    // RANGE: start column 1, row 1; end column 1 + 2, end row 1 + 2.
    const std::string expected =
        wk1Bof() + record(0x0006, u16(1) + u16(1) + u16(3) + u16(3)) + wk1Label(0, 0, "OBS") +
        wk1Label(1, 0, "X") + wk1Label(2, 0, "Y") + wk1Label(0, 1, "1990") +
        wk1Number(1, 1, f64(1)) + wk1Number(2, 1, f64(-0.25)) + wk1Label(0, 2, "1991") +
        wk1Number(1, 2, f64(2.5)) + wk1Number(2, 2, f64(-0.25)) + wk1Label(0, 3, "1992") +
        wk1Number(1, 3, f64(1)) + eof();
    const std::string written = readFile("out.wk1");
    EXPECT_EQ(written, expected);

    run("read out.wk1 a b");
    EXPECT_TRUE(sameValues(values("A"), {1, 2.5, 1}));
    EXPECT_TRUE(sameValues(values("B"), {-0.25, -0.25, NA}));
}

TEST_F(WorksheetTest, WriteWk3EqualsTheHandBuiltFileAndReadsBack) {
    run("create a 1990 1992");
    run("series x = 1");
    run("x(2) = 2.5");
    run("series y = -0.25");
    run("y(3) = na");
    EXPECT_EQ(run("write out.wk3 x y"), "Setting up series for export...");
    auto number = [](int column, int row, double v) {
        unsigned char b[10];
        doubleToExtended(v, b);
        return record(0x0017, wk3Address(column, row) + std::string(reinterpret_cast<char*>(b), 10));
    };
    auto label = [](int column, int row, const std::string& text) {
        return record(0x0016, wk3Address(column, row) + "'" + text + std::string(1, '\0'));
    };
    std::string header = record(0x0000, u16(0x1000) + u16(0x0004) + wk3Address(1, 1) +
                                            wk3Address(3, 3) + u16(1) + u16(0) + u16(0x0201) +
                                            u16(0) + u16(0) + u16(0) + u16(0));
    std::string second;
    for (int v : {0x0101, 0x0001, 0x0000, 0x1408, 0x0448, 0x0004, 0xCF56, 0x0008, 0xFBF2, 0x001D,
                  0xCF56, 0x0002, 0x0A68, 0x00FC})
        second += u16(v);
    const std::string expected =
        header + record(0x0004, second) + label(0, 0, "OBS") + label(1, 0, "X") +
        label(2, 0, "Y") + label(0, 1, "1990") + number(1, 1, 1) + number(2, 1, -0.25) +
        label(0, 2, "1991") + number(1, 2, 2.5) + number(2, 2, -0.25) + label(0, 3, "1992") +
        number(1, 3, 1) + eof();
    EXPECT_EQ(readFile("out.wk3"), expected);

    run("read out.wk3 a b");
    EXPECT_TRUE(sameValues(values("A"), {1, 2.5, 1}));
    EXPECT_TRUE(sameValues(values("B"), {-0.25, -0.25, NA}));
}

// WK3 cells of every kind: packed integers, 80-bit numbers with the
// special NA patterns, a formula's cached value.
TEST_F(WorksheetTest, ReadWk3Cells) {
    run("create u 6");
    const std::string na1 = bytes({1, 2, 3, 4, 5, 6, 7, 0xE0, 0xFF, 0xFF});
    const std::string na2 = bytes({0, 0, 0, 0, 0, 0, 0, 9, 0xFF, 0x7F});
    const std::string one = bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F});
    const std::string file =
        record(0x0000, std::string(26, '\0')) + record(0x0018, wk3Address(1, 1) + u16(0x0014)) +
        record(0x0018, wk3Address(1, 2) + u16(0x0023)) +
        record(0x0018, wk3Address(1, 3) + u16(0xFFF1)) + record(0x0017, wk3Address(1, 4) + na1) +
        record(0x0017, wk3Address(1, 5) + na2) +
        record(0x0019, wk3Address(1, 6) + one + bytes({1, 2, 3})) + eof();
    writeFile("cells.wk3", file);
    run("read(nonames) cells.wk3 v");
    EXPECT_TRUE(sameValues(values("V"), {10, 1000, -5000, NA, NA, 1}));
}

TEST_F(WorksheetTest, TooManyColumnsForAWorksheet) {
    run("create a 1990 1992");
    run("group g");
    for (int i = 0; i < 300; ++i) {
        const std::string name = "s" + std::to_string(i);
        run("series " + name + " = " + std::to_string(i));
        run("g.add " + name);
    }
    EXPECT_EQ(run("write wide.wk1 g"),
              "Exceeds maximum size for spreadsheet (301 > 256 columns)");
    EXPECT_FALSE(fs::exists(data_ / "wide.wk1"));
}

// A WRITE to the name of an existing workbook is refused before anything
// is written; the workbook stays as it was.
TEST_F(WorksheetTest, WriteOverAWorkbookIsRefused) {
    run("create a 1990 1992");
    run("series x = 1");
    const std::string workbook = bytes({0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}) +
                                 std::string(504, 'w');
    writeFile("book.xls", workbook);
    EXPECT_EQ(run("write book.xls x"),
              "Excel workbooks cannot be written; give another file name");
    EXPECT_EQ(readFile("book.xls"), workbook);
}

TEST(ExcelDates, DaySerialsSkipTheFalseLeapDay) {
    EXPECT_EQ(spreadsheetDaySerial(0), 1);      // 1 January 1900
    EXPECT_EQ(spreadsheetDaySerial(58), 59);    // 28 February 1900
    EXPECT_EQ(spreadsheetDaySerial(59), 61);    // 1 March 1900
    EXPECT_EQ(spreadsheetDaySerial(32962), 32964); // 1 April 1990
}

// WRITE to a new .XLS is a BIFF2 worksheet: BOF, dimensions, the date
// system, four fonts, the 386-byte block of 26 number formats, five cell
// formats, the cells and EOF. With DATES=FIRST the dates are day serials in
// cell format 4: 1990Q1 is 32874 (1 January 1990), 1990Q2 32964 (1 April).
TEST_F(WorksheetTest, WriteBiff2Worksheet) {
    run("create q 1990:1 1990:2");
    run("series x = 1.5");
    run("x(2) = na");
    EXPECT_EQ(run("write(dates=first) out.xls x"), "Setting up series for export...");
    const std::string file = readFile("out.xls");
    std::string prologue = record(0x0009, u16(0) + u16(0x10)) +
                           record(0x0000, u16(1) + u16(1 + 1 + 1) + u16(1) + u16(1 + 1 + 1)) +
                           record(0x0022, u16(0));
    for (int i = 0; i < 4; ++i)
        prologue += record(0x0031, u16(200) + u16(0) + u8(5) + "Arial");
    ASSERT_GE(file.size(), prologue.size() + 386);
    EXPECT_EQ(file.substr(0, prologue.size()), prologue);
    const std::string formats = file.substr(prologue.size(), 386);
    // The block: 26 records of type 0x001E, the first "General", the last "@".
    EXPECT_EQ(formats.substr(0, 12), record(0x001E, u8(7) + "General"));
    EXPECT_EQ(formats.substr(386 - 6), record(0x001E, u8(1) + "@"));
    std::string cells;
    for (int xf : {0x40, 0x4C, 0x4E, 0x55, 0x56})
        cells += record(0x0043, bytes({0, 0, xf, 0}));
    auto cell = [](int row, int column, int attribute, double v) {
        return record(0x0003, u16(row) + u16(column) + bytes({attribute, 0, 0}) + f64(v));
    };
    auto text = [](int row, int column, const std::string& t) {
        return record(0x0004, u16(row) + u16(column) + bytes({0, 0, 0}) +
                                  u8(static_cast<int>(t.size())) + t);
    };
    cells += text(0, 0, "OBS") + text(0, 1, "X") + cell(1, 0, 4, 32874) + cell(1, 1, 0, 1.5) +
             cell(2, 0, 4, 32964) + record(0x000A, "");
    EXPECT_EQ(file.substr(prologue.size() + 386), cells);
}

TEST(ExcelNumbers, RkValues) {
    EXPECT_DOUBLE_EQ(rkValue((12345u << 2) | 3), 123.45);
    EXPECT_EQ(rkValue(static_cast<std::uint32_t>(-7 * 4) | 2), -7);
    // The upper half of 1.5 (0x3FF80000) as a double, and divided by 100.
    EXPECT_EQ(rkValue(0x3FF80000u), 1.5);
    EXPECT_DOUBLE_EQ(rkValue(0x3FF80001u), 0.015);
}

// A BIFF stream (worksheets of versions 2 to 4): names row, BIFF2 and
// BIFF3 numbers, an unsigned integer, RK and MULRK cells, a formula whose
// stored result is a text (missing) and one whose result is a number.
TEST_F(WorksheetTest, ReadBiffStream) {
    run("create u 5");
    auto address = [](int row, int column) { return u16(row) + u16(column); };
    const std::string file =
        record(0x0009, u16(2) + u16(0x10)) + record(0x0004, address(0, 1) + bytes({0, 0, 0, 1}) + "a") +
        record(0x0204, address(0, 2) + u16(0) + u16(1) + "b") +
        record(0x0004, address(0, 3) + bytes({0, 0, 0, 1}) + "v") +
        record(0x0003, address(1, 1) + bytes({0, 0, 0}) + f64(2.5)) +
        record(0x0002, address(2, 1) + bytes({0, 0, 0}) + u16(65535)) +
        record(0x027E, address(3, 1) + u16(0) + u16(((12345 << 2) | 3) & 0xFFFF) +
                           u16((12345 << 2) >> 16)) +
        record(0x0206, address(4, 1) + u16(0) + bytes({1, 0, 0, 0, 0, 0, 0xFF, 0xFF}) + u16(0)) +
        record(0x0203, address(1, 2) + u16(0) + f64(-4)) +
        // MULRK at row 5 (0-based), columns 1 to 3: three members of the
        // fifth observation.
        record(0x00BD, address(5, 1) + u16(0) + u16(2 * 4 + 2) + u16(0) + u16(0) + u16(3 * 4 + 2) +
                           u16(0) + u16(0) + u16(4 * 4 + 2) + u16(0) + u16(3)) +
        record(0x0006, address(2, 3) + bytes({0, 0, 0}) + f64(9) + bytes({0, 0, 0})) +
        record(0x000A, "");
    writeFile("stream.xls", file);
    EXPECT_EQ(run("read stream.xls 3"), "Setting up series for import...");
    EXPECT_TRUE(sameValues(values("A"), {2.5, 65535, 123.45, NA, 2}));
    EXPECT_TRUE(sameValues(values("B"), {-4, NA, NA, NA, 3}));
    EXPECT_TRUE(sameValues(values("V"), {NA, 9, NA, NA, 4}));
}

TEST_F(WorksheetTest, BiffErrorsAndAWorkbook) {
    run("create u 2");
    run("series x = 3");
    // A shared string belongs in a workbook, not in a stream.
    writeFile("sst.xls", record(0x0009, u16(2) + u16(0x10)) +
                             record(0x00FD, u16(1) + u16(1) + u16(0) + u16(0) + u16(0)));
    EXPECT_EQ(run("read(nonames) sst.xls x"),
              "Invalid cell type found in Excel file " + (data_ / "sst.xls").string());
    EXPECT_TRUE(sameValues(values("X"), {3, 3}));
    // A number cut short.
    writeFile("cut.xls", record(0x0009, u16(2) + u16(0x10)) + u16(0x0003) + u16(15) + "abc");
    EXPECT_EQ(run("read(nonames) cut.xls x"),
              "Unexpected end of file " + (data_ / "cut.xls").string());
    // A compound-document signature over a header of nothing.
    writeFile("book.xls", bytes({0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}) +
                              std::string(504, '\0'));
    EXPECT_EQ(run("read(nonames) book.xls x"),
              "Unable to open file " + (data_ / "book.xls").string());
    EXPECT_TRUE(sameValues(values("X"), {3, 3}));
}

TEST_F(WorksheetTest, Biff2WriteReadsBack) {
    run("create a 1990 1993");
    run("series x = 0.1");
    run("x(2) = na");
    run("series y = -1e200");
    run("y(1) = 1e-5");
    run("write out.xls x y");
    run("read out.xls a b");
    // 1e200 is beyond what a worksheet number is read as.
    EXPECT_TRUE(sameValues(values("A"), {0.1, NA, 0.1, 0.1}));
    EXPECT_TRUE(sameValues(values("B"), {1e-5, NA, NA, NA}));
}

// At the workfile's limit of 4,000,000 observations a worksheet WRITE is
// refused before the file is made; a READ fills the few rows the sheet has.
TEST_F(WorksheetTest, WorkfileAtTheObservationLimit) {
    run("create u 4000000");
    run("series x = 1");
    EXPECT_EQ(run("write big.wk1 x"),
              "Exceeds maximum size for spreadsheet (4000002 > 8193 rows)");
    EXPECT_FALSE(fs::exists(data_ / "big.wk1"));
    writeFile("few.wk1", wk1Bof() + wk1Number(1, 1, f64(4)) + wk1Number(1, 3, f64(6)) + eof());
    run("read(nonames) few.wk1 x");
    const std::vector<double> x = values("X");
    ASSERT_EQ(x.size(), 4000000u);
    EXPECT_EQ(x[0], 4);
    EXPECT_TRUE(std::isnan(x[1]));
    EXPECT_EQ(x[2], 6);
    EXPECT_TRUE(std::isnan(x[3999999]));
}

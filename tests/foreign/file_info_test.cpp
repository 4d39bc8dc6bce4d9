// file_info_test.cpp - the option words of READ and WRITE, file types and names, cell references.
#include "foreign/file_info.h"

#include "core/error_codes.h"
#include "core/object.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The description after the options, for a READ (or WRITE) into an object
// of the type; the pending error code goes to error.
FileInfo parsed(const std::vector<std::string>& options, int objectType, int& error,
                bool isWrite = false, bool spreadsheet = false) {
    clearError();
    FileInfo info;
    info.options = &options;
    info.objectType = objectType;
    info.isWrite = isWrite;
    info.isSpreadsheet = spreadsheet;
    parseAsciiOptions(info);
    error = pendingErrorCode();
    clearError();
    return info;
}

} // namespace

// The naming options follow the options table: the first sets the header
// lines; a later NONAMES wants none, a later NAMES some, a later LABEL=
// the same number.
TEST(ReadWriteOptions, NamingOptions) {
    struct Case {
        std::vector<std::string> options;
        int type;
        int nameLines;
        int error;
    };
    const Case cases[] = {
        {{"NAMES"}, TypeGroup, 1, 0},
        {{"NAMES", "NAMES"}, TypeGroup, 1, 0},
        {{"NONAMES"}, TypeGroup, 0, 0},
        {{"NAMES", "NONAMES"}, TypeGroup, 1, err::NameLabelDisagree},
        {{"NONAMES", "NAMES"}, TypeGroup, 0, err::NameLabelDisagree},
        {{"LABEL=3"}, TypeGroup, 3, 0},
        {{"LABEL=-2"}, TypeGroup, 2, 0},
        {{"LABEL=2", "NAMES"}, TypeGroup, 2, 0},
        {{"NAMES", "LABEL=3"}, TypeGroup, 1, err::NameLabelDisagree},
        {{"LABEL=2", "LABEL=2"}, TypeGroup, 2, 0},
        {{"LABEL=2", "NONAMES"}, TypeGroup, 2, err::NameLabelDisagree},
        {{"NAMES"}, TypeMatrix, 1, err::MatrixReadNoNames},
        {{"LABEL=1"}, TypeVector, 1, err::MatrixReadNoNames},
        {{"NAMES"}, TypeSym, 1, err::MatrixReadNoNames},
        {{"NONAMES"}, TypeMatrix, 0, 0},
    };
    for (const Case& c : cases) {
        int error = 0;
        const FileInfo info = parsed(c.options, c.type, error);
        std::string text;
        for (const std::string& o : c.options)
            text += o + " ";
        EXPECT_EQ(info.nameLines, c.nameLines) << text;
        EXPECT_EQ(error, c.error) << text;
    }
}

TEST(ReadWriteOptions, WordsAndValues) {
    int error = 0;
    FileInfo info = parsed({"T", "NEGPAREN", "ALLOWCOMMA", "MULT", "NORECT", "SINGLEQUOTE",
                            "DROPSTRINGS", "NA=-99", "COMMENT=#", "CURRENCY=$", "CUSTOM = ;",
                            "SKIPROW=2", "SKIPCOL=1", "BYPER", "DEBUG", "", "W"},
                           TypeGroup, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(info.byObservation, 0);
    EXPECT_EQ(info.ascii.parensNegative, 1);
    EXPECT_EQ(info.ascii.allowCommas, 1);
    EXPECT_EQ(info.ascii.multipleAsOne, 1);
    EXPECT_EQ(info.ascii.rectangle, 0);
    EXPECT_EQ(info.ascii.singleQuote, 1);
    EXPECT_EQ(info.ascii.dropStrings, 1);
    EXPECT_EQ(info.ascii.naText, "-99");
    EXPECT_EQ(info.ascii.commentChars, "#");
    EXPECT_EQ(info.ascii.currencyChars, "$");
    EXPECT_EQ(info.ascii.customDelimiter, 1);
    EXPECT_EQ(info.ascii.customChars, ";");
    EXPECT_EQ(info.ascii.skipRows, 2);
    EXPECT_EQ(info.ascii.skipColumns, 1);
    EXPECT_EQ(info.byCrossSection, 0);
    EXPECT_EQ(info.report, 1);
    EXPECT_EQ(info.debug, 1);

    // Dates are a WRITE option only.
    info = parsed({"DATES=LAST"}, TypeGroup, error, true);
    EXPECT_EQ(info.writeDates, 1);
    EXPECT_EQ(info.dateMode, 2);
    // A READ refuses them, and any word neither command takes.
    const struct {
        std::vector<std::string> options;
        bool write;
    } refused[] = {
        {{"DATES"}, false},   {{"NOID"}, false}, {{"ID=FIRST"}, false},
        {{"UNKNOWN"}, false}, {{"B5"}, false},   {{"T=DOC"}, true},
        {{"NA"}, true},       {{"XYZ=1"}, true}, {{"MULT", "WHAT", "SKIPCOL=-1"}, false},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.options.front());
        info = parsed(c.options, TypeGroup, error, c.write);
        EXPECT_EQ(error, err::UnrecognizedOption);
        EXPECT_EQ(info.writeDates, 0);
    }

    // A negative skip is error 267; parsing goes on.
    info = parsed({"SKIPCOL=-1", "MULT"}, TypeGroup, error);
    EXPECT_EQ(error, err::SkipMustBePositive);
    EXPECT_EQ(info.ascii.skipColumns, 0);
    EXPECT_EQ(info.ascii.multipleAsOne, 1);
    parsed({"SKIPROW=-3"}, TypeGroup, error);
    EXPECT_EQ(error, err::SkipMustBePositive);
}

// Only the first D= clears the delimiters the file scan chose (tab here);
// each D= then switches one on, so (D=S, D=C) has both.
TEST(ReadWriteOptions, DelimiterOptions) {
    struct Case {
        std::vector<std::string> options;
        int space, comma, tab, alpha;
    };
    const Case cases[] = {
        {{"D=S", "D=C"}, 1, 1, 0, 0}, {{"D=C"}, 0, 1, 0, 0}, {{"D=T"}, 0, 0, 1, 0},
        {{"D=A"}, 0, 0, 0, 1},        {{"D=X"}, 0, 0, 0, 0}, {{}, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        clearError();
        FileInfo info;
        info.options = &c.options;
        info.ascii.tabDelimiter = 1; // as a scan that found tabs
        parseAsciiOptions(info);
        EXPECT_EQ(info.ascii.spaceDelimiter, c.space);
        EXPECT_EQ(info.ascii.commaDelimiter, c.comma);
        EXPECT_EQ(info.ascii.tabDelimiter, c.tab);
        EXPECT_EQ(info.ascii.alphaDelimiter, c.alpha);
    }
}

TEST(ReadWriteOptions, CellReferences) {
    struct Case {
        const char* text;
        bool is;
    };
    const Case cases[] = {{"B2", true},      {"A12345", true},    {"ab1000", true},
                          {"ABCDE1", false}, {"A1234567", false}, {"B2C", false},
                          {"12", false},     {"B", false}};
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(isCellReference(text), c.is) << c.text;
    }
    // Only the first cell reference counts; a bare word is one only for worksheets.
    int error = 0;
    EXPECT_EQ(parsed({"CELL=A1", "B5"}, TypeGroup, error, false, true).dataCell, "A1");
    EXPECT_EQ(parsed({"B5", "CELL=A1"}, TypeGroup, error, false, true).dataCell, "B5");
    EXPECT_EQ(parsed({"B5"}, TypeGroup, error, false, false).dataCell, "");
}

// The type options only choose the extension added to a name; the name's
// extension decides the type.
TEST(ReadWriteFileTypes, OptionsExtensionsAndNames) {
    struct Case {
        std::vector<std::string> options;
        const char* name;
        const char* completed;
        int type;
    };
    const Case cases[] = {
        {{}, "data", "data", FileTypeText},
        {{}, "data.txt", "data.txt", FileTypeText},
        {{}, "data.CSV", "data.CSV", FileTypeText},
        {{"T=CSV"}, "x.wk1", "x.wk1", FileTypeLotus},
        {{"T=TXT"}, "x.WK3", "x.WK3", FileTypeLotus3},
        {{"E"}, "book", "book.xls", FileTypeExcel},
        {{"E"}, "BOOK", "BOOK.XLS", FileTypeExcel},
        {{"W"}, "sheet.wks", "sheet.wks", FileTypeLotus},
        {{"W"}, "sheet", "sheet.wk1", FileTypeLotus},
        {{"T=WK3"}, "sheet", "sheet.wk3", FileTypeLotus3},
        {{"T=BAD", "Y"}, "sheet", "sheet.wk3", FileTypeLotus3},
        {{}, "book.xlw", "book.xlw", FileTypeExcel},
        {{}, "dir.d/data", "dir.d/data", FileTypeText},
    };
    for (const Case& c : cases) {
        FileInfo info;
        info.options = &c.options;
        std::string name = c.name;
        completeFileName(name, applyTypeOptions(info));
        EXPECT_EQ(name, c.completed) << c.name;
        EXPECT_EQ(detectFileType(name), c.type) << c.name;
    }
    // S, R, X, Z and F also put series in rows.
    for (const char* word : {"S", "R", "X", "Z", "F"}) {
        const std::vector<std::string> options{word};
        FileInfo info;
        info.options = &options;
        applyTypeOptions(info);
        EXPECT_EQ(info.byObservation, 0) << word;
    }
}

TEST(ReadWriteReport, LinesOfTheReport) {
    FileInfo info;
    info.fileName = "f.txt";
    info.argumentText = "X Y";
    info.sampleText = "1990 1995";
    info.nameLines = 2;
    info.ascii.commaDelimiter = 1;
    info.ascii.skipRows = 3;
    info.ascii.naText = "-9";
    const std::vector<std::string> expected = {
        "Report for read of file: f.txt",
        "Requested series to read: X Y",
        "Sample: 1990 1995",
        "Orientation: by observation (Series in columns)",
        "Names expected 2 lines  before series data",
        "Names in file will be ignored",
        "Panels grouped by cross section",
        "Dates based on Quarix date format",
        "Delimiters:",
        "\tComma",
        "",
        "Formatted read",
        "\t3 lines skipped",
        "NA code: -9",
    };
    EXPECT_EQ(readReportLines(info), expected);
}

// output_filters_test.cpp - spools, the text, CSV and rich-text renderings, and pasting text.
//
// Every expected rendering below is written out by hand from the rules of
// the filters: tabs and CR LF and the final zero byte for text, quoting for
// CSV, row definitions, borders, merges and escapes for rich text. The
// window layer is the headless one, whose font digit width is 7 pixels, so
// a 10-character column ends at ceil(100 * 1.55 * 7) = 1085 twips.
#include "table/output_filters.h"

#include "core/engine_services.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "table/dense_table.h"
#include "table/table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using std::string;

string render(Table& table, int kind, int first, int rows, int firstColumn, int columns, bool raw = false) {
    string out;
    renderTableSelection(table, kind, first, rows, firstColumn, columns, raw, out);
    return out;
}

// The font the RTF header names.
void setFont(Table& table) {
    TableFont font;
    font.height = 9;
    font.weight = 400;
    std::snprintf(font.faceName, sizeof font.faceName, "%s", "Courier");
    table.setFont(&font);
}

TEST(OutputFiltersTest, TextIsTabSeparatedWithCrLfAndAFinalZeroByte) {
    DenseTable table(3, 2, 100, 0);
    table.setCellTextC(0, 0, "a");
    table.setCellTextC(2, 0, "c");
    table.setCellTextC(1, 1, "2.5");
    table.setCellTextC(0, 1, "x y");
    const string expected = string("a\t\tc\r\nx y\t2.5\t\r\n") + '\0';
    EXPECT_EQ(render(table, OutputKindText, 0, 2, 0, 3), expected);
    // One cell.
    EXPECT_EQ(render(table, OutputKindText, 1, 1, 1, 1), string("2.5\r\n") + '\0');
}

TEST(OutputFiltersTest, CsvQuotesATextWithACommaAndDoublesItsQuotes) {
    DenseTable table(3, 1, 100, 0);
    table.setCellTextC(0, 0, "say \"hi\", then");
    table.setCellTextC(1, 0, "a \"quote\" alone");
    table.setCellTextC(2, 0, "plain");
    const string expected = string("\"say \"\"hi\"\", then\",a \"quote\" alone,plain\r\n") + '\0';
    EXPECT_EQ(render(table, OutputKindCsv, 0, 1, 0, 3), expected);
}

TEST(OutputFiltersTest, AnEmptySelectionWritesOnlyTheDocumentsEnds) {
    DenseTable table(2, 2, 100, 0);
    setFont(table);
    table.setCellTextC(0, 0, "a");
    EXPECT_EQ(render(table, OutputKindText, 0, 0, 0, 2), string(1, '\0'));
    EXPECT_EQ(render(table, OutputKindCsv, 0, 0, 0, 2), string(1, '\0'));
    EXPECT_EQ(render(table, OutputKindRtf, 0, 0, 0, 2),
              "{\\rtf1\\ansi\\deff0\n{\\fonttbl{\\f0\\fnil Courier}}\n\\fs18\n}\r\n");
}

TEST(OutputFiltersTest, RtfRuleRowsBecomeDoubleBordersOfTheRowAbove) {
    // Row 0 text, row 1 a rule row, row 2 numbers, row 3 a rule, row 4 text.
    DenseTable table(2, 5, 100, 0);
    setFont(table);
    table.setCellTextAlignedC(0, 0, "Variable", 0);
    table.setCellTextAlignedC(1, 0, "Coef", cellflag::cellRight);
    table.setRowLine(1);
    table.setCellTextAlignedC(0, 2, "C", cellflag::cellCentre);
    table.setCellTextAlignedC(1, 2, "{1}\\", cellflag::cellRight);
    table.setRowLine(3);
    table.setCellTextAlignedC(0, 4, "end", cellflag::cellCentre);
    table.setCellTextAlignedC(1, 4, "x", cellflag::cellCentre);
    const string head = "{\\rtf1\\ansi\\deff0\n{\\fonttbl{\\f0\\fnil Courier}}\n\\fs18\n";
    // Row 0: followed by a rule row, not in the last two: \brsp50. Its
    // left-justified first cell is not merged (its neighbour has text).
    const string row0 = "\\trowd\\trgaph30\\trleft30"
                        "\\clbrdrb\\brdrdb\\brsp50\\cellx1085"
                        "\\clbrdrb\\brdrdb\\brsp50\\cellx2170"
                        "\\intbl Variable\\cell \\qr Coef\\cell \\row\r\n";
    const string row2Cells = "\\intbl \\qc C\\cell \\qr \\{1\\}\\\\\\cell \\row\r\n";
    // Five rows: row 2 is the third of five, so its border keeps \brsp50.
    const string five = head + row0 +
                        "\\trowd\\trgaph30\\trleft30"
                        "\\clbrdrb\\brdrdb\\brsp50\\cellx1085"
                        "\\clbrdrb\\brdrdb\\brsp50\\cellx2170" +
                        row2Cells +
                        "\\trowd\\trgaph30\\trleft30\\cellx1085\\cellx2170"
                        "\\intbl \\qc end\\cell x\\cell \\row\r\n"
                        "}\r\n";
    EXPECT_EQ(render(table, OutputKindRtf, 0, 5, 0, 2), five);
    // The copy command's rendering of both at once: the rule rows the rich
    // text leaves out do not shift the texts it takes from the plain text.
    string rtf, text;
    renderTableSelectionRtfAndText(table, 0, 5, 0, 2, false, rtf, text);
    EXPECT_EQ(rtf, five);
    EXPECT_EQ(text, render(table, OutputKindText, 0, 5, 0, 2));
    // Four rows: row 2 is next to last, and its double border has no \brsp50.
    const string four = head + row0 +
                        "\\trowd\\trgaph30\\trleft30"
                        "\\clbrdrb\\brdrdb\\cellx1085"
                        "\\clbrdrb\\brdrdb\\cellx2170" +
                        row2Cells + "}\r\n";
    EXPECT_EQ(render(table, OutputKindRtf, 0, 4, 0, 2), four);
}

TEST(OutputFiltersTest, RtfMergesALeftJustifiedTextIntoTheEmptyCellsAfterIt) {
    DenseTable table(3, 1, 100, 0);
    setFont(table);
    table.setCellTextAlignedC(0, 0, "Dependent Variable: Y", 0);
    const string expected = "{\\rtf1\\ansi\\deff0\n{\\fonttbl{\\f0\\fnil Courier}}\n\\fs18\n"
                            "\\trowd\\trgaph30\\trleft30"
                            "\\clmgf\\cellx1085\\clmrg\\cellx2170\\clmrg\\cellx3255"
                            "\\intbl Dependent Variable: Y\\cell \\qc \\cell \\cell \\row\r\n"
                            "}\r\n";
    EXPECT_EQ(render(table, OutputKindRtf, 0, 1, 0, 3), expected);
}

TEST(OutputFiltersTest, RowsCountShownRowsOnly) {
    DenseTable table(1, 3, 100, 0);
    table.setCellTextC(0, 0, "a");
    table.setCellTextC(0, 1, "hidden");
    table.setCellTextC(0, 2, "c");
    table.setRowFlags(1, rowflag::rowNoScreen);
    EXPECT_EQ(render(table, OutputKindText, 0, 2, 0, 1), string("a\r\nc\r\n") + '\0');
}

TEST(OutputFiltersTest, AMemorySpoolOfCapacityZeroHolds100BytesThenDoubles) {
    RamSpool spool(0);
    EXPECT_EQ(spool.capacity(), 100u);
    const string hundred(100, 'x');
    spool.writeString(hundred);
    EXPECT_EQ(spool.capacity(), 100u);
    spool.putByte('y');
    EXPECT_EQ(spool.capacity(), 200u);
    EXPECT_EQ(spool.length(), 101u);
    EXPECT_EQ(spool.bytes(), hundred + "y");
    // A big write doubles as often as it needs.
    spool.writeString(string(1000, 'z'));
    EXPECT_EQ(spool.capacity(), 1600u);
}

TEST(OutputFiltersTest, FilesAreWrittenAsUpperCaseHexadecimal) {
    const auto dir = std::filesystem::temp_directory_path() / "quarix_filters_test";
    std::filesystem::create_directories(dir);
    const auto picture = (dir / "picture.bin").string();
    {
        std::ofstream out(picture, std::ios::binary);
        for (int i = 0; i < 300; ++i)
            out.put(static_cast<char>(i & 255));
    }
    RamSpool ram(0);
    ASSERT_TRUE(ram.writeFileAsHex(picture));
    ASSERT_EQ(ram.length(), 600u);
    EXPECT_EQ(ram.bytes().substr(0, 8), "00010203");
    EXPECT_EQ(ram.bytes().substr(2 * 255, 4), "FF00");
    // The file spool ends every full block of 256 bytes with CR LF.
    const auto written = (dir / "spool.txt").string();
    {
        DiskSpool disk(written);
        ASSERT_TRUE(disk.ok());
        ASSERT_TRUE(disk.writeFileAsHex(picture));
    }
    std::ifstream in(written, std::ios::binary);
    const string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(text.size(), 602u);
    EXPECT_EQ(text.substr(512, 2), "\r\n");
    EXPECT_FALSE(ram.writeFileAsHex((dir / "missing").string()));
    std::filesystem::remove_all(dir);
}

TEST(OutputFiltersTest, MakeOutputFilterKnowsThreeKinds) {
    EXPECT_STREQ(makeOutputFilter(OutputKindText)->fileExtension(), "txt");
    EXPECT_STREQ(makeOutputFilter(OutputKindRtf)->fileExtension(), "rtf");
    EXPECT_STREQ(makeOutputFilter(OutputKindCsv)->fileExtension(), "csv");
    EXPECT_STREQ(makeOutputFilter(OutputKindRtf)->clipboardFormat(), "Rich Text Format");
    EXPECT_EQ(makeOutputFilter(0), nullptr);
    EXPECT_EQ(makeOutputFilter(4), nullptr);
}

TEST(OutputFiltersTest, PasteTextIsMeasuredInLinesAndTabbedFields) {
    struct Case {
        const char* text;
        int rows, columns;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"a", 1, 0},
        {"a\tb\tc", 1, 3},
        {"a\tb\r\nc", 2, 2},
        {"a\r\n", 1, 0},       // a line end with nothing after it
        {"a\n\rb\r\rc", 4, 0}, // LF CR is one end; CR CR two
        {"a\tb\nc\td\te\n", 2, 3},
        {"caf\xe9\tx", 1, 2}, // a byte of 128 or more does not stop it
    };
    for (const Case& c : cases) {
        int rows = -1, columns = -1;
        measurePasteText(c.text, rows, columns);
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(columns, c.columns) << c.text;
    }
}

TEST(OutputFiltersTest, PasteWritesCellsFromTheCornerAndCutsLongCells) {
    DenseSheet sheet(2, 2, 100, 0);
    const string longCell(PasteCellLimit + 5, 'q');
    const string text = "a\tb\r\ncaf\xe9\t" + longCell + "\nlast";
    const PasteReport report = pasteTableText(sheet, 1, 0, text);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(report.cells, 5);
    EXPECT_EQ(report.cutCells, 1);
    vstring out;
    sheet.getCellText(1, 0, 0, out);
    EXPECT_STREQ(out.text(), "a");
    sheet.getCellText(2, 0, 0, out);
    EXPECT_STREQ(out.text(), "b");
    sheet.getCellText(1, 1, 0, out);
    EXPECT_STREQ(out.text(), "caf\xe9");
    sheet.getCellText(2, 1, 0, out);
    EXPECT_EQ(out.length(), PasteCellLimit);
    // The table grew to take the third line.
    sheet.getCellText(1, 2, 0, out);
    EXPECT_STREQ(out.text(), "last");
}

// The picture writer of the graph tests: it records the path it was given
// and writes six known bytes there, or fails after writing them.
std::string pictureSeenAt;
bool pictureFails = false;
bool writeKnownPicture(nobject&, const std::string& path) {
    pictureSeenAt = path;
    std::ofstream file(path, std::ios::binary);
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', 0x00, 0xAB};
    file.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return !pictureFails;
}

TEST(OutputFiltersTest, RtfEmbedsAGraphsPictureAsHexAndRemovesItsFile) {
    // The standard metafile writer, where there is one, comes first; the
    // PNG writer otherwise.
    struct Case {
        const char* name;
        bool installed;
        bool metafile;
        bool fails;
        bool answer;
        const char* bytes;
    };
    const Case cases[] = {
        {"written", true, false, false, true,
         "{\\pict\\pngblip\\picw5760\\pich5632\\picwgoal3266\\pichgoal3193\\picscalex140\\picscaley140\r\n"
         "89504E4700AB}\r\n"},
        {"as a metafile", true, true, false, true,
         "{\\pict\\wmetafile8\\picw5760\\pich5632\\picwgoal3266\\pichgoal3193\\picscalex140\\picscaley140\r\n"
         "89504E4700AB}\r\n"},
        {"writer fails", true, false, true, false, ""},
        {"no writer", false, false, false, false, ""},
    };
    const auto saved = graphPictureServices().writePng;
    const auto savedMetafile = graphPictureServices().writeStandardMetafile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graphPictureServices().writePng = c.installed && !c.metafile ? writeKnownPicture : nullptr;
        graphPictureServices().writeStandardMetafile = c.metafile ? writeKnownPicture : nullptr;
        pictureSeenAt.clear();
        pictureFails = c.fails;
        RTFFilter filter;
        RamSpool spool(0);
        nobject graph;
        EXPECT_EQ(filter.writeGraph(spool, graph), c.answer);
        EXPECT_EQ(string(spool.bytes()), c.bytes);
        if (c.installed) {
            // A file of its own, away from the working folder, and gone after.
            ASSERT_FALSE(pictureSeenAt.empty());
            EXPECT_NE(std::filesystem::path(pictureSeenAt).parent_path(), std::filesystem::current_path());
            EXPECT_FALSE(std::filesystem::exists(pictureSeenAt));
        }
    }
    graphPictureServices().writePng = saved;
    graphPictureServices().writeStandardMetafile = savedMetafile;
    pictureFails = false;
}

} // namespace

// ascii_file_test.cpp - the text tokenizer and number items, over bytes in memory.
//
// Each case reads a few bytes under a few options and lists every item the
// tokenizer gives: its position (row, column), whether it has text, and its
// number or text. Values are written out by hand from the rules of the
// format (delimiters, quotes, line ends, comments, skipped rows and
// columns, header lines, the number forms).
#include "foreign/ascii_file.h"

#include "core/io_specification.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "foreign/transfer_target.h"
#include "numeric/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    bool comma = false;
    bool space = false;
    bool tab = false;
    bool mult = false;
    bool rect = true;
    bool parens = false;
    bool commas = false;
    bool singleQuote = false;
    bool dropStrings = false;
    std::string currency;
    std::string comment;
    std::string na = "NA";
    int skipRows = 0;
    int skipColumns = 0;
    int nameLines = 0;
    int byObservation = 1;
};

FileInfo infoFor(const Options& o) {
    FileInfo info;
    info.ascii.commaDelimiter = o.comma;
    info.ascii.spaceDelimiter = o.space;
    info.ascii.tabDelimiter = o.tab;
    info.ascii.multipleAsOne = o.mult;
    info.ascii.rectangle = o.rect;
    info.ascii.parensNegative = o.parens;
    info.ascii.allowCommas = o.commas;
    info.ascii.singleQuote = o.singleQuote;
    info.ascii.dropStrings = o.dropStrings;
    info.ascii.currencyChars = o.currency;
    info.ascii.commentChars = o.comment;
    info.ascii.naText = o.na;
    info.ascii.skipRows = o.skipRows;
    info.ascii.skipColumns = o.skipColumns;
    info.nameLines = o.nameLines;
    info.byObservation = o.byObservation;
    return info;
}

// Every item with text, as "row,col=value" for numbers (NA for missing)
// and "row,col:'text'" for texts, blank-separated.
std::string items(const std::string& bytes, const Options& o) {
    clearError();
    MemorySpecification stream(bytes.data(), bytes.size());
    stream.openRead(true);
    FileInfo info = infoFor(o);
    AsciiFile file(stream, nullptr, info);
    file.openRead(0);
    std::ostringstream out;
    for (int guard = 0; guard < 1000; ++guard) {
        const ItemResult item = file.readItem();
        if (item.hasText) {
            const TransferPosition p = file.position();
            out << (out.tellp() > 0 ? " " : "") << p.row << "," << p.column;
            if (item.isNumber) {
                if (std::isnan(file.itemValue()))
                    out << "=NA";
                else
                    out << "=" << file.itemValue();
            } else {
                out << ":'" << file.itemText() << "'";
            }
        }
        if (item.atEnd) break;
    }
    EXPECT_FALSE(errorPending());
    return out.str();
}

} // namespace

TEST(AsciiTokenizer, ItemsAndTheirPositions) {
    Options comma;
    comma.comma = true;
    Options commaMult = comma;
    commaMult.mult = true;
    Options blanks;
    blanks.space = true;
    blanks.mult = true;
    Options blanksNoRect = blanks;
    blanksNoRect.rect = false;
    Options hash = comma;
    hash.comment = "#";
    Options skip = comma;
    skip.skipRows = 1;
    skip.skipColumns = 1;
    Options named = comma;
    named.nameLines = 1;
    Options transposed = comma;
    transposed.byObservation = 0;
    Options single = comma;
    single.singleQuote = true;
    struct Case {
        const char* what;
        std::string bytes;
        Options options;
        const char* expected;
    };
    const Case cases[] = {
        {"an empty item keeps its column", "1,,3\n", comma, "0,0=1 0,2=3"},
        {"runs of delimiters as one", "1,,3\n", commaMult, "0,0=1 0,1=3"},
        {"a delimiter before the line end adds no item", "1,2,\n3,4\n", comma,
         "0,0=1 0,1=2 1,0=3 1,1=4"},
        {"CR LF, CR and LF each end one line", std::string("1\r\n2\r3\n4"), comma,
         "0,0=1 1,0=2 2,0=3 3,0=4"},
        {"a blank line is a line", "1\n\n2\n", comma, "0,0=1 2,0=2"},
        {"leading blanks of a line are ignored", "  1  2\n 3 4\n", blanks,
         "0,0=1 0,1=2 1,0=3 1,1=4"},
        {"quotes keep delimiters, a doubled quote is one", "\"a,b\",\"say \"\"hi\"\"\"\n", comma,
         "0,0:'a,b' 0,1:'say \"hi\"'"},
        {"a quoted number is a number", "\"12\",'x'\n", comma, "0,0=12 0,1:''x''"},
        {"single quotes", "'a,b',\"c\"\n", single, "0,0:'a,b' 0,1:'\"c\"'"},
        {"a quote left open ends at the line end", "\"abc,1\n2\n", comma, "0,0:'abc,1' 1,0=2"},
        {"a quote left open at the end of the file", "1,\"ab", comma, "0,0=1 0,1:'ab'"},
        {"a comment line counts as no line", "1\n# note, here\n2\n", hash, "0,0=1 1,0=2"},
        {"skipped rows and columns", "h,h\nx,1,2\ny,3,4\n", skip,
         "-1,-1:'h' -1,0:'h' 0,-1:'x' 0,0=1 0,1=2 1,-1:'y' 1,0=3 1,1=4"},
        {"the names line is row -1", "a,b\n1,2\n", named, "-1,0:'a' -1,1:'b' 0,0=1 0,1=2"},
        {"series in rows exchange row and column", "1,2\n3,4\n", transposed,
         "0,0=1 1,0=2 0,1=3 1,1=4"},
        {"NA and its own text read as missing", "NA,na,-99\n", comma, "0,0=NA 0,1=NA 0,2=-99"},
        {"trailing blanks of an item are trimmed", " 7 , x \n", comma, "0,0=7 0,1:'x'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(items(c.bytes, c.options), std::string(c.expected)) << c.what;
    // Bytes 0 and 255 are characters like any other.
    EXPECT_EQ(items(std::string("1,a\0b\xff,2\n", 9), comma),
              std::string("0,0=1 0,1:'a\0b\xff' 0,2=2", 22));
}

TEST(AsciiNumbers, NumberFormsUnderTheOptions) {
    Options plain;
    plain.comma = true;
    Options money;
    money.currency = "$";
    money.parens = true;
    money.commas = true;
    money.tab = true;
    struct Case {
        const char* text;
        const Options* options;
        const char* expected;
    };
    const Case cases[] = {
        {"1.5D3", &plain, "0,0=1500"},       {"2.5d-1", &plain, "0,0=0.25"},
        {"-4.25E+2", &plain, "0,0=-425"},    {"+.5", &plain, "0,0=0.5"},
        {"1e999", &plain, "0,0=NA"},         {"1e", &plain, "0,0:'1e'"},
        {"--1", &plain, "0,0:'--1'"},        {"inf", &plain, "0,0:'inf'"},
        {"0x10", &plain, "0,0:'0x10'"},      {"(1,234)", &money, "0,0=-1234"},
        {"$12", &money, "0,0=12"},           {"12$", &money, "0,0=12"},
        {"$1,000.50", &money, "0,0=1000.5"}, {"()", &money, "0,0:'()'"},
        {"(5", &money, "0,0:'(5'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(items(std::string(c.text) + "\n", *c.options), c.expected) << c.text;
}

TEST(AsciiNumbers, DroppedStringsTakeNoPlace) {
    Options o;
    o.comma = true;
    o.dropStrings = true;
    // "x" is dropped, so 2 takes its column.
    EXPECT_EQ(items("1,x,2\n3\n", o), "0,0=1 0,1=2 1,0=3");
}

TEST(AsciiScan, TheDelimiterOfAFile) {
    struct Case {
        const char* bytes;
        int comma, tab, space, mult;
    };
    const Case cases[] = {
        {"a b\tc,d\n", 1, 0, 0, 0},
        {"a b\tc\n", 0, 1, 0, 0},
        {"a b\n", 0, 0, 1, 1},
        {"abc\n", 0, 0, 0, 0},
    };
    const std::string path = std::string(std::getenv("QUARIX_HOME")) + "/scan.txt";
    for (const Case& c : cases) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(c.bytes, f);
        std::fclose(f);
        FileInfo info;
        info.ascii.scanFile = 1;
        scanDelimiters(info, path);
        EXPECT_EQ(info.ascii.commaDelimiter, c.comma) << c.bytes;
        EXPECT_EQ(info.ascii.tabDelimiter, c.tab) << c.bytes;
        EXPECT_EQ(info.ascii.spaceDelimiter, c.space) << c.bytes;
        EXPECT_EQ(info.ascii.multipleAsOne, c.mult) << c.bytes;
        EXPECT_EQ(info.ascii.preview, std::string(c.bytes));
    }
    // A file that is not there is not scanned, and no error is left.
    FileInfo info;
    info.ascii.scanFile = 1;
    scanDelimiters(info, path + ".missing");
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(info.ascii.commaDelimiter + info.ascii.tabDelimiter + info.ascii.spaceDelimiter, 0);
}

// A large file is scanned at its start only; the rest is seen by its
// reader or by finishDelimiterScan, which answers whether the delimiter
// still stands. `wholeScan` scans the file at once, as before a dialog.
TEST(AsciiScan, ALargeFileIsScannedAtItsStartAndFinishedLater) {
    const std::string path = std::string(std::getenv("QUARIX_HOME")) + "/scan_large.txt";
    struct Case {
        const char* late;
        int decision; // of the whole file: 3 comma, 2 tab, 1 blank
    };
    for (const Case c : {Case{"1,2\n", 3}, Case{"1\t2\n", 2}, Case{"1 2\n", 1}}) {
        {
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            const std::string line = "123 456\n";
            for (int i = 0; i < 140000; ++i) // 1,120,000 bytes
                std::fputs(line.c_str(), f);
            std::fputs(c.late, f);
            std::fclose(f);
        }
        FileInfo info;
        info.ascii.scanFile = 1;
        scanDelimiters(info, path);
        // The first megabyte has blanks only.
        EXPECT_EQ(info.ascii.spaceDelimiter, 1) << c.late;
        EXPECT_TRUE(info.ascii.scan.open);
        EXPECT_EQ(info.ascii.preview.size(), 16383U);
        FileSpecification stream;
        stream.openNamedRead(vstring(path.c_str()), true);
        EXPECT_EQ(finishDelimiterScan(info, stream), c.decision == 1) << c.late;
        EXPECT_EQ(info.ascii.scan.decision(), c.decision) << c.late;
        EXPECT_FALSE(errorPending());

        FileInfo whole;
        whole.ascii.scanFile = 1;
        whole.ascii.wholeScan = 1;
        scanDelimiters(whole, path);
        EXPECT_EQ(whole.ascii.commaDelimiter, c.decision == 3 ? 1 : 0) << c.late;
        EXPECT_EQ(whole.ascii.tabDelimiter, c.decision == 2 ? 1 : 0) << c.late;
        EXPECT_EQ(whole.ascii.spaceDelimiter, c.decision == 1 ? 1 : 0) << c.late;
        EXPECT_FALSE(whole.ascii.scan.open);
        EXPECT_TRUE(finishDelimiterScan(whole, stream));
    }
}

// The read loop takes common items many at a time by a shorter road; it
// must place every value exactly where the item-by-item tokenizer does.
TEST(AsciiTokenizer, TheReadLoopPlacesValuesAsTheTokenizerDoes) {
    Options comma;
    comma.comma = true;
    Options commaMult = comma;
    commaMult.mult = true;
    Options blanks;
    blanks.space = true;
    blanks.mult = true;
    Options tabs;
    tabs.tab = true;
    tabs.na = "-9";
    Options transposed = comma;
    transposed.byObservation = 0;
    transposed.skipRows = 1;
    const std::pair<std::string, Options> inputs[] = {
        {"1,2,3\r\n4,,6\r\n-7.25,+8,9e2\r\n", comma},
        {"1,,2\n,3,\n4,5,6,7,8\n", comma},
        {"1,,2\n,3,\r\n\r\n4,5\r", commaMult},
        {"  1  2\t\n 3.5   -4\n\n5", blanks},
        {"1\t-9\tNA\n0.000001\t123456789012345678901\t1.5D3\n", tabs},
        {"h,h\n1,2,3\n4,5,6\n", transposed},
        {"1,\"2\",3\n4,x,6\n'7',8,9\n", comma},
        {"12345678901234567890,0.1,1e-400\n", comma},
    };
    constexpr int Size = 6;
    for (const auto& [bytes, options] : inputs) {
        clearError();
        // The values the tokenizer's positions give, cell by cell.
        std::vector<double> expected(Size * Size, NA);
        {
            MemorySpecification stream(bytes.data(), bytes.size());
            stream.openRead(true);
            FileInfo info = infoFor(options);
            AsciiFile file(stream, nullptr, info);
            file.openRead(0);
            for (int guard = 0; guard < 1000; ++guard) {
                const ItemResult item = file.readItem();
                const TransferPosition p = file.position();
                if (item.hasText && item.isNumber && p.row >= 0 && p.row < Size && p.column >= 0 &&
                    p.column < Size)
                    expected[static_cast<std::size_t>(p.row * Size + p.column)] = file.itemValue();
                if (item.atEnd) break;
            }
        }
        Matrix m(Size, Size);
        MatrixTarget target(m);
        MemorySpecification stream(bytes.data(), bytes.size());
        stream.openRead(true);
        FileInfo info = infoFor(options);
        AsciiFile file(stream, &target, info);
        file.read();
        target.commitRead();
        ASSERT_FALSE(errorPending()) << bytes;
        for (int r = 0; r < Size; ++r)
            for (int c = 0; c < Size; ++c) {
                const double want = expected[static_cast<std::size_t>(r * Size + c)];
                const double got = *m.cellAddress(c, r);
                EXPECT_TRUE(want == got || (std::isnan(want) && std::isnan(got)))
                    << bytes << " cell (" << r << "," << c << "): " << got << ", expected " << want;
            }
    }
}

// bulk_transfer_test.cpp - the bulk paths of READ and WRITE against the item loops.
//
// READ and WRITE of text files take a bulk path when the layout allows it
// (blocks of lines parsed by the worker threads, rows formatted by them).
// Each case here runs the same command lines twice, once with the bulk
// paths turned off (`setBulkTextTransfer(false)`, the item-by-item
// tokenizer and cell loop) and once with them on, and compares the series
// bit for bit and the written files byte for byte; the bulk path runs with
// one worker thread and with seven. The texts of written numbers are
// checked against hand-written %.12g texts, against std::to_chars with a
// precision of 12 over many values, and against a file of awkward values
// that the writer before the bulk path wrote. A 4,000,000-row file is read
// at the workfile's limit.
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "foreign/ascii_file.h"
#include "platform/worker_pool.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class BulkTransferTest : public ::testing::Test {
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
        setBulkTextTransfer(true);
        platform::setWorkerCount(0);
        clearError();
        WorkfileList::closeAll();
        quarixIni = savedSettings_;
        errorBoxSetting = savedErrorBox_;
        ui::install(nullptr);
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    void run(const std::string& text) {
        out_.str("");
        executeTypedLine(vstring(text.c_str()));
    }

    // The bits of every value of the series; empty when it does not exist.
    std::vector<std::uint64_t> bits(const char* name) {
        std::vector<std::uint64_t> out;
        workfile* wf = currentWorkfile();
        auto* s = wf != nullptr ? dynamic_cast<series*>(wf->findObject(name, TypeSeries, false))
                                : nullptr;
        if (s == nullptr) return out;
        out.resize(static_cast<std::size_t>(s->length()));
        std::memcpy(out.data(), s->elements(), out.size() * sizeof(double));
        return out;
    }

    double value(const char* name, int observation) {
        workfile* wf = currentWorkfile();
        auto* s = dynamic_cast<series*>(wf->findObject(name, TypeSeries, false));
        return s != nullptr ? s->elements()[observation] : -12345;
    }

    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream out(data_ / name, std::ios::binary);
        out << bytes;
    }

    std::string readFile(const std::string& name) {
        std::ifstream in(data_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs the lines in a new workfile and gives the bits of the series
    // named, one after another (a series that does not exist adds a marker).
    std::vector<std::uint64_t> outcome(const std::vector<std::string>& lines,
                                       const std::vector<const char*>& names) {
        WorkfileList::closeAll();
        clearError();
        for (const std::string& line : lines)
            run(line);
        std::vector<std::uint64_t> all;
        for (const char* name : names) {
            const std::vector<std::uint64_t> b = bits(name);
            all.push_back(b.empty() ? 0xdeadbeefULL : b.size());
            all.insert(all.end(), b.begin(), b.end());
        }
        return all;
    }

    // Reads the items, Width to a line under a names line, in bulk with 1,
    // 2, 3 and 8 threads, with the baseline readers of numbers at 1 and 3,
    // and through the item loop, and expects each value bit for bit as the
    // C library's strtod reads the text; a text that is no number (no
    // digit, two points) or that is the NA text reads as NA.
    void expectReadAsStrtod(const std::vector<std::string>& items, int width,
                            const std::string& naText) {
        std::string file;
        for (int c = 0; c < width; ++c)
            file += "c" + std::to_string(c) + (c + 1 < width ? "," : "\r\n");
        for (std::size_t k = 0; k < items.size(); ++k)
            file += items[k] + ((k + 1) % width != 0 ? "," : "\r\n");
        writeFile("decimals.csv", file);
        const int rows = static_cast<int>(items.size() / width);
        const std::string options = naText.empty() ? "" : "(na=" + naText + ")";
        struct Road {
            std::size_t threads; // 0: the item loop
            bool vectorReaders;
        };
        const Road roads[] = {{1, true},  {2, true},  {3, true}, {8, true},
                              {1, false}, {3, false}, {0, true}};
        for (const Road& road : roads) {
            const std::size_t threads = road.threads;
            setBulkTextTransfer(threads != 0);
            setBulkVectorReaders(road.vectorReaders);
            platform::setWorkerCount(threads);
            WorkfileList::closeAll();
            run("create u " + std::to_string(rows));
            run("read" + options + " decimals.csv " + std::to_string(width));
            int differences = 0;
            for (std::size_t k = 0; k < items.size(); ++k) {
                const std::string& text = items[k];
                const bool isNumber = text.find_first_of("0123456789") != std::string::npos &&
                                      std::count(text.begin(), text.end(), '.') <= 1 &&
                                      text != naText;
                // A value beyond the range of doubles is missing, not infinite.
                double expected = isNumber ? std::strtod(text.c_str(), nullptr) : NA;
                if (std::isinf(expected)) expected = NA;
                const std::string name = "C" + std::to_string(k % static_cast<std::size_t>(width));
                const double got = value(name.c_str(), static_cast<int>(k / static_cast<std::size_t>(width)));
                std::uint64_t a = 0;
                std::uint64_t b = 0;
                std::memcpy(&a, &expected, sizeof a);
                std::memcpy(&b, &got, sizeof b);
                if (isNumber ? a != b : !std::isnan(got))
                    if (++differences < 10)
                        ADD_FAILURE() << text << " reads " << got << ", " << threads << " threads"
                                      << (road.vectorReaders ? "" : ", baseline readers");
            }
            EXPECT_EQ(differences, 0);
        }
        setBulkTextTransfer(true);
        setBulkVectorReaders(true);
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    fs::path scratch_;
    fs::path data_;
    TQuarixIni settings_;
    TQuarixIni* savedSettings_ = nullptr;
    int savedErrorBox_ = 1;
};

// A long file of mixed items: numbers of every form, NA words, blank and
// blank-padded cells, texts, CR LF line ends; `special` goes into the line
// at `at` (a quote, a lone carriage return) when given.
std::string mixedFile(int rows, const std::string& special = "", int at = -1) {
    std::mt19937 draw(7);
    const char* const forms[] = {"%d",
                                 "-%d.25",
                                 "%d.5e-3",
                                 " %d ",
                                 "NA",
                                 "na",
                                 "",
                                 "+%d.",
                                 ".%d",
                                 "x%d",
                                 "1.5D%d",
                                 "-0",
                                 "%d1234567890123456789",
                                 "1e400"};
    std::string text = "h1,h2,h3,h4\r\n";
    char cell[64];
    for (int r = 0; r < rows; ++r) {
        const int cells = 3 + static_cast<int>(draw() % 3);
        for (int c = 0; c < cells; ++c) {
            const char* form = forms[draw() % (sizeof forms / sizeof forms[0])];
            std::snprintf(cell, sizeof cell, form, static_cast<int>(draw() % 1000));
            text += cell;
            if (c + 1 < cells) text += ',';
        }
        if (r == at) text += special;
        text += "\r\n";
    }
    return text;
}

} // namespace

// The texts of awkward numbers, written out by hand as %.12g gives them.
TEST(WrittenNumbers, TwelveSignificantDigitsAsPrintfGives) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1, "1"},
        {-3, "-3"},
        {2.5, "2.5"},
        {1e-300, "1e-300"},
        {1e300, "1e+300"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333"},
        {2.0 / 3, "0.666666666667"},
        {-2.0 / 3, "-0.666666666667"},
        {123456789012345, "1.23456789012e+14"},
        {1e-5, "1e-05"},
        {0.0001, "0.0001"},
        {0.00012345678901234, "0.000123456789012"},
        {1e11, "100000000000"},
        {1e12, "1e+12"},
        {999999999999.5, "1e+12"},
        {999999999999.4, "999999999999"},
        {123456.789, "123456.789"},
        {-1.5e-7, "-1.5e-07"},
        {9007199254740992.0, "9.00719925474e+15"},
        {5e-324, "4.94065645841e-324"},
        {DBL_MAX, "1.79769313486e+308"},
        {DBL_MIN, "2.22507385851e-308"},
        {0.1234567890125, "0.123456789012"}, // the double lies below the halfway point
        {1.000000000005, "1.00000000001"},   // and this one above it
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
        // The texts below are %.12g of the values as Python's correctly
        // rounded formatting gives them.
        {1e-7, "1e-07"},
        {1e21, "1e+21"},
        {9007199254740991.0, "9.00719925474e+15"},
        {9007199254740993.0, "9.00719925474e+15"},
        {-9007199254740992.0, "-9.00719925474e+15"},
        {4503599627370497.0, "4.50359962737e+15"},
        // Exact halfway points at the twelfth digit go to the even digit.
        {100000000000.5, "100000000000"},
        {123456789012.5, "123456789012"},
        {123456789013.5, "123456789014"},
        {-123456789013.5, "-123456789014"},
        {10000000000.25, "10000000000.2"},
        {10000000000.75, "10000000000.8"},
        {549755813888.5, "549755813888"},
        // Values that round at the last printed digit, across a decade.
        {9.999999999995, "9.99999999999"},
        {99999999999.95, "99999999999.9"},
        {0.00099999999999995, "0.001"},
        {999999999999.4999, "999999999999"},
        {1023.99999999999, "1024"},
        {0.30000000000000004, "0.3"},
        {0.000244140625, "0.000244140625"},
        {1e-4, "0.0001"},
        {0.00010000000000000005, "0.0001"},
    };
    for (const auto& c : cases) {
        char text[64];
        const std::size_t n = formatWrittenNumber(c.value, text);
        EXPECT_EQ(std::string(text, n), c.text) << c.text;
    }
}

// The shortcut through the shortest digits gives the bytes of to_chars with
// a precision of 12 (the correctly rounded value) for values of every
// exponent, short decimals, and values at and beside 12-digit halfway points.
TEST(WrittenNumbers, TheSameBytesAsToCharsWithPrecision12) {
    std::mt19937_64 draw(35);
    std::vector<double> values;
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t b = draw();
        double v = 0;
        std::memcpy(&v, &b, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    for (int i = 0; i < 100000; ++i) {
        const double digits = static_cast<double>(draw() % 100000000);
        values.push_back(digits / std::pow(10.0, static_cast<int>(draw() % 12)));
        values.push_back(
            std::ldexp(static_cast<double>(draw() >> 11), -static_cast<int>(draw() % 80)));
    }
    for (int i = 0; i < 100000; ++i) {
        // 12 digits and a 5: a halfway point, and its neighbours.
        const std::int64_t twelve =
            100000000000LL + static_cast<std::int64_t>(draw() % 900000000000LL);
        const double halfway = (static_cast<double>(twelve) * 10 + 5) *
                               std::pow(10.0, static_cast<int>(draw() % 40) - 25);
        values.push_back(halfway);
        values.push_back(std::nextafter(halfway, 0.0));
        values.push_back(std::nextafter(halfway, HUGE_VAL));
    }
    int differences = 0;
    for (const double v : values) {
        char fast[64];
        char exact[64];
        const std::size_t n = formatWrittenNumber(v, fast);
        const char* end =
            std::to_chars(exact, exact + sizeof exact, v, std::chars_format::general, 12).ptr;
        if (std::string(fast, n) != std::string(static_cast<const char*>(exact), end) &&
            ++differences < 10)
            ADD_FAILURE() << std::string(fast, n) << " for "
                          << std::string(static_cast<const char*>(exact), end);
    }
    EXPECT_EQ(differences, 0);
}

// Files that take the bulk path, files that send it back to the tokenizer
// part way (a quote, a lone CR after many blocks), and every option the
// bulk path passes on to the item rules: the series are the same, bit for
// bit, as the tokenizer makes them, with one thread and with seven.
TEST_F(BulkTransferTest, ReadsGiveTheTokenizersValues) {
    const std::string longFile = mixedFile(60000);
    writeFile("long.csv", longFile);
    writeFile("quote_late.csv", mixedFile(60000, ",\"4,5\"", 50000));
    writeFile("cr_late.csv", mixedFile(60000, "\r7", 40000));
    writeFile("header_quoted.csv", "\"x\",\"y\"\r\n1,2\r\n3,4\r\n");
    writeFile("no_newline.csv", "x,y\n1,2\n3,4");
    writeFile("blank_lines.csv", "x,y\n\n1,2\n\n\n3\n");
    writeFile("tabs.txt", "x\ty\tz\n1\t\t3\n 4 \tNA\t-999\n1,000\t2,500.5\t(3)\n");
    writeFile("money.csv", "x,y\n$12,$-3.5\n(4),5D2\n");
    writeFile("dated.csv",
              "date,x,y\n1990-01-01,1,2\n1990-01-02,3,4\n1990-01-03,5e-3,.5\n1990-01-04,x,\n");
    writeFile("wide.csv", "1,2,3,4,5,6,7\n8,9,10,11,12,13,14\n");
    writeFile("empty_data.csv", "x,y\n");
    writeFile("words.csv", "x,y\nabc,def\n");
    writeFile("lone_cr.csv", "x,y\r1,2\r3,4\r");
    writeFile("final_cr.csv", "x,y\r\n1,2\r\n3,4\r");
    const char* const longNames[] = {"P", "Q", "R", "S", "T"};
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<const char*> names;
        bool makesSeries = true;
    };
    const Case cases[] = {
        {"a long file into new series",
         {"create u 70000", "read long.csv p q r s t"},
         {longNames, longNames + 5}},
        {"a long file into existing series",
         {"create u 70000", "series p = 1", "series r = 2", "read long.csv p q r s t"},
         {longNames, longNames + 5}},
        {"names from the file",
         {"create u 70000", "read long.csv 5"},
         {"H1", "H2", "H3", "H4", "SER01"}},
        {"over a part of the range",
         {"create u 70000", "smpl 10 30000", "read long.csv p q r"},
         {"P", "Q", "R"}},
        {"fewer observations than lines",
         {"create u 1000", "read long.csv p q r s"},
         {"P", "Q", "R", "S"}},
        {"skipped rows and columns",
         {"create u 70000", "read(skiprow=3,skipcol=1) long.csv p q"},
         {"P", "Q"}},
        {"a quote far into the file",
         {"create u 70000", "read quote_late.csv p q r s t"},
         {longNames, longNames + 5}},
        {"a lone CR far into the file",
         {"create u 70000", "series p = 9", "read cr_late.csv p q r s t"},
         {longNames, longNames + 5}},
        {"a quoted names line", {"create u 5", "read header_quoted.csv 2"}, {"X", "Y"}},
        {"the last line without its end", {"create u 5", "read no_newline.csv x y"}, {"X", "Y"}},
        {"blank lines", {"create u 6", "read blank_lines.csv x y"}, {"X", "Y"}},
        {"tabs, NA= and the comma and parenthesis rules",
         {"create u 5", "read(na=-999,allowcomma,negparen) tabs.txt x y z"},
         {"X", "Y", "Z"}},
        {"currency", {"create u 5", "read(currency=$,negparen) money.csv x y"}, {"X", "Y"}},
        {"a date column", {"create u 6", "read dated.csv date x y"}, {"DATE", "X", "Y"}},
        {"a date column skipped", {"create u 6", "read(skipcol=1) dated.csv x y"}, {"X", "Y"}},
        {"more items than series, no names",
         {"create u 3", "read wide.csv x1 x2 x3"},
         {"X1", "X2", "X3"}},
        {"a names line and nothing else",
         {"create u 3", "read empty_data.csv 2"},
         {"X", "Y", "SER01", "SER02"}},
        {"only words", {"create u 3", "read(nonames) words.csv 2"}, {"SER01", "SER02"}, false},
        {"CR line ends", {"create u 4", "read lone_cr.csv x y"}, {"X", "Y"}},
        {"a CR at the very end", {"create u 4", "read final_cr.csv x y"}, {"X", "Y"}},
    };
    for (const Case& c : cases) {
        setBulkTextTransfer(false);
        const std::vector<std::uint64_t> expected = outcome(c.lines, c.names);
        EXPECT_EQ(expected.size() > c.names.size(), c.makesSeries) << c.what;
        setBulkTextTransfer(true);
        for (const std::size_t threads : {std::size_t{1}, std::size_t{7}}) {
            platform::setWorkerCount(threads);
            EXPECT_TRUE(outcome(c.lines, c.names) == expected)
                << c.what << ", " << threads << " threads";
        }
        platform::setWorkerCount(0);
    }
    // The long file holds values of every kind (a look that the cases
    // above compare something).
    WorkfileList::closeAll();
    run("create u 70000");
    run("read long.csv p q r s t");
    int numbers = 0;
    int missing = 0;
    for (int t = 0; t < 60000; ++t)
        (std::isnan(value("Q", t)) ? missing : numbers) += 1;
    EXPECT_GT(numbers, 20000);
    EXPECT_GT(missing, 10000);
}

// Short decimals of every shape (signs, leading zeros, no digit before or
// after the point, up to ten digits on either side, integers near 2^53)
// read as the C library's strtod reads them, bit for bit; items that are
// no number (a sign or a point alone, two points) read as NA. The file is
// read in bulk with 1, 2, 3 and 8 threads, with the baseline readers of
// numbers, and through the item loop.
TEST_F(BulkTransferTest, ShortDecimalsAsStrtodReadsThem) {
    constexpr int Width = 10;
    std::vector<std::string> items = {
        "9007199254740992", "9007199254740993", "90071992.54740993", "00000000.00000001",
        "-0",              "-0.0",             "99999999.99999999", "12345678.9",
        ".5",              "5.",               "+.5",               "-123.456789",
        "1.2.3",           "-",                ".",                 "+",
        "-.",              "1e5",              "12345678901234567", "0.000000000000001"};
    std::mt19937 draw(81);
    const char* const signs[] = {"", "-", "+"};
    while (items.size() % Width != 0 || items.size() < 30000) {
        std::string text = signs[draw() % 3];
        const int whole = static_cast<int>(draw() % 11);
        const int decimals = static_cast<int>(draw() % 11);
        for (int i = 0; i < whole; ++i)
            text += static_cast<char>('0' + draw() % 10);
        if (decimals > 0 || draw() % 4 == 0) text += '.';
        for (int i = 0; i < decimals; ++i)
            text += static_cast<char>('0' + draw() % 10);
        items.push_back(text);
    }
    expectReadAsStrtod(items, Width, "");
}

// Long decimals, the kind a program that prints every digit writes: 9 to
// 17 significant digits (and a few more), either side of the point, with
// and without an exponent, near the ends of the range of doubles. Each
// reads bit for bit as strtod reads it; the NA text, here a number (one
// with an exponent, then one of 17 digits), reads as NA.
TEST_F(BulkTransferTest, LongDecimalsAsStrtodReadsThem) {
    constexpr int Width = 10;
    std::vector<std::string> items = {
        "-388.69252515874746",     "598.7998585171879",     "0.30000000000000004",
        "9007199254740993.5",      "123456789012345678901", "1.7976931348623157e308",
        "2.2250738585072014e-308", "4.9406564584124654e-324", "-1.25e3",
        "1.23456789012345678E+2",  "17976931348623157e292", "0.1000000000000000055511151231257827",
        "1e-5",                    "+12345.678901234567",   "-0.0000000000000000"};
    std::mt19937 draw(2027);
    const char* const signs[] = {"", "-", "+"};
    while (items.size() % Width != 0 || items.size() < 30000) {
        std::string text = signs[draw() % 3];
        const int digits = 9 + static_cast<int>(draw() % 9); // 9 to 17
        const int whole = static_cast<int>(draw() % (digits + 1));
        for (int i = 0; i < digits; ++i) {
            if (i == whole) text += '.';
            text += static_cast<char>('0' + draw() % 10);
        }
        if (draw() % 4 == 0)
            text += (draw() % 2 ? "e" : "E") + std::string(draw() % 2 ? "-" : "") +
                    std::to_string(draw() % 300);
        items.push_back(text);
    }
    expectReadAsStrtod(items, Width, "-1.25e3");
    // An NA text of 17 digits, written as the long numbers around it are.
    expectReadAsStrtod(items, Width, "-388.69252515874746");
}

// The line ends of a file fall at every offset around the boundaries of the
// blocks the bulk read cuts it into (a CR LF split by a boundary, an item
// split by one, a line that ends at a block's last byte), one line is
// longer than a block and one spans several blocks of a round; the last
// line has no line end. Bit for bit the tokenizer's values, with one
// thread and four (several blocks a round).
TEST_F(BulkTransferTest, LinesAcrossEveryPieceBoundary) {
    // CR LF line ends, and bare line feeds: there a line cut at a block's
    // end cannot send the read back to the tokenizer through its CR.
    for (const std::string lineEnd : {"\r\n", "\n"}) {
        std::string body;
        std::mt19937 draw(64);
        for (int r = 0; r < 50000; ++r) {
            // Rows of 9 to 13 bytes: "-12.5,3.25\r\n" and its neighbours.
            body += (draw() % 2 ? "-" : "") + std::to_string(draw() % 100) + "." +
                    std::to_string(draw() % 10) + "," + std::to_string(draw() % 10) + "." +
                    std::to_string(10 + draw() % 90) + lineEnd;
            if (r == 9000 || r == 30000) {
                for (int i = 0; i < (r == 9000 ? 5000 : 16000); ++i)
                    body += "1.5,";
                body += "2" + lineEnd;
            }
        }
        body += "7.5,8";
        for (int header = 1; header <= 13; ++header) {
            writeFile("pieces.csv",
                      std::string(static_cast<std::size_t>(header), 'x') + ",y" + lineEnd + body);
            const std::vector<std::string> lines = {"create u 51000", "read pieces.csv 2"};
            const std::string first(static_cast<std::size_t>(header), 'X');
            setBulkTextTransfer(false);
            const std::vector<std::uint64_t> expected = outcome(lines, {first.c_str(), "Y"});
            ASSERT_GT(expected.size(), 100000U);
            setBulkTextTransfer(true);
            for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
                platform::setWorkerCount(threads);
                EXPECT_TRUE(outcome(lines, {first.c_str(), "Y"}) == expected)
                    << "header of " << header << " bytes, " << threads << " threads, line end of "
                    << lineEnd.size() << " bytes";
            }
            platform::setWorkerCount(0);
        }
    }
}

// The delimiter of a file is decided by all of its bytes, though only its
// first megabyte is scanned before the read: a byte further on that
// changes the delimiter makes the read start again. Each file here has
// such a byte past the first megabyte, and each read must give what the
// same read gives with that delimiter named (D=), bit for bit, through the
// item loop and in bulk with one thread and seven. The files have CR LF
// line ends, and their last line no line end.
TEST_F(BulkTransferTest, ADelimiterPastTheFirstMegabyteDecides) {
    constexpr std::size_t Prefix = std::size_t{1} << 20;
    // Lines of the given separator until the file passes the first
    // megabyte by some bytes, then `late`, then a few more lines.
    const auto lines = [](const char* separator, const std::string& late, std::size_t past) {
        std::string text;
        std::mt19937 draw(11);
        for (int r = 0; text.size() < Prefix + past; ++r)
            text += std::to_string(draw() % 1000) + "." + std::to_string(draw() % 100) + separator +
                    std::to_string(r) + "\r\n";
        text += late;
        for (int r = 0; r < 20; ++r)
            text += std::to_string(r) + separator + "-" + std::to_string(r) + ".5\r\n";
        return text + "7" + separator + "8";
    };
    std::string plain; // one number a line, a blank line after a megabyte
    for (int r = 0; plain.size() < Prefix + 100; ++r)
        plain += std::to_string(r) + ".25\r\n";
    plain += "1 2\r\n3  4\r\n5";
    writeFile("late_blank.txt", plain);
    writeFile("late_comma.txt", lines("\t", "1,5\t2\r\n", 5000));
    // A quoted item across the end of the first megabyte holds the comma.
    std::string quoted = lines("\t", "", 0);
    quoted.insert(Prefix - 3, "\"4,5\"\t");
    writeFile("quoted_comma.txt", quoted);
    // The names line reads as one text item under the comma.
    writeFile("names_differ.txt", "1 2\r\n" + lines(" ", "3,4 5\r\n", 300000));
    // A tab past the lines the sample takes: read only by the scan.
    writeFile("tab_after_sample.txt", lines(" ", "", 200000) + "\r\n9\t9\r\n");
    struct Case {
        const char* what;
        const char* file;
        const char* series;
        const char* named; // the options that name the file's delimiter
    };
    const Case cases[] = {
        {"a blank after lines without a delimiter", "late_blank.txt", "x y", "d=s,mult"},
        {"a comma in a tab file", "late_comma.txt", "x y", "d=c"},
        {"names from a file with a late comma", "late_comma.txt", "2", "d=c"},
        {"a quoted comma across the end of the first piece", "quoted_comma.txt", "x y z", "d=c"},
        {"a names line that the late comma makes one item", "names_differ.txt", "x y", "d=c"},
        {"a tab after the lines of the sample", "tab_after_sample.txt", "x y", "d=t"},
    };
    const std::vector<const char*> names = {"X", "Y", "Z", "SER01", "SER02"};
    for (const Case& c : cases) {
        const std::string sample = std::string(c.file) == "tab_after_sample.txt" ? "20000" : "200000";
        const std::vector<std::string> named = {"create u " + sample, std::string("read(") + c.named +
                                                                          ") " + c.file + " " + c.series};
        const std::vector<std::string> guessed = {"create u " + sample,
                                                  std::string("read ") + c.file + " " + c.series};
        setBulkTextTransfer(false);
        const std::vector<std::uint64_t> expected = outcome(named, names);
        EXPECT_TRUE(outcome(guessed, names) == expected) << c.what << ", the item loop";
        setBulkTextTransfer(true);
        for (const std::size_t threads : {std::size_t{1}, std::size_t{7}}) {
            platform::setWorkerCount(threads);
            EXPECT_TRUE(outcome(guessed, names) == expected) << c.what << ", " << threads << " threads";
        }
        platform::setWorkerCount(0);
        // The first megabyte's delimiter alone reads the file otherwise.
        const char* firstPiece = std::string(c.named) == "d=c" ? "d=t" : "d=c";
        if (std::string(c.file) == "names_differ.txt") firstPiece = "d=s,mult";
        if (std::string(c.file) == "late_blank.txt") firstPiece = "d=t";
        if (std::string(c.file) == "tab_after_sample.txt") firstPiece = "d=s,mult";
        const std::vector<std::string> naive = {"create u " + sample, std::string("read(") + firstPiece +
                                                                          ") " + c.file + " " + c.series};
        EXPECT_FALSE(outcome(naive, names) == expected) << c.what << ": the case shows nothing";
    }
    // A pool READ starts again the same way.
    const std::vector<const char*> poolNames = {"XA", "XB", "YA", "YB"};
    const auto poolRead = [](const char* options) {
        return std::vector<std::string>{"create u 50000", "pool p a b",
                                        std::string("p.read(") + options + ") late_comma.txt x? y?"};
    };
    const std::vector<std::uint64_t> expected = outcome(poolRead("t=txt,d=c"), poolNames);
    EXPECT_TRUE(outcome(poolRead("t=txt"), poolNames) == expected);
    EXPECT_FALSE(outcome(poolRead("t=txt,d=t"), poolNames) == expected);
}

// WRITE of awkward values under the write options: the bulk rows are the
// bytes the cell loop writes, and one file is written out by hand.
TEST_F(BulkTransferTest, WritesGiveTheCellLoopsBytes) {
    const std::vector<std::string> setup = {
        "create a 1990 2009", "series x = @trend", "x(2) = na",    "x(3) = 1e-300",
        "x(4) = 1e300",       "x(5) = 1e11",       "x(6) = 1/3",   "x(7) = 123456789012345678",
        "x(8) = 0.1 + 0.2",   "x(9) = -2/3",       "x(10) = 1e-5", "series y = x * 1.000001",
        "series z = na",
    };
    const char* const writes[] = {
        "write out.txt x y z",        "write(d=c) out.txt x y", "write(dates) out.txt x y z",
        "write(d=c,dates) out.txt y", "write(t) out.txt x y",   "write(na=.) out.txt x z",
    };
    for (const char* line : writes) {
        std::string expected;
        for (const bool bulk : {false, true}) {
            setBulkTextTransfer(bulk);
            WorkfileList::closeAll();
            for (const std::string& s : setup)
                run(s);
            run("smpl 1990 2009");
            run(line);
            const std::string bytes = readFile("out.txt");
            std::error_code ignored;
            fs::remove(data_ / "out.txt", ignored);
            if (!bulk)
                expected = bytes;
            else
                EXPECT_EQ(bytes, expected) << line;
        }
        EXPECT_GT(expected.size(), 100U) << line;
    }
    // By hand: the names line, tabs, %.12g, NA, CR LF.
    setBulkTextTransfer(true);
    WorkfileList::closeAll();
    for (const std::string& s : setup)
        run(s);
    run("smpl 1990 1999");
    run("write(d=c) hand.csv x");
    EXPECT_EQ(readFile("hand.csv"),
              "X\r\n0\r\nNA\r\n1e-300\r\n1e+300\r\n100000000000\r\n0.333333333333\r\n"
              "1.23456789012e+17\r\n0.3\r\n-0.666666666667\r\n1e-05\r\n");
}

// Rows on both sides of the chunk (1024 rows) and batch (32768 rows)
// boundaries, with a date column and NA cells among them: the bulk path
// gives the cell loop's bytes with one thread and with four.
TEST_F(BulkTransferTest, WritesAcrossChunkAndBatchBoundaries) {
    const std::vector<std::string> setup = {
        "create d 1/1/1990 12/31/2300",
        "smpl @first @first+66560",
        "series x = (@trend - 30000) / 7",
        "series y = exp((@trend - 33000) / 1000) - 1",
        "smpl @all",
        "x(1024) = na",
        "x(1025) = na",
        "y(32768) = na",
        "y(32769) = 0.1",
        "smpl @first @first+66560",
    };
    std::string cellLoop;
    for (const int threads : {0, 1, 4}) {
        setBulkTextTransfer(threads > 0);
        platform::setWorkerCount(static_cast<std::size_t>(threads));
        WorkfileList::closeAll();
        for (const std::string& line : setup)
            run(line);
        run("write(d=c,dates) rows.csv x y");
        const std::string bytes = readFile("rows.csv");
        if (threads == 0)
            cellLoop = bytes;
        else
            EXPECT_TRUE(bytes == cellLoop) << threads << " threads";
    }
    // The first row, the first row of the second chunk and the last of the
    // first batch with the first of the second; dates and numbers as
    // numpy's business days and Python's %.12g give them.
    std::vector<std::string> lines;
    std::istringstream in(cellLoop);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 66562U);
    EXPECT_EQ(lines[0], "OBS,X,Y\r");
    EXPECT_EQ(lines[1], "1/01/1990,-4285.71428571,-1\r");
    EXPECT_EQ(lines[1024], "12/02/1993,NA,-1\r");
    EXPECT_EQ(lines[32768], "8/07/2115,395.285714286,NA\r");
    EXPECT_EQ(lines[32769], "8/08/2115,395.428571429,0.1\r");
}

// A WRITE that fails part way (the file may grow to 1 MB only) reports the
// error, leaves the old file as it was and no temporary file behind.
TEST_F(BulkTransferTest, AWriteThatFailsPartWayKeepsTheOldFile) {
    run("create u 400000");
    run("series x = @trend / 3");
    writeFile("kept.csv", "old bytes");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1 << 20;
    void (*savedSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    run("write(d=c) kept.csv x");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_NE(out_.str().find("Error writing file"), std::string::npos) << out_.str();
    EXPECT_EQ(readFile("kept.csv"), "old bytes");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(data_)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// The file of awkward values that the writer before the bulk path wrote
// (tests/data/write_awkward_golden.txt: integers, NA, 1e-300, 1e300, values
// of 15 and 17 digits, halfway cases, dates, tabs), byte for byte, by both
// paths.
TEST_F(BulkTransferTest, AwkwardValuesAsTheEarlierWriterWroteThem) {
    const char* const lines[] = {
        "create a 1990 2009",
        "series x = @trend",
        "x(2) = na",
        "x(3) = 1e-300",
        "x(4) = 1e300",
        "x(5) = 1e11",
        "x(6) = 1/3",
        "x(7) = 123456789012345678",
        "x(8) = 0.1 + 0.2",
        "x(9) = -2/3",
        "x(10) = 1e-5",
        "x(11) = 2^53 + 1",
        "x(12) = 0.1234567890125",
        "x(13) = 999999999999.5",
        "x(14) = -1.5e-7",
        "x(15) = 1/7",
        "x(16) = 100000000000.5",
        "series y = @trend / 7",
        "y(2) = -0.000123456789012345",
        "y(3) = 1e22",
        "y(4) = 1e21 + 1",
        "series z = na",
        "z(3) = -x(3)",
    };
    std::ifstream in(fs::path(QUARIX_TEST_DATA) / "write_awkward_golden.txt", std::ios::binary);
    const std::string golden((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    ASSERT_GT(golden.size(), 400U);
    for (const bool bulk : {false, true}) {
        setBulkTextTransfer(bulk);
        WorkfileList::closeAll();
        for (const char* line : lines)
            run(line);
        run("write(dates) awkward.txt x y z");
        EXPECT_EQ(readFile("awkward.txt"), golden) << (bulk ? "bulk" : "cell loop");
        std::error_code ignored;
        fs::remove(data_ / "awkward.txt", ignored);
    }
}

// A 4,000,000-row file at the workfile's limit, read with one thread and
// with seven into new and existing series, and written again.
TEST_F(BulkTransferTest, FourMillionRows) {
    constexpr int Rows = 4000000;
    {
        std::ofstream out(data_ / "big.csv", std::ios::binary);
        std::string text = "u,v\r\n";
        for (int i = 0; i < Rows; ++i) {
            text += std::to_string(i);
            text += i % 1000 == 999 ? ",NA\r\n" : "," + std::to_string(i % 977) + ".25\r\n";
            if (text.size() > (1 << 20)) {
                out << text;
                text.clear();
            }
        }
        out << text;
    }
    run("create u 4000000");
    platform::setWorkerCount(1);
    run("read big.csv u v");
    const std::vector<std::uint64_t> u1 = bits("U");
    const std::vector<std::uint64_t> v1 = bits("V");
    ASSERT_EQ(u1.size(), static_cast<std::size_t>(Rows));
    EXPECT_EQ(value("U", Rows - 1), Rows - 1);
    EXPECT_EQ(value("V", 1000), 23.25);
    EXPECT_TRUE(std::isnan(value("V", 999)));
    platform::setWorkerCount(7);
    run("series u = 0");
    run("read big.csv u v");
    EXPECT_TRUE(bits("U") == u1);
    EXPECT_TRUE(bits("V") == v1);
    run("write(d=c) again.csv u v");
    const std::string again = readFile("again.csv");
    EXPECT_EQ(again.substr(0, 24), "U,V\r\n0,0.25\r\n1,1.25\r\n2,2");
    EXPECT_EQ(again.size(), fs::file_size(data_ / "big.csv"));
}

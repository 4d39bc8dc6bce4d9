// earlier_workfiles_test.cpp - the earlier product's Macintosh and DOS workfiles: bytes, MBF
// singles, round trips, damaged files and the SAVE and LOAD commands over them.
//
// Expected bytes are worked out by hand from the two layouts: a Macintosh
// file is 17 bytes of text, 6 zeros, two 16-bit words, six 32-bit words
// (n, k, periods per year, start year, start period, step), the display
// format as a counted string, the sample ranges, the value blocks and the
// names, every number big-endian. MBF words are computed from
// (1 + M / 2^23) 2^(E - 129) with E in the top byte and the sign in bit 23.
#include "workfile/earlier_workfiles.h"

#include "command/command_interpreter.h"
#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "command/startup.h"
#include "workfile/workfile_list.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"

#include <gtest/gtest.h>

#include "file_bytes.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
std::string be16(std::uint16_t v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string le32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}
std::string counted(const std::string& s) {
    return be16(static_cast<std::uint16_t>(s.size())) + s;
}

// A Macintosh workfile made by hand, for headers no writer produces.
struct MacSpec {
    std::int32_t n = 4;
    std::int32_t k = 1;
    std::int32_t periods = 1;
    std::int32_t year = 1;
    std::int32_t period = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges{{1, 4}};
    std::int32_t q = 0; // the file always holds one pair of the second list
    std::string condition;
    std::vector<std::uint32_t> values{0x3F800000, 0x40000000, 0x7F800000, 0xBF000000};
    std::vector<std::string> names{"X"};
};

std::string macBytes(const MacSpec& m) {
    std::string b = "Tabvexon workfile" + std::string(6, '\0') + be16(2) + be16(1);
    for (std::int32_t v : {m.n, m.k, m.periods, m.year, m.period})
        b += be32(static_cast<std::uint32_t>(v));
    b += be32(0x3F800000) + counted("##### ");
    b += be32(static_cast<std::uint32_t>(m.ranges.size()) - 1);
    for (const auto& r : m.ranges)
        b += be32(static_cast<std::uint32_t>(r.first));
    for (const auto& r : m.ranges)
        b += be32(static_cast<std::uint32_t>(r.second));
    b += be32(static_cast<std::uint32_t>(m.q));
    b += be32(1) + be32(static_cast<std::uint32_t>(m.n));
    b += counted(m.condition);
    for (std::uint32_t v : m.values)
        b += be32(v);
    for (const auto& name : m.names)
        b += counted(name);
    return b;
}

// A condition compiler for the IF part of a stored sample: every
// observation passes.
class PassingCondition : public SampleCondition {
  public:
    explicit PassingCondition(const vstring& text) : text_(text) {}
    const vstring& normalizedText() const override { return text_; }
    int minLag() const override { return 0; }
    void bindData() override {}
    double evaluateAt(int) override { return 1.0; }

  private:
    vstring text_;
};

std::string dataFolderForTest;

class EarlierWorkfilesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        commandInterpreter.setProgramRunning(false);
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("qx-early-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        dataFolderForTest = dir_.string();
        commandServices().dataFolder = [] { return dataFolderForTest; };
    }
    void TearDown() override {
        clearError();
        for (workfile* wf : made_) {
            WorkfileList::forget(wf);
            delete wf;
        }
        WorkfileList::closeAll();
        setCurrentWorkfile(nullptr);
        setCurrentWorkfileWindow(nullptr);
        expressionServices().compileSampleCondition = nullptr;
        commandServices().dataFolder = nullptr;
        ui::install(nullptr);
        clearError();
        fs::remove_all(dir_);
    }

    workfile* newWorkfile(int frequency, const char* start, const char* end) {
        auto* wf = new workfile;
        made_.push_back(wf);
        setCurrentWorkfile(wf);
        EXPECT_EQ(wf->create(frequency, vstring(start), vstring(end)), 1) << pendingErrorCode();
        return wf;
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    // A new active workfile read from the file; the pending code.
    int read(const std::string& file, bool dos, workfile*& wf) {
        wf = new workfile;
        made_.push_back(wf);
        setCurrentWorkfile(wf);
        if (dos)
            readDosFile(*wf, vstring(file.c_str()));
        else
            readMacFile(*wf, vstring(file.c_str()));
        return pendingErrorCode();
    }
    // The code a read of the file ends with, cleared.
    int readCode(const std::string& file, bool dos) {
        workfile* wf = nullptr;
        const int code = read(file, dos, wf);
        clearError();
        return code;
    }
    // The code a read of Macintosh bytes through an in-memory stream ends
    // with, cleared; the workfile read is checked against the file's.
    int readMacBytesCode(const std::string& bytes, const std::string& asFile) {
        auto* wf = new workfile;
        made_.push_back(wf);
        setCurrentWorkfile(wf);
        readMacFile(*wf, std::make_unique<MemorySpecification>(bytes.data(), bytes.size()),
                    vstring(asFile.c_str()));
        const int code = pendingErrorCode();
        clearError();
        return code;
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    static double value(workfile* wf, const char* name, int obs) {
        auto* s = static_cast<series*>(wf->findObject(name, TypeSeries, false));
        EXPECT_NE(s, nullptr) << name;
        return s != nullptr ? s->values()[obs] : -12345.0;
    }
    static std::string range(workfile* wf) {
        const basedate* b = wf->dateBase();
        return std::string(b->formatObs(0).text()) + " " +
               b->formatObs(wf->observationCount() - 1).text();
    }
    std::string run(const char* line) {
        out_.str("");
        commandInterpreter.setProgramRunning(true);
        executeCommandLine(line);
        commandInterpreter.setProgramRunning(false);
        return out_.str();
    }

    fs::path dir_;
    std::vector<workfile*> made_;
    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

// ---------------------------------------------------------------------------
// MBF singles and the Macintosh NA test

TEST(MbfSingles, EncodeByHand) {
    struct Case {
        double x;
        std::uint32_t word;
    };
    const Case cases[] = {
        {1.0, 0x81000000},  // 0.5 x 2^1: E 129, mantissa 0
        {-0.5, 0x80800000}, // 0.5 x 2^0: E 128, sign bit
        {-2.5, 0x82A00000}, // 0.625 x 2^2: f = 0.25, top bits 0x20, sign 0x80
        {0.1, 0x7D4CCCCC},  // 0.8 x 2^-3: f = 0.6, truncated 0x4CCCCC
        {1e-37, mbfNACode}, // 0.53169... x 2^-122: E 6, bytes 08 1C EA
        {0.0, 0},
        {std::ldexp(1.0, 127), mbfNACode}, // E would be 256
        {-std::ldexp(1.0, 200), mbfNACode},
        {std::ldexp(1.0, 126), 0xFF000000}, // the largest exponent that fits
        {1e-300, 0},                        // below the smallest exponent
        {std::ldexp(1.0, -129), 0},         // 0.5 x 2^-128 is E 0 with mantissa 0: the word 0
        {HUGE_VAL, mbfNACode},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(encodeMbf(c.x), c.word);
    }
    EXPECT_EQ(doubleToMbf(NA), mbfNACode);
    EXPECT_EQ(doubleToMbf(1.0), 0x81000000u);
}

TEST(MbfSingles, DecodeByHand) {
    struct Case {
        std::uint32_t word;
        double x;
    };
    const Case cases[] = {
        {0x81000000, 1.0},
        {0x80800000, -0.5},
        {0x82A00000, -2.5},
        // (2^23 + 0x4CCCCC) / 2^27 = 13421772 / 134217728
        {0x7D4CCCCC, 0.0999999940395355224609375},
        {0x00000000, 0.0},
        // E 0 is not zero unless the whole word is: (1 + 2^-23) 2^-129
        {0x00000001, std::ldexp(1.0 + std::ldexp(1.0, -23), -129)},
        {0xFF7FFFFF, std::ldexp(2.0 - std::ldexp(1.0, -23), 126)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(mbfToDouble(c.word), c.x);
    }
    EXPECT_TRUE(isNA(mbfToDouble(mbfNACode)));
    EXPECT_FALSE(isNA(mbfToDouble(mbfNACode + 1)));
}

TEST(MbfSingles, FloatNaNIsAnyAllOnesExponent) {
    struct Case {
        std::uint32_t bits;
        bool nan;
    };
    const Case cases[] = {{0x7F800000, true},  {0x7FC000FF, true},  {0xFF800001, true},
                          {0x7F7FFFFF, false}, {0x00000000, false}, {0x80000001, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(isFloatNaN(&c.bits), c.nan);
    }
}

// ---------------------------------------------------------------------------
// The Macintosh layout

TEST_F(EarlierWorkfilesTest, MacHeaderValuesAndNamesByHand) {
    workfile* wf = newWorkfile(FreqMonthly, "1990:01", "1999:12");
    makeSeries("Y", {-2.0});
    makeSeries("X", {1.5, NA, 0.1});
    ASSERT_FALSE(errorPending());
    writeMacFile(*wf, vstring(path("m.mac").c_str()));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();

    const std::string b = readBytes(path("m.mac"));
    const std::uint32_t n = 120;
    std::string expected = "Tabvexon workfile" + std::string(6, '\0') + be16(2) + be16(1) +
                           be32(n) + be32(2) + be32(12) + be32(1990) + be32(1) +
                           be32(0x3C23D70A) /* 0.01f */ + counted("####.##");
    expected += be32(0) + be32(1) + be32(n) + be32(0) + be32(1) + be32(n) + be16(0);
    ASSERT_EQ(b.size(), expected.size() + 2 * 4 * n + 3 + 3 + 8 + 4 + 2 + 2);
    EXPECT_EQ(b.substr(0, expected.size()), expected);
    // X first (the list is sorted by name): 1.5, NA, 0.1f, then NA.
    const std::size_t x = expected.size();
    EXPECT_EQ(b.substr(x, 16),
              be32(0x3FC00000) + be32(0x7FC000FF) + be32(0x3DCCCCCD) + be32(0x7FC000FF));
    const std::size_t y = x + 4 * n;
    EXPECT_EQ(b.substr(y, 4), be32(0xC0000000));
    EXPECT_EQ(b.substr(y + 4 * n),
              counted("X") + counted("Y") + be32(1) + be32(2) + be32(0) + be16(0) + be16(0));
}

TEST_F(EarlierWorkfilesTest, MacReadBackGivesRangeSampleAndSingles) {
    workfile* wf = newWorkfile(FreqMonthly, "1990:01", "1999:12");
    makeSeries("X", {1.5, NA, 0.1, 1e300, -1e-50});
    ASSERT_EQ(wf->currentSample()->setFromText("1991:01 1992:06", 0), 1);
    writeMacFile(*wf, vstring(path("m.mac").c_str()));
    ASSERT_FALSE(errorPending());

    workfile* back = nullptr;
    ASSERT_EQ(read(path("m.mac"), false, back), 0);
    EXPECT_EQ(back->dateBase()->frequency, FreqMonthly);
    EXPECT_EQ(range(back), "1990:01 1999:12");
    // The file's sample is always the whole range.
    EXPECT_STREQ(back->currentSample()->text.text(), "1990:01 1999:12");
    EXPECT_EQ(value(back, "X", 0), 1.5);
    EXPECT_TRUE(isNA(value(back, "X", 1)));
    EXPECT_EQ(value(back, "X", 2), 0.100000001490116119384765625);
    EXPECT_TRUE(isNA(value(back, "X", 3))) << "beyond the single range";
    EXPECT_EQ(value(back, "X", 4), -0.0);
    EXPECT_TRUE(isNA(value(back, "X", 119)));
    EXPECT_NE(back->findObject("RESID", TypeSeries, false), nullptr);
    EXPECT_EQ(back->modifiedFlag, 0);
    EXPECT_STREQ(back->nameText(), "M");
}

TEST_F(EarlierWorkfilesTest, MacHandMadeFiles) {
    // Infinity reads as NA; annual data from year 1 are undated.
    workfile* wf = nullptr;
    ASSERT_EQ(read(path("h.mac"), false, wf), 9);
    clearError();
    writeBytes(path("h.mac"), macBytes(MacSpec{}));
    ASSERT_EQ(read(path("h.mac"), false, wf), 0);
    EXPECT_EQ(wf->dateBase()->frequency, FreqUndated);
    EXPECT_EQ(range(wf), "1 4");
    EXPECT_EQ(value(wf, "X", 0), 1.0);
    EXPECT_EQ(value(wf, "X", 1), 2.0);
    EXPECT_TRUE(isNA(value(wf, "X", 2)));
    EXPECT_EQ(value(wf, "X", 3), -0.5);

    // Several ranges, a quarterly start, a condition cut at the byte 0xA5,
    // an illegal name that gets "X" and a block named RESID that fills the
    // workfile's own residual series.
    expressionServices().compileSampleCondition = [](const vstring& text, const vstring&) -> SampleCondition* {
        return new PassingCondition(text);
    };
    MacSpec m;
    m.n = 8;
    m.k = 2;
    m.periods = 4;
    m.year = 1990;
    m.period = 2;
    m.ranges = {{1, 2}, {5, 8}};
    m.condition = "X>0\xA5"
                  "junk";
    m.values.assign(16, 0x3F800000);
    m.values[8] = 0x40400000; // 3.0
    m.names = {"LOG", "RESID"};
    writeBytes(path("q.mac"), macBytes(m));
    ASSERT_EQ(read(path("q.mac"), false, wf), 0);
    EXPECT_EQ(range(wf), "1990:2 1992:1");
    EXPECT_STREQ(wf->currentSample()->text.text(), "1990:2 1990:3  1991:2 1992:1 IF X>0");
    EXPECT_EQ(wf->currentSample()->includedCount, 6);
    EXPECT_EQ(value(wf, "LOGX", 0), 1.0);
    EXPECT_EQ(value(wf, "RESID", 0), 3.0);
    EXPECT_EQ(wf->objects()->countObjects(TypeSeries, false), 3) << "LOGX, RESID, &&Const";
}

TEST_F(EarlierWorkfilesTest, MacDamagedFilesGiveFileErrors) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1991:4");
    makeSeries("A", {1, 2, 3});
    makeSeries("B", {4, 5, 6});
    writeMacFile(*wf, vstring(path("good.mac").c_str()));
    ASSERT_FALSE(errorPending());
    const std::string good = readBytes(path("good.mac"));
    // Up to the end of the names everything is read: 59 bytes of head and
    // format, 26 of ranges and condition, 2 x 32 of values, 6 of names.
    const std::size_t namesEnd = 59 + 26 + 64 + 6;
    ASSERT_EQ(good.size(), namesEnd + 16);
    for (std::size_t cut :
         {std::size_t(0), std::size_t(20), std::size_t(30), std::size_t(52), std::size_t(57),
          std::size_t(70), std::size_t(86), std::size_t(100), std::size_t(149), namesEnd - 1}) {
        SCOPED_TRACE(cut);
        writeBytes(path("cut.mac"), good.substr(0, cut));
        EXPECT_EQ(readCode(path("cut.mac"), false), 47);
        EXPECT_EQ(readMacBytesCode(good.substr(0, cut), "cut.mac"), 47) << "in memory";
    }
    writeBytes(path("cut.mac"), good.substr(0, namesEnd));
    EXPECT_EQ(readCode(path("cut.mac"), false), 0) << "the tail is not read";
    EXPECT_EQ(readMacBytesCode(good.substr(0, namesEnd), "cut.mac"), 0) << "in memory";

    struct Case {
        const char* what;
        MacSpec spec;
        int code;
    };
    auto with = [](auto change) {
        MacSpec m;
        change(m);
        return m;
    };
    const Case cases[] = {
        {"two periods a year", with([](MacSpec& m) { m.periods = 2; }), 51},
        {"negative series count", with([](MacSpec& m) { m.k = -1; }), 51},
        {"counts far beyond the file", with([](MacSpec& m) { m.n = m.k = 0x7FFFFFFF; }), 47},
        {"more observations than the blocks hold", with([](MacSpec& m) { m.n = 5; }), 47},
        {"negative range count", with([](MacSpec& m) { m.ranges.clear(); }), 51},
        {"second range list beyond the file", with([](MacSpec& m) { m.q = 0x7FFFFFF; }), 47},
        {"a range outside the workfile", with([](MacSpec& m) {
             m.ranges = {{0, 4}};
         }),
         59},
        {"a range that ends before it starts", with([](MacSpec& m) {
             m.ranges = {{3, 2}};
         }),
         7},
        {"two series of one name", with([](MacSpec& m) {
             m.k = 2;
             m.values.resize(8);
             m.names = {"X", "X"};
         }),
         8},
        {"a name illegal also with X", with([](MacSpec& m) { m.names = {"9"}; }), 17},
        {"a name missing", with([](MacSpec& m) { m.names.clear(); }), 47},
        {"too many observations", with([](MacSpec& m) {
             m.n = 4000001;
             m.k = 0;
             m.values.clear();
             m.names.clear();
         }),
         34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path("bad.mac"), macBytes(c.spec));
        EXPECT_EQ(readCode(path("bad.mac"), false), c.code);
        EXPECT_EQ(readMacBytesCode(macBytes(c.spec), "bad.mac"), c.code) << "in memory";
    }
}

// Every byte of a small file set to values that make counts huge,
// negative or zero: each read ends in success or a file error, never in a
// crash, a sanitizer report or an allocation beyond the workfile limit.
TEST_F(EarlierWorkfilesTest, EveryDamagedByteEndsInAnError) {
    const std::set<int> expected = {0, 7, 8, 17, 34, 39, 41, 47, 49, 51, 59};
    MacSpec m;
    m.k = 2;
    m.values.resize(8, 0x3F800000);
    m.names = {"A", "B"};
    const std::string mac = macBytes(m);
    const std::string header = "0,2,4,3,0,1,1,0,1.000000,\"##### \",0\n1,4\nA\nB\n";
    writeBytes(path("d.wf"), "TABVXON" + std::string(4 + 48, '\x81'));
    for (std::size_t at = 0; at < std::max(mac.size(), header.size()); ++at) {
        for (const char byte : {'\xFF', '\x80', '\x00', '9', ',', '\n'}) {
            SCOPED_TRACE(std::to_string(at) + " " + std::to_string(int(byte)));
            if (at < mac.size()) {
                std::string bad = mac;
                bad[at] = byte;
                writeBytes(path("x.mac"), bad);
                EXPECT_TRUE(expected.count(readCode(path("x.mac"), false)));
            }
            if (at < header.size()) {
                std::string bad = header;
                bad[at] = byte;
                writeBytes(path("d.h"), bad);
                EXPECT_TRUE(expected.count(readCode(path("d.wf"), true)));
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The DOS layout

TEST_F(EarlierWorkfilesTest, DosHeaderAndDataByHand) {
    workfile* wf = newWorkfile(FreqAnnual, "1990", "2000");
    makeSeries("B", {0.1});
    makeSeries("A", {1.0, -0.5, NA, -2.5});
    ASSERT_EQ(wf->currentSample()->setFromText("1991 1995", 0), 1);
    writeDosFile(*wf, vstring(path("old.wf").c_str()));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();

    EXPECT_EQ(readBytes(path("old.H")), "0,2,11,3,0,1,1990,0,1.000000,\"##### \",0\n2,6\nA\nB\n");
    const std::string d = readBytes(path("old.WF"));
    ASSERT_EQ(d.size(), 11u + 3 * 11 * 4 + 128);
    EXPECT_EQ(d.substr(0, 11), std::string("TABVXON") + std::string(4, '\0'));
    for (int t = 0; t < 11; ++t)
        EXPECT_EQ(d.substr(11 + 4 * t, 4), le32(mbfNACode)) << t;
    EXPECT_EQ(d.substr(55, 16),
              le32(0x81000000) + le32(0x80800000) + le32(mbfNACode) + le32(0x82A00000));
    EXPECT_EQ(d.substr(99, 4), le32(0x7D4CCCCC));
    EXPECT_EQ(d.substr(143), std::string(128, '\0'));
}

TEST_F(EarlierWorkfilesTest, DosReadBackGivesRangeSampleAndTruncatedSingles) {
    workfile* wf = newWorkfile(FreqAnnual, "1990", "2000");
    makeSeries("A", {1.0, -0.5, NA, 0.1});
    static_cast<series*>(wf->findObject("RESID", 0, false))->values()[1] = 7.0;
    ASSERT_EQ(wf->currentSample()->setFromText("1991 1995 1998 1999", 0), 1);
    writeDosFile(*wf, vstring(path("old.wf").c_str()));
    ASSERT_FALSE(errorPending());

    workfile* back = nullptr;
    ASSERT_EQ(read(path("old.wf"), true, back), 0) << pendingError.argument2.text();
    EXPECT_EQ(range(back), "1990 2000");
    // Only the first date pair is written.
    EXPECT_STREQ(back->currentSample()->text.text(), "1991 1995");
    EXPECT_EQ(value(back, "A", 0), 1.0);
    EXPECT_EQ(value(back, "A", 1), -0.5);
    EXPECT_TRUE(isNA(value(back, "A", 2)));
    EXPECT_EQ(value(back, "A", 3), 0.0999999940395355224609375);
    EXPECT_EQ(value(back, "RESID", 1), 7.0);
    EXPECT_TRUE(isNA(value(back, "RESID", 0)));
    EXPECT_STREQ(back->nameText(), "OLD");
    EXPECT_EQ(back->modifiedFlag, 0);
}

TEST_F(EarlierWorkfilesTest, DosDamagedFilesGiveFileErrors) {
    const std::string header = "0,2,4,3,0,1,1,0,1.000000,\"##### \",0\n1,4\nA\nB\n";
    const std::string data = "TABVXON" + std::string(4, '\0') + std::string(48, '\0');
    struct Case {
        const char* what;
        std::string header;
        std::size_t dataBytes;
        int code;
    };
    const Case cases[] = {
        {"whole", header, data.size(), 0},
        {"status flag 1", "1" + header.substr(1), data.size(), 51},
        {"two periods a year", "0,2,4,3,0,2,1,0,1.0,\"x\",0\n1,4\nA\nB\n", data.size(), 51},
        {"one name line short", header.substr(0, header.size() - 2), data.size(), 49},
        {"header cut in its first line", header.substr(0, 12), data.size(), 49},
        {"a field that is no number", "0,x,4,3,0,1,1,0,1.0,\"x\",0\n1,4\n", data.size(), 51},
        {"data cut inside a block", header, data.size() - 1, 47},
        {"data without its head", header, 5, 47},
        {"counts far beyond the data", "0,2147483647,2147483647,3,0,1,1,0,1.0,\"x\",0\n1,4\n",
         data.size(), 47},
        {"a range outside the workfile", "0,2,4,3,0,1,1,0,1.0,\"x\",0\n1,5\nA\nB\n", data.size(),
         59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path("d.h"), c.header);
        writeBytes(path("d.wf"), data.substr(0, c.dataBytes));
        workfile* wf = nullptr;
        EXPECT_EQ(read(path("d.wf"), true, wf), c.code);
        // A file error names the file it arose on.
        const std::string named = pendingError.argument2.text();
        if (c.code == 47) {
            EXPECT_EQ(named, path("d.wf"));
        } else if (c.code == 49) {
            EXPECT_EQ(named, path("d.H"));
        }
        clearError();
    }
    // Either file missing.
    fs::remove(path("d.wf"));
    EXPECT_EQ(readCode(path("d.wf"), true), 9);
    fs::remove(path("d.h"));
    writeBytes(path("d.wf"), data);
    EXPECT_EQ(readCode(path("d.wf"), true), 9);
}

// ---------------------------------------------------------------------------
// Both layouts

TEST_F(EarlierWorkfilesTest, EveryFrequencyRoundTripsThroughBothLayouts) {
    struct Case {
        int frequency;
        const char* start;
        const char* end;
        int readFrequency;
        const char* readRange;
    };
    const Case cases[] = {
        {FreqAnnual, "1950", "1960", FreqAnnual, "1950 1960"},
        {FreqQuarterly, "1990:3", "1992:2", FreqQuarterly, "1990:3 1992:2"},
        {FreqMonthly, "1999:11", "2000:02", FreqMonthly, "1999:11 2000:02"},
        {FreqUndated, "1", "7", FreqUndated, "1 7"},
        // No layout holds these: they come back undated, labelled 1 to n.
        {FreqWeekly, "1/03/2000", "2/28/2000", FreqUndated, "1 9"},
        {FreqSemiannual, "1990:1", "1993:2", FreqUndated, "1 8"},
        {FreqDaily5, "1/03/2000", "1/14/2000", FreqUndated, "1 10"},
    };
    for (const Case& c : cases) {
        for (const bool dos : {false, true}) {
            SCOPED_TRACE(std::to_string(c.frequency) + (dos ? " DOS" : " Mac"));
            workfile* wf = newWorkfile(c.frequency, c.start, c.end);
            makeSeries("V", {0.5, NA, -3.0, 0.1});
            const std::string file = path(dos ? "rt.wf" : "rt.mac");
            if (dos)
                writeDosFile(*wf, vstring(file.c_str()));
            else
                writeMacFile(*wf, vstring(file.c_str()));
            ASSERT_FALSE(errorPending()) << pendingErrorCode();
            workfile* back = nullptr;
            ASSERT_EQ(read(file, dos, back), 0);
            EXPECT_EQ(back->dateBase()->frequency, c.readFrequency);
            EXPECT_EQ(range(back), c.readRange);
            EXPECT_EQ(back->observationCount(), wf->observationCount());
            EXPECT_EQ(value(back, "V", 0), 0.5);
            EXPECT_TRUE(isNA(value(back, "V", 1)));
            EXPECT_EQ(value(back, "V", 2), -3.0);
            EXPECT_EQ(value(back, "V", 3),
                      dos ? 0.0999999940395355224609375 : 0.100000001490116119384765625);
        }
    }
}

TEST_F(EarlierWorkfilesTest, LegacyHeaderRanges) {
    struct Case {
        int n, periods, year, period;
        int code;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {5, 1, 1, 0, 0, "1", "5"},
        {5, 1, 1990, 0, 0, "1990", "1994"},
        {6, 4, 1990, 4, 0, "1990.4", "1992:1"},
        {3, 12, 1990, 11, 0, "1990.11", "1991:01"},
        {5, 2, 1990, 1, err::NotWorkfileFormat, "", ""},
        {5, 52, 1990, 1, err::NotWorkfileFormat, "", ""},
        {5, 4, 1990, 5, err::IllegalDate, "1990.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periods);
        auto* wf = new workfile;
        made_.push_back(wf);
        setCurrentWorkfile(wf);
        vstring start;
        vstring end;
        const bool built =
            createFromLegacyHeader(*wf, c.n, c.periods, c.year, c.period, start, end);
        EXPECT_EQ(pendingErrorCode(), c.code);
        EXPECT_EQ(built, c.code == 0);
        EXPECT_STREQ(start.text(), c.start);
        EXPECT_STREQ(end.text(), c.end);
        if (built) {
            EXPECT_EQ(wf->observationCount(), c.n);
        }
        clearError();
    }
}

// A failed write leaves the files that were there: the DOS header is not
// replaced when its data file cannot be written; a write into a folder that does
// not exist names the file it could not open.
TEST_F(EarlierWorkfilesTest, FailedWritesLeaveOldFiles) {
    workfile* wf = newWorkfile(FreqAnnual, "1990", "1995");
    makeSeries("A", {1.0});
    writeBytes(path("keep.H"), "old");
    fs::create_directory(path("keep.WF"));
    writeDosFile(*wf, vstring(path("keep.wf").c_str()));
    EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile);
    clearError();
    EXPECT_EQ(readBytes(path("keep.H")), "old");
    EXPECT_TRUE(fs::is_directory(path("keep.WF")));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left.size(), 2u) << "no temporary file stays";

    writeMacFile(*wf, vstring(path("nofolder/x.mac").c_str()));
    EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile);
    EXPECT_NE(std::string(pendingError.argument2.text()).find("x.mac"), std::string::npos);
    clearError();
}

// ---------------------------------------------------------------------------
// SAVE and LOAD

TEST_F(EarlierWorkfilesTest, SaveAndLoadCommandsUseBothLayouts) {
    run("create q 1990:1 1991:4");
    ASSERT_NE(currentWorkfile(), nullptr);
    makeSeries("X", {2.0, NA, 0.25});
    run("save(m) old");
    run("save(d) old");
    EXPECT_TRUE(fs::exists(path("old.mac")));
    EXPECT_TRUE(fs::exists(path("old.H")));
    EXPECT_TRUE(fs::exists(path("old.WF")));
    for (const char* line : {"load(m) old.mac", "load(d) old"}) {
        SCOPED_TRACE(line);
        const int before = WorkfileList::count();
        const std::string printed = run(line);
        EXPECT_EQ(printed.find(" in \""), std::string::npos) << printed;
        ASSERT_EQ(WorkfileList::count(), before + 1);
        workfile* wf = currentWorkfile();
        EXPECT_EQ(range(wf), "1990:1 1991:4");
        EXPECT_EQ(value(wf, "X", 0), 2.0);
        EXPECT_TRUE(isNA(value(wf, "X", 1)));
        EXPECT_EQ(value(wf, "X", 2), 0.25);
    }
}

// A LOAD of a damaged file leaves no workfile behind: the workfile it
// started goes and the previous one is current again.
TEST_F(EarlierWorkfilesTest, FailedLoadLeavesNoWorkfile) {
    run("create first a 1990 1999");
    workfile* first = currentWorkfile();
    ASSERT_NE(first, nullptr);
    MacSpec m;
    m.names.clear();
    writeBytes(path("bad.mac"), macBytes(m));
    writeBytes(path("bad.h"), "0,1,4,3,0,1,1,0,1.0,\"x\",0\n1,4\n");
    writeBytes(path("bad.wf"), "TABVXON");
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"load(m) bad.mac", "Error reading file"},
        {"load(d) bad", "Error reading file"},
        {"load(d) none", "not found on disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string printed = run(c.line);
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        EXPECT_EQ(WorkfileList::count(), 1);
        EXPECT_EQ(currentWorkfile(), first);
    }
}

} // namespace

// Whatever the header's frequency, start and sample ranges, and whatever the
// stored condition, a Macintosh file opens only with a sample that is one of
// its workfile (the dates of its text inside the range), as a native file
// does; the others are refused.
TEST_F(EarlierWorkfilesTest, AnOpenedSampleIsAlwaysOneOfTheWorkfile) {
    int opened = 0;
    for (int periods : {1, 4, 12})
        for (int year : {0, 1, 2, 50, 99, 100, 999, 1990, 9999, 10000, -5})
            for (int start : {0, 1, 4, 13})
                for (auto range : std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {4, 4}, {0, 4}})
                    for (const char* condition : {"", "X > 0", "0990 1991", "X>0 IF 0 1"}) {
                        SCOPED_TRACE(std::to_string(periods) + " " + std::to_string(year) + "." +
                                     std::to_string(start) + " " + std::to_string(range.first) +
                                     " " + condition);
                        MacSpec m;
                        m.periods = periods;
                        m.year = year;
                        m.period = start;
                        m.ranges = {range};
                        m.condition = condition;
                        auto* wf = new workfile;
                        made_.push_back(wf);
                        setCurrentWorkfile(wf);
                        const std::string bytes = macBytes(m);
                        readMacFile(*wf,
                                    std::make_unique<MemorySpecification>(bytes.data(), bytes.size()),
                                    vstring("p.mac"));
                        if (!errorPending()) {
                            ++opened;
                            EXPECT_TRUE(isSampleOf(*wf->currentSample(), *wf))
                                << wf->currentSample()->text.text();
                        }
                        clearError();
                    }
    EXPECT_GT(opened, 0);
}

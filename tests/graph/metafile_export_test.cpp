// metafile_export_test.cpp - a graph written as an enhanced or a placeable standard metafile.
//
// The pictures are checked by the fields their formats define: the
// enhanced header's bounds, frame, byte and record counts against a walk of
// the records; the placeable header's box, units and checksum; the extent
// limits (10 inches enhanced, 8 standard, the height in proportion); the
// colour flag through the pens; METAFILE's file names and its refusals of
// a folder that is missing or cannot be written.
#include "graph/graph_object.h"
#include "graph/graph_options.h"
#include "graph/metafile_dialog.h"

#include "core/error_codes.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/settings.h"
#include "core/views.h"
#include "numeric/matrix.h"
#include "platform/metafile.h"
#include "ui/headless_ui.h"

#include "file_bytes.h"
#include "held_to_permissions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::uint32_t u32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
std::int32_t i32(const std::string& b, std::size_t at) {
    return static_cast<std::int32_t>(u32(b, at));
}
std::uint16_t u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

// A line graph of two series of six observations, its frame w x h inches.
struct LineGraph {
    explicit LineGraph(double w = 4, double h = 3) : graph(GraphTypeLine) {
        graph.attributes().syncState = 2;
        graph.attributes().setFrameSize(w, h, 0);
        const std::vector<std::vector<double>> columns = {{1, 3, 2, 5, 4, 6}, {6, 5, 4, 3, 2, 1}};
        graph.setSample(sample(FreqUndated, "1", 6));
        graph.setSeriesCount(2);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            auto v = std::make_unique<Vector>(6);
            for (int k = 0; k < 6; ++k) v->cells()[k] = columns[i][k];
            graph.series(static_cast<int>(i))->loadData(graph, *v, 0, nullptr);
            data.push_back(std::move(v));
        }
    }
    Graph graph;
    std::vector<std::unique_ptr<Vector>> data;
};

struct Record {
    std::uint32_t type;
    std::size_t at, size;
};

// The records of an enhanced metafile; empty when a size runs off the end.
std::vector<Record> walk(const std::string& b) {
    std::vector<Record> out;
    std::size_t at = 0;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = u32(b, at + 4);
        if (size < 8 || size % 4 || at + size > b.size()) return {};
        out.push_back(Record{u32(b, at), at, size});
        at += size;
    }
    return at == b.size() ? out : std::vector<Record>{};
}

struct Options {
    Options(std::initializer_list<const char*> given) {
        int i = 0;
        for (const char* o : given) slots[i++] = vstring(o);
    }
    operator const vstring*() const { return slots; }
    vstring slots[MaxOptions];
};

int metafile(Graph& g, Options options, const std::string& arguments) {
    int code = viewCode(g, vstring("METAFILE"));
    return g.runProc(code, options, vstring(arguments.c_str()));
}

class MetafileExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        folder = fs::temp_directory_path() /
                 ("quarix_metafile_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        clearError();
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, ec);
        fs::remove_all(folder, ec);
    }
    std::vector<std::string> filesIn(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path folder;
};

TEST_F(MetafileExportTest, EnhancedHeaderAgreesWithItsRecords) {
    LineGraph g;
    std::string b;
    double W = 0, H = 0;
    ASSERT_TRUE(g.graph.enhancedMetafileBytes(1, b, &W, &H));
    // A 4 x 3 inch frame with its margins, inside the 10-inch limit.
    EXPECT_GT(W, 4);
    EXPECT_LT(W, 10);
    EXPECT_GT(H, 3);
    const std::vector<Record> records = walk(b);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().type, platform::metafile::emr::Header);
    EXPECT_EQ(b.substr(40, 4), " EMF");
    EXPECT_EQ(u32(b, 48), b.size());
    EXPECT_EQ(u32(b, 52), records.size());
    EXPECT_EQ(records.back().type, platform::metafile::emr::Eof);
    EXPECT_EQ(records.back().size, 20u);
    // The frame: 2540 hundredths of a millimetre to the inch, 1.5 mm around.
    EXPECT_EQ(i32(b, 24), -150);
    EXPECT_EQ(i32(b, 28), -150);
    EXPECT_EQ(i32(b, 32), static_cast<std::int32_t>(std::trunc(2540 * W + 150)));
    EXPECT_EQ(i32(b, 36), static_cast<std::int32_t>(std::trunc(2540 * H + 150)));
    // Everything drawn lies inside the picture of 2 x 96 units to the inch.
    EXPECT_GE(i32(b, 8), 0);
    EXPECT_GE(i32(b, 12), 0);
    EXPECT_LE(i32(b, 16), static_cast<std::int32_t>(192 * W));
    EXPECT_LE(i32(b, 20), static_cast<std::int32_t>(192 * H));
    EXPECT_GT(i32(b, 16), i32(b, 8));
    // Each series is one polyline of its six points (a move and five more).
    int sixPointLines = 0;
    std::uint32_t handles = 0;
    for (const Record& r : records) {
        if (r.type == platform::metafile::emr::PolylineTo && u32(b, r.at + 24) == 5) ++sixPointLines;
        if (r.type == platform::metafile::emr::CreatePen ||
            r.type == platform::metafile::emr::CreateBrushIndirect ||
            r.type == platform::metafile::emr::ExtCreateFontIndirectW)
            handles = std::max(handles, u32(b, r.at + 8));
    }
    EXPECT_EQ(sixPointLines, 2);
    EXPECT_EQ(u16(b, 56), handles + 1);
    // The drawing context is the screen's again, to be laid out anew.
    EXPECT_EQ(g.graph.dc()->deviceKind, DeviceScreen);
    EXPECT_EQ(g.graph.dc()->colour, 1);
    EXPECT_EQ(g.graph.dc()->fillBackground, 1);
    EXPECT_EQ(g.graph.dc()->painter(), nullptr);
    EXPECT_FALSE(g.graph.measured);
}

TEST_F(MetafileExportTest, ColourFlagDecidesThePens) {
    // Black and white turns every pen grey or black; colour keeps the
    // series' colours.
    for (int colour : {0, 1}) {
        LineGraph g;
        std::string b;
        ASSERT_TRUE(g.graph.enhancedMetafileBytes(colour, b));
        bool coloured = false;
        for (const Record& r : walk(b))
            if (r.type == platform::metafile::emr::CreatePen) {
                const std::uint32_t c = u32(b, r.at + 24);
                if ((c & 0xFF) != ((c >> 8) & 0xFF) || (c & 0xFF) != ((c >> 16) & 0xFF))
                    coloured = true;
            }
        EXPECT_EQ(coloured, colour == 1) << "colour " << colour;
    }
}

TEST_F(MetafileExportTest, PlaceableHeaderBoxUnitsAndChecksum) {
    LineGraph g;
    std::string b;
    double W = 0, H = 0;
    ASSERT_TRUE(g.graph.placeableMetafileBytes(1, b, &W, &H));
    ASSERT_GT(b.size(), 22u + 18u);
    EXPECT_EQ(u32(b, 0), 0x9AC6CDD7u);
    EXPECT_EQ(u16(b, 4), 0);
    EXPECT_EQ(u16(b, 6), 0);
    EXPECT_EQ(u16(b, 8), 0);
    EXPECT_EQ(u16(b, 10), static_cast<std::uint16_t>(std::trunc(720 * W)));
    EXPECT_EQ(u16(b, 12), static_cast<std::uint16_t>(std::trunc(720 * H)));
    EXPECT_EQ(u16(b, 14), 720);
    EXPECT_EQ(u32(b, 16), 0u);
    std::uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= u16(b, 2 * i);
    EXPECT_EQ(u16(b, 20), sum);
    // The standard header behind it: 9 words, version 3, the size in words.
    EXPECT_EQ(u16(b, 24), 9);
    EXPECT_EQ(u16(b, 26), 0x0300);
    EXPECT_EQ(u32(b, 28) * 2, b.size() - 22);
    // The last record is the end: three words, function 0.
    EXPECT_EQ(b.substr(b.size() - 6), std::string("\x03\0\0\0\0\0", 6));
}

TEST_F(MetafileExportTest, WideGraphIsNarrowedKeepingItsProportions) {
    LineGraph g(12, 3);
    std::string emf, wmf;
    double We = 0, He = 0, Ww = 0, Hw = 0;
    ASSERT_TRUE(g.graph.enhancedMetafileBytes(1, emf, &We, &He));
    ASSERT_TRUE(g.graph.placeableMetafileBytes(1, wmf, &Ww, &Hw));
    EXPECT_EQ(We, 10);
    EXPECT_EQ(Ww, 8);
    EXPECT_EQ(i32(emf, 32), 25550); // trunc(2540 x 10 + 150)
    EXPECT_EQ(u16(wmf, 10), 5760);  // 720 x 8
    // One extent scaled to 10 and to 8 inches: the heights are in that ratio.
    EXPECT_NEAR(Hw, He * 0.8, 1e-9);
    EXPECT_LT(He, 10.0 * 4 / 12);
    EXPECT_EQ(u16(wmf, 12), static_cast<std::uint16_t>(std::trunc(720 * Hw)));
}

TEST_F(MetafileExportTest, StandardMetafileConvertsWithAnIndependentReader) {
    if (std::system("command -v wmf2svg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no wmf2svg";
    LineGraph g;
    std::string b;
    ASSERT_TRUE(g.graph.placeableMetafileBytes(1, b));
    writeBytes(folder / "g.wmf", b);
    const std::string command = "wmf2svg -o '" + (folder / "g.svg").string() + "' '" +
                                (folder / "g.wmf").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string svg = readBytes(folder / "g.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The two series in their colours (blue, red), the rest in black.
    EXPECT_NE(svg.find("stroke:blue"), std::string::npos);
    EXPECT_NE(svg.find("stroke:red"), std::string::npos);
    EXPECT_NE(svg.find("polyline"), std::string::npos);
}

TEST_F(MetafileExportTest, MetafileCommandNamesTheFileByItsFormat) {
    struct Case {
        std::vector<const char*> options;
        const char* typed;
        const char* written;
        const char* magic;
    };
    // The typed extension gives way to the format's; the letters of the
    // name stay as typed.
    const std::vector<Case> cases = {
        {{}, "Out.txt", "Out.emf", "\x01\0\0\0"},
        {{"C"}, "Colour", "Colour.emf", "\x01\0\0\0"},
        {{"O"}, "Plain.emf", "Plain.wmf", "\xD7\xCD\xC6\x9A"},
        {{"C", "O"}, "Both", "Both.wmf", "\xD7\xCD\xC6\x9A"},
    };
    for (const Case& c : cases) {
        LineGraph g;
        Options options{};
        for (std::size_t i = 0; i < c.options.size(); ++i) options.slots[i] = vstring(c.options[i]);
        const std::string path = (folder / c.typed).string();
        metafile(g.graph, options, path);
        EXPECT_FALSE(errorPending()) << c.typed << ": " << pendingErrorCode();
        clearError();
        EXPECT_EQ(readBytes(folder / c.written).substr(0, 4), std::string(c.magic, 4)) << c.typed;
    }
    EXPECT_EQ(filesIn(folder),
              (std::vector<std::string>{"Both.wmf", "Colour.emf", "Out.emf", "Plain.wmf"}));
}

TEST_F(MetafileExportTest, UnwritableTargetIsErrorAndLeavesNoFile) {
    HeldToPermissions held;
    if (!held.held() && ::geteuid() == 0) GTEST_SKIP() << "permissions cannot be held";
    fs::create_directories(folder / "locked");
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        const char* what;
        fs::path target;
        fs::path dir;
    };
    const std::vector<Case> cases = {
        {"missing folder", folder / "nowhere" / "out", folder},
        {"read-only folder", folder / "locked" / "out", folder / "locked"},
    };
    for (const Case& c : cases) {
        for (const char* option : {"", "O"}) {
            LineGraph g;
            metafile(g.graph, Options{option}, c.target.string());
            EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile) << c.what << " " << option;
            clearError();
        }
    }
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"locked"}));
    EXPECT_TRUE(filesIn(folder / "locked").empty());
}

TEST(MetafileTarget, TheExtensionChoosesTheFormat) {
    struct Case {
        const char* answer;
        bool settingEnhanced;
        const char* name;
        bool enhanced;
    };
    const std::vector<Case> cases = {
        {"/d/out.emf", false, "/d/out.emf", true},
        {"/d/Out.EMF", false, "/d/Out.EMF", true},
        {"/d/out.txt", true, "/d/out.wmf", false},
        {"/d/out.wmf", true, "/d/out.wmf", false},
        {"/d/Out", true, "/d/Out.emf", true},
        {"/d/Out", false, "/d/Out.wmf", false},
        {"/my.dir/out", false, "/my.dir/out.wmf", false},
        {"/d/.hidden", true, "/d/.hidden.emf", true},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(metafileTarget(c.answer, c.settingEnhanced, name), c.enhanced) << c.answer;
        EXPECT_EQ(name, c.name) << c.answer;
    }
}

class CopyGraphMetafileTest : public MetafileExportTest {
  protected:
    void SetUp() override {
        MetafileExportTest::SetUp();
        ui::install(&ui::headless());
        ui::headless().clearAnswers();
        saved = quarixIni;
        settings.iniPath = folder.c_str();
        quarixIni = &settings;
    }
    void TearDown() override {
        quarixIni = saved;
        MetafileExportTest::TearDown();
    }
    TQuarixIni settings;
    TQuarixIni* saved = nullptr;
};

TEST_F(CopyGraphMetafileTest, TheRecordFollowsTheSettings) {
    settings.metafileType = 0; // the type: a standard metafile
    settings.metafileColor = 0;
    settings.metafileDialog = 1;
    MetafileTransfer r;
    initMetafileTransfer(r, 1);
    EXPECT_EQ((std::vector<int>{r.toClipboard, r.toFile, r.colour, r.enhanced, r.standard,
                                r.showDialog}),
              (std::vector<int>{0, 1, 0, 0, 1, 1}));
    settings.metafileType = 1;
    initMetafileTransfer(r, 0);
    EXPECT_EQ((std::vector<int>{r.toClipboard, r.toFile, r.enhanced, r.standard}),
              (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(CopyGraphMetafileTest, SavedNameDecidesTheFormatWhateverTheSetting) {
    settings.metafileType = 0; // standard first
    settings.metafileDialog = 0;
    LineGraph a, b;
    ui::headless().queueFileAnswer({(folder / "out.emf").string()}, 0);
    EXPECT_EQ(copyGraphMetafile(a.graph, 1), 1);
    // The Save As filters list the setting's format first.
    EXPECT_EQ(std::string(ui::headless().lastFileRequest().filters).substr(0, 23),
              "Windows Metafile(*.wmf)");
    ui::headless().queueFileAnswer({(folder / "out.txt").string()}, 0);
    EXPECT_EQ(copyGraphMetafile(b.graph, 1), 1);
    EXPECT_EQ(readBytes(folder / "out.emf").substr(40, 4), " EMF");
    EXPECT_EQ(u32(readBytes(folder / "out.wmf"), 0), 0x9AC6CDD7u);
    EXPECT_FALSE(fs::exists(folder / "out.txt"));
}

TEST_F(CopyGraphMetafileTest, CancelledDialogsWriteNothing) {
    LineGraph g;
    // The options dialog shown and cancelled; then, without it, the Save As.
    settings.metafileDialog = 1;
    ui::headless().queueAnswer(ui::IdCancel);
    EXPECT_EQ(copyGraphMetafile(g.graph, 1), 0);
    settings.metafileDialog = 0;
    EXPECT_EQ(copyGraphMetafile(g.graph, 1), 0); // no file answer: cancelled
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(filesIn(folder).empty() ||
                filesIn(folder) == std::vector<std::string>{"Quarix32.ini"});
}

} // namespace

// graph_records_test.cpp - graphs saved with a workfile and read back: the bytes of the graph,
// attributes, series and line records, repeatable saves, records of earlier versions built by
// hand, and damaged counts that must give the file error.
//
// A workfile's directory has 70-byte entries from offset 174; an entry holds
// the record class at 0, the total at 2, the block at 6 and the position at
// 10. A link is 18 bytes: class (16 bits), total, block, position, attached.
// Offsets inside a graph record with n children: the common element fields
// (count at 0, x 2, y 6, width 10, height 12, flags 14, font 16, child links
// 66), then the attributes link at 66 + 18n, the sample link at 84 + 18n,
// DPI base 102 + 18n, series count 104 + 18n, plotted 106 + 18n,
// observations 108 + 18n, alignment 112 + 18n, series links 136 + 18n.
#include "core/error_codes.h"
#include "core/io_specification.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/sample.h"
#include "core/work_io_file.h"
#include "graph/draw_object.h"
#include "graph/graph_object.h"
#include "graph/graph_options.h"
#include "graph/graph_records.h"
#include "graph/graph_view_text.h"
#include "graph/line_widths.h"
#include "numeric/matrix.h"
#include "workfile/series.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::unique_ptr<Vector> column(const std::vector<double>& values) {
    auto v = std::make_unique<Vector>(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        v->cells()[i] = values[i];
    return v;
}

double le64(const Bytes& b, std::size_t at) {
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = u << 8 | b[at + std::size_t(i)];
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

class GraphRecordTest : public WorkfileFileTest {
  protected:
    GraphRecordTest() : WorkfileFileTest("quarix-grec-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installGraphRecordServices();
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
    }
    void TearDown() override {
        WorkfileFileTest::TearDown();
        resetGlobalGraphDefaults();
    }

    // G: a line graph over 2001-2005 with the given series; series 0 is
    // 0, NA, 100, 61439, 5 (codes equal to the values: the step is 1), the
    // others are constant. A band from 2002 to 2004 (observations 1 to 3)
    // and a dashed 1-point line at 2.5 on the left axis follow the six
    // standard slots.
    Graph* makeGraph(int seriesCount) {
        auto* g = new Graph(GraphTypeLine);
        g->setSample(sample(FreqAnnual, "2001", 5));
        g->setSeriesCount(seriesCount);
        for (int i = 0; i < seriesCount; ++i) {
            data_.push_back(i == 0 ? column({0, NA, 100, 61439, 5}) : column({1, 1, 1, 1, 1}));
            g->series(i)->loadData(*g, *data_.back(), 0, nullptr);
            g->series(i)->bind();
        }
        g->attributes().seriesAttr(0, 1)->legendText = "GDP";
        g->children().append(std::make_unique<DrawObj>(g, AxisBottom, 1, 3, 0, 0x112233, 0, -1));
        addValueLine(*g, AxisLeft, 2.5, 0xFF, 1, 1.0);
        EXPECT_EQ(g->rename(vstring("G"), 1, 1), 1) << pendingErrorCode();
        return g;
    }
    Graph* savedGraph(workfile* wf) {
        return dynamic_cast<Graph*>(wf->findObject("G", 0, false));
    }
    // Saves the active workfile; its bytes.
    Bytes saveAs(const char* name) {
        const std::string p = path(name);
        EXPECT_EQ(saveToFile(*currentWorkfile(), vstring(p.c_str())), 1) << pendingErrorCode();
        return readBytes(p);
    }

    std::vector<std::unique_ptr<Vector>> data_;
};

TEST_F(GraphRecordTest, TheGraphRecordHoldsItsFieldsAndReadsBack) {
    annualWorkfile("2001", "2005");
    makeGraph(2);
    const Bytes b = saveAs("g.wf1");
    const std::size_t e = entryOf(b, "G");
    ASSERT_NE(e, 0u);
    const int n = 8; // six standard slots, the band and the line
    EXPECT_EQ(le16(b, e), 46);
    EXPECT_EQ(le32(b, e + 2), 136 + 18 * (n + 2));
    EXPECT_EQ(le32(b, e + 6), 0);
    const std::size_t at = std::size_t(le32(b, e + 10));
    EXPECT_EQ(le16(b, at), n);
    EXPECT_EQ(le16(b, at + 16), -1200); // its own 12-point font
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[at + 34]), "Arial");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(le16(b, at + 66 + 18 * std::size_t(i)), 0) << i;
    const std::size_t links = at + 66 + 18 * n;
    EXPECT_EQ(le16(b, links), 47);
    EXPECT_EQ(le32(b, links + 2), 480 + 32 * 2);
    EXPECT_EQ(le16(b, links + 18), 5); // the sample
    EXPECT_EQ(le16(b, links + 36), 72);
    EXPECT_EQ(le16(b, links + 38), 2);
    EXPECT_EQ(le16(b, links + 40), 2);
    EXPECT_EQ(le32(b, links + 42), 5);
    const std::size_t s0 = links + 70;
    EXPECT_EQ(le16(b, s0), 48);
    EXPECT_EQ(le32(b, s0 + 2), 40 + 2 * 5);
    EXPECT_EQ(le32(b, s0 + 6), 10);

    // The series record: range length, count, minimum and maximum, codes.
    const std::size_t series = std::size_t(le32(b, s0 + 10));
    EXPECT_EQ(le32(b, series), 5);
    EXPECT_EQ(le32(b, series + 4), 5);
    EXPECT_EQ(le64(b, series + 8), 0.0);
    EXPECT_EQ(le64(b, series + 16), 61439.0);
    const int codes[] = {0, 0xF000, 100, 61439, 5};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(std::uint16_t(le16(b, series + 40 + 2 * std::size_t(k))), codes[k]) << k;

    // The band's record: no children, no font, from and to, five bytes and
    // two colours.
    const std::size_t bandLink = at + 66 + 18 * 6;
    EXPECT_EQ(le16(b, bandLink), 28);
    EXPECT_EQ(le32(b, bandLink + 2), 95);
    const std::size_t band = std::size_t(le32(b, bandLink + 10));
    EXPECT_EQ(le16(b, band), 0);
    for (std::size_t k = 16; k < 66; ++k)
        EXPECT_EQ(b[band + k], 0) << "font byte " << k;
    EXPECT_EQ(le64(b, band + 66), 1.0);
    EXPECT_EQ(le64(b, band + 74), 3.0);
    const unsigned char bandBytes[] = {1, 2, 0, 0, 1};
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(b[band + 82 + k], bandBytes[k]) << k;
    EXPECT_EQ(le32(b, band + 87), 0x112233);
    EXPECT_EQ(le32(b, band + 91), 0);

    workfile* back = nullptr;
    ASSERT_EQ(open(path("g.wf1"), back), 0);
    Graph* g = savedGraph(back);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->seriesCount, 2);
    EXPECT_EQ(g->plottedSeriesCount, 2);
    EXPECT_EQ(g->observationCount, 5);
    ASSERT_NE(g->graphSample(), nullptr);
    EXPECT_EQ(g->graphSample()->includedCount, 5);
    EXPECT_EQ(g->attributes().typeCode, GraphTypeLine);
    EXPECT_STREQ(g->attributes().seriesAttr(0, 0)->legendText.text(), "GDP");
    ASSERT_NE(g->ownFont(), nullptr);
    EXPECT_EQ(g->ownFont()->height, -1200);
    GrSeries& s = *g->series(0);
    EXPECT_EQ(s.attributes, g->attributes().seriesAttr(0, 0));
    EXPECT_DOUBLE_EQ(s.rawValue(2), 100);
    EXPECT_DOUBLE_EQ(s.rawValue(3), 61439);
    EXPECT_TRUE(isNA(s.rawValue(1)));
    ASSERT_EQ(g->children().count(), n);
    EXPECT_EQ(g->children().at(0), nullptr);
    auto* readBand = dynamic_cast<DrawObj*>(g->children().at(6));
    auto* readLine = dynamic_cast<DrawObj*>(g->children().at(7));
    ASSERT_NE(readBand, nullptr);
    ASSERT_NE(readLine, nullptr);
    EXPECT_EQ(readBand->owner(), g);
    EXPECT_EQ(readBand->from, 1);
    EXPECT_EQ(readBand->to, 3);
    EXPECT_EQ(readBand->isLine, 0);
    EXPECT_EQ(readBand->onObservationAxis, 1);
    EXPECT_EQ(readBand->shadeColour, 0x112233u);
    EXPECT_EQ(readLine->axis, AxisLeft);
    EXPECT_EQ(readLine->isLine, 1);
    EXPECT_EQ(readLine->from, 2.5);
    EXPECT_EQ(readLine->lineColour, 0xFFu);
    EXPECT_EQ(readLine->dashed, 1);
    EXPECT_EQ(readLine->widthIndex, lineWidthIndex(1.0));
}

// The kinds of graph a user makes: a type code and the special kind that a
// graph built by a procedure (the histogram) carries, with the words its
// view says.
struct GraphKind {
    const char* words;
    int type;
    int specialKind;
};
const GraphKind GraphKinds[] = {
    {"line", GraphTypeLine, 0},
    {"stacked line", GraphTypeStackedLine, 0},
    {"bar", GraphTypeBar, 0},
    {"stacked bar", GraphTypeStackedBar, 0},
    {"bar and line", GraphTypeBarLines, 0},
    {"spike", GraphTypeSpike, 0},
    {"scatter", GraphTypeScatter, 0},
    {"XY line", GraphTypeXYLine, 0},
    {"XY pairs", GraphTypeXYPairs, 0},
    {"error bar", GraphTypeErrorBar, 0},
    {"high-low", GraphTypeHighLow, 0},
    {"pie", GraphTypePie, 0},
    {"histogram", GraphTypeHistogram, 3},
    {"multiple", GraphTypeMultiple, 0},
};

// A graph of the kind over 2001-2005 with two series, the options a
// procedure sets when it has a special kind, and synchronised as measuring
// it does; a page holds two line graphs.
std::unique_ptr<Graph> graphOfKind(const GraphKind& kind,
                                   std::vector<std::unique_ptr<Vector>>& data) {
    auto g = std::make_unique<Graph>(kind.type);
    const auto fill = [&data](Graph& one) {
        one.setSample(sample(FreqAnnual, "2001", 5));
        one.setSeriesCount(2);
        for (int i = 0; i < 2; ++i) {
            data.push_back(column({1, 2, 3.0 + i, 4, 5}));
            one.series(i)->loadData(one, *data.back(), 0, nullptr);
            one.series(i)->bind();
        }
    };
    if (kind.type == GraphTypeMultiple) {
        for (int i = 0; i < 2; ++i)
            fill(*g->addMember(std::make_unique<Graph>(GraphTypeLine, g.get())));
    } else {
        fill(*g);
    }
    if (kind.specialKind != 0) {
        g->setAttributeOption(GraphOptionSpecialKind, kind.specialKind);
        g->setAttributeOption(GraphOptionLegend, 0);
        g->setAttributeOption(GraphOptionIndent, 1);
    }
    g->syncWithTemplate(0);
    return g;
}

TEST_F(GraphRecordTest, EveryKindReopensAsItselfWhateverWasDrawnBefore) {
    // A graph drawn and put away leaves nothing behind for the graphs made
    // after it: each kind, made after each kind was drawn, saves and opens
    // as itself, its special kind and its page flag included.
    for (const GraphKind& drawn : GraphKinds)
        for (const GraphKind& kept : GraphKinds) {
            SCOPED_TRACE(std::string(kept.words) + " after " + drawn.words);
            {
                std::vector<std::unique_ptr<Vector>> drawnData;
                std::unique_ptr<Graph> before = graphOfKind(drawn, drawnData);
                before->pushToTemplate();
            }
            annualWorkfile("2001", "2005");
            std::vector<std::unique_ptr<Vector>> keptData;
            Graph* g = graphOfKind(kept, keptData).release();
            ASSERT_EQ(g->rename(vstring("G"), 1, 1), 1) << pendingErrorCode();
            ASSERT_STREQ(graphKindWords(*g), kept.words);
            saveAs("kinds.wf1");
            workfile* back = nullptr;
            ASSERT_EQ(open(path("kinds.wf1"), back), 0);
            Graph* reopened = savedGraph(back);
            ASSERT_NE(reopened, nullptr);
            EXPECT_STREQ(graphKindWords(*reopened), kept.words);
            EXPECT_EQ(reopened->attributes().specialKind, kept.specialKind);
            EXPECT_EQ(reopened->isMultiple() ? reopened->memberCount() : 0,
                      kept.type == GraphTypeMultiple ? 2 : 0);
        }
}

TEST_F(GraphRecordTest, SavingAReadGraphRepeatsItsBytes) {
    for (int seriesCount : {2, 11}) {
        SCOPED_TRACE(seriesCount);
        annualWorkfile("2001", "2005");
        makeGraph(seriesCount);
        const Bytes first = saveAs("first.wf1");
        EXPECT_EQ(le16(first, entryOf(first, "G")), seriesCount > 10 ? 56 : 46);
        workfile* back = nullptr;
        ASSERT_EQ(open(path("first.wf1"), back), 0);
        ASSERT_NE(savedGraph(back), nullptr);
        EXPECT_EQ(savedGraph(back)->seriesCount, seriesCount);
        const Bytes second = saveAs("second.wf1");
        EXPECT_TRUE(first == second) << "sizes " << first.size() << " and " << second.size();
    }
}

TEST_F(GraphRecordTest, AGraphIsFetchedFromAWorkfileFileUnderANewName) {
    annualWorkfile("2001", "2005");
    makeGraph(1);
    saveAs("fetch.wf1");
    const vstring newName("G2");
    std::unique_ptr<HelperWF> holding(
        fetchObjectFromWorkfileFile(vstring(path("fetch.wf1").c_str()), vstring("G"), &newName));
    ASSERT_NE(holding, nullptr) << pendingErrorCode();
    ASSERT_EQ(holding->heldCount(), 1);
    auto* g = dynamic_cast<Graph*>(holding->heldAt(0));
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->nameText(), "G2");
    EXPECT_EQ(g->children().count(), 8);
    EXPECT_EQ(g->seriesCount, 1);
}

TEST_F(GraphRecordTest, FontsAndSizesAtTheEdgesOfTheirFields) {
    annualWorkfile("2001", "2005");
    Graph* g = makeGraph(1);
    // An 8-inch-wide element is wider than the 16-bit field holds.
    auto* band = static_cast<DrawObj*>(g->children().at(6));
    band->width = 57600;
    band->height = 100;
    LogFont zero;
    setFontFace(zero, "Arial");
    band->setOwnFont(zero); // height 0
    saveAs("edges.wf1");
    workfile* back = nullptr;
    ASSERT_EQ(open(path("edges.wf1"), back), 0);
    auto* read = dynamic_cast<DrawObj*>(savedGraph(back)->children().at(6));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->width, 57600 - 65536);
    EXPECT_EQ(read->height, 100);
    EXPECT_EQ(read->ownFont(), nullptr);
}

// ---------------------------------------------------------------------------
// Records of earlier versions, laid out by hand in a single-object file.

class RecordWriter {
  public:
    void u8(int v) { b.push_back(static_cast<unsigned char>(v)); }
    void i16(int v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void i32(std::int64_t v) {
        for (int i = 0; i < 4; ++i)
            u8(int((std::uint64_t(v) >> (8 * i)) & 0xFF));
    }
    void f64(double d) {
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i)
            u8(int((u >> (8 * i)) & 0xFF));
    }
    void f32(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        i32(u);
    }
    void raw(std::size_t n, int fill = 0) { b.insert(b.end(), n, static_cast<unsigned char>(fill)); }
    void font(int height, const char* face) {
        const std::size_t start = b.size();
        i16(height);
        raw(8);      // width, escapement, orientation, weight
        raw(8);      // the one-byte members
        raw(32);
        std::memcpy(&b[start + 18], face, std::strlen(face));
    }
    void emptyLink() { raw(18); }
    Bytes b;
};

// A single-object file of a version whose records follow the header.
class OldFile {
  public:
    explicit OldFile(int version) {
        bytes.resize(FileHeaderSize);
        std::memcpy(bytes.data(), SingleObjectMagic, std::strlen(SingleObjectMagic) + 1);
        bytes[headerfield::SingleObjectFlag] = 1;
        put16(bytes, headerfield::MajorVersion, std::int16_t(version / 100000));
        put16(bytes, headerfield::MinorVersion, std::int16_t(version % 100000));
    }
    // Records appended to a saved file.
    explicit OldFile(Bytes saved) : bytes(std::move(saved)) {}
    DiskLink add(int recordClass, const Bytes& fixed, const Bytes& block = {}) {
        DiskLink link;
        link.recordClass = static_cast<std::int16_t>(recordClass);
        link.total = static_cast<std::int32_t>(fixed.size() + block.size());
        link.blockSize = static_cast<std::int32_t>(block.size());
        link.position = static_cast<std::uint32_t>(bytes.size());
        bytes.insert(bytes.end(), fixed.begin(), fixed.end());
        bytes.insert(bytes.end(), block.begin(), block.end());
        return link;
    }
    // A string record: the text and its NUL as the block.
    DiskLink addText(const char* text) {
        Bytes block(text, text + std::strlen(text) + 1);
        return add(RecordClassString, {}, block);
    }
    std::unique_ptr<workIOFile> open() {
        return std::make_unique<workIOFile>(
            std::make_unique<MemorySpecification>(bytes.data(), bytes.size()), vstring("old"), 0, 0);
    }
    Bytes bytes;
};

struct OldAttributes {
    int version;
    int specialKind = 0;
    bool axisFonts = true;
};

// A class-47 record with one series attribute as a file of the version
// lays it out: frame line width index 5, label both axes 1, switches 1 and
// 1, series width index 4, type code 16 (a line graph).
Bytes oldAttributesRecord(const OldAttributes& a) {
    RecordWriter w;
    w.raw(12, '4'); // the custom height and width texts
    w.u8(2);
    for (int i = 0; i < 12; ++i)
        w.u8(1);
    w.u8(5); // frame line width index
    if (a.version < 800427) w.u8(9);
    w.u8(0); // crossing dual scale
    if (a.version > 800421) w.u8(1);
    w.raw(3); // observation axis settings
    if (a.version > 800421) {
        w.u8(1);
        w.u8(1);
    }
    w.raw(32);
    w.u8(0);
    w.u8(1);
    w.u8('A');
    w.u8(0);
    w.raw(16);
    w.font(-1200, "Arial");
    w.i16(a.specialKind);
    w.i16(0);
    w.i32(GraphTypeLine);
    w.u8(0);
    for (int axis = 0; axis < 3; ++axis) {
        w.raw(7);
        w.f64(NoLowerLimit);
        w.f64(NoUpperLimit);
        if (a.axisFonts)
            w.font(-1000, "Arial");
        else
            w.raw(50);
        w.raw(32);
    }
    w.i16(1);
    w.u8(0);
    w.i32(0xFF);
    w.i32(0xFF00);
    for (int v : {0, 0x80, 4, 0, 0, 1})
        w.u8(v);
    w.emptyLink();
    w.emptyLink();
    return w.b;
}

TEST_F(GraphRecordTest, AttributesOfEarlierVersions) {
    struct Case {
        int version;
        int frameIndex, labelBothAxes, switchByte, widthIndex;
    };
    const Case cases[] = {
        {800438, 5, 1, 1, 4},
        {800426, 3, 1, 1, 4}, // a spare byte after the frame index
        {800423, 3, 1, 1, 6}, // width indexes from 2 lower
        {800421, 3, 0, 0, 6}, // no label-both-axes byte, no switches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        OldFile file(c.version);
        const DiskLink link = file.add(RecordClassGraphAttributes, oldAttributesRecord({c.version}));
        auto f = file.open();
        ASSERT_EQ(pendingErrorCode(), 0);
        std::unique_ptr<object> built(f->readObject(link));
        ASSERT_EQ(pendingErrorCode(), 0);
        auto* holder = dynamic_cast<GrAttributesRecord*>(built.get());
        ASSERT_NE(holder, nullptr);
        const GrAttributes& a = *holder->attributes;
        EXPECT_EQ(a.frameLineWidthIndex, c.frameIndex);
        EXPECT_EQ(a.labelBothAxes, c.labelBothAxes);
        EXPECT_EQ(a.obsAxisSwitches[0], c.switchByte);
        EXPECT_EQ(a.obsAxisSwitches[1], c.switchByte);
        EXPECT_EQ(a.typeCode, GraphTypeLine);
        EXPECT_EQ(a.legendColumns[0], 'A');
        EXPECT_EQ(a.axes[2].font.height, -1000);
        EXPECT_EQ(a.copyGroupMask, 0u);
        ASSERT_EQ(a.seriesAttrCount(), 1);
        const GrSeriesAttr* s = a.firstSeriesAttr();
        EXPECT_EQ(s->widthIndex, c.widthIndex);
        EXPECT_EQ(s->lineColour, 0xFFu);
        EXPECT_EQ(s->axis, 1);
        EXPECT_EQ(s->requestedAxis, 1);
    }
}

TEST_F(GraphRecordTest, AHistogramKindAndAMissingAxisFont) {
    {
        OldFile file(800438);
        const DiskLink link =
            file.add(RecordClassGraphAttributes, oldAttributesRecord({800438, 3, true}));
        auto f = file.open();
        std::unique_ptr<object> built(f->readObject(link));
        auto* holder = dynamic_cast<GrAttributesRecord*>(built.get());
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->attributes->typeCode, GraphTypeHistogram);
    }
    OldFile file(800438);
    const DiskLink link =
        file.add(RecordClassGraphAttributes, oldAttributesRecord({800438, 0, false}));
    auto f = file.open();
    std::unique_ptr<object> built(f->readObject(link));
    EXPECT_EQ(built, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::DirectoryIndex);
    clearError();
}

TEST_F(GraphRecordTest, LinesAndBandsOfEarlierVersions) {
    struct Case {
        int version;
        bool oldLayout; // two 32-bit positions
        double from, to;
        int isLine, widthIndex;
        std::uint32_t shade;
    };
    const Case cases[] = {
        {800039, true, 3, 3, 1, 1, DefaultShadeColour}, // 16-bit x and y as well
        {800041, true, 2, 5, 0, 1, DefaultShadeColour},
        {800424, false, 1.5, 4, 0, 1, DefaultShadeColour},
        {800425, false, 1.5, 4, 0, 3, 0x445566},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordWriter w;
        w.i16(0);
        if (c.version >= 800040) {
            w.i32(10);
            w.i32(20);
        } else {
            w.i16(10);
            w.i16(20);
        }
        w.i16(300);
        w.i16(400);
        w.i16(1);
        w.raw(50);
        if (c.oldLayout) {
            w.i32(std::int64_t(c.from));
            w.i32(std::int64_t(c.to));
        } else {
            w.f64(c.from);
            w.f64(c.to);
            for (int v : {1, 2, 0})
                w.u8(v);
            if (c.version > 800424) {
                w.u8(1);
                w.u8(3);
                w.i32(0x445566);
                w.i32(0x10);
            }
        }
        OldFile file(c.version);
        const DiskLink link = file.add(RecordClassDrawing, w.b);
        auto f = file.open();
        Graph owner(GraphTypeLine);
        std::unique_ptr<GraphObject> made = readGraphElement(link, *f, &owner);
        ASSERT_EQ(pendingErrorCode(), 0);
        auto* d = dynamic_cast<DrawObj*>(made.get());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->x, 10);
        EXPECT_EQ(d->y, 20);
        EXPECT_EQ(d->width, 300);
        EXPECT_EQ(d->from, c.from);
        EXPECT_EQ(d->to, c.to);
        EXPECT_EQ(d->onObservationAxis, 1);
        EXPECT_EQ(d->axis, AxisBottom);
        EXPECT_EQ(d->isLine, c.isLine);
        EXPECT_EQ(d->widthIndex, c.widthIndex);
        EXPECT_EQ(d->shadeColour, c.shade);
        EXPECT_EQ(d->dashed, c.version > 800424 ? 1 : 0);
    }
}

// An old graph (class 22) of a file of version 800030 with its options
// block (class 24): DPI base 96, a 16-point font, position x 96; packed
// option bits select a log scale (byte 0 bit 3) and ticks (byte 1 bit 5,
// field 252); colour indexes 3, 4, ...; the left axis's upper limit text
// "10"; series 0's legend text "Old GDP".
struct OldGraph {
    int typeIndex = 2;
    int cumulated = 0, logged = 0, standardised = 0;
    int special = 0, fixedScale = 0;
    float band1 = 0, band2 = 0;
    std::vector<std::vector<float>> series;   // stored observations
    std::vector<std::pair<float, float>> moments; // stored mean and sd
};

constexpr int OldGraphVersion = 800030;
const float OldNA = [] {
    const std::uint32_t bits = LegacyNASingleBits;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}();

// With wide set the element positions are 32-bit, as in files from 800040.
DiskLink addOldGraph(OldFile& file, const OldGraph& g, bool wide = false) {
    RecordWriter options;
    options.i32(0x08 | 0x20 << 8);
    const std::size_t texts = options.b.size();
    options.raw(64);
    options.b[texts] = '1';
    options.b[texts + 1] = '0';
    options.i16(0);
    for (int v : {g.typeIndex, 0, 0, 0, 0})
        options.i16(v);
    options.i16(0);
    for (int v : {0, 1, 0, g.special, g.fixedScale})
        options.i16(v);
    for (int i = 0; i < 10; ++i)
        options.i16(3 + i);
    options.i16(0);
    options.i16(-1);
    const DiskLink optionsLink = file.add(RecordClassLegacyGraphLayout, options.b);
    const DiskLink legend = file.addText("Old GDP");

    const int n = static_cast<int>(g.series.size());
    const int obs = n ? static_cast<int>(g.series[0].size()) : 0;
    RecordWriter w;
    w.i16(0);
    if (wide) {
        w.i32(96);
        w.i32(0);
    } else {
        w.i16(96);
        w.i16(0);
    }
    w.i16(9600);
    w.i16(7200);
    w.i16(1);
    w.font(-1600, "Arial");
    Bytes link(18);
    encodeDiskLink(optionsLink, link.data());
    w.b.insert(w.b.end(), link.begin(), link.end());
    w.emptyLink(); // no sample
    encodeDiskLink(legend, link.data());
    w.b.insert(w.b.end(), link.begin(), link.end());
    for (int i = 1; i < 10; ++i)
        w.emptyLink();
    for (int v : {n, n, obs, g.cumulated, g.logged, g.standardised, 0})
        w.i16(v);
    w.f32(g.band1);
    w.f32(g.band2);
    for (int v : {0, 0, 1, 0, 1, 0}) // left: tick mode 3; right: labels hidden
        w.i16(v);
    w.i16(96);
    for (int v : {0, 0, 0})
        w.i16(v);
    w.i32(obs);
    RecordWriter block;
    for (int i = 0; i < n; ++i) {
        block.f32(0);
        block.f32(0);
    }
    for (int i = 0; i < n; ++i) {
        const auto m = i < static_cast<int>(g.moments.size()) ? g.moments[std::size_t(i)]
                                                              : std::pair<float, float>(0, 1);
        block.f32(m.first);
        block.f32(m.second);
    }
    for (const auto& values : g.series)
        for (float v : values)
            block.f32(v);
    return file.add(RecordClassGraphOld, w.b, block.b);
}

TEST_F(GraphRecordTest, AnOldGraphBecomesAGraphOfToday) {
    OldFile file(OldGraphVersion);
    OldGraph old;
    old.series = {{0, 1, OldNA}};
    const DiskLink link = addOldGraph(file, old);
    auto f = file.open();
    std::unique_ptr<object> built(f->readObject(link));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* g = dynamic_cast<Graph*>(built.get());
    ASSERT_NE(g, nullptr);
    // Rescaled from 96 to 72 dots an inch.
    EXPECT_EQ(g->dpiBase(), 72);
    EXPECT_EQ(g->x, 72);
    ASSERT_NE(g->ownFont(), nullptr);
    EXPECT_EQ(g->ownFont()->height, -1200);
    const GrAttributes& a = g->attributes();
    EXPECT_EQ(a.typeCode, GraphTypeBar);
    EXPECT_EQ(a.framePreset, 2);
    EXPECT_EQ(a.axes[AxisLeft].scaleKind, ScaleLog);
    EXPECT_EQ(a.axes[AxisLeft].tickMode, 3);
    EXPECT_EQ(a.axes[AxisLeft].labelsHidden, 1);
    EXPECT_EQ(a.axes[AxisRight].tickMode, 1);
    EXPECT_EQ(a.axes[AxisRight].labelsHidden, 1);
    EXPECT_EQ(a.axes[AxisBottom].labelsHidden, 0);
    EXPECT_EQ(fieldText(a.axes[AxisLeft].upperText), "10");
    EXPECT_EQ(a.axes[AxisLeft].font.height, -1200);
    const GrSeriesAttr* s = const_cast<GrAttributes&>(a).seriesAttr(0, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->legendText.text(), "Old GDP");
    EXPECT_EQ(s->lineByte, 3);
    EXPECT_EQ(s->lineColour, seriesDefaultColor(3));
    EXPECT_EQ(s->symbolByte, 0x80);
    ASSERT_EQ(g->seriesCount, 1);
    EXPECT_EQ(g->observationCount, 3);
    const GrSeries& data = *g->series(0);
    ASSERT_EQ(data.valueCount, 3);
    EXPECT_EQ(data.codes()[0], 0);
    EXPECT_EQ(data.codes()[2], NACode);
}

TEST_F(GraphRecordTest, OldDataAreTurnedBackBeforeTheyAreCoded) {
    struct Case {
        const char* what;
        OldGraph old;
        double minimum, maximum, mean, sd; // of the last series
    };
    const double e = std::exp(1.0);
    std::vector<Case> cases = {
        {"plain", {}, 0, 1, 0.5, std::sqrt(0.5)},
        {"logged", {}, 1, e, (1 + e) / 2, (e - 1) / std::sqrt(2.0)},
        {"standardised", {}, 10, 12, 11, std::sqrt(2.0)},
        // The second series is stored as the sum of both: 1, 2 and 0.
        {"cumulated", {}, 0, 2, 1, 1},
        {"cumulated over an NA", {}, 1, 2, 1.5, std::sqrt(0.5)},
    };
    for (Case& c : cases) c.old.series = {{0, 1, OldNA}};
    cases[1].old.logged = 1;
    cases[2].old.standardised = 1;
    cases[2].old.moments = {{10, 2}};
    cases[3].old.cumulated = 1;
    cases[3].old.series = {{0, 61439, 5}, {1, 61441, 5}};
    cases[4].old.cumulated = 1;
    cases[4].old.series = {{0, 1, OldNA}, {1, 3, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OldFile file(OldGraphVersion);
        const DiskLink link = addOldGraph(file, c.old);
        auto f = file.open();
        std::unique_ptr<object> built(f->readObject(link));
        ASSERT_EQ(pendingErrorCode(), 0);
        auto* g = dynamic_cast<Graph*>(built.get());
        ASSERT_NE(g, nullptr);
        const GrSeries& s = *g->series(g->seriesCount - 1);
        EXPECT_NEAR(s.minimum, c.minimum, 1e-6);
        EXPECT_NEAR(s.maximum, c.maximum, 1e-6);
        EXPECT_NEAR(s.mean, c.mean, 1e-6);
        EXPECT_NEAR(s.standardDeviation, c.sd, 1e-6);
    }
}

TEST_F(GraphRecordTest, BandLinesOfAnOldGraph) {
    OldGraph old;
    old.series = {{1, 2, 3}};
    old.special = 1;
    old.band1 = 2;
    old.band2 = -4;
    old.fixedScale = 1;
    OldFile file(OldGraphVersion);
    const DiskLink link = addOldGraph(file, old);
    auto f = file.open();
    std::unique_ptr<object> built(f->readObject(link));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* g = dynamic_cast<Graph*>(built.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->attributes().specialKind, 0);
    EXPECT_EQ(g->attributes().axes[AxisLeft].lowerLimit, -4);
    EXPECT_EQ(g->attributes().axes[AxisLeft].upperLimit, 2);
    ASSERT_EQ(g->children().count(), 3);
    const double at[] = {2, -2, 0};
    const int dashed[] = {1, 1, 0};
    for (int i = 0; i < 3; ++i) {
        auto* line = dynamic_cast<DrawObj*>(g->children().at(i));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->axis, AxisLeft);
        EXPECT_EQ(line->isLine, 1);
        EXPECT_EQ(line->from, at[i]);
        EXPECT_EQ(line->dashed, dashed[i]);
        EXPECT_EQ(line->widthIndex, lineWidthIndex(i < 2 ? 0.25 : 0.5));
    }
    // A band value beyond the range graphs draw.
    old.band1 = 1e38f;
    OldFile tooLarge(OldGraphVersion);
    const DiskLink bad = addOldGraph(tooLarge, old);
    auto f2 = tooLarge.open();
    EXPECT_EQ(f2->readObject(bad), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::GraphicsOverflow);
    clearError();
}

// A saved workfile whose graph G is replaced by an old graph record.
Bytes withOldGraph(const Bytes& saved, std::size_t entry) {
    OldFile file(saved);
    OldGraph old;
    old.series = {{0, 1, OldNA}};
    DiskLink link = addOldGraph(file, old, true);
    link.attached = 0;
    encodeDiskLink(link, &file.bytes[entry]);
    return file.bytes;
}

TEST_F(GraphRecordTest, AnOldGraphInAWorkfileLoadsAndSavesAsAGraphOfToday) {
    annualWorkfile("2001", "2005");
    makeGraph(1);
    const Bytes saved = saveAs("new.wf1");
    writeBytes(path("old.wf1"), withOldGraph(saved, entryOf(saved, "G")));
    workfile* back = nullptr;
    ASSERT_EQ(open(path("old.wf1"), back), 0);
    Graph* g = savedGraph(back);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->attributes().typeCode, GraphTypeBar);
    EXPECT_EQ(g->seriesCount, 1);
    const Bytes again = saveAs("again.wf1");
    EXPECT_EQ(le16(again, entryOf(again, "G")), 46);
}

// ---------------------------------------------------------------------------
// Damaged counts

TEST_F(GraphRecordTest, CountsBeyondTheRecordAreTheFileError) {
    annualWorkfile("2001", "2005");
    makeGraph(2);
    const Bytes good = saveAs("good.wf1");
    const std::size_t e = entryOf(good, "G");
    const std::size_t at = std::size_t(le32(good, e + 10));
    const std::size_t links = at + 66 + 18 * 8;
    const std::size_t attributes = std::size_t(le32(good, links + 10));
    const std::size_t series = std::size_t(le32(good, links + 70 + 10));
    // The fields the cases change, as saved.
    ASSERT_EQ(le16(good, at), 8);
    ASSERT_EQ(le16(good, links + 38), 2);
    ASSERT_EQ(le16(good, attributes + 459), 2);
    ASSERT_EQ(le32(good, series + 4), 5);
    struct Case {
        const char* what;
        std::size_t offset;
        bool wide;
        std::int32_t value;
    };
    const Case cases[] = {
        {"child count", at, false, 32000},
        {"negative child count", at, false, -1},
        {"series count", links + 38, false, 32000},
        {"series attribute count", attributes + 459, false, 30000},
        {"series value count", series + 4, true, 1000000000},
        {"negative value count", series + 4, true, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        if (c.wide)
            put32(bad, c.offset, c.value);
        else
            put16(bad, c.offset, static_cast<std::int16_t>(c.value));
        writeBytes(path("bad.wf1"), bad);
        workfile* back = nullptr;
        EXPECT_EQ(open(path("bad.wf1"), back), err::NotWorkfileFormat);
        clearError();
    }
}

TEST_F(GraphRecordTest, AChildLinkToItsOwnRecordEnds) {
    annualWorkfile("2001", "2005");
    makeGraph(1);
    Bytes b = saveAs("loop.wf1");
    const std::size_t e = entryOf(b, "G");
    const std::size_t at = std::size_t(le32(b, e + 10));
    // Slot 0 names the graph's own record.
    std::memcpy(&b[at + 66], &b[e], 18);
    writeBytes(path("loop.wf1"), b);
    workfile* back = nullptr;
    EXPECT_EQ(open(path("loop.wf1"), back), err::NotWorkfileFormat);
    clearError();
}

TEST_F(GraphRecordTest, ASeriesKeepsItsGraphAttributes) {
    annualWorkfile("2001", "2005");
    auto* x = new series(vstring("X"), 1, 1);
    GrAttributes* own = x->graphAttributes(1, 1);
    ASSERT_NE(own, nullptr) << pendingErrorCode();
    own->setGraphType(GraphTypeBar);
    own->seriesAttr(0, 1)->legendText = "Output";
    saveAs("attached.wf1");
    workfile* back = nullptr;
    ASSERT_EQ(open(path("attached.wf1"), back), 0);
    auto* read = dynamic_cast<nobject*>(back->findObject("X", 0, false));
    ASSERT_NE(read, nullptr);
    const GrAttributes* a = read->header()->graphAttributes;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->typeCode, GraphTypeBar);
    EXPECT_STREQ(const_cast<GrAttributes*>(a)->seriesAttr(0, 0)->legendText.text(), "Output");
}

TEST(GraphBandValueTest, BandValuesInAndOutOfRange) {
    clearError();
    EXPECT_EQ(checkBandValue(NA), 0);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(checkBandValue(-1e37), 1);
    EXPECT_EQ(checkBandValue(2e37), 0);
    EXPECT_EQ(pendingErrorCode(), err::GraphicsOverflow);
    clearError();
}

// The graph seeds of the workfile reader's fuzz target (tests/fuzz/corpus/
// workfile_reader/) come from here: run with QUARIX_FUZZ_SEED_DIR set to
// that folder to write them again.
TEST_F(GraphRecordTest, WritesTheFuzzSeedsWhenAsked) {
    const char* seedDir = std::getenv("QUARIX_FUZZ_SEED_DIR");
    if (seedDir == nullptr) GTEST_SKIP() << "QUARIX_FUZZ_SEED_DIR not set";
    annualWorkfile("2001", "2005");
    makeGraph(2);
    const Bytes b = saveAs("graph.wf1");
    const fs::path out(seedDir);
    writeBytes((out / "graph_with_line_and_band.wf1").string(), b);
    Bytes bad = b;
    put16(bad, std::size_t(le32(b, entryOf(b, "G") + 10)), 32000);
    writeBytes((out / "graph_child_count_too_large.wf1").string(), bad);
    writeBytes((out / "graph_of_the_old_format.wf1").string(), withOldGraph(b, entryOf(b, "G")));
}

} // namespace

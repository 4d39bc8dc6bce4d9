// text_records_test.cpp - graph texts and the legend saved with a workfile: their bytes, reading
// them back, repeatable saves, damaged counts, and the old legend's box moved into the attributes.
//
// Offsets: a child link is 18 bytes (class at 0, total 2, block 6, position
// 10). A text record holds the common element fields (child count at 0, x
// 2, y 6, width 10, height 12, flags 14, font 16, child links 66), then at
// 66 + 18 n the text's string link, the reserved value, width and
// justification (84, 86, 88 + 18 n) and the nine placement values from
// 90 + 18 n. A legend record holds rows, columns and sample length at
// 66, 68 and 70 + 18 n and two reserved bytes at 72 + 18 n.
#include "core/error_codes.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/work_io_file.h"
#include "graph/graph_object.h"
#include "graph/graph_records.h"
#include "graph/graph_text.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t LegendSlot = 3;
constexpr std::size_t TextSlot = 6;

class TextRecordTest : public WorkfileFileTest {
  protected:
    TextRecordTest() : WorkfileFileTest("quarix-trec-") {}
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

    // G: a line graph with a legend in slot 3 and, in slot 6, a boxed
    // two-line text along the left side with a fixed width of 40000 units
    // (more than 16 bits hold).
    Graph* makeGraph() {
        auto* g = new Graph(GraphTypeLine);
        auto legend = std::make_unique<Legend>(g);
        legend->rows = 2;
        legend->columns = 3;
        legend->sampleLength = 2376;
        legend->x = 1234;
        legend->y = -567;
        g->children().setAt(3, std::move(legend));
        auto* t = static_cast<GrTextObject*>(g->addText("Output\rPrices", 10, true, false));
        t->centred = 0;
        t->rightAligned = 1;
        t->alongLeft = 1;
        t->above = 0;
        t->reserved = 7;
        t->textWidth = 40000;
        t->justification = 9;
        t->x = 100;
        t->y = 200;
        t->width = 3000;
        t->height = 1500;
        EXPECT_EQ(g->rename(vstring("G"), 1, 1), 1) << pendingErrorCode();
        return g;
    }
    Graph* savedGraph(workfile* wf) { return dynamic_cast<Graph*>(wf->findObject("G", 0, false)); }
    Bytes saveAs(const char* name) {
        const std::string p = path(name);
        EXPECT_EQ(saveToFile(*currentWorkfile(), vstring(p.c_str())), 1) << pendingErrorCode();
        return readBytes(p);
    }
    // The position of the record a child link of the saved graph names.
    static std::size_t childRecord(const Bytes& b, std::size_t slot, int* recordClass = nullptr,
                                   int* total = nullptr) {
        const std::size_t at = std::size_t(le32(b, entryOf(b, "G") + 10));
        const std::size_t link = at + 66 + 18 * slot;
        if (recordClass) *recordClass = le16(b, link);
        if (total) *total = le32(b, link + 2);
        return std::size_t(le32(b, link + 10));
    }
};

TEST_F(TextRecordTest, TheTextAndLegendRecordsHoldTheirFields) {
    annualWorkfile("2001", "2005");
    makeGraph();
    const Bytes b = saveAs("g.wf1");
    int recordClass = 0, total = 0;
    const std::size_t text = childRecord(b, TextSlot, &recordClass, &total);
    EXPECT_EQ(recordClass, 20);
    EXPECT_EQ(total, 108);
    EXPECT_EQ(le16(b, text), 0);
    EXPECT_EQ(le32(b, text + 2), 100);
    EXPECT_EQ(le32(b, text + 6), 200);
    EXPECT_EQ(le16(b, text + 10), 3000);
    EXPECT_EQ(le16(b, text + 14), 1 | 4); // in front, belongs to the graph
    EXPECT_EQ(le16(b, text + 16), -1000);  // its own 10-point font
    EXPECT_EQ(le16(b, text + 66), 3);      // a string record
    EXPECT_EQ(le16(b, text + 84), 7);
    EXPECT_EQ(le16(b, text + 86), static_cast<std::int16_t>(40000 - 65536));
    EXPECT_EQ(le16(b, text + 88), 9);
    const int placement[9] = {0, 1, 0, 1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(le16(b, text + 90 + 2 * std::size_t(i)), placement[i]) << i;

    const std::size_t legend = childRecord(b, LegendSlot, &recordClass, &total);
    EXPECT_EQ(recordClass, 21);
    EXPECT_EQ(total, 74);
    EXPECT_EQ(le32(b, legend + 2), 1234);
    EXPECT_EQ(le32(b, legend + 6), -567);
    for (std::size_t k = 16; k < 66; ++k)
        ASSERT_EQ(b[legend + k], 0) << "the legend writes no font of its own, byte " << k;
    EXPECT_EQ(le16(b, legend + 66), 2);
    EXPECT_EQ(le16(b, legend + 68), 3);
    EXPECT_EQ(le16(b, legend + 70), 2376);
    EXPECT_EQ(le16(b, legend + 72), 0);
}

TEST_F(TextRecordTest, TextsAndTheLegendReadBackAndSaveTheSameBytes) {
    annualWorkfile("2001", "2005");
    makeGraph();
    const Bytes first = saveAs("first.wf1");
    workfile* back = nullptr;
    ASSERT_EQ(open(path("first.wf1"), back), 0);
    Graph* g = savedGraph(back);
    ASSERT_NE(g, nullptr);
    auto* t = dynamic_cast<GrTextObject*>(g->children().at(int(TextSlot)));
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->text.text(), "Output\rPrices");
    EXPECT_EQ(t->rightAligned, 1);
    EXPECT_EQ(t->alongLeft, 1);
    EXPECT_EQ(t->boxed, 1);
    EXPECT_EQ(t->freeLayout, 0);
    EXPECT_EQ(t->reserved, 7);
    EXPECT_EQ(t->textWidth, 40000 - 65536); // sign-extended from 16 bits
    EXPECT_EQ(t->justification, 9);
    EXPECT_EQ(t->displayFlags, 5);
    ASSERT_NE(t->ownFont(), nullptr);
    EXPECT_EQ(t->ownFont()->height, -1000);
    auto* legend = dynamic_cast<Legend*>(g->children().at(int(LegendSlot)));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->rows, 2);
    EXPECT_EQ(legend->columns, 3);
    EXPECT_EQ(legend->sampleLength, 2376);
    EXPECT_EQ(legend->ownFont(), nullptr);
    EXPECT_EQ(legend->oldBox, nullptr);
    const Bytes second = saveAs("second.wf1");
    EXPECT_TRUE(first == second) << "sizes " << first.size() << " and " << second.size();
}

TEST_F(TextRecordTest, AnEmptyTextWithoutAFontReadsBackWithout) {
    annualWorkfile("2001", "2005");
    Graph* g = makeGraph();
    auto* t = static_cast<GrTextObject*>(g->children().at(int(TextSlot)));
    t->text = vstring("");
    t->clearOwnFont();
    const Bytes first = saveAs("first.wf1");
    workfile* back = nullptr;
    ASSERT_EQ(open(path("first.wf1"), back), 0);
    auto* read = dynamic_cast<GrTextObject*>(savedGraph(back)->children().at(int(TextSlot)));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->text.text(), "");
    EXPECT_EQ(read->ownFont(), nullptr);
    EXPECT_TRUE(first == saveAs("second.wf1"));
}

TEST_F(TextRecordTest, ChildCountsBeyondTheRecordAreTheFileError) {
    annualWorkfile("2001", "2005");
    makeGraph();
    const Bytes good = saveAs("good.wf1");
    for (std::size_t slot : {TextSlot, LegendSlot}) {
        for (std::int16_t count : {std::int16_t(32000), std::int16_t(-1)}) {
            SCOPED_TRACE(std::to_string(slot) + " " + std::to_string(count));
            Bytes bad = good;
            put16(bad, childRecord(good, slot), count);
            writeBytes(path("bad.wf1"), bad);
            workfile* back = nullptr;
            EXPECT_EQ(open(path("bad.wf1"), back), err::NotWorkfileFormat);
            clearError();
        }
    }
}

TEST_F(TextRecordTest, AnOldLegendGivesItsFontAndBoxToTheAttributes) {
    Graph g(GraphTypeLine);
    auto legend = std::make_unique<Legend>(&g);
    LogFont font = graphLabelFont;
    font.height = -900;
    legend->setOwnFont(font);
    legend->oldBox = std::make_unique<Legend::OldBox>();
    legend->oldBox->position = 4;
    legend->oldBox->frame = 0;
    legend->oldBox->columns[0] = '2';
    std::memcpy(legend->oldBox->placement, "1.50\0\0\0\0" "0.25\0\0\0", 16);
    Legend* l = legend.get();
    g.children().setAt(3, std::move(legend));
    l->moveOldFieldsToAttributes();
    const GrAttributes& a = g.attributes();
    EXPECT_EQ(a.legendFont.height, -900);
    EXPECT_EQ(a.legendPosition, 4);
    EXPECT_EQ(a.legendInBox, 0);
    EXPECT_EQ(a.legendColumns[0], '2');
    EXPECT_STREQ(a.legendPlacement[0], "1.50");
    EXPECT_STREQ(a.legendPlacement[1], "0.25");
    EXPECT_EQ(l->ownFont(), nullptr);
    ASSERT_NE(l->font(), nullptr);
    EXPECT_EQ(l->font()->height, -900);
    EXPECT_EQ(l->oldBox, nullptr);
}

// A legend record of a file of version 800030 laid out by hand: 16-bit
// positions, rows 2, columns 1, sample length 2160, then its own box: the
// second and fifth position choices set (the fifth wins: position 4), the
// frame value 0x0100 (frame byte 0) and the column settings "3".
TEST_F(TextRecordTest, AnOldLegendRecordCarriesItsBox) {
    Bytes file(FileHeaderSize);
    std::memcpy(file.data(), SingleObjectMagic, std::strlen(SingleObjectMagic) + 1);
    file[headerfield::SingleObjectFlag] = 1;
    put16(file, headerfield::MajorVersion, 8);
    put16(file, headerfield::MinorVersion, 30);
    Bytes r;
    const auto i16 = [&r](int v) {
        r.push_back(static_cast<unsigned char>(v & 0xFF));
        r.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    };
    for (int v : {0, 500, 600, 4000, 900, 1})
        i16(v);
    r.insert(r.end(), 50, 0);
    for (int v : {2, 1, 2160, 0, 1, 0, 0, 1, 0, 0x0100})
        i16(v);
    r.push_back('3');
    r.push_back(0);
    DiskLink link;
    link.recordClass = RecordClassGraphLegend;
    link.total = static_cast<std::int32_t>(r.size());
    link.position = static_cast<std::uint32_t>(file.size());
    file.insert(file.end(), r.begin(), r.end());
    workIOFile in(std::make_unique<MemorySpecification>(file.data(), file.size()), vstring("old"),
                  0, 0);
    ASSERT_EQ(pendingErrorCode(), 0);
    Graph owner(GraphTypeLine);
    std::unique_ptr<GraphObject> made = readGraphElement(link, in, &owner);
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* legend = dynamic_cast<Legend*>(made.get());
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->x, 500);
    EXPECT_EQ(legend->y, 600);
    EXPECT_EQ(legend->rows, 2);
    EXPECT_EQ(legend->columns, 1);
    EXPECT_EQ(legend->sampleLength, 2160);
    ASSERT_NE(legend->oldBox, nullptr);
    EXPECT_EQ(legend->oldBox->position, 4);
    EXPECT_EQ(legend->oldBox->frame, 0);
    EXPECT_EQ(legend->oldBox->columns[0], '3');
}

// The text seed of the workfile reader's fuzz target (tests/fuzz/corpus/
// workfile_reader/) comes from here: run with QUARIX_FUZZ_SEED_DIR set to
// that folder to write it again.
TEST_F(TextRecordTest, WritesTheFuzzSeedWhenAsked) {
    const char* seedDir = std::getenv("QUARIX_FUZZ_SEED_DIR");
    if (seedDir == nullptr) GTEST_SKIP() << "QUARIX_FUZZ_SEED_DIR not set";
    annualWorkfile("2001", "2005");
    makeGraph();
    const Bytes b = saveAs("graph.wf1");
    Bytes bad = b;
    put16(bad, childRecord(b, TextSlot), 32000);
    writeBytes((fs::path(seedDir) / "graph_text_child_count_too_large.wf1").string(), bad);
}

} // namespace

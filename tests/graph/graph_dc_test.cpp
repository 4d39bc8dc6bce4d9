// graph_dc_test.cpp - the drawing context over the recording painter: text, clipping, fills, the
// measure cache.
//
// The recording painter measures with the fixed metric: a font of height
// -12 has a cell of 12 + 15 / 4 = 15 pixels and every character is 8 wide.
#include "graph/graph_dc.h"

#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ui::FontSpec font(int height) {
    ui::FontSpec f;
    f.height = height;
    f.face = "Arial";
    return f;
}

struct Drawn {
    Drawn() : painter(ui::Rect{0, 0, 200, 100}), dc(&painter) {
        painter.selectFont(font(-12));
        dc.measureFont();
        painter.clear();
    }
    ui::RecordingPainter painter;
    GraphDC dc;
};

TEST(GraphDcTest, FixedMetrics) {
    struct Case {
        int height, cell, width, internal;
    };
    const Case cases[] = {{-12, 15, 8, 3}, {-1200, 1500, 750, 300}, {0, 10, 5, 2}, {20, 20, 10, 4}};
    for (const Case& c : cases) {
        const ui::FontMetrics m = ui::fixedFontMetrics(font(c.height));
        EXPECT_EQ(m.height, c.cell) << c.height;
        EXPECT_EQ(m.averageCharWidth, c.width) << c.height;
        EXPECT_EQ(m.internalLeading, c.internal) << c.height;
    }
    Drawn d;
    EXPECT_EQ(d.dc.lineHeight, 15);
    EXPECT_EQ(d.dc.digitWidth, 8);
    EXPECT_EQ(d.dc.internalLeading, 3);
    EXPECT_EQ(d.dc.textWidth("abc"), 24);
    EXPECT_EQ(d.dc.textWidth(""), 0);
}

TEST(GraphDcTest, TextAlignment) {
    Drawn d;
    d.dc.drawText("abc", 100, 10, 0);
    d.dc.drawText("abc", 100, 10, 1);
    d.dc.drawText("abc", 100, 10, 2);
    d.dc.drawText("abcde", 100, 10, 2); // 40 wide, centred: 100 - 20
    EXPECT_EQ(d.painter.text(), "text 100 10 \"abc\"\n"
                                "text 76 10 \"abc\"\n"
                                "text 88 10 \"abc\"\n"
                                "text 80 10 \"abcde\"\n");
}

TEST(GraphDcTest, ClippingAndItsAbsenceOnStandardMetafiles) {
    Drawn d;
    d.dc.clipTo(5, 6, 49, 59);
    d.dc.clearClip();
    d.dc.deviceKind = DeviceStandardMetafile;
    d.dc.clipToRect(ui::Rect{0, 0, 10, 10});
    EXPECT_EQ(d.painter.text(), "clip 5 6 50 60\nclip none\n");
}

TEST(GraphDcTest, FillOutside) {
    Drawn d;
    const ui::Brush yellow{ui::Brush::Kind::Solid, ui::rgb(255, 255, 192), ui::Hatch::Horizontal};
    const ui::Rect plot{20, 10, 180, 90};
    d.dc.fillOutside(yellow, &plot);
    EXPECT_EQ(d.painter.text(), "fill 0 0 200 10 solid (255,255,192)\n"
                                "fill 0 90 200 100 solid (255,255,192)\n"
                                "fill 0 10 20 90 solid (255,255,192)\n"
                                "fill 180 10 200 90 solid (255,255,192)\n"
                                "fill 20 10 180 90 solid (255,255,255)\n");
    d.painter.clear();
    d.dc.fillOutside(yellow, nullptr);
    EXPECT_EQ(d.painter.text(), "fill 0 0 200 100 solid (255,255,192)\n");
    d.painter.clear();
    d.dc.fillBackground = 0;
    d.dc.fillOutside(yellow, &plot);
    EXPECT_EQ(d.painter.text(), "");
}

TEST(GraphDcTest, TabbedText) {
    Drawn d;
    // Grid 4 x 8 = 32: "ab" ends at 16, so "c" starts at 32; "defg" at 64.
    EXPECT_EQ(d.dc.drawTabbedTextAt(10, 20, "ab\tc\tdefg", 4, 0), 96);
    EXPECT_EQ(d.painter.text(), "text 10 20 \"ab\"\ntext 42 20 \"c\"\ntext 74 20 \"defg\"\n");
    d.painter.clear();
    // Upwards along y.
    d.dc.drawTabbedTextAt(10, 100, "ab\tc", 4, 900);
    EXPECT_EQ(d.painter.text(), "text 10 100 \"ab\"\ntext 10 68 \"c\"\n");
    // Measuring draws nothing; an empty text is 0 wide.
    d.painter.clear();
    EXPECT_EQ(d.dc.measureText("abc\t", 1), 24);
    EXPECT_EQ(d.dc.measureText("", 1), 0);
    EXPECT_EQ(d.painter.text(), "");
}

TEST(GraphDcTest, StretchedText) {
    Drawn d;
    // "ab cd" is 40 wide; stretched to 60 it spreads 20: one unit into each
    // of the 4 gaps, the blank up to its cap of 3, and 14 over 3 letter gaps
    // (4 each, the remaining 2 at a period of 15 tenths).
    EXPECT_EQ(d.dc.drawTextBlock(0, 0, "ab cd", 1, 0, 1.5), 60);
    EXPECT_EQ(d.painter.text(), "text 0 0 \"a\"\ntext 13 0 \"b\"\ntext 27 0 \" \"\n"
                                "text 38 0 \"c\"\ntext 52 0 \"d\"\n");
    // Ratio 1 on the screen is plain text.
    d.painter.clear();
    d.dc.drawTextBlock(0, 0, "abc", 1, 0, 1);
    EXPECT_EQ(d.painter.text(), "text 0 0 \"abc\"\n");
    // Ratio 1 on a kerned metafile goes character by character.
    d.painter.clear();
    d.dc.deviceKind = DeviceEnhancedMetafile;
    d.dc.drawTextBlock(0, 0, "abc", 1, 0, 1);
    EXPECT_EQ(d.painter.text(), "text 0 0 \"a\"\ntext 8 0 \"b\"\ntext 16 0 \"c\"\n");
    d.painter.clear();
    d.dc.kernMetafileText = 0;
    d.dc.drawTextBlock(0, 0, "abc", 1, 0, 2);
    EXPECT_EQ(d.painter.text(), "text 0 0 \"abc\"\n");
}

TEST(GraphDcTest, NarrowFieldsAreNotSqueezed) {
    Drawn d;
    // A negative extra pulls the stop after "ab" (16 wide) to 32 - 20 = 12:
    // squeezed to 0.75, "b" moves 4 to the left. "c" (8 wide) overflows its
    // stop (ceil(20 / 32) * 32 - 20 = 12) but is drawn unchanged, and "d"
    // starts at that stop.
    d.dc.drawTabbedText(0, 0, "ab\tc\td", 4, 1, 0, -20);
    EXPECT_EQ(d.painter.text(),
              "text 0 0 \"a\"\ntext 4 0 \"b\"\ntext 12 0 \"c\"\ntext 12 0 \"d\"\n");
}

TEST(GraphDcTest, MeasuresAreRecordedAndReplayed) {
    Drawn d;
    d.dc.startRecording();
    d.dc.measureFont();
    const int w = d.dc.textWidth("abcd");
    const int ppi = d.dc.pixelsPerInchX();
    EXPECT_EQ(w, 32);
    EXPECT_EQ(ppi, 72);
    EXPECT_EQ(d.dc.recordedMeasures(), 7);

    // Another font on the device: the replay still answers the recorded values.
    d.painter.selectFont(font(-40));
    d.dc.startReplay();
    d.dc.measureFont();
    EXPECT_EQ(d.dc.lineHeight, 15);
    EXPECT_EQ(d.dc.textWidth("abcd"), 32);
    EXPECT_EQ(d.dc.pixelsPerInchX(), 72);
    // Past the recorded measures, the device answers.
    EXPECT_EQ(d.dc.textWidth("abcd"), 100);
    d.dc.stopMeasureCache();
    EXPECT_EQ(d.dc.measureCacheMode(), MeasureCacheOff);
    EXPECT_EQ(d.dc.recordedMeasures(), 0);
}

TEST(GraphDcTest, MetafileResolutionIsSharedAndNotCached) {
    Drawn d;
    d.dc.deviceKind = DeviceStandardMetafile;
    d.dc.startRecording();
    EXPECT_EQ(d.dc.pixelsPerInchX(), 720);
    EXPECT_EQ(d.dc.pixelsPerInchY(), 720);
    EXPECT_EQ(d.dc.recordedMeasures(), 0);
    GraphDC::setMetafileResolution(1440);
    EXPECT_EQ(d.dc.pixelsPerInchY(), 1440);
    GraphDC::setMetafileResolution(720);
}

TEST(GraphDcTest, ARecordingStopsGrowingAtTheBufferSize) {
    Drawn d;
    d.dc.startRecording();
    for (int i = 0; i < MeasureBufferSize + 10; ++i)
        d.dc.textWidth("a");
    EXPECT_EQ(d.dc.recordedMeasures(), MeasureBufferSize);
}

TEST(GraphDcTest, PensOnMetafilesAreNeverPureBlack) {
    Drawn d;
    TGPen pen(&d.dc, ui::PenStyle::Solid, 2, 0);
    d.dc.deviceKind = DeviceEnhancedMetafile;
    pen.create(&d.dc, ui::PenStyle::Solid, 2, 0);
    pen.create(&d.dc, ui::PenStyle::Solid, 1, ui::rgb(255, 0, 0));
    d.dc.deviceKind = DeviceOtherMetafile;
    pen.create(&d.dc, ui::PenStyle::Solid, 1, 0);
    // A new pen has none to give back; later ones restore the initial pen first.
    EXPECT_EQ(d.painter.text(), "pen solid 2 (0,0,0)\n"
                                "pen restore\npen solid 2 (1,1,1)\n"
                                "pen restore\npen solid 1 (255,0,0)\n"
                                "pen restore\npen solid 1 (1,1,1)\n");
}

TEST(GraphDcTest, FontsHeldForElements) {
    Drawn d;
    GraphFont held;
    LogFont f{};
    f.height = -20;
    f.weight = 700;
    f.italic = 1;
    f.escapement = 900;
    setFontFace(f, "Courier");
    d.dc.selectNewFont(held, f);
    d.dc.selectNewFont(held, f);
    d.dc.restoreFont();
    d.dc.selectFont(held);
    EXPECT_EQ(d.painter.text(), "font -20 700 Courier italic esc 900\n"
                                "font restore\nfont -20 700 Courier italic esc 900\n"
                                "font restore\nfont -20 700 Courier italic esc 900\n");
}

} // namespace

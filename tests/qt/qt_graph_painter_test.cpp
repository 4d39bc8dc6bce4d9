// qt_graph_painter_test.cpp - graph drawing calls on a QImage: rectangles, clipping, fills, text.
#include "ui/qt/qt_graph_painter.h"

#include "graph/graph_dc.h"
#include "graph/graph_pens.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

struct Canvas {
    Canvas() : image(40, 30, QImage::Format_RGB32) {
        image.fill(Qt::white);
        painter = new QPainter(&image);
        peer = new ui::qt::QtGraphPainter(*painter);
    }
    ~Canvas() { finish(); }
    void finish() {
        delete peer;
        peer = nullptr;
        if (painter) painter->end();
        delete painter;
        painter = nullptr;
    }
    QRgb at(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }

    QImage image;
    QPainter* painter;
    ui::qt::QtGraphPainter* peer;
};

constexpr QRgb White = 0xFFFFFF, Black = 0x000000, Red = 0xFF0000;

TEST(QtGraphPainter, RectanglesCoverLeftToRightMinusOne) {
    Canvas c;
    EXPECT_EQ(c.peer->deviceRect().right, 40);
    c.peer->fillRect(ui::Rect{2, 2, 6, 6},
                     ui::Brush{ui::Brush::Kind::Solid, ui::rgb(255, 0, 0), {}});
    c.peer->selectBrush(ui::Brush{});
    c.peer->selectPen(ui::Pen{ui::PenStyle::Solid, 1, 0});
    c.peer->rectangle(ui::Rect{10, 10, 20, 20});
    c.finish();
    EXPECT_EQ(c.at(2, 2), Red);
    EXPECT_EQ(c.at(5, 5), Red);
    EXPECT_EQ(c.at(6, 6), White);
    EXPECT_EQ(c.at(10, 10), Black);
    EXPECT_EQ(c.at(19, 19), Black);
    EXPECT_EQ(c.at(15, 15), White); // hollow
    EXPECT_EQ(c.at(20, 20), White);
}

TEST(QtGraphPainter, ClippingThroughTheDrawingContext) {
    Canvas c;
    GraphDC dc(c.peer);
    dc.clipTo(0, 0, 4, 4); // inclusive: pixels 0..4
    dc.fillOutside(ui::Brush{ui::Brush::Kind::Solid, ui::rgb(255, 0, 0), {}}, nullptr);
    dc.clearClip();
    dc.attachDC(nullptr);
    c.finish();
    EXPECT_EQ(c.at(4, 4), Red);
    EXPECT_EQ(c.at(5, 5), White);
    EXPECT_EQ(c.at(0, 4), Red);
}

TEST(QtGraphPainter, AGreyHatchedBar) {
    Canvas c;
    GraphDC dc(c.peer);
    {
        GraphBar bar(&dc);
        bar.setFill(&dc, ui::rgb(255, 0, 0), 3, 2, false); // grey 207, horizontal hatch
        dc.painter()->selectPen(ui::Pen{ui::PenStyle::Null, 1, 0});
        bar.drawRect(0, 0, 30, 20);
    }
    dc.attachDC(nullptr);
    c.finish();
    int grey = 0, hatch = 0;
    for (int y = 2; y < 18; ++y) {
        const QRgb p = c.at(10, y);
        if (p == 0xCFCFCF)
            ++grey;
        else if (p == 0x101010)
            ++hatch;
        else
            ADD_FAILURE() << std::hex << p;
    }
    EXPECT_GT(grey, 0);
    EXPECT_GT(hatch, 0);
    EXPECT_EQ(c.at(35, 25), White);
}

TEST(QtGraphPainter, TextIsMeasuredInTheSelectedFont) {
    Canvas c;
    ui::FontSpec f;
    f.height = -20;
    f.face = "Arial";
    c.peer->selectFont(f);
    EXPECT_EQ(c.peer->textWidth(""), 0);
    const int one = c.peer->textWidth("H");
    EXPECT_GT(one, 0);
    EXPECT_GT(c.peer->textWidth("HHH"), 2 * one);
    EXPECT_GE(c.peer->fontMetrics().height, 20);
    c.peer->restoreFont();
}

// Dark pixels of the image inside and outside a box (right and bottom
// excluded).
struct Ink {
    int inside = 0, outside = 0;
};
Ink inkAround(const QImage& image, const QRect& box) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++(box.contains(x, y) ? ink.inside : ink.outside);
    return ink;
}

TEST(QtGraphPainter, TextIsDrawnInItsCellFromTheTopLeftCorner) {
    // "HH" at (30, 40) in a font of 20-pixel characters: the ink lies in the
    // cell whose top-left corner is (30, 40), as wide as the measured text
    // and as high as the font; a turned font (escapement 900, a quarter
    // turn counter-clockwise) keeps the corner and runs the text upward,
    // the cell's height now to the right of the corner.
    struct Case {
        const char* what;
        int escapement;
    };
    const Case cases[] = {{"level", 0}, {"turned a quarter", 900}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QRect cell;
        {
            QPainter painter(&image);
            ui::qt::QtGraphPainter peer(painter);
            ui::FontSpec f;
            f.height = -20;
            f.face = "Arial";
            f.escapement = k.escapement;
            peer.selectFont(f);
            const int width = peer.textWidth("HH");
            const int height = peer.fontMetrics().height;
            ASSERT_GT(width, 10);
            cell = k.escapement == 0 ? QRect(30, 40, width, height)
                                     : QRect(30, 40 - width + 1, height, width);
            peer.textOut(30, 40, "HH");
            peer.restoreFont();
        }
        const Ink ink = inkAround(image, cell);
        // Two capital H of 20-pixel characters: two strokes each, at least
        // a pixel wide and most of the height.
        EXPECT_GT(ink.inside, 4 * 12);
        EXPECT_EQ(ink.outside, 0);
    }
}

} // namespace

TEST(QtGraphPainter, PieSlicesRunCounterClockwiseFromStartToEnd) {
    struct Case {
        const char* what;
        ui::Point start, end;
        QRgb upperLeft, upperRight, lowerLeft, lowerRight;
    };
    // A circle of 30 centred on (15, 15); the rays point far outside it, as
    // the pie painter's do.
    const Case cases[] = {
        {"from up to left", {15, -1000}, {-1000, 15}, Red, White, White, White},
        {"from right to up", {1000, 15}, {15, -1000}, White, Red, White, White},
        {"from left round to up", {-1000, 15}, {15, -1000}, White, Red, Red, Red},
        {"one ray: the whole pie", {-1000, 15}, {-1000, 15}, Red, Red, Red, Red},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Canvas c;
        c.peer->selectPen(ui::Pen{ui::PenStyle::Null, 1, 0});
        c.peer->selectBrush(ui::Brush{ui::Brush::Kind::Solid, ui::rgb(255, 0, 0), {}});
        c.peer->pie(ui::Rect{0, 0, 31, 31}, k.start, k.end);
        c.finish();
        EXPECT_EQ(c.at(8, 8), k.upperLeft);
        EXPECT_EQ(c.at(22, 8), k.upperRight);
        EXPECT_EQ(c.at(8, 22), k.lowerLeft);
        EXPECT_EQ(c.at(22, 22), k.lowerRight);
    }
}

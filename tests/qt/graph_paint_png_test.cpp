// graph_paint_png_test.cpp - a line graph painted with the QPainter peer into a PNG file.
//
// The same graph is painted twice: on the recording painter, whose log
// says where every line goes, and on a QImage through the desktop peer,
// which is saved as line_graph.png in the build folder. The file must be a
// PNG of the image's size, and the middle of every series segment of the
// log must show the series' colour in the image.
#include "ui/qt/qt_graph_painter.h"

#include "core/sample.h"
#include "graph/graph_object.h"
#include "numeric/matrix.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The graph: two series over nine quarters that never cross.
struct LineGraph {
    explicit LineGraph(ui::GraphPainter& painter) : graph(GraphTypeLine) {
        setDefaultGraphFont();
        graph.attributes().syncState = 2;
        graph.dc()->attachDC(&painter);
        graph.setSample(sample(FreqQuarterly, "1990:1", 9));
        const std::vector<std::vector<double>> columns = {{6, 8, 7, 6.5, 8, 7.5, 6, 7, 8},
                                                          {1, 3, 2, 1.5, 2.5, 1, 3, 2, 1}};
        graph.setSeriesCount(2);
        for (int i = 0; i < 2; ++i) {
            auto v = std::make_unique<Vector>(9);
            for (int k = 0; k < 9; ++k)
                v->cells()[k] = columns[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
            graph.series(i)->loadData(graph, *v, 0, nullptr);
            data.push_back(std::move(v));
        }
    }
    ~LineGraph() { graph.dc()->attachDC(nullptr); }
    Graph graph;
    std::vector<std::unique_ptr<Vector>> data;
};

struct Segment {
    ui::Colour colour;
    int x0, y0, x1, y1;
};

// The segments the log draws in the given colours.
std::vector<Segment> seriesSegments(const std::vector<std::string>& log,
                                    const std::vector<ui::Colour>& colours) {
    std::vector<Segment> out;
    ui::Colour pen = 0;
    int x = 0, y = 0;
    for (const std::string& line : log) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "pen") {
            std::string style, colour;
            int width = 0;
            in >> style >> width >> colour;
            int r = 0, g = 0, b = 0;
            std::sscanf(colour.c_str(), "(%d,%d,%d)", &r, &g, &b);
            pen = ui::rgb(r, g, b);
        } else if (word == "move") {
            in >> x >> y;
        } else if (word == "line") {
            int nx = 0, ny = 0;
            in >> nx >> ny;
            for (ui::Colour c : colours)
                if (c == pen) out.push_back(Segment{pen, x, y, nx, ny});
            x = nx;
            y = ny;
        }
    }
    return out;
}

bool colourNear(const QImage& image, int x, int y, ui::Colour colour) {
    const QRgb wanted = qRgb(ui::redOf(colour), ui::greenOf(colour), ui::blueOf(colour));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            if ((image.pixel(px, py) & 0xFFFFFF) == (wanted & 0xFFFFFF)) return true;
        }
    return false;
}

// The recording painter measures text with the fixed metric and the Qt
// peer with a real font, so axis labels would size the two layouts
// differently: the segments are compared on the plot alone, with the axis
// elements that measuring made taken out and the graph laid out again.
void paintWithoutAxes(Graph& g) {
    g.measureGraph();
    for (int slot = 0; slot < 3; ++slot)
        if (GraphObject* child = g.children().at(slot)) child->detach();
    g.layoutGraph();
    g.paintGraph();
}

TEST(GraphPaintPng, ALineGraphOfTwoSeries) {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<std::string> log;
    {
        QPainter qp(&image);
        ui::qt::QtGraphPainter peer(qp);
        ui::RecordingPainter recording(ui::Rect{0, 0, 640, 480}, peer.pixelsPerInchX(),
                                       peer.pixelsPerInchY());
        {
            LineGraph g(recording);
            paintWithoutAxes(g.graph);
            log = recording.lines();
        }
        LineGraph g(peer);
        paintWithoutAxes(g.graph);
        qp.end();
    }
    const std::string path = std::string(QUARIX_SCREENSHOT_DIR) + "/line_graph.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(path), "PNG"));
    EXPECT_EQ(saved.width(), 640);
    EXPECT_EQ(saved.height(), 480);

    const ui::Colour blue = ui::rgb(0, 0, 255), red = ui::rgb(255, 0, 0);
    const std::vector<Segment> segments = seriesSegments(log, {blue, red});
    ASSERT_EQ(segments.size(), 16u); // eight joins for each series
    for (const Segment& s : segments) {
        const int mx = (s.x0 + s.x1) / 2, my = (s.y0 + s.y1) / 2;
        EXPECT_TRUE(colourNear(saved, mx, my, s.colour))
            << "segment " << s.x0 << "," << s.y0 << " - " << s.x1 << "," << s.y1;
    }
    // Away from the lines the plot is white: the middle between the two
    // series never holds a series colour.
    const int between = (segments[0].y0 + segments[8].y0) / 2;
    EXPECT_EQ(saved.pixel(segments[0].x0 + 5, between) & 0xFFFFFF, 0xFFFFFFu);
}

// With its axes the picture carries tick labels: dark pixels left of the
// plot (the value axis) and below it (the date axis), and the plot keeps the
// series colours.
TEST(GraphPaintPng, ALineGraphWithItsAxes) {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    ui::Rect plot;
    {
        QPainter qp(&image);
        ui::qt::QtGraphPainter peer(qp);
        LineGraph g(peer);
        g.graph.paintGraph();
        plot = g.graph.plotRect;
        qp.end();
    }
    const std::string path = std::string(QUARIX_SCREENSHOT_DIR) + "/line_graph_axes.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    const auto darkIn = [&](int left, int top, int right, int bottom) {
        int dark = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
                if (qGray(image.pixel(x, y)) < 96) ++dark;
        return dark;
    };
    ASSERT_GT(plot.left, 10);
    ASSERT_LT(plot.bottom, image.height() - 10);
    EXPECT_GT(darkIn(0, plot.top, plot.left - 3, plot.bottom), 20) << "value axis labels";
    EXPECT_GT(darkIn(plot.left, plot.bottom + 3, plot.right, image.height()), 20)
        << "date axis labels";
    int blue = 0;
    for (int y = plot.top; y < plot.bottom; ++y)
        for (int x = plot.left; x < plot.right; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0x0000FFu) ++blue;
    EXPECT_GT(blue, 100);
}

} // namespace

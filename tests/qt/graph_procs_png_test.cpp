// graph_procs_png_test.cpp - a line graph given a text with ADDTEXT and a
// shaded period with SHADE, painted with the QPainter peer into a PNG file.
//
// The procedures run through the graph's keyword table as a command would
// run them; the picture, saved as graph_procs.png in the build folder, must
// show the band in the shade colour across the shaded quarters and the
// title's ink above the plot.
#include "ui/qt/qt_graph_painter.h"

#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/views.h"
#include "graph/draw_object.h"
#include "graph/graph_object.h"
#include "numeric/matrix.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

namespace {

void runProcedure(Graph& g, const char* word, std::initializer_list<const char*> given,
                  const char* arguments) {
    vstring options[MaxOptions];
    int i = 0;
    for (const char* o : given)
        options[i++] = vstring(o);
    int code = viewCode(g, vstring(word));
    g.runProc(code, options, vstring(arguments));
}

TEST(GraphProcsPng, AddTextAndShadeArePainted) {
    clearError();
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter qp(&image);
        ui::qt::QtGraphPainter peer(qp);
        setDefaultGraphFont();
        Graph graph(GraphTypeLine);
        graph.attributes().syncState = 2;
        graph.dc()->attachDC(&peer);
        graph.setSample(sample(FreqQuarterly, "1990:1", 12));
        graph.setSeriesCount(1);
        auto v = std::make_unique<Vector>(12);
        const double values[12] = {3, 4, 6, 5, 7, 8, 6, 5, 4, 6, 7, 9};
        for (int k = 0; k < 12; ++k)
            v->cells()[k] = values[k];
        graph.series(0)->loadData(graph, *v, 0, nullptr);
        runProcedure(graph, "SHADE", {"S", "B"}, "1990:3 1991:2");
        runProcedure(graph, "ADDTEXT", {"T", "F=16"}, "SHADED TITLE");
        ASSERT_FALSE(errorPending());
        int draws = 0;
        for (int i = 0; i < graph.children().count(); ++i)
            if (dynamic_cast<DrawObj*>(graph.children().at(i))) ++draws;
        EXPECT_EQ(draws, 1);
        graph.paintGraph();
        graph.dc()->attachDC(nullptr);
        qp.end();
    }
    const std::string path = std::string(QUARIX_SCREENSHOT_DIR) + "/graph_procs.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));

    // The band: a run of the shade colour, rgb(224, 224, 224), across a
    // good part of the plot's height in some column.
    const QRgb shade = qRgb(224, 224, 224) & 0xFFFFFF;
    int bandPixels = 0, topInk = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            if (p == shade) ++bandPixels;
            if (y < image.height() / 6 && qGray(p) < 100) ++topInk;
        }
    EXPECT_GT(bandPixels, 2000);
    EXPECT_GT(topInk, 30);
}

} // namespace

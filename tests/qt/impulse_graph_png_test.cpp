// impulse_graph_png_test.cpp - impulse response graphs of a VAR painted with the QPainter peer.
//
// The pair graphs (one member per response and shock) and the combined
// graphs (one member per response, a line per shock) of a VAR(2) of three
// series are painted offscreen into impulse_pairs.png and
// impulse_combined.png in the build folder. Each member's plot must hold
// the colour of its lines, and the combined graphs all three line colours.
#include "tests/qt/desktop_fixture.h"
#include "ui/qt/qt_graph_painter.h"

#include "core/pending_error.h"
#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "numeric/matrix.h"
#include "var/var.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <string>

namespace {

class ImpulseGraphPng : public desktoptest::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        typeLine("create va a 1951 2000");
        typeLine("series y1 = sin(1.3*@trend) + 0.05*@trend");
        typeLine("series y2 = cos(0.7*@trend) + 0.5*sin(0.37*@trend^2)");
        typeLine("series y3 = 0.8*sin(0.45*@trend + 1) + 0.3*cos(0.91*@trend^2)");
        typeLine("var v.ls 1 2 y1 y2 y3");
        workfile* wf = currentWorkfile();
        ASSERT_NE(wf, nullptr);
        var_ = dynamic_cast<VAR*>(wf->findObject("V", 0, false));
        ASSERT_NE(var_, nullptr);
        ASSERT_EQ(var_->estimated, 1);
    }
    // The view of the options, painted on a new image saved under the name.
    QImage paint(const char* form, const char* file, std::unique_ptr<nobject>& view) {
        vstring options[20] = {vstring(form), vstring("10")};
        view.reset(var_->impulseView(vstring(), options, 0));
        EXPECT_EQ(pendingErrorCode(), 0);
        auto* g = dynamic_cast<Graph*>(view.get());
        QImage image(900, 700, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (g == nullptr) return image;
        setDefaultGraphFont();
        {
            QPainter qp(&image);
            ui::qt::QtGraphPainter peer(qp);
            g->dc()->attachDC(&peer);
            g->paintGraph();
            g->dc()->attachDC(nullptr);
            qp.end();
        }
        const std::string path = std::string(QUARIX_SCREENSHOT_DIR) + "/" + file;
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return image;
    }
    static int pixelsOf(const QImage& image, const ui::Rect& r, QRgb colour) {
        int n = 0;
        for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
        return n;
    }
    VAR* var_ = nullptr;
};

TEST_F(ImpulseGraphPng, PairGraphsShowEveryResponseToEveryShock) {
    std::unique_ptr<nobject> view;
    const QImage image = paint("M", "impulse_pairs.png", view);
    auto* page = dynamic_cast<Graph*>(view.get());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->memberCount(), 9);
    for (int i = 0; i < 9; ++i) {
        auto* member = dynamic_cast<Graph*>(page->children().at(i));
        ASSERT_NE(member, nullptr);
        const ui::Rect plot = member->plotRect;
        EXPECT_GT(plot.right - plot.left, 20) << i;
        EXPECT_GT(pixelsOf(image, plot, qRgb(0, 0, 255)), 10) << "member " << i;
    }
}

TEST_F(ImpulseGraphPng, CombinedGraphsDrawALinePerShock) {
    std::unique_ptr<nobject> view;
    const QImage image = paint("G", "impulse_combined.png", view);
    auto* page = dynamic_cast<Graph*>(view.get());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->memberCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* member = dynamic_cast<Graph*>(page->children().at(i));
        ASSERT_NE(member, nullptr);
        const ui::Rect plot = member->plotRect;
        EXPECT_GT(pixelsOf(image, plot, qRgb(0, 0, 255)), 10) << "member " << i;
        EXPECT_GT(pixelsOf(image, plot, qRgb(255, 0, 0)), 10) << "member " << i;
    }
}

} // namespace

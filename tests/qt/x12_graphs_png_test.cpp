// x12_graphs_png_test.cpp - the X12 spectrum page and the seasonal graphs of a series, painted with
// the QPainter peer into PNG files.
//
// The pictures go to the build folder: x12_spectra.png (the two spectra of
// a monthly run side by side, with red reference lines at the seasonal
// frequencies and black ones at the trading-day frequencies),
// x12_seasonal_means.png (each month's years with the month's mean, the
// month names under the plot) and x12_seasonal_lines.png (a line per month
// across the years, the legend at the right in one column).
#include "ui/qt/qt_graph_painter.h"

#include "command/startup.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/views.h"
#include "graph/graph_object.h"
#include "numeric/matrix.h"
#include "seasonal/x12_graphs.h"
#include "seasonal/x12_options.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <string>

namespace {

class X12GraphsPng : public ::testing::Test {
  protected:
    void SetUp() override {
        installEngineServices();
        clearError();
        setDefaultGraphFont();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqMonthly, vstring("1990:01"), vstring("1995:12")), 1);
        s_ = new series(vstring("SALES"), 1, 1);
        for (int t = 0; t < wf_->observationCount(); ++t)
            s_->values()[t] = 100 + t / 4.0 + 8 * std::sin(t * 3.14159265358979 / 6);
    }
    void TearDown() override {
        setProgramRunning(false);
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        clearError();
    }
    // Paints the graph on a white picture and saves it; the picture is kept.
    QImage paint(Graph& g, const char* file) {
        QImage image(800, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter qp(&image);
            ui::qt::QtGraphPainter peer(qp);
            g.dc()->attachDC(&peer);
            g.paintGraph();
            g.dc()->attachDC(nullptr);
        }
        EXPECT_TRUE(image.save(QString(QUARIX_SCREENSHOT_DIR "/") + file, "PNG"));
        return image;
    }
    static int columnsWith(const QImage& image, QRgb colour) {
        int columns = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                    ++columns;
                    break;
                }
        return columns;
    }
    workfile* wf_ = nullptr;
    series* s_ = nullptr;
};

TEST_F(X12GraphsPng, TheSpectraShowTheirReferenceLines) {
    for (const char* name : {"SALES_SP1", "SALES_SP2"}) {
        auto* m = new Matrix(vstring(name), 2, 61, 1, 1);
        for (int r = 0; r < 61; ++r) {
            *m->cellAddress(0, r) = r / 120.0;
            *m->cellAddress(1, r) = -20 + 6 * std::cos(r * 3.14159265358979 / 10);
        }
    }
    X12Options& o = x12Options();
    o.initialize();
    o.baseName = "SALES";
    o.plotSpectra = 1;
    series_list outputs(4);
    setProgramRunning(true);
    makeX12Graphs(*activeSample(), *s_, outputs, o);
    setProgramRunning(false);
    o.plotSpectra = 0;
    ASSERT_FALSE(errorPending());
    auto* page = dynamic_cast<Graph*>(wf_->findObject("GR_SA_SP", 0, false));
    ASSERT_NE(page, nullptr);
    const QImage image = paint(*page, "x12_spectra.png");
    // Five seasonal lines in each of the two spectra, in red.
    EXPECT_GE(columnsWith(image, qRgb(255, 0, 0)), 2 * 5);
}

TEST_F(X12GraphsPng, TheSeasonalGraphsInBothForms) {
    std::unique_ptr<nobject> means(makeSeasonalGraph(*s_, nullptr));
    auto* g = dynamic_cast<Graph*>(means.get());
    ASSERT_NE(g, nullptr);
    paint(*g, "x12_seasonal_means.png");
    vstring options[CommandOptionCount];
    options[0] = "M";
    std::unique_ptr<nobject> lines(makeSeasonalGraph(*s_, options));
    auto* l = dynamic_cast<Graph*>(lines.get());
    ASSERT_NE(l, nullptr);
    paint(*l, "x12_seasonal_lines.png");
    EXPECT_FALSE(errorPending());
}

} // namespace

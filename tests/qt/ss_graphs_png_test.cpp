// ss_graphs_png_test.cpp - the state and signal graphs of a state space object painted with
// the QPainter peer.
//
// The smoothed signals of a model of two signals (a page of two graphs,
// each with its band of two RMSE) and the state residuals of a model of one
// state (one graph, no band) are painted offscreen into
// ss_signal_graphs.png and ss_state_resid_graph.png in the build folder.
// The page's image must hold the colours of both the value line and the
// band lines; the residual graph only the value line's.
// The engine's headers come before Qt's, whose keyword macros they would
// not survive.
#include "core/pending_error.h"
#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "statespace/ss_graphs.h"
#include "statespace/state_space.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "tests/qt/desktop_fixture.h"
#include "ui/qt/qt_graph_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <set>
#include <string>

namespace {

class SSGraphsPng : public desktoptest::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        typeLine("create sg a 1951 2000");
        typeLine("series y = sin(1.3*@trend) + 0.05*@trend");
        typeLine("series y2 = cos(0.7*@trend)");
        typeLine("sspace two");
        typeLine("two.append @signal y = sv1 + [var = 1]");
        typeLine("two.append @signal y2 = sv1 + [var = 2]");
        typeLine("two.append @state sv1 = 0.5*sv1(-1) + [var = 1]");
        typeLine("two.ml");
        typeLine("sspace one");
        typeLine("one.append @signal y = sv1 + [var = 1]");
        typeLine("one.append @state sv1 = 0.5*sv1(-1) + [var = 1]");
        typeLine("one.ml");
    }
    StateSpace* find(const char* name) {
        return dynamic_cast<StateSpace*>(currentWorkfile()->findObject(name, 0, false));
    }
    // The graph of the option painted on a new image saved under the name;
    // the colours it holds.
    std::set<QRgb> paint(StateSpace& space, bool states, const char* option, const char* file) {
        vstring options[20] = {vstring(option)};
        std::unique_ptr<nobject> view(stateSignalGraphs(space, states, options));
        EXPECT_EQ(pendingErrorCode(), 0);
        auto* g = dynamic_cast<Graph*>(view.get());
        QImage image(900, 700, QImage::Format_RGB32);
        image.fill(Qt::white);
        std::set<QRgb> colours;
        if (g == nullptr) return colours;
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
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
        return colours;
    }
    // The colour of a line preset.
    static QRgb presetColour(int preset) {
        const std::uint32_t c = seriesDefaultColor(preset);
        return qRgb(ui::redOf(c), ui::greenOf(c), ui::blueOf(c)) & 0xFFFFFF;
    }
};

TEST_F(SSGraphsPng, SignalGraphsShowTheirBands) {
    StateSpace* two = find("TWO");
    ASSERT_NE(two, nullptr);
    const std::set<QRgb> colours = paint(*two, false, "T=SMOOTH", "ss_signal_graphs.png");
    EXPECT_TRUE(colours.count(presetColour(0)));
    EXPECT_TRUE(colours.count(presetColour(1)));
}

TEST_F(SSGraphsPng, StateResidualsHaveNoBand) {
    StateSpace* one = find("ONE");
    ASSERT_NE(one, nullptr);
    const std::set<QRgb> colours = paint(*one, true, "T=RESID", "ss_state_resid_graph.png");
    EXPECT_TRUE(colours.count(presetColour(0)));
    EXPECT_FALSE(colours.count(presetColour(1)));
}

} // namespace

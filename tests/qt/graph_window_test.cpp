// graph_window_test.cpp - a graph pane on real widgets: painted off the window thread, clicked.
//
// A series-like object shows a graph view in its window; the painter runs
// steps of the test that fill the graph's frame through the drawing
// context, so the picture the widget shows can be read back. The picture
// goes to the build folder (graph_window.png) for a person to look at.
#include "tests/qt/desktop_fixture.h"

#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "graph/graph_paint_thread.h"
#include "shell/graph_window.h"
#include "ui/qt/graph_view_widget.h"
#include "workfile/workfile_list.h"

#include <QImage>
#include <QTest>

#include <string>

namespace desktoptest {
namespace {

// Fills the frame blue, in steps that may be stopped.
void blueSteps(Graph& graph) {
    ui::GraphPainter* painter = graph.dc()->painter();
    if (painter == nullptr) return;
    for (int row = 0; row < 100; ++row) {
        if (graph.paintStopRequested()) return;
        painter->fillRect(ui::Rect{20, 20 + row, 220, 21 + row},
                          ui::Brush{ui::Brush::Kind::Solid, ui::rgb(0, 0, 255), ui::Hatch::Horizontal});
    }
}

class LineGraphOwner : public nobject {
  public:
    LineGraphOwner() { allocData(0); }
    int typeCode() const override { return TypeSeries; }
    nobject* makeView(int, int) override {
        auto* graph = new Graph(GraphTypeLine);
        graph->width = graph->height = 20000;
        return graph;
    }
};

class GraphWindowTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
        setGraphPaintSteps(blueSteps);
    }
    void TearDown() override {
        DesktopTest::TearDown();
        setGraphPaintSteps(nullptr);
    }
};

TEST_F(GraphWindowTest, ThePaneShowsWhatItsPainterDrewAndTakesClicks) {
    typeLine("workfile macro a 1990 2010");
    auto* owner = new LineGraphOwner;
    ASSERT_EQ(owner->rename(vstring("X"), 1, 1), 1);
    TBaseWindow* window = showObject(*owner, nullptr, 1);
    ASSERT_NE(window, nullptr);
    TGraphSubWindow* pane = graphPaneOf(window);
    ASSERT_NE(pane, nullptr);
    auto* widget = session().ui().graphView(window->windowId());
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(pane->host(), widget);

    // The first show invalidates the widget; its paint request starts the painter.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return widget->picture().size() == widget->size() &&
                     widget->picture().pixel(120, 70) == qRgb(0, 0, 255); },
        5000));
    const QImage shot = widget->picture();
    EXPECT_EQ(shot.pixel(10, 10), qRgb(255, 255, 255));
    const std::string path = std::string(QUARIX_SCREENSHOT_DIR) + "/graph_window.png";
    EXPECT_TRUE(shot.save(QString::fromStdString(path)));

    // A click on the graph selects the whole graph (the root is never dragged).
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(pane->selected(), pane->graph());
    window->closeWindow();
}

} // namespace
} // namespace desktoptest

// graph_paint_thread_test.cpp - background painting: one painter per graph, stop and wait,
// the invalidation of a stopped paint, synchronous paints while a program runs, hit tests
// and the selection marker.
//
// Until the painting steps of the graph kinds draw, the painters run steps
// installed by the tests: each step passes the stop check, reads the tree
// and the series, and draws one line, so a paint takes long enough to be
// stopped half way. The user-interface side changes the same data between
// paint requests, as a window does; ThreadSanitizer builds of this file
// (scripts/tsan-test) report any access that the stop-and-wait protocol
// does not order.
#include "graph/graph_paint_thread.h"

#include "core/sample.h"
#include "core/session.h"
#include "graph/graph_attributes.h"
#include "numeric/matrix.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<int> activePainters{0};
std::atomic<int> mostPainters{0};
std::atomic<int> stepsDone{0};
std::atomic<int> paintsCompleted{0};
int stepsPerPaint = 200;

// Steps that take time and read what the user-interface thread changes.
void slowSteps(Graph& graph) {
    const int now = activePainters.fetch_add(1) + 1;
    int most = mostPainters.load();
    while (now > most && !mostPainters.compare_exchange_weak(most, now)) {
    }
    ui::GraphPainter* painter = graph.dc()->painter();
    int i = 0;
    for (; i < stepsPerPaint; ++i) {
        if (graph.paintStopRequested()) break;
        int y = graph.y + graph.seriesCount;
        for (int s = 0; s < graph.seriesCount; ++s)
            if (GrSeries* series = graph.series(s)) y += static_cast<int>(series->minimum);
        if (painter != nullptr) {
            painter->moveTo(graph.x, y);
            painter->lineTo(graph.x + 1, y);
        }
        stepsDone.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    if (i == stepsPerPaint) paintsCompleted.fetch_add(1);
    activePainters.fetch_sub(1);
}

// The pane as a painter sees it: a recorded picture and counters.
// A recording painter that, from its holdAt-th drawing call on, holds the
// painter's thread until the painter has been told to stop, so that a test
// stops a paint surely half way, however the machine schedules the threads.
class HoldingPainter : public ui::RecordingPainter {
  public:
    using ui::RecordingPainter::RecordingPainter;
    void lineTo(int x, int y) override {
        ui::RecordingPainter::lineTo(x, y);
        hold();
    }
    void rectangle(const ui::Rect& r) override {
        ui::RecordingPainter::rectangle(r);
        hold();
    }
    void fillRect(const ui::Rect& r, const ui::Brush& brush) override {
        ui::RecordingPainter::fillRect(r, brush);
        hold();
    }

    std::size_t holdAt = 0; // 0: never hold
    const Graph* graph = nullptr;
    std::atomic<bool> reached{false};

  private:
    void hold() {
        if (holdAt == 0 || graph == nullptr || lines().size() < holdAt) return;
        reached = true;
        while (!graph->paintStopRequested())
            std::this_thread::yield();
    }
};

// Starts a paint that is held after `drawn` drawing calls and stops it there.
void stopHalfWay(Graph& graph, HoldingPainter& picture, std::size_t drawn,
                 GraphPaintTarget& pane) {
    picture.holdAt = drawn;
    picture.graph = &graph;
    picture.reached = false;
    graph.startPaint(&pane);
    while (!picture.reached)
        std::this_thread::yield();
    graph.stopPaint(1);
    picture.holdAt = 0;
}

class FakePane : public GraphPaintTarget {
  public:
    explicit FakePane(ui::Rect device = ui::Rect{0, 0, 400, 300}) : picture(device) {}
    ui::GraphPainter* beginPaint(ui::Rect& paintRect) override {
        paintRect = ui::Rect{0, 0, 400, 300};
        ++begun;
        picture.clear(); // the picture is the painter's alone until endPaint
        return &picture;
    }
    void endPaint(ui::GraphPainter*) override { ended.fetch_add(1); }
    void invalidatePane() override { ++invalidated; }
    GraphObject* selectedElement() const override { return selected; }
    bool selectionShown() const override { return shown; }

    HoldingPainter picture;
    int begun = 0;
    std::atomic<int> ended{0};
    int invalidated = 0;
    GraphObject* selected = nullptr;
    bool shown = false;
};

class GraphPaintThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
        activePainters = 0;
        mostPainters = 0;
        stepsDone = 0;
        paintsCompleted = 0;
        stepsPerPaint = 200;
        setGraphPaintSteps(slowSteps);
    }
    void TearDown() override {
        setGraphPaintSteps(nullptr);
        setProgramRunning(false);
        resetGlobalGraphDefaults();
    }
};

TEST_F(GraphPaintThreadTest, ThousandPaintRequestsWhileTheDataChangeLeaveOnePainter) {
    Graph graph(GraphTypeLine);
    FakePane pane;
    for (int i = 0; i < 1000; ++i) {
        graph.startPaint(&pane);
        // What a window changes between two paints: each change first
        // stops the painter.
        graph.invalidateLayout();
        EXPECT_EQ(graph.rootPaintThread(), nullptr);
        graph.x = i;
        if (i % 10 == 0) graph.setSeriesCount(i % 7);
        for (int s = 0; s < graph.seriesCount; ++s)
            graph.series(s)->minimum = i;
    }
    graph.startPaint(&pane);
    graph.stopPaint(0);
    EXPECT_EQ(mostPainters.load(), 1);
    EXPECT_EQ(activePainters.load(), 0);
    EXPECT_EQ(graph.rootPaintThread(), nullptr);
    EXPECT_EQ(pane.begun, 1001);
    EXPECT_EQ(pane.ended.load(), 1001); // every paint begun was ended
    EXPECT_FALSE(graph.measured);
}

TEST_F(GraphPaintThreadTest, ASecondRequestStopsTheFirstWhoseInvalidationFallsIntoTheNewPaint) {
    stepsPerPaint = 1000000; // ends only when stopped
    Graph graph(GraphTypeLine);
    FakePane pane;
    graph.startPaint(&pane);
    while (stepsDone.load() < 3)
        std::this_thread::yield();
    graph.startPaint(&pane);
    EXPECT_NE(graph.rootPaintThread(), nullptr);
    EXPECT_EQ(pane.begun, 2);
    EXPECT_EQ(pane.invalidated, 1); // the stopped paint left the pane invalid
    EXPECT_EQ(pane.ended.load(), 1);
    while (activePainters.load() == 0) // the new painter draws
        std::this_thread::yield();
    graph.stopPaint(0);
    EXPECT_EQ(mostPainters.load(), 1);
    EXPECT_EQ(pane.invalidated, 1); // told not to invalidate
    EXPECT_EQ(paintsCompleted.load(), 0);
}

TEST_F(GraphPaintThreadTest, AFinishedPaintInvalidatesNothingAndClearsItsLink) {
    stepsPerPaint = 5;
    Graph graph(GraphTypeLine);
    FakePane pane;
    graph.startPaint(&pane);
    while (graph.rootPaintThread() != nullptr)
        std::this_thread::yield();
    EXPECT_EQ(paintsCompleted.load(), 1);
    graph.stopPaint(1);
    EXPECT_EQ(pane.invalidated, 0);
}

TEST_F(GraphPaintThreadTest, WhileAProgramRunsEachPaintFinishesBeforeStartPaintReturns) {
    stepsPerPaint = 50;
    setProgramRunning(true);
    Graph graph(GraphTypeLine);
    FakePane pane;
    for (int i = 1; i <= 3; ++i) {
        graph.startPaint(&pane);
        EXPECT_EQ(paintsCompleted.load(), i);
        EXPECT_EQ(graph.rootPaintThread(), nullptr);
    }
}

TEST_F(GraphPaintThreadTest, MembersShareTheRootsPainter) {
    stepsPerPaint = 1000000;
    Graph page(GraphTypeMultiple);
    Graph* member = page.addMember(std::make_unique<Graph>(GraphTypeLine, &page));
    FakePane pane;
    page.measured = true;
    member->startPaint(&pane); // paints the page
    EXPECT_NE(page.rootPaintThread(), nullptr);
    EXPECT_EQ(member->rootPaintThread(), page.rootPaintThread());
    member->invalidateLayout();
    EXPECT_EQ(page.rootPaintThread(), nullptr);
    EXPECT_FALSE(page.measured);
    EXPECT_EQ(pane.invalidated, 1);
}

TEST_F(GraphPaintThreadTest, NoStopIsSeenOutsideThePaintersThread) {
    stepsPerPaint = 1000000;
    Graph graph(GraphTypeLine);
    EXPECT_FALSE(graph.paintStopRequested());
    FakePane pane;
    graph.startPaint(&pane);
    EXPECT_FALSE(graph.paintStopRequested()); // this is not the painter's thread
    graph.stopPaint(0);
}

TEST_F(GraphPaintThreadTest, DestroyingAGraphStopsItsPainter) {
    stepsPerPaint = 1000000;
    FakePane pane;
    {
        auto graph = std::make_unique<Graph>(GraphTypeLine);
        graph->setSeriesCount(3);
        graph->startPaint(&pane);
        while (stepsDone.load() < 2)
            std::this_thread::yield();
    }
    EXPECT_EQ(activePainters.load(), 0);
    EXPECT_EQ(pane.ended.load(), 1);
}

TEST_F(GraphPaintThreadTest, ThePaneWithASelectionGetsItsMarker) {
    stepsPerPaint = 1;
    Graph graph(GraphTypeLine);
    graph.x = 100;
    graph.y = 200;
    graph.width = 1000;
    graph.height = 500;
    graph.horizontalScale = 0.1f;
    graph.verticalScale = 0.1f;
    FakePane pane;
    pane.selected = &graph;
    pane.shown = true;
    graph.startPaint(&pane);
    while (graph.rootPaintThread() != nullptr)
        std::this_thread::yield();
    graph.stopPaint(0);
    ASSERT_EQ(paintsCompleted.load(), 1);
    // (100, 200) to (1100, 700) at a tenth: pixels (10, 20) to (110, 70).
    const std::string log = pane.picture.text();
    EXPECT_NE(log.find("rect 9 19 111 71"), std::string::npos) << log;
    EXPECT_NE(log.find("rect 8 18 113 73"), std::string::npos) << log;
    EXPECT_NE(log.find("rect 6 16 114 74"), std::string::npos) << log;
}

// A bar graph of n observations laid out for a 640 x 480 picture, with the
// plot and value axis fixed so that every bar is drawn.
struct BarGraph {
    explicit BarGraph(int n) : graph(GraphTypeBar), values(n) {
        graph.attributes().syncState = 2;
        graph.setSample(sample(FreqUndated, "1", n));
        graph.setSeriesCount(1);
        for (int k = 0; k < n; ++k)
            values.cells()[k] = k % 7 - 3;
        graph.series(0)->loadData(graph, values, 0, nullptr);
        graph.measureGraph();
        graph.horizontalScale = graph.verticalScale = 1.0f / 16;
        graph.plotRect = ui::Rect{10, 10, 630, 470};
        for (int side : {AxisLeft, AxisRight}) {
            AxisScale::Computed& c = graph.attributes().axes[side].computed;
            c.scaleFactor = -10;
            c.scaleOffset = 240.5;
            c.isLog = 0;
            c.axisMax = 10;
        }
        graph.series(0)->bind();
    }
    Graph graph;
    Vector values;
};

void barSteps(Graph& graph) {
    graph.paintBars();
}

TEST_F(GraphPaintThreadTest, TheBarPainterStopsHalfWayWhenTold) {
    BarGraph bars(30000);
    // In the foreground nothing stops it.
    ui::RecordingPainter whole{ui::Rect{0, 0, 640, 480}};
    bars.graph.dc()->attachDC(&whole);
    bars.graph.paintBars();
    bars.graph.dc()->attachDC(nullptr);
    const std::size_t all = whole.lines().size();
    ASSERT_GT(all, 30000u);

    setGraphPaintSteps(barSteps);
    FakePane pane;
    stopHalfWay(bars.graph, pane.picture, all / 2, pane);
    EXPECT_LT(pane.picture.lines().size(), all);
    EXPECT_EQ(pane.invalidated, 1);

    // Left alone, the painter draws what the foreground drew.
    bars.graph.startPaint(&pane);
    while (bars.graph.rootPaintThread() != nullptr)
        std::this_thread::yield();
    bars.graph.stopPaint(1);
    EXPECT_EQ(pane.picture.lines().size(), all);
    EXPECT_EQ(pane.invalidated, 1);
}

// A line graph of two series over n observations, with the graph's own
// painting (no test steps).
struct LineGraph {
    explicit LineGraph(int n) : graph(GraphTypeLine), a(n), b(n) {
        graph.attributes().syncState = 2;
        graph.setSample(sample(FreqUndated, "1", n));
        graph.setSeriesCount(2);
        for (int k = 0; k < n; ++k) {
            a.cells()[k] = (k * 37) % 101;
            b.cells()[k] = (k * 53) % 89 - 20;
        }
        graph.series(0)->loadData(graph, a, 0, nullptr);
        graph.series(1)->loadData(graph, b, 0, nullptr);
    }
    // The calls of a paint on the user-interface thread.
    std::vector<std::string> paintedInFront(ui::Rect device) {
        ui::RecordingPainter front(device);
        graph.dc()->attachDC(&front);
        graph.paintGraph();
        graph.dc()->attachDC(nullptr);
        return front.lines();
    }
    Graph graph;
    Vector a, b;
};

TEST_F(GraphPaintThreadTest, TwoWindowsPaintTheirGraphsAtOnceAsTheForegroundDoes) {
    setGraphPaintSteps(nullptr);
    const ui::Rect device{0, 0, 800, 600};
    LineGraph one(3000), two(1500);
    const std::vector<std::string> expectOne = one.paintedInFront(device);
    const std::vector<std::string> expectTwo = two.paintedInFront(device);
    ASSERT_GT(expectOne.size(), 100u);
    FakePane paneOne(device), paneTwo(device);
    one.graph.measured = two.graph.measured = false;
    one.graph.startPaint(&paneOne);
    two.graph.startPaint(&paneTwo);
    while (one.graph.rootPaintThread() != nullptr || two.graph.rootPaintThread() != nullptr)
        std::this_thread::yield();
    one.graph.stopPaint(1);
    two.graph.stopPaint(1);
    EXPECT_EQ(paneOne.picture.lines(), expectOne);
    EXPECT_EQ(paneTwo.picture.lines(), expectTwo);
    EXPECT_EQ(paneOne.invalidated + paneTwo.invalidated, 0);
}

TEST_F(GraphPaintThreadTest, TheGraphsOwnPaintingStopsHalfWayWhenTold) {
    setGraphPaintSteps(nullptr);
    const ui::Rect device{0, 0, 800, 600};
    LineGraph line(20000);
    const std::size_t all = line.paintedInFront(device).size();
    FakePane pane(device);
    stopHalfWay(line.graph, pane.picture, all / 2, pane);
    EXPECT_LT(pane.picture.lines().size(), all);
    EXPECT_EQ(pane.invalidated, 1);
}

// ---- hit tests and the marker rectangle

class PlainElement : public GraphObject {
  public:
    using GraphObject::GraphObject;
    int kindCode() const override { return KindText; }
};

TEST_F(GraphPaintThreadTest, HitTestPrefersElementsThenMembersThenThePage) {
    Graph page(GraphTypeMultiple);
    page.width = 10000;
    page.height = 8000;
    Graph* left = page.addMember(std::make_unique<Graph>(GraphTypeLine, &page));
    left->x = 500;
    left->y = 500;
    left->width = 4000;
    left->height = 3000;
    auto text = std::make_unique<PlainElement>(left);
    text->x = 1000; // relative to the member
    text->y = 1000;
    text->width = 500;
    text->height = 200;
    GraphObject* label = text.get();
    left->children().append(std::move(text));

    // Bounds included: the label spans 1500..2000 x 1500..1700 absolutely.
    EXPECT_EQ(findGraphObjectAt(&page, 1500, 1500, false), label);
    EXPECT_EQ(findGraphObjectAt(&page, 2000, 1700, false), label);
    EXPECT_EQ(findGraphObjectAt(&page, 2001, 1700, false), left);
    EXPECT_EQ(findGraphObjectAt(&page, 600, 600, false), left);
    EXPECT_EQ(findGraphObjectAt(&page, 9000, 7000, false), &page);
    EXPECT_EQ(findGraphObjectAt(&page, 20000, 7000, false), nullptr);

    // The procedures' popup follows the selection in the pane.
    FakePane pane;
    page.dc()->window = &pane;
    EXPECT_EQ(page.procMenuIndex(), 50);
    pane.selected = &page;
    EXPECT_EQ(page.procMenuIndex(), 50);
    pane.selected = left;
    EXPECT_EQ(page.procMenuIndex(), 51);
    pane.selected = label;
    EXPECT_EQ(page.procMenuIndex(), 68);
    Graph single(GraphTypeLine);
    EXPECT_EQ(single.procMenuIndex(), 18);
    EXPECT_EQ(single.viewMenuIndex(), 21);
    page.dc()->window = nullptr;
}

TEST_F(GraphPaintThreadTest, MarkerRectangleTruncatesAndGrows) {
    Graph graph(GraphTypeLine);
    graph.horizontalScale = 0.15f;
    graph.verticalScale = 0.25f;
    auto text = std::make_unique<PlainElement>(&graph);
    text->x = 333;
    text->y = 97;
    text->width = 1000;
    text->height = 41;
    const GraphObject& element = *text;
    graph.children().append(std::move(text));
    // 333 * 0.15 = 49.95, 1333 * 0.15 = 199.95, 97 * 0.25 = 24.25, 138 * 0.25 = 34.5.
    const ui::Rect r = selectionMarkerRect(element, 0);
    EXPECT_EQ(r.left, 49);
    EXPECT_EQ(r.right, 199);
    EXPECT_EQ(r.top, 24);
    EXPECT_EQ(r.bottom, 34);
    const ui::Rect grown = selectionMarkerRect(element, 1);
    EXPECT_EQ(grown.left, 43); // 43.95
    EXPECT_EQ(grown.right, 205);
    EXPECT_EQ(grown.top, 18);
    EXPECT_EQ(grown.bottom, 40);
}

} // namespace

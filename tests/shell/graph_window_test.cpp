// graph_window_test.cpp - the graph pane: selection, the drag threshold, the drop and its snap,
// the popup, the shared commands, and closing a window while its graph paints.
//
// The window layer's graph view is a stand-in host that records what the
// pane asks of it (paints, invalidations, the outline, the popup). Layout
// units and device pixels are the same (both graph scales are 1), so a
// mouse position is a layout position.
#include "shell/graph_window.h"

#include "command/menu_commands.h"
#include "core/button_bar.h"
#include "graph/graph_attributes.h"
#include "graph/graph_paint_thread.h"
#include "tests/shell/window_fixture.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using windowtest::WindowTest;

class FakeHost : public ui::GraphViewHost {
  public:
    int clientWidth() override { return 640; }
    int clientHeight() override { return 480; }
    ui::GraphPainter* beginPaint(ui::Rect& paintRect) override {
        paintRect = ui::Rect{0, 0, 640, 480};
        ++begun;
        return &picture;
    }
    void endPaint(ui::GraphPainter*) override { ended.fetch_add(1); }
    void invalidate(const ui::Rect* r) override {
        ++invalidations;
        if (r == nullptr) ++wholeInvalidations;
    }
    void showDragOutline(const ui::Rect* r) override {
        outlineShown = r != nullptr;
        if (r != nullptr) outline = *r;
    }
    void captureMouse(bool on) override { captured = on; }
    void trackPopupMenu(int popupIndex, int, int) override { popup = popupIndex; }
    void clientGone() override { gone = true; }

    ui::RecordingPainter picture{ui::Rect{0, 0, 640, 480}};
    int begun = 0;
    std::atomic<int> ended{0};
    int invalidations = 0, wholeInvalidations = 0;
    bool outlineShown = false;
    ui::Rect outline;
    bool captured = false;
    int popup = -1;
    bool gone = false;
};

// A text-like element that counts its layout resets.
class Element : public GraphObject {
  public:
    using GraphObject::GraphObject;
    int kindCode() const override { return KindText; }
    void resetLayout() override { ++resets; }
    int edit() override {
        ++edits;
        return 1;
    }
    int resets = 0;
    int edits = 0;
};

Element* addElement(GraphObject& owner, int x, int y, int w, int h) {
    auto e = std::make_unique<Element>(&owner);
    e->x = x;
    e->y = y;
    e->width = w;
    e->height = h;
    Element* made = e.get();
    owner.children().append(std::move(e));
    return made;
}

// A multiple graph page of 8000 x 6000 with one member at (1000, 1000),
// 2000 x 2000.
struct Page {
    Page() {
        page.width = 8000;
        page.height = 6000;
        page.horizontalScale = page.verticalScale = 1;
        member = page.addMember(std::make_unique<Graph>(GraphTypeLine, &page));
        member->x = member->y = 1000;
        member->width = member->height = 2000;
    }
    Graph page{GraphTypeMultiple};
    Graph* member = nullptr;
};

class GraphPaneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
        graphDragState() = GraphDragState{};
    }
    void TearDown() override {
        setGraphPaintSteps(nullptr);
        resetGlobalGraphDefaults();
    }
};

TEST_F(GraphPaneTest, DroppedPositionsSnapToTheFiftyUnitGrid) {
    // A remainder of 40 and more goes up.
    const struct {
        std::int32_t in, out;
    } cases[] = {{1240, 1250}, {1239, 1200}, {1210, 1200}, {1290, 1300}, {1200, 1200},
                 {0, 0},       {39, 0},      {40, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(snapDroppedPosition(c.in), c.out) << c.in;
}

TEST_F(GraphPaneTest, DroppingAMemberGraphSnapsItAndUnselectsIt) {
    Page p;
    FakeHost host;
    TGraphSubWindow pane(nullptr, &p.page, false);
    pane.attachHost(&host);
    EXPECT_EQ(p.page.dc()->window, &pane);

    pane.leftButtonDown(1500, 1500);
    EXPECT_EQ(pane.selected(), p.member);
    EXPECT_TRUE(host.captured);
    // The outline's corner is 500 up and left of the cursor: it ends at
    // (1240, 1239), the member's new place before the snap.
    pane.mouseMove(1740, 1739);
    EXPECT_TRUE(graphDragState().dragging);
    ASSERT_TRUE(host.outlineShown);
    EXPECT_EQ(host.outline.left, 1240);
    EXPECT_EQ(host.outline.top, 1239);
    EXPECT_EQ(host.outline.width(), 2000);
    p.page.measured = true;
    pane.leftButtonUp(1740, 1739);
    EXPECT_EQ(p.member->x, 1250);
    EXPECT_EQ(p.member->y, 1200);
    EXPECT_EQ(pane.selected(), nullptr);
    EXPECT_FALSE(host.outlineShown);
    EXPECT_FALSE(host.captured);
    EXPECT_FALSE(p.page.measured);
    EXPECT_GE(host.wholeInvalidations, 1);
}

TEST_F(GraphPaneTest, TheFirstOnePixelMoveDoesNotStartADragTheSecondDoes) {
    Graph graph(GraphTypeLine);
    graph.width = 6000;
    graph.height = 4000;
    Element* text = addElement(graph, 500, 500, 100, 100);
    FakeHost host;
    TGraphSubWindow pane(nullptr, &graph, false);
    pane.attachHost(&host);

    pane.leftButtonDown(550, 550);
    ASSERT_EQ(pane.selected(), text);
    pane.mouseMove(551, 550); // one pixel, first move: threshold 2
    EXPECT_FALSE(graphDragState().dragging);
    pane.mouseMove(551, 550); // one pixel, second move: threshold 1
    EXPECT_TRUE(graphDragState().dragging);
    // A drop one unit away keeps the element selected and its layout.
    pane.leftButtonUp(551, 550);
    EXPECT_EQ(text->x, 501);
    EXPECT_EQ(text->y, 500);
    EXPECT_EQ(pane.selected(), text);
    EXPECT_EQ(text->resets, 0);
}

TEST_F(GraphPaneTest, ADropFartherThanOneUnitResetsTheLayoutAndDoesNotSnapAText) {
    Graph graph(GraphTypeLine);
    graph.width = 6000;
    graph.height = 4000;
    Element* text = addElement(graph, 500, 500, 100, 100);
    FakeHost host;
    TGraphSubWindow pane(nullptr, &graph, false);
    pane.attachHost(&host);
    pane.leftButtonDown(550, 550);
    pane.mouseMove(600, 577);
    pane.leftButtonUp(600, 577);
    EXPECT_EQ(text->x, 550);
    EXPECT_EQ(text->y, 527);
    EXPECT_EQ(text->resets, 1);
    EXPECT_EQ(pane.selected(), nullptr);
}

TEST_F(GraphPaneTest, TheRootGraphIsNeverDragged) {
    Graph graph(GraphTypeLine);
    graph.width = 6000;
    graph.height = 4000;
    FakeHost host;
    TGraphSubWindow pane(nullptr, &graph, false);
    pane.attachHost(&host);
    pane.leftButtonDown(3000, 2000);
    EXPECT_EQ(pane.selected(), &graph);
    pane.mouseMove(3500, 2500);
    pane.mouseMove(3600, 2600);
    EXPECT_FALSE(graphDragState().dragging);
    pane.leftButtonUp(3600, 2600);
    EXPECT_EQ(graph.x, 0);
}

TEST_F(GraphPaneTest, AClickSelectsAndShowsTheMarkerASecondClickUnselects) {
    Graph graph(GraphTypeLine);
    graph.width = 6000;
    graph.height = 4000;
    Element* text = addElement(graph, 500, 500, 100, 100);
    FakeHost host;
    TGraphSubWindow pane(nullptr, &graph, false);
    pane.attachHost(&host);
    pane.leftButtonDown(520, 520);
    pane.leftButtonUp(520, 520);
    EXPECT_EQ(pane.selected(), text);
    EXPECT_TRUE(pane.selectionShown());
    EXPECT_EQ(host.begun, 1); // the marker, drawn at once
    EXPECT_NE(host.picture.text().find("rect 496 496 604 604"), std::string::npos)
        << host.picture.text();
    pane.leftButtonDown(520, 520);
    pane.leftButtonUp(520, 520);
    EXPECT_EQ(pane.selected(), nullptr);
    EXPECT_EQ(pane.previous(), nullptr);
}

// The font dialog proposes the selected element's font (else the graph's)
// and writes the answer back as the element's own font, kept in hundredths
// of a point, negative, its size held between 2 and 72 points; Cancel
// changes nothing.
TEST_F(GraphPaneTest, ChooseFontGivesTheSelectionItsOwnFontAndCancelKeepsIt) {
    ui::HeadlessUi headless;
    ui::install(&headless);
    Graph graph(GraphTypeLine);
    graph.width = 6000;
    graph.height = 4000;
    Element* text = addElement(graph, 500, 500, 100, 100);
    FakeHost host;
    TGraphSubWindow pane(nullptr, &graph, false);
    pane.attachHost(&host);
    pane.leftButtonDown(520, 520);
    pane.leftButtonUp(520, 520);
    ASSERT_EQ(pane.selected(), text);

    ui::FontRequest bold;
    bold.face = "Arial";
    bold.tenthsOfPoint = 140;
    bold.weight = 700;
    bold.italic = true;
    headless.queueFontAnswer(bold);
    pane.chooseFont();
    EXPECT_EQ(headless.fontDialogs(), 1);
    ASSERT_NE(text->font(), nullptr);
    EXPECT_EQ(text->font()->height, -1400);
    EXPECT_EQ(text->font()->weight, 700);
    EXPECT_EQ(text->font()->italic, 1);
    EXPECT_STREQ(text->font()->faceName, "Arial");
    EXPECT_EQ(graph.font()->height, graphLabelFont.height); // the graph keeps its font

    pane.chooseFont(); // no answer queued: the dialog is cancelled
    EXPECT_EQ(headless.fontDialogs(), 2);
    EXPECT_EQ(text->font()->height, -1400);
    EXPECT_STREQ(text->font()->faceName, "Arial");

    // Nothing selected: the graph itself takes the font, its size clamped.
    pane.leftButtonDown(520, 520);
    pane.leftButtonUp(520, 520);
    ASSERT_EQ(pane.selected(), nullptr);
    ui::FontRequest huge;
    huge.face = "Courier New";
    huge.tenthsOfPoint = 5000;
    huge.weight = 400;
    headless.queueFontAnswer(huge);
    pane.chooseFont();
    ASSERT_NE(graph.font(), nullptr);
    EXPECT_EQ(graph.font()->height, -7200);
    EXPECT_STREQ(graph.font()->faceName, "Courier New");
    EXPECT_EQ(text->font()->height, -1400);
    ui::install(nullptr);
}

// An element a command removes while the pane holds it selected is
// forgotten before the next paint or click reads it (AddressSanitizer
// would report the read of the freed element).
TEST_F(GraphPaneTest, AnElementRemovedWhileSelectedIsForgotten) {
    Graph graph(GraphTypeLine);
    graph.width = 6000;
    graph.height = 4000;
    Element* text = addElement(graph, 500, 500, 100, 100);
    FakeHost host;
    TGraphSubWindow pane(nullptr, &graph, false);
    pane.attachHost(&host);
    pane.leftButtonDown(520, 520);
    pane.leftButtonUp(520, 520);
    ASSERT_EQ(pane.selected(), text);
    graph.stopPaint(1);
    text->removeFromGraph();
    pane.paintRequested();
    graph.stopPaint(1);
    EXPECT_EQ(pane.selected(), nullptr);
    pane.leftButtonDown(3000, 3000);
    pane.leftButtonUp(3000, 3000);
    EXPECT_EQ(pane.previous(), nullptr);
}

TEST_F(GraphPaneTest, TheRightButtonPopsUpTheMenuOfWhatIsSelected) {
    Page p;
    Element* label = addElement(*p.member, 100, 100, 300, 100);
    FakeHost host;
    TGraphSubWindow pane(nullptr, &p.page, false);
    pane.attachHost(&host);
    const struct {
        int x, y;
        const GraphObject* selected;
        int popup;
    } cases[] = {
        {1500, 1500, p.member, 51}, // empty space inside the member
        {1200, 1150, label, 68},
        {6000, 5000, &p.page, 50}, // outside every member
    };
    for (const auto& c : cases) {
        pane.clickAt(c.x, c.y);
        EXPECT_EQ(pane.selected(), c.selected) << c.x;
        EXPECT_EQ(host.popup, c.popup) << c.x;
    }
}

TEST_F(GraphPaneTest, ADoubleClickEditsTheElementUnderTheCursor) {
    Graph graph(GraphTypeLine);
    graph.width = 6000;
    graph.height = 4000;
    Element* text = addElement(graph, 500, 500, 100, 100);
    FakeHost host;
    TGraphSubWindow pane(nullptr, &graph, false);
    pane.attachHost(&host);
    graph.measured = true;
    pane.leftDoubleClick(550, 550);
    EXPECT_EQ(text->edits, 1);
    EXPECT_EQ(pane.selected(), nullptr);
    EXPECT_FALSE(graph.measured);
}

// A window layer that counts the property sheets it is asked to run.
class SheetCountingUi : public ui::HeadlessUi {
  public:
    int runPropertySheet(ui::PropertySheetModel& sheet) override {
        ++sheets;
        title = sheet.sheetTitle();
        startPage = sheet.startPage();
        return ui::IdCancel;
    }
    int sheets = 0;
    std::string title;
    int startPage = -1;
};

TEST_F(GraphPaneTest, ADoubleClickOnNoElementOpensTheGraphOptions) {
    SheetCountingUi sheetUi;
    ui::install(&sheetUi);
    Graph graph(GraphTypeBar);
    graph.width = 6000;
    graph.height = 4000;
    graph.setSeriesCount(2);
    Element* text = addElement(graph, 500, 500, 100, 100);
    FakeHost host;
    TGraphSubWindow pane(nullptr, &graph, false);
    pane.attachHost(&host);
    pane.leftDoubleClick(5500, 3500);
    ui::install(nullptr);
    EXPECT_EQ(sheetUi.sheets, 1);
    EXPECT_EQ(sheetUi.title, "Graph Options");
    EXPECT_EQ(sheetUi.startPage, 5); // a bar graph opens on its bars
    EXPECT_EQ(text->edits, 0);
    EXPECT_EQ(graph.attributes().typeCode, GraphTypeBar);
}

// ---- in a window

class GraphUi : public ui::HeadlessUi {
  public:
    using HeadlessUi::HeadlessUi;
    ui::GraphViewHost* attachGraphView(int, ui::GraphViewClient* client) override {
        return client != nullptr ? &host : nullptr;
    }
    FakeHost host;
};

// A series whose view is a line graph (owned by the pane that shows it).
class SeriesLike : public windowtest::TestObject {
  public:
    SeriesLike() : TestObject(TypeSeries) {}
    nobject* makeView(int, int) override {
        auto* graph = new Graph(GraphTypeLine);
        graph->width = 6000;
        graph->height = 4000;
        graph->setSeriesCount(2);
        addElement(*graph, 500, 500, 100, 100);
        made = graph;
        return graph;
    }
    Graph* made = nullptr;
};

std::atomic<int> stepsDone{0};
void endlessSteps(Graph& graph) {
    while (!graph.paintStopRequested()) {
        // Reads the tree and the series as a painter does.
        volatile int sum = graph.width + graph.series(1)->index;
        (void)sum;
        stepsDone.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

class GraphWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ui::install(&graphUi_);
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
        stepsDone = 0;
    }
    void TearDown() override {
        setGraphPaintSteps(nullptr);
        WindowTest::TearDown();
    }
    std::ostringstream graphOut_;
    GraphUi graphUi_{&graphOut_};
};

TEST_F(GraphWindowTest, ClosingASeriesWindowWhilstItsGraphPaintsStopsThePainterFirst) {
    openWorkfile();
    auto* series = new SeriesLike;
    ASSERT_EQ(series->rename(vstring("X"), 1, 1), 1);
    TBaseWindow* window = show(*series);
    ASSERT_NE(window, nullptr) << pendingErrorCode();
    TGraphSubWindow* pane = graphPaneOf(window);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->graph(), series->made);
    EXPECT_EQ(pane->host(), &graphUi_.host);
    EXPECT_TRUE(pane->dependsOnSample() || pane->graph()->graphSample() == nullptr);

    setGraphPaintSteps(endlessSteps);
    pane->paintRequested();
    while (stepsDone.load() < 3)
        std::this_thread::yield();
    ASSERT_NE(series->made->rootPaintThread(), nullptr);
    window->closeWindow();
    // The pane stopped the painter before the graph went with it; the
    // sanitizers of the test builds see any later use.
    EXPECT_TRUE(graphUi_.host.gone);
    EXPECT_EQ(graphUi_.host.ended.load(), 1);
    EXPECT_FALSE(isOpenWindow(window));
}

TEST_F(GraphWindowTest, RemoveAndZoomActOnTheGraphPaneOfTheWindow) {
    openWorkfile();
    auto* series = new SeriesLike;
    ASSERT_EQ(series->rename(vstring("Y"), 1, 1), 1);
    TBaseWindow* window = show(*series);
    TGraphSubWindow* pane = graphPaneOf(window);
    ASSERT_NE(pane, nullptr);
    Graph* graph = pane->graph();
    GraphObject* text = graph->children().at(StandardSlotCount);
    ASSERT_NE(text, nullptr);
    setGraphPaintSteps(endlessSteps);
    pane->select(text);
    pane->paintRequested(); // a paint runs while the element is removed
    removeSelectedElement(window);
    EXPECT_EQ(graph->children().at(StandardSlotCount), nullptr);
    EXPECT_EQ(pane->selected(), nullptr);
    EXPECT_NE(graph->rootPaintThread(), nullptr); // and the pane is painted again
    graph->measured = false;
    toggleGraphZoom(window);
    EXPECT_EQ(graph->viewToggle, 1);
    EXPECT_EQ(graph->rootPaintThread(), nullptr);
    toggleGraphZoom(window);
    EXPECT_EQ(graph->viewToggle, 0);
    window->closeWindow();
}

TEST_F(GraphWindowTest, PaneCommandsOfTheMenuReachTheGraphPane) {
    openWorkfile();
    auto* series = new SeriesLike;
    ASSERT_EQ(series->rename(vstring("Z"), 1, 1), 1);
    TBaseWindow* window = show(*series);
    TGraphSubWindow* pane = graphPaneOf(window);
    ASSERT_NE(pane, nullptr);
    window->makeCurrent();
    // Options (1257) with an element selected edits that element.
    auto* text = static_cast<Element*>(pane->graph()->children().at(StandardSlotCount));
    ASSERT_NE(text, nullptr);
    pane->select(text);
    printed();
    EXPECT_TRUE(handleMenuCommand(1257));
    EXPECT_EQ(text->edits, 1);
    // Options on all graphs opens the sheet, which the headless layer
    // cancels: nothing is reported and nothing changes. Without a window
    // layer's dialogs a new text is not available (the pane reports it);
    // shading a graph without data and members has nothing to shade.
    const int type = pane->graph()->attributes().typeCode;
    const struct {
        int id;
        bool notAvailable;
    } commands[] = {{1250, false}, {1255, true}, {1253, false}, {1256, false}};
    for (const auto& c : commands) {
        EXPECT_TRUE(handleMenuCommand(c.id)) << c.id;
        EXPECT_EQ(graphOut_.str().find("Not yet implemented in this version") != std::string::npos,
                  c.notAvailable)
            << c.id;
        EXPECT_EQ(pane->graph()->attributes().typeCode, type) << c.id;
        graphOut_.str("");
        EXPECT_FALSE(errorPending()) << c.id;
    }
    window->closeWindow();
}

TEST_F(GraphWindowTest, AGraphObjectOpensInAGraphWindowWithTheGraphBar) {
    openWorkfile();
    auto* graph = new Graph(GraphTypeLine);
    ASSERT_EQ(graph->rename(vstring("G"), 1, 1), 1);
    // Showing the graph opens the class's own window on view 0, the graph.
    TBaseWindow* window = show(*graph);
    ASSERT_NE(dynamic_cast<TGraphWindow*>(window), nullptr) << pendingErrorCode();
    EXPECT_EQ(window->shownButtonBar(), standardButtonBar(GraphWindowBar));
    TGraphSubWindow* pane = graphPaneOf(window);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->graph(), graph);
    EXPECT_FALSE(pane->dependsOnSample()); // a graph object never follows the sample
    // The bar's Zoom button is command 474.
    EXPECT_TRUE(window->handleCommand(GraphZoomCommand));
    EXPECT_EQ(graph->viewToggle, 1);
    window->closeWindow();
}

} // namespace

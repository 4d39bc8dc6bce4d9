// graph_procedures_test.cpp - graph procedures typed on a command line reach the option parsers.
//
// A line graph GR1 of three series stands in an undated workfile of ten
// observations (no command makes a graph yet, so the test puts it there).
// Each line runs through the interpreter as a user types it: the procedure
// word is looked up in the graph class's table, the options and the
// upper-cased argument text are handed to the parser, and an error is
// reported with the offending word.
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "graph/graph_object.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// A graph that prints as a graph does (the output redirection first, then
// a page of the window layer), drawing one line there: it stands in for the
// graph painters, which the procedures do not need.
class PageGraph : public Graph {
  public:
    using Graph::Graph;
    void print(const vstring& title, int, TBaseWindow*) override {
        if (applyOutputRedirection(*this) != 0) return;
        bool colour = true;
        ui::GraphPainter* page = ui::current().beginGraphPrint(title.text(), colour);
        if (page == nullptr) return;
        page->moveTo(1, 2);
        page->lineTo(3, 4);
        ui::current().endGraphPrint();
    }
};

class GraphProceduresTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        commandInterpreter.setProgramRunning(false);
        ASSERT_NE(makeNewWorkfile(6, "1", "10", ""), nullptr);
        graph_ = new PageGraph(GraphTypeLine);
        graph_->setSeriesCount(3);
        graph_->seriesCount = 3;
        ASSERT_EQ(graph_->rename(vstring("GR1"), 1, 1), 1);
        out_.str("");
    }
    void TearDown() override {
        commandInterpreter.setProgramRunning(false);
        quarixPrinter() = TQuarixPrinter{};
        WorkfileList::closeAll();
        ui::install(nullptr);
        clearError();
    }
    // Runs a line as typed; what was printed (the error reported).
    std::string run(const char* text) {
        out_.str("");
        clearError();
        executeTypedLine(vstring(text));
        return out_.str();
    }
    GrAttributes& a() { return graph_->attributes(); }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    Graph* graph_ = nullptr;
};

TEST_F(GraphProceduresTest, ProcedureLinesChangeTheGraph) {
    EXPECT_EQ(run("gr1.option -inbox size(5, 2)"), "");
    EXPECT_EQ(a().boxFrame, 0);
    EXPECT_DOUBLE_EQ(a().frameWidthInches(), 5);
    EXPECT_EQ(run("gr1.scale(l) range(0, 100) grid"), "");
    EXPECT_EQ(a().axes[AxisLeft].rangeMode, RangeTexts);
    EXPECT_EQ(a().axes[AxisLeft].gridLines, 1);
    EXPECT_EQ(a().axes[AxisRight].gridLines, 0);
    EXPECT_EQ(run("gr1.scales -invert"), "");
    EXPECT_EQ(a().axes[AxisRight].inverted, 1);
    EXPECT_EQ(run("gr1.legend(l, x) columns(2)"), "");
    EXPECT_EQ(a().legendPosition, 3);
    EXPECT_EQ(a().legendColumns[0], '2');
    EXPECT_EQ(run("gr1.dates format(yyyy:q, -)"), "");
    EXPECT_EQ(a().obsAxisSettings[0], 5);
    EXPECT_EQ(run("gr1.type(s) bar"), "");
    EXPECT_EQ(a().typeCode, GraphTypeBar);
    EXPECT_EQ(a().stacked, 1);
    // The legend text keeps the letter case it was typed in.
    EXPECT_EQ(run("gr1.elem(2) lcolor(red) legend(\"Real Income\")"), "");
    EXPECT_STREQ(a().seriesAttr(1, 0)->legendText.text(), "Real Income");
    EXPECT_EQ(a().seriesAttr(1, 0)->lineColour, 0x0000FFu);
}

TEST_F(GraphProceduresTest, ErrorsNameTheOffendingWord) {
    EXPECT_EQ(run("gr1.elem(3) lcolor(300, 0, 0)"), "300 Illegal graph color setting\n");
    // The words before the bad one keep their effect, those after it have none.
    EXPECT_EQ(run("gr1.option indent sidebox -inbox"), "SIDEBOX Invalid graph option\n");
    EXPECT_EQ(a().indent, 1);
    EXPECT_EQ(a().boxFrame, 1);
    EXPECT_EQ(run("gr1.type area"), "AREA Illegal graph type\n");
    EXPECT_EQ(a().typeCode, GraphTypeLine);
}

TEST_F(GraphProceduresTest, HeadlessViewsAndPrintsOfAGraph) {
    // Shown, the graph view is its one-line description.
    EXPECT_EQ(run("show gr1"), "Graph: GR1   Workfile: UNTITLED\n"
                               "Graph GR1: line graph of 3 series, 0 observations, 4 x 3 inches\n");
    // Printed, the graph goes to a page of the window layer; with the print
    // settings naming a file the headless layer appends the page there.
    const std::filesystem::path folder = std::filesystem::path(std::getenv("QUARIX_HOME")) /
                                         ("graph_print_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "graphs.txt").string();
    ui_.setGraphPrintFile(file);
    EXPECT_EQ(run("print gr1"), "");
    std::string bytes;
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        char buffer[512];
        bytes.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
        std::fclose(f);
    }
    EXPECT_EQ(bytes, "Graph page: GR1\n"
                     "move 1 2\n"
                     "line 3 4\n");
    std::filesystem::remove_all(folder);
}

} // namespace

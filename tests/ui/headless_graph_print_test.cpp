// headless_graph_print_test.cpp - printed graph pages of the headless layer, and its print file.
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

class HeadlessGraphPrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quarix-graph-print-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // One print job that draws a line from (x, 0) to (x, 10).
    void printPage(const char* title, int x) {
        bool colour = false;
        ui::GraphPainter* page = ui_.beginGraphPrint(title, colour);
        ASSERT_NE(page, nullptr);
        page->moveTo(x, 0);
        page->lineTo(x, 10);
        ui_.endGraphPrint();
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder_;
    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

TEST_F(HeadlessGraphPrintTest, PagesAreAppendedToThePrintFile) {
    // Without a print file nothing is written.
    printPage("GR0", 5);
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
    const std::filesystem::path file = folder_ / "Graphs.txt";
    ui_.setGraphPrintFile(file.string());
    printPage("GR1", 1);
    printPage("GR2", 2);
    EXPECT_EQ(read(file), "Graph page: GR1\n"
                          "move 1 0\n"
                          "line 1 10\n"
                          "Graph page: GR2\n"
                          "move 2 0\n"
                          "line 2 10\n");
    EXPECT_EQ(ui_.graphPrints(), 3);
    EXPECT_EQ(out_.str(), "");
    // An empty name goes back to printing without a file.
    ui_.setGraphPrintFile("");
    printPage("GR3", 3);
    EXPECT_EQ(read(file).find("GR3"), std::string::npos);
}

TEST_F(HeadlessGraphPrintTest, AFileThatCannotBeWrittenIsReported) {
    const std::filesystem::path file = folder_ / "missing" / "graphs.txt";
    ui_.setGraphPrintFile(file.string());
    printPage("GR1", 1);
    EXPECT_EQ(out_.str(), "Cannot write the graph page to " + file.string() + "\n");
    EXPECT_EQ(ui_.graphPrints(), 1);
}

} // namespace

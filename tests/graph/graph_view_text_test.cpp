// graph_view_text_test.cpp - a graph view as text: its one-line description.
#include "graph/graph_view_text.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "graph/graph_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class GraphViewTextTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

TEST_F(GraphViewTextTest, DescriptionsSayWhatTheGraphIs) {
    Graph line(GraphTypeLine);
    line.setSample(sample(FreqUndated, "1", 10));
    line.seriesCount = 3;
    EXPECT_STREQ(graphDescription(line).text(),
                 "Graph Untitled: line graph of 3 series, 10 observations, 4 x 3 inches");
    line.setNameText(vstring("GR1"), 0);
    line.attributes().setGraphType(GraphTypeStackedBar);
    line.attributes().setFrameSize(5.5, 2, -1);
    line.seriesCount = 1;
    EXPECT_STREQ(graphDescription(line).text(),
                 "Graph GR1: stacked bar graph of 1 series, 10 observations, 5.5 x 2 inches");
    // A scatter gets its square frame from the type.
    Graph scatter(GraphTypeScatterPairs);
    EXPECT_STREQ(graphDescription(scatter).text(),
                 "Graph Untitled: scatter pairs graph of 0 series, 0 observations, 3 x 3 inches");
    Graph page(GraphTypeMultiple);
    for (int i = 0; i < 2; ++i)
        page.addMember(std::make_unique<Graph>(GraphTypeLine, &page));
    EXPECT_STREQ(graphDescription(page).text(), "Graph Untitled: multiple graph of 2 graphs");
}

} // namespace

// The graph form of a VAR's CORREL view: K x K spike panels titled by the
// pair, at least two lags, lines at plus and minus 2 / sqrt(T) and a
// vertical range that covers them.
#include "core/pending_error.h"
#include "graph/draw_object.h"
#include "graph/graph_object.h"
#include "graph/graph_text.h"
#include "var/var.h"
#include "workfile/series.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class VarCorrelGraphTest : public WorkfileFileTest {
  protected:
    VarCorrelGraphTest() : WorkfileFileTest("quarix-var-correl-graph-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        annualWorkfile("1951", "2010");
        auto* a = new series(vstring("W1"), 1, 1);
        auto* b = new series(vstring("W2"), 1, 1);
        for (int t = 0; t < 60; ++t) {
            a->values()[t] = std::sin(7.13 * t * t + 3.1 * t);
            b->values()[t] = std::cos(5.71 * t * t + 1.7 * t);
        }
    }
};

TEST_F(VarCorrelGraphTest, PanelsBandsAndTitles) {
    VAR v;
    v.specifyAndEstimate(0, vstring("1 1 W1 W2 @ C"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    vstring options[20];
    options[0] = vstring("1");
    options[1] = vstring("G");
    std::unique_ptr<nobject> view(v.residCorrelogramView(options, false));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* page = dynamic_cast<Graph*>(view.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(v.correlogramLags, 2) << "the graph shows at least two lags";
    const double band = 2 / std::sqrt(59.0);
    std::vector<std::string> titles;
    int panels = 0;
    for (int c = 0; c < page->children().count(); ++c) {
        auto* panel = dynamic_cast<Graph*>(page->children().at(c));
        if (panel == nullptr) continue;
        ++panels;
        std::vector<double> lines;
        for (int i = 0; i < panel->children().count(); ++i) {
            if (auto* d = dynamic_cast<const DrawObj*>(panel->children().at(i)))
                lines.push_back(d->from);
            if (auto* t = dynamic_cast<const GrTextObject*>(panel->children().at(i)))
                titles.push_back(t->text.text());
        }
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_DOUBLE_EQ(lines[0], band);
        EXPECT_DOUBLE_EQ(lines[1], -band);
    }
    EXPECT_EQ(panels, 4);
    const std::vector<std::string> expected = {"Cor(W1,W1(-i))", "Cor(W1,W2(-i))",
                                               "Cor(W2,W1(-i))", "Cor(W2,W2(-i))"};
    EXPECT_EQ(titles, expected);
}

} // namespace

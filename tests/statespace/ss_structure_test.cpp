// ss_structure_test.cpp - the system matrices of a state space object as texts and values, its
// Wald test, the group of its signals, the text of its estimated equations, and the
// specification the auto-specification writes.
#include "workfile_file_fixture.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "graph/graph_object.h"
#include "graph/graph_series.h"
#include "numeric/matrix.h"
#include "statespace/ss_autospec.h"
#include "statespace/state_space.h"
#include "table/dense_table.h"
#include "table/spreadsheet.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class SSStructureTest : public WorkfileFileTest {
  protected:
    SSStructureTest() : WorkfileFileTest("quarix-ss-structure-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        annualWorkfile("1951", "2000");
        auto* x = new series(vstring("X"), 1, 1);
        auto* y = new series(vstring("Y"), 1, 1);
        // y follows 1 + 2 * a random walk plus noise closely enough for an
        // estimation to converge; x is the year's offset from 1950.
        double level = 0;
        for (int t = 0; t < 50; ++t) {
            x->values()[t] = t + 1;
            level += std::sin(1.7 * t);
            y->values()[t] = 1 + 2 * level + 0.3 * std::cos(2.3 * t);
        }
    }
    void setCoefs(std::initializer_list<double> values) {
        auto* c = static_cast<coefficient*>(currentWorkfile()->findObject("C", 0, false));
        ASSERT_NE(c, nullptr);
        int i = 0;
        for (double v : values)
            c->elements()[i++] = v;
    }
    double coef(int i) {
        auto* c = static_cast<coefficient*>(currentWorkfile()->findObject("C", 0, false));
        return c->elements()[i];
    }
    void setText(const char* text) {
        ss_.setText(text, static_cast<std::uint32_t>(std::strlen(text)));
    }
    std::string textOf(const TextObject& t) { return std::string(t.text(), t.textLength()); }
    StateSpace ss_;
};

const char* const Fixed = "@signal y = c(1) + c(2)*sv1 + [var = exp(c(3))]\r\n"
                          "@state sv1 = 0.5*sv1(-1) + [var = 4]\r\n";

TEST_F(SSStructureTest, DescriptionsAndValuesOfATimeInvariantSystem) {
    setCoefs({1.5, 2.0, 0.0});
    setText(Fixed);
    const struct {
        bool coefficients;
        bool symbolic;
        const char* title;
        std::vector<double> values; // column after column, packed lower triangle for covariances
    } cases[] = {
        // Rows SV1(1), Y; columns CONST, SV1: d = 0, T = 0.5; c = 1.5, Z = 2.
        {true, false, "Structural Coefficient Values ", {0, 1.5, 0.5, 2.0}},
        // Q = 4, G = 0, H = exp(0) = 1.
        {false, false, "Structural Covariance Values ", {4, 0, 1}},
        {true, true, "Structural Coefficient Description", {}},
        {false, true, "Structural Covariance Description", {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<nobject> view(ss_.structureTable(c.coefficients, c.symbolic, vstring()));
        ASSERT_EQ(pendingErrorCode(), 0) << c.title;
        ASSERT_NE(view, nullptr) << c.title;
        auto* table = dynamic_cast<Table*>(view.get());
        ASSERT_NE(table, nullptr);
        EXPECT_STREQ(table->title().text(), c.title);
        if (!c.symbolic) {
            auto* sheet = dynamic_cast<LabeledMatrixTable*>(view.get());
            ASSERT_NE(sheet, nullptr);
            const auto* m = dynamic_cast<const BaseMatrix*>(sheet->source);
            ASSERT_NE(m, nullptr);
            for (std::size_t i = 0; i < c.values.size(); ++i)
                EXPECT_DOUBLE_EQ(m->cells()[i], c.values[i]) << c.title << " cell " << i;
            if (c.coefficients) {
                EXPECT_STREQ(sheet->columnLabels.text(), "CONST SV1");
                EXPECT_STREQ(sheet->rowLabels.text(), "SV1(1) Y");
            }
        } else {
            auto* texts = dynamic_cast<VStringMatrixTable*>(view.get());
            ASSERT_NE(texts, nullptr);
            if (c.coefficients) {
                ASSERT_EQ(texts->texts.size(), 4u);
                EXPECT_EQ(texts->texts[0], "0");
                EXPECT_EQ(texts->texts[2], "0.5");
                // The signal's cells are formulas of the coefficients.
                EXPECT_NE(texts->texts[1].find("C(1)"), std::string::npos) << texts->texts[1];
                EXPECT_NE(texts->texts[3].find("C(2)"), std::string::npos) << texts->texts[3];
            } else {
                ASSERT_EQ(texts->texts.size(), 4u);
                EXPECT_EQ(texts->texts[0], "4");
                EXPECT_EQ(texts->texts[1], "0");
                EXPECT_EQ(texts->texts[2], "0");
            }
        }
    }
    // The coefficients are as they were.
    EXPECT_EQ(coef(0), 1.5);
}

TEST_F(SSStructureTest, ValuesOfATimeVaryingSystemAreTakenAtTheDate) {
    setCoefs({1.0, 0.0, 0.0});
    setText("@signal y = c(1) + x*sv1 + [var = 1]\r\n@state sv1 = sv1(-1) + [var = 1]\r\n");
    std::unique_ptr<nobject> view(ss_.structureTable(true, false, vstring("1955")));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* sheet = dynamic_cast<LabeledMatrixTable*>(view.get());
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(sheet->title().text(), "Structural Coefficient Values (t = \"1955\")");
    const auto* m = dynamic_cast<const BaseMatrix*>(sheet->source);
    // Z at 1955 is x(1955) = 5.
    EXPECT_DOUBLE_EQ(m->cells()[3], 5.0);
    EXPECT_DOUBLE_EQ(m->cells()[1], 1.0);
    // A date outside the workfile.
    EXPECT_EQ(ss_.structureTable(true, false, vstring("2010")), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::IllegalSampleSpecification);
    clearError();
    // The covariances do not vary: no date is needed and none is shown.
    std::unique_ptr<nobject> cov(ss_.structureTable(false, false, vstring()));
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_STREQ(static_cast<Table*>(cov.get())->title().text(), "Structural Covariance Values ");
}

TEST_F(SSStructureTest, ResultViewsNeedEstimates) {
    setText(Fixed);
    EXPECT_EQ(ss_.waldView(vstring("C(1)=0")), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::EstimatesNotValid);
    clearError();
    EXPECT_EQ(ss_.representationText(0), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::EstimatesNotValid);
    clearError();
}

TEST_F(SSStructureTest, WaldTestAndRepresentationAtTheEstimates) {
    // A noisy stationary AR(1) about 1, from a fixed seed.
    auto* w = static_cast<series*>(currentWorkfile()->findObject("Y", 0, false));
    std::mt19937 draws(20261230);
    std::normal_distribution<double> normal;
    double state = 0;
    for (int t = 0; t < 50; ++t) {
        state = 0.5 * state + normal(draws);
        w->values()[t] = 1 + state + 0.7 * normal(draws);
    }
    setCoefs({0.0, 0.0, 0.0});
    setText("@signal y = c(1) + sv1 + [var = exp(c(2))]\r\n"
            "@state sv1 = 0.5*sv1(-1) + [var = exp(c(3))]\r\n");
    ss_.estimate();
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_EQ(ss_.estimated, 1);
    setCoefs({7.0, 8.0, 9.0});
    const double b = ss_.coefs->elements()[0];
    const double v = *ss_.coefCov->cellAddress(0, 0);
    // One linear restriction: W = b^2 / var(b), the square of the z statistic.
    std::unique_ptr<nobject> test(ss_.waldView(vstring("C(1)=0")));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* table = dynamic_cast<DenseTable*>(test.get());
    ASSERT_NE(table, nullptr);
    bool found = false;
    for (const std::string& line : table->textLines()) {
        if (line.find("Chi-square") == std::string::npos) continue;
        found = true;
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.6f", b * b / v);
        EXPECT_NE(line.find(expected), std::string::npos) << line << " / " << expected;
    }
    EXPECT_TRUE(found);

    std::unique_ptr<TextObject> text(ss_.representationText(0));
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_NE(text, nullptr);
    char first[64];
    std::snprintf(first, sizeof first, "Y = %.10g + SV1", b);
    const std::string shown = textOf(*text);
    EXPECT_EQ(shown, std::string(first) + "\r\n\r\nSV1 = 0.5*SV1(-1)\r\n\r\n");
    // Both left the workfile's coefficients as they were.
    EXPECT_EQ(coef(0), 7.0);
    EXPECT_EQ(coef(2), 9.0);
    // No coefficients: the Wald view says so.
    StateSpace none;
    const char* fixedText = "@signal y = sv1 + [var = 1]\r\n@state sv1 = sv1(-1) + [var = 1]\r\n";
    none.setText(fixedText, static_cast<std::uint32_t>(std::strlen(fixedText)));
    none.estimate();
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(none.waldView(vstring("C(1)=0")), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NoCoefficientsSpecified);
    clearError();
}

TEST_F(SSStructureTest, ResidualGraphsShowTheStandardizedOneStepResiduals) {
    setText("@signal y = sv1 + [var = 1]\r\n@state sv1 = 0.5*sv1(-1) + [var = 1]\r\n");
    EXPECT_EQ(ss_.residualGraphs(), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::EstimatesNotValid);
    clearError();
    ss_.estimate();
    ASSERT_EQ(pendingErrorCode(), 0);
    std::unique_ptr<nobject> view(ss_.residualGraphs());
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* graph = dynamic_cast<Graph*>(view.get());
    ASSERT_NE(graph, nullptr);
    // One signal: no page around the graph.
    EXPECT_FALSE(graph->isMultiple());
    ASSERT_EQ(graph->seriesCount, 3);
    EXPECT_EQ(graph->legendText(0), "Std. Residuals");
    EXPECT_EQ(graph->legendText(1), "Actual");
    EXPECT_EQ(graph->legendText(2), "Predicted");
    // The actual line holds y over the sample; the residual line the
    // filter's standardized one-step residuals (the @PRED_ERRSTD member).
    const double* y = static_cast<series*>(currentWorkfile()->findObject("Y", 0, false))->values();
    double low = y[0], high = y[0], sum = 0;
    for (int t = 0; t < 50; ++t) {
        low = std::min(low, y[t]);
        high = std::max(high, y[t]);
        sum += y[t];
    }
    ASSERT_NE(graph->series(1), nullptr);
    EXPECT_DOUBLE_EQ(graph->series(1)->minimum, low);
    EXPECT_DOUBLE_EQ(graph->series(1)->maximum, high);
    EXPECT_NEAR(graph->series(1)->mean, sum / 50, 1e-12);
    Vector standardized(50);
    ss_.fillFilterMember(0x80, false, standardized);
    ASSERT_EQ(pendingErrorCode(), 0);
    double rlow = standardized.cells()[0], rhigh = rlow;
    for (int t = 0; t < 50; ++t) {
        rlow = std::min(rlow, standardized.cells()[t]);
        rhigh = std::max(rhigh, standardized.cells()[t]);
    }
    EXPECT_DOUBLE_EQ(graph->series(0)->minimum, rlow);
    EXPECT_DOUBLE_EQ(graph->series(0)->maximum, rhigh);
    // The first residual: a0 = 0 and P0 = 4/3, the stationary variance of
    // 0.5 a + u, so the prediction is 0 and the residual y / sqrt(7/3).
    EXPECT_NEAR(standardized.cells()[0], y[0] / std::sqrt(7.0 / 3.0), 1e-12);

    // Smoothed: the smoother's standardized signal disturbances and the
    // smoothed signal (the @SM_SIGNALERRSTD and @SM_SIGNAL members).
    std::unique_ptr<nobject> smoothedView(ss_.residualGraphs(true));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* smoothed = dynamic_cast<Graph*>(smoothedView.get());
    ASSERT_NE(smoothed, nullptr);
    ASSERT_EQ(smoothed->seriesCount, 3);
    EXPECT_EQ(smoothed->legendText(0), "Std. Residuals");
    EXPECT_EQ(smoothed->legendText(2), "Estimates");
    struct Line {
        int line;
        std::uint32_t bit;
    };
    for (const Line& l : {Line{0, 0x800u}, Line{2, 0x20u}}) {
        Vector member(50);
        ss_.fillFilterMember(l.bit, true, member);
        ASSERT_EQ(pendingErrorCode(), 0);
        const double* v = member.cells();
        ASSERT_NE(smoothed->series(l.line), nullptr);
        EXPECT_DOUBLE_EQ(smoothed->series(l.line)->minimum, *std::min_element(v, v + 50)) << l.line;
        EXPECT_DOUBLE_EQ(smoothed->series(l.line)->maximum, *std::max_element(v, v + 50)) << l.line;
    }

    // Two signals: a page of two graphs.
    setText("@signal y = sv1 + [var = 1]\r\n@signal x = sv1 + [var = 1]\r\n"
            "@state sv1 = 0.5*sv1(-1) + [var = 1]\r\n");
    ss_.estimate();
    ASSERT_EQ(pendingErrorCode(), 0);
    std::unique_ptr<nobject> page(ss_.residualGraphs());
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* pageGraph = dynamic_cast<Graph*>(page.get());
    ASSERT_NE(pageGraph, nullptr);
    EXPECT_TRUE(pageGraph->isMultiple());
    int members = 0;
    for (Graph* m = pageGraph->firstMember(); m != nullptr; m = pageGraph->nextMember())
        ++members;
    EXPECT_EQ(members, 2);
}

TEST_F(SSStructureTest, TheSignalGroupIsNamedOrShown) {
    setText("@signal y = sv1 + [var = 1]\r\n@signal x = 2*sv1 + [var = 1]\r\n"
            "@state sv1 = sv1(-1) + [var = 1]\r\n");
    std::unique_ptr<nobject> sheet(ss_.endogSheet());
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_NE(dynamic_cast<GroupSpreadSheet*>(sheet.get()), nullptr);
    ss_.makeEndog(vstring("GSIG"));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* group = dynamic_cast<series_list*>(currentWorkfile()->findObject("GSIG", 0, false));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->count(), 2);
}

// ---------------------------------------------------------------------------
// Auto-specification

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

AutoSpecTransfer defaults() {
    AutoSpecTransfer r;
    setAutoSpecDefaults(r);
    return r;
}

template <std::size_t N> void put(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

TEST(AutoSpecification, WritesTheLinesOfTheChoices) {
    struct Case {
        const char* name;
        void (*setUp)(AutoSpecTransfer&);
        int p, q;
        const char* expected;
    };
    const Case cases[] = {
        {"fixed_constant", [](AutoSpecTransfer& r) {
             put(r.dependents, "Y");
             put(r.fixed, "c");
         }, 0, 0, "@signal Y = c(1) + [var = exp(c(2))]\n\n"},
        {"fixed_constant_and_x", [](AutoSpecTransfer& r) {
             put(r.dependents, "Y");
             put(r.fixed, "c x");
         }, 0, 0, "@signal Y = c(1) + c(2)*x + [var = exp(c(3))]\n\n"},
        {"random_walk", [](AutoSpecTransfer& r) {
             put(r.dependents, "Y");
             put(r.fixed, "c");
             put(r.randomWalk, "z");
         }, 0, 0,
         "@signal Y = c(1) + sv1*z + [var = exp(c(2))]\n\n"
         "@state sv1 = sv1(-1) + [var = exp(c(3))]\n"},
        {"common_signal_variance", [](AutoSpecTransfer& r) {
             put(r.dependents, "Y W");
             r.signalDiagonal = 0;
             r.signalCommon = 1;
         }, 0, 0, "@signal Y = [var = exp(c(1))]\n@signal W = [var = exp(c(1))]\n\n"},
        {"identities", [](AutoSpecTransfer& r) {
             put(r.dependents, "Y");
             put(r.constantMean, "x");
             r.signalDiagonal = r.stateDiagonal = 0;
             r.signalIdentity = r.stateIdentity = 1;
         }, 0, 0,
         "@signal Y = sv1*x + [var = 1]\n\n@state sv1 = c(1) + [var = 1]\n"},
        {"unrestricted_states", [](AutoSpecTransfer& r) {
             put(r.dependents, "Y");
             put(r.randomWalk, "x z");
             r.stateDiagonal = 0;
             r.stateUnrestricted = 1;
         }, 0, 0,
         "@signal Y = sv1*x + sv2*z + [ename = e1]\n\n"
         "@state sv1 = sv1(-1) + [ename = e2]\n@state sv2 = sv2(-1) + [ename = e3]\n\n"
         "@evar var(e1) = exp(c(1))\n@evar var(e2) = exp(c(2))\n@evar cov(e2, e3) = c(3)\n"
         "@evar var(e3) = exp(c(4))\n"},
        {"ar2_two_dependents", [](AutoSpecTransfer& r) { put(r.dependents, "Y W"); }, 2, 0,
         "@signal Y = sv1\n@signal W = sv3\n\n"
         "@state sv1 = c(2)*sv1(-1) + c(3)*sv2(-1) + [var = exp(c(1))]\n@state sv2 = sv1(-1)\n"
         "@state sv3 = c(5)*sv3(-1) + c(6)*sv4(-1) + [var = exp(c(4))]\n@state sv4 = sv3(-1)\n"},
        {"ar1_ma1_and_ar1_coefficient", [](AutoSpecTransfer& r) {
             put(r.dependents, "Y");
             put(r.ar1, "x");
         }, 1, 1,
         "@signal Y = sv1*x + sv2 + c(1)*sv3\n\n"
         "@state sv1 = c(3) + c(4)*sv1(-1) + [var = exp(c(2))]\n"
         "@state sv2 = c(6)*sv2(-1) + [var = exp(c(5))]\n@state sv3 = sv2(-1)\n"},
        {"no_dependent", [](AutoSpecTransfer& r) { put(r.fixed, "c"); }, 0, 0, "\n"},
    };
    for (const Case& c : cases) {
        AutoSpecTransfer r = defaults();
        c.setUp(r);
        EXPECT_EQ(joined(autoSpecificationLines(r, c.p, c.q)), c.expected) << c.name;
    }
}

TEST_F(SSStructureTest, AutoSpecificationReplacesTheTextOnlyWhenEveryFieldReads) {
    setText(Fixed);
    AutoSpecTransfer r = defaults();
    put(r.dependents, "Y");
    put(r.fixed, "c");
    put(r.arOrder, "x+");
    EXPECT_EQ(ss_.writeAutoSpecification(r), 0);
    EXPECT_NE(pendingErrorCode(), 0);
    clearError();
    EXPECT_EQ(textOf(ss_), Fixed);

    put(r.arOrder, "0");
    EXPECT_EQ(ss_.writeAutoSpecification(r), 1);
    EXPECT_EQ(textOf(ss_), "@signal Y = c(1) + [var = exp(c(2))]\r\n\r\n");

    // View 34 runs the sheet: not available without one; Cancel keeps the
    // text, OK writes the sheet's choices.
    const std::string kept = textOf(ss_);
    std::unique_ptr<nobject> none(ss_.makeView(34, 0));
    installAutoSpecSheet([](AutoSpecTransfer&) { return 2; });
    // Cancel stops silently: no new view, the window keeps its own.
    std::unique_ptr<nobject> cancelled(ss_.makeView(34, 0));
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(cancelled, nullptr);
    EXPECT_EQ(textOf(ss_), kept);
    installAutoSpecSheet([](AutoSpecTransfer& record) {
        std::strcpy(record.dependents, "W");
        return 1;
    });
    std::unique_ptr<nobject> written(ss_.makeView(34, 0));
    installAutoSpecSheet(nullptr);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_NE(written, nullptr);
    EXPECT_EQ(textOf(ss_), "@signal W = [var = exp(c(1))]\r\n\r\n");

    // Without a dependent the next estimation finds no equation.
    put(r.dependents, "");
    EXPECT_EQ(ss_.writeAutoSpecification(r), 1);
    ss_.estimate();
    EXPECT_EQ(pendingErrorCode(), err::NoEquationsInSystem);
    clearError();
}

} // namespace

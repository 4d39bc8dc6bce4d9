// logl_views_test.cpp - the likelihood object's estimation output table (rows reserved for
// wrapped messages, method line, statistics of a zero variance), the views that need
// estimates, the "MLAdvEst" dialog (fields it opens with, validation, the options it
// leaves) and the window's popups.
#include "workfile_file_fixture.h"

#include "core/dialogs.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/shell_services.h"
#include "core/views.h"
#include "estimation/estimation_options.h"
#include "numeric/matrix.h"
#include "shell/logl_window.h"
#include "statespace/logl_dialog.h"
#include "statespace/logl_object.h"
#include "table/dense_table.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/series_group.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const Spec = "@logl ll\r\n"
                         "res = y - c(1) - c(2)*x\r\n"
                         "ll = -0.5*(log(6.283185307179586*c(3)) + res^2/c(3))\r\n";

std::string cellText(Table& table, int column, int row) {
    vstring text;
    table.getCellText(column, row, 0, text);
    return text.text();
}

int rowOf(Table& table, const std::string& text) {
    for (int r = 0; r < table.rowCount; ++r)
        if (cellText(table, 0, r) == text) return r;
    return -1;
}

// The headless layer, with "MLAdvEst" answered by the test.
struct MleDialogUi : ui::HeadlessUi {
    using HeadlessUi::HeadlessUi;
    std::function<int(MLEEstRecord&)> answer;
    std::vector<MLEEstRecord> shown;
    std::vector<std::string> statusLines;
    int runDialog(std::string_view resource) override {
        if (resource != "MLAdvEst") return HeadlessUi::runDialog(resource);
        auto* dialog = dynamic_cast<MLE_estDialog*>(ResourceDialog::current());
        if (dialog == nullptr) return int(ui::IdCancel);
        shown.push_back(dialog->record());
        return answer ? answer(dialog->record()) : int(ui::IdCancel);
    }
    void setStatusLine(std::string_view text) override {
        if (!text.empty()) statusLines.emplace_back(text);
    }
};

class LoglViewsTest : public WorkfileFileTest {
  protected:
    LoglViewsTest() : WorkfileFileTest("quarix-loglv-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installLoglServices();
        annualWorkfile("1951", "1970");
    }
    MLEobject* named(const char* name) {
        auto* ll = new MLEobject;
        ll->setText(Spec, static_cast<std::uint32_t>(std::strlen(Spec)));
        EXPECT_EQ(ll->rename(vstring(name), 1, 1), 1);
        return ll;
    }
    // Estimated by hand: three coefficients, the third with a zero variance.
    MLEobject* estimatedFixture(const char* name) {
        MLEobject* ll = named(name);
        ll->coefficientNames = "C(1) C(2) C(3) ";
        ll->sampleText = "1951 1970";
        ll->estimated = 1;
        ll->estimationTime = 946728000;
        ll->logLikelihood = -30.0;
        ll->obsCount = 20;
        ll->coefficientCount = 3;
        ll->coefs = std::make_unique<Vector>(3);
        ll->coefCov = std::make_unique<TriangularMatrix>(3);
        const double c[3] = {0.5, -1.0, 2.0};
        const double v[3] = {0.04, 0.25, 0.0};
        for (int j = 0; j < 3; ++j) {
            ll->coefs->elements()[j] = c[j];
            for (int i = j; i < 3; ++i)
                *ll->coefCov->cellAddress(j, i) = i == j ? v[j] : 0.0;
        }
        return ll;
    }
};

TEST_F(LoglViewsTest, OutputTableReservesRowsForWrappedMessagesAndShowsTheStatistics) {
    MLEobject* ll = estimatedFixture("LL1");
    ll->messageCount = 3;
    ll->messages[0] = vstring(std::string(120, 'a').c_str());
    ll->messages[1] = vstring(std::string(10, 'b').c_str());
    ll->messages[2] = vstring(std::string(10, 'c').c_str());
    std::unique_ptr<DenseTable> table(ll->makeOutputTable());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(pendingErrorCode(), 0);
    // k + (3 + 1 + 1) + 20 rows.
    EXPECT_EQ(table->rowCount, 3 + 5 + 20);
    EXPECT_EQ(cellText(*table, 0, 0), "LogL: LL1");
    EXPECT_EQ(cellText(*table, 0, 1), "Method: Maximum Likelihood (Marquardt)");
    EXPECT_EQ(cellText(*table, 0, 2), "Date: 01/01/00   Time: 12:00");
    // z = 0.5 / 0.2 = 2.5, p = 2 (1 - Phi(2.5)) = 0.0124; z = -1 / 0.5 = -2,
    // p = 0.0455.
    const int first = rowOf(*table, "C(1)");
    ASSERT_GT(first, 0);
    EXPECT_EQ(cellText(*table, 2, first), "0.200000");
    EXPECT_EQ(cellText(*table, 3, first), "2.500000");
    EXPECT_EQ(cellText(*table, 4, first), "0.0124");
    EXPECT_EQ(cellText(*table, 3, first + 1), "-2.000000");
    EXPECT_EQ(cellText(*table, 4, first + 1), "0.0455");
    // A zero standard error: the statistic and p-value are not available.
    EXPECT_EQ(cellText(*table, 2, first + 2), "0.000000");
    EXPECT_EQ(cellText(*table, 3, first + 2), "   NA   ");
    // L = -30, n = 20, k = 3: -1.5; (60 + 6) / 20 = 3.3; (3 ln 20 + 60) / 20
    // = 3.449360; (6 ln ln 20 + 60) / 20 = 3.329157.
    const int logl = rowOf(*table, "Log likelihood");
    ASSERT_GT(logl, first);
    EXPECT_EQ(cellText(*table, 1, logl + 1), "-1.500000");
    EXPECT_EQ(cellText(*table, 1, logl + 2), "3");
    EXPECT_EQ(cellText(*table, 2, logl), "    Akaike info criterion");
    EXPECT_EQ(cellText(*table, 4, logl), "3.300000");
    EXPECT_EQ(cellText(*table, 4, logl + 1), "3.449360");
    EXPECT_EQ(cellText(*table, 4, logl + 2), "3.329157");
    delete ll;
}

TEST_F(LoglViewsTest, MethodLineFollowsAnOptionBeginningWithB) {
    const char* options[] = {"B", "BHHH", "bhhh"};
    for (const char* option : options) {
        MLEobject* ll = estimatedFixture("LL1");
        ll->estOptions[3] = option;
        std::unique_ptr<DenseTable> table(ll->makeOutputTable());
        ASSERT_NE(table, nullptr) << option;
        EXPECT_EQ(cellText(*table, 0, 1), "Method: Maximum Likelihood (BHHH)") << option;
        delete ll;
    }
}

TEST_F(LoglViewsTest, ViewsThatNeedEstimatesRaiseNotValidWithoutThem) {
    MLEobject* ll = named("LL1");
    using Build = std::function<nobject*()>;
    const std::vector<std::pair<const char*, Build>> views = {
        {"output", [&]() -> nobject* { return ll->makeOutputTable(); }},
        {"covariance", [&]() -> nobject* { return ll->covarianceView(); }},
        {"wald", [&]() -> nobject* { return ll->waldTest(vstring("c(1)=0")); }},
        {"gradient group", [&]() -> nobject* { return ll->makeGradientGroup(vstring("g1"), false, true); }},
        {"representation", [&]() -> nobject* { return ll->representationText(0); }},
    };
    for (const auto& [what, build] : views) {
        nobject* made = build();
        EXPECT_EQ(made, nullptr) << what;
        EXPECT_EQ(pendingErrorCode(), err::EstimatesNotValid) << what;
        clearError();
    }
    delete ll;
}

TEST_F(LoglViewsTest, UpdatingCoefficientsCopiesTheEstimatesAndViewsPutThemBack) {
    MLEobject* ll = estimatedFixture("LL1");
    auto* c = dynamic_cast<Vector*>(currentWorkfile()->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    c->elements()[0] = 9;
    ll->useEstimates(true);
    EXPECT_EQ(c->elements()[0], 0.5);
    ll->restoreCoefficients();
    EXPECT_EQ(c->elements()[0], 9);
    ll->useEstimates(false);
    EXPECT_EQ(c->elements()[1], -1.0);
    EXPECT_EQ(c->elements()[2], 2.0);
    delete ll;
}

TEST_F(LoglViewsTest, RepresentationTextHoldsTheStatementsWithTheEstimates) {
    MLEobject* ll = estimatedFixture("LL1");
    std::unique_ptr<TextObject> text(ll->representationText(0));
    ASSERT_NE(text, nullptr);
    const std::string s(text->text(), text->textLength());
    EXPECT_EQ(s.find("C(1)"), std::string::npos) << s;
    EXPECT_NE(s.find("RES = Y - 0.5"), std::string::npos) << s;
    EXPECT_EQ(s.find("@LOGL"), std::string::npos) << s;
    delete ll;
}

class LoglDialogTest : public LoglViewsTest {
  protected:
    void SetUp() override {
        LoglViewsTest::SetUp();
        ui::install(&ui_);
        auto* x = new series(vstring("X"), 1, 1);
        auto* y = new series(vstring("Y"), 1, 1);
        for (int t = 0; t < 20; ++t) {
            x->values()[t] = t + 1;
            y->values()[t] = 1 + 0.5 * (t + 1) + std::sin(1.7 * (t + 1));
        }
        new series(vstring("LL"), 1, 1);
        new series(vstring("RES"), 1, 1);
    }
    void TearDown() override {
        ui::install(nullptr);
        LoglViewsTest::TearDown();
    }
    MleDialogUi ui_;
};

TEST_F(LoglDialogTest, OpensWithTheDefaultsAndCancelChangesNothing) {
    MLEobject* ll = named("LL1");
    ll->estOptions[0] = "Q";
    EXPECT_EQ(ll->estimateFromDialog(), 0);
    ASSERT_EQ(ui_.shown.size(), 1u);
    const MLEEstRecord& r = ui_.shown[0];
    EXPECT_STREQ(r.sample.text(), "1951 1970");
    EXPECT_STREQ(r.iterations.text(), intToString(defaultIterationLimit()).text());
    EXPECT_STREQ(r.convergence.text(), numberToString(defaultConvergence()).text());
    EXPECT_EQ(r.marquardt, 1u);
    EXPECT_EQ(r.bhhh, 0u);
    EXPECT_EQ(r.accuracy, 1u);
    EXPECT_EQ(r.speed, 0u);
    EXPECT_EQ(r.displaySettings, 0u);
    EXPECT_STREQ(ll->estOptions[0].text(), "Q");
    EXPECT_EQ(ll->estimated, 0);
    delete ll;
}

TEST_F(LoglDialogTest, ShowsTheOptionsOfTheLastEstimation) {
    MLEobject* ll = named("LL1");
    ll->estOptions[0] = "B";
    ll->estOptions[1] = "M=100";
    ll->estOptions[2] = "C=1e-6";
    ll->estOptions[3] = "DERIV=F";
    ll->estimateFromDialog();
    ASSERT_EQ(ui_.shown.size(), 1u);
    const MLEEstRecord& r = ui_.shown[0];
    EXPECT_STREQ(r.iterations.text(), "100");
    EXPECT_STREQ(r.convergence.text(), "1e-06");
    EXPECT_EQ(r.bhhh, 1u);
    EXPECT_EQ(r.marquardt, 0u);
    EXPECT_EQ(r.speed, 1u);
    delete ll;
}

TEST_F(LoglDialogTest, ValidationResetsEachFailedFieldWithItsMessage) {
    struct Case {
        const char* iterations;
        const char* convergence;
        const char* sample;
        int result;
        const char* message; // the last failed check's, "" for none
    };
    const Case cases[] = {
        {"100", "1e-4", "1951 1970", 1, ""},
        {"2*50", "0.5/1000", "1951 1960", 1, ""},
        {"0", "1e-4", "1951 1970", 0, "Maximum number of iterations must be a positive integer"},
        {"abc", "1e-4", "1951 1970", 0, "Maximum number of iterations must be a positive integer"},
        {"10", "0", "1951 1970", 0, "Convergence criterion must be positive number"},
        {"10", "na", "1951 1970", 0, "Convergence criterion must be positive number"},
        {"10", "1e-4", "", 0, "Please provide a valid estimation sample"},
        {"-1", "-1", "", 0, "Please provide a valid estimation sample"},
    };
    for (const Case& c : cases) {
        ui_.statusLines.clear();
        MLEEstRecord r;
        r.iterations = c.iterations;
        r.convergence = c.convergence;
        r.sample = c.sample;
        EXPECT_EQ(MLE_estDialog::validate(r), c.result) << c.iterations << " " << c.convergence;
        EXPECT_EQ(pendingErrorCode(), 0);
        const std::string last = ui_.statusLines.empty() ? "" : ui_.statusLines.back();
        EXPECT_EQ(last, c.message) << c.iterations << " " << c.convergence;
        if (c.result == 1) {
            EXPECT_STREQ(r.iterations.text(), c.iterations);
            continue;
        }
        EXPECT_FALSE(r.sample.empty());
        if (std::string(c.message).find("iterations") != std::string::npos) {
            EXPECT_STREQ(r.iterations.text(), intToString(defaultIterationLimit()).text());
        }
    }
}

TEST_F(LoglDialogTest, OkTurnsTheFieldsIntoOptionsAndEstimates) {
    MLEobject* ll = named("LL1");
    auto* c = dynamic_cast<Vector*>(currentWorkfile()->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    c->elements()[0] = 0;
    c->elements()[1] = 0;
    c->elements()[2] = 1;
    int calls = 0;
    ui_.answer = [&](MLEEstRecord& r) {
        ++calls;
        // First an invalid limit: the dialog comes back with the default.
        r.iterations = calls == 1 ? "0" : "2*50";
        r.convergence = "1e-10";
        r.marquardt = 0;
        r.bhhh = 1;
        r.displaySettings = 1;
        return int(ui::IdOk);
    };
    EXPECT_EQ(ll->estimateFromDialog(), 1) << pendingErrorCode();
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(ui_.shown.size(), 2u);
    EXPECT_STREQ(ui_.shown[1].iterations.text(), intToString(defaultIterationLimit()).text());
    EXPECT_STREQ(ll->estOptions[0].text(), "B");
    EXPECT_STREQ(ll->estOptions[1].text(), "M=100");
    EXPECT_STREQ(ll->estOptions[2].text(), "C=1e-10");
    EXPECT_STREQ(ll->estOptions[3].text(), "DERIV=A");
    EXPECT_STREQ(ll->estOptions[4].text(), "+SHOWOPTS");
    EXPECT_TRUE(ll->estOptions[5].empty());
    EXPECT_EQ(ll->estimated, 1);
    // The closed-form maximum likelihood estimate of the slope.
    ASSERT_NE(ll->coefs, nullptr);
    EXPECT_NEAR(ll->coefs->elements()[1], 0.502520856468, 1e-5);
    std::unique_ptr<DenseTable> table(ll->makeOutputTable());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(cellText(*table, 0, 1), "Method: Maximum Likelihood (BHHH)");
    EXPECT_GE(rowOf(*table, "Estimation settings: tol=1.0E-10, derivs=accurate numeric"), 0);
    delete ll;
}

TEST(LoglWindowMenus, PopupsByEstimationState) {
    struct Case {
        int menu;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {78, {0, 1, 4, 11, 5, 10, 2, 3, 80}},
        {79, {EstimateCommand, 1008, 1006, 1009}},
        {80, {0, 4, 11, 5, 10, 80}},
        {81, {EstimateCommand}},
        {6, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> codes;
        for (const ObjectMenuItem& item : loglMenuItems(c.menu))
            codes.push_back(item.code);
        EXPECT_EQ(codes, c.codes) << c.menu;
    }
    const std::vector<ObjectMenuItem> items = loglMenuItems(78);
    EXPECT_EQ(items[3].submenu, "&Gradients");
    EXPECT_EQ(items[3].caption, "&Summary");
    EXPECT_TRUE(items[7].separatorBefore);
    EXPECT_EQ(items[7].caption, "&Wald Coefficient Tests...");
}

} // namespace

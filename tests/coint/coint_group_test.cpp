// coint_group_test.cpp - the Johansen test of a list through a temporary VAR: how the option
// letter, the lag and exogenous text and the list's stored settings become the specification,
// the dialog's record and what it stores back, and the test's table.
//
// The data are those of johansen_test.cpp (100 annual observations); the
// trace statistic of case C with lags 1 2 over Y1 Y2 Y3, 86.02833043145014,
// is statsmodels' (tests/coint/johansen_reference_values.py).
#include "coint/coint_group.h"
#include "coint/johansen.h"
#include "coint/johansen_summary.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "table/dense_table.h"
#include "numeric/matrix.h"
#include "var/var.h"
#include "var/var_data.h"
#include "var/var_handler.h"
#include "var/var_johansen_spec.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class CointGroupTest : public WorkfileFileTest {
  protected:
    CointGroupTest() : WorkfileFileTest("quarix-coint-group-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        installCointServices();
        annualWorkfile("1901", "2000");
        const char* names[] = {"Y1", "Y2", "Y3", "X", "Z"};
        series* s[5];
        for (int i = 0; i < 5; ++i)
            s[i] = new series(vstring(names[i]), 1, 1);
        double x1 = 0, x3 = 0;
        for (int t = 0; t < 100; ++t) {
            const double e1 = std::sin(1.3 * t) + 0.5 * std::cos(0.37 * t * t);
            const double e2 = std::cos(0.7 * t) + 0.5 * std::sin(0.53 * t * t + 1);
            const double e3 = std::sin(2.1 * t + 0.4) * std::cos(0.11 * t * t);
            x1 += e1;
            x3 += e3;
            s[0]->values()[t] = x1;
            s[1]->values()[t] = 0.5 * x1 + e2;
            s[2]->values()[t] = x3 + 0.3 * e1;
            s[3]->values()[t] = std::sin(0.9 * t);
            s[4]->values()[t] = std::cos(0.4 * t * t);
        }
        group_ = std::make_unique<series_list>(4);
        group_->addNames(vstring("Y1 Y2 Y3"), 0, 1, 1, 0, 0);
        ASSERT_EQ(pendingErrorCode(), 0);
    }
    void TearDown() override {
        group_.reset();
        WorkfileFileTest::TearDown();
    }
    static std::vector<vstring> options(std::initializer_list<const char*> words) {
        std::vector<vstring> out(20);
        int i = 0;
        for (const char* w : words)
            out[std::size_t(i++)] = vstring(w);
        return out;
    }
    CointGroupRequest resolve(const char* text, const std::vector<vstring>* o) {
        return resolveCointGroupRequest(*group_, vstring(text), o != nullptr ? o->data() : nullptr,
                                        *activeSample());
    }
    std::unique_ptr<series_list> group_;
};

TEST_F(CointGroupTest, OptionLetterLagAndExogenousText) {
    // Option 2 stores case A (3) over a correlogram part of 14; 100
    // observations make the default lag count 2.
    group_->setDisplayOption(2, 14 + TrendA);
    struct Case {
        std::vector<const char*> options; // empty: no options at all
        const char* text;
        int trendCase;
        bool given;
        const char* lags;
        const char* exogenous;
    } cases[] = {
        {{"F"}, "1 2 @ X Z", TrendSummary, true, "1 2", "X Z"},
        {{"S"}, "1 4", TrendSummary, true, "1 4", ""},
        {{"C"}, "1 1", TrendC, true, "1 1", ""},
        {{"B"}, "2 3 @ C x", TrendB, true, "2 3", "X"},
        {{"Q"}, "1 1", TrendA, false, "1 1", ""},
        {{}, "1 1", TrendC, false, "1 1", ""},
        {{}, "4", TrendC, false, "4", ""},
        {{"E", "3"}, "", TrendE, true, "1 3", ""},
        {{"E", "0"}, "", TrendE, true, "0 0", ""},
        // A second option out of 0 .. 99 leaves the lag to the stored or
        // default count, and the case to the dialog.
        {{"E", "100"}, "", TrendE, false, "1 2", ""},
        {{"E", "-1"}, "@ Z", TrendE, false, "1 2", "Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options.empty() ? "-" : c.options[0]) + " " + c.text);
        std::vector<vstring> o(20);
        for (std::size_t i = 0; i < c.options.size(); ++i)
            o[i] = vstring(c.options[i]);
        const CointGroupRequest r = resolve(c.text, c.options.empty() ? nullptr : &o);
        EXPECT_EQ(r.trendCase, c.trendCase);
        EXPECT_EQ(r.caseGiven, c.given);
        EXPECT_STREQ(r.lagText.text(), c.lags);
        EXPECT_STREQ(r.exogenousText.text(), c.exogenous);
    }
}

TEST_F(CointGroupTest, StoredLagCountOrTheSamplesDefault) {
    const std::vector<vstring> o = options({"D"});
    group_->setDisplayOption(3, 4); // lag count 3 stored
    CointGroupRequest r = resolve("", &o);
    EXPECT_STREQ(r.lagText.text(), "1 3");
    EXPECT_FALSE(r.caseGiven);
    group_->setDisplayOption(3, 1); // lag count 0 stored
    EXPECT_STREQ(resolve("", &o).lagText.text(), "0 0");
    group_->setDisplayOption(3, 0); // none stored: 2 for 100 observations
    EXPECT_STREQ(resolve("", &o).lagText.text(), "1 2");
}

TEST_F(CointGroupTest, DialogRecordStartsFromTheStoredSettings) {
    const sample& current = *activeSample();
    group_->setDisplayOption(2, 7 + TrendB);
    group_->setDisplayOption(3, 0);
    {
        COINTDialog dialog(ui::NoWindow, *group_, nullptr, nullptr, current);
        EXPECT_EQ(dialog.defaultLags(), 2);
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(dialog.record().caseRadio[c], c == TrendB ? 1 : 0) << c;
        EXPECT_STREQ(dialog.record().lagText, "1 2");
        EXPECT_STREQ(dialog.record().exogenousText, "");
    }
    group_->setDisplayOption(2, TrendSummary);
    group_->setDisplayOption(3, 1);
    vstring lags("0 4"), exogenous("X");
    {
        COINTDialog dialog(ui::NoWindow, *group_, &exogenous, &lags, current);
        EXPECT_EQ(dialog.record().caseRadio[0], 1);
        EXPECT_EQ(dialog.record().caseRadio[TrendSummary], 0);
        EXPECT_STREQ(dialog.record().lagText, "0 0");
        EXPECT_STREQ(dialog.record().exogenousText, "X");
    }
    {
        COINTDialog dialog(ui::NoWindow, *group_, nullptr, nullptr, current);
        EXPECT_STREQ(dialog.record().lagText, "0");
    }
}

TEST_F(CointGroupTest, DialogStoresCaseLagAndExogenousBack) {
    const sample& current = *activeSample();
    struct Case {
        int chosen;
        const char* lagField;
        const char* callerLags;
        int option3;
    } cases[] = {
        {TrendD, "1 3", "1 3", 4},
        {TrendE, "1 2", "1 2", 0}, // the default count is stored as 0
        {TrendA, "1 30", "1 30", 0},
        {TrendC, "3", "1 3", 4},
        {TrendB, "0 0", "0 0", 1}, // no lags, stored as the count 0
        {TrendSummary, "", "0 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lagField);
        group_->setDisplayOption(2, 21 + TrendC);
        vstring lags, exogenous;
        COINTDialog dialog(ui::NoWindow, *group_, &exogenous, &lags, current);
        CointDialogRecord& r = dialog.record();
        for (int k = 0; k < 6; ++k)
            r.caseRadio[k] = k == c.chosen ? 1 : 0;
        std::strcpy(r.lagText, c.lagField);
        std::strcpy(r.exogenousText, "x z");
        dialog.storeSettings();
        EXPECT_EQ(group_->displayOption(2), 21 + c.chosen);
        EXPECT_EQ(group_->displayOption(3), c.option3);
        EXPECT_STREQ(lags.text(), c.callerLags);
        EXPECT_STREQ(exogenous.text(), "X Z");
    }
}

// The text of a table cell.
std::string cellText(DenseTable& t, int column, int row) {
    vstring out;
    t.getCellText(column, row, 0, out);
    return out.text();
}

int rowStarting(DenseTable& t, const std::string& start, int column = 0) {
    for (int r = 0; r < t.rowCount; ++r)
        if (cellText(t, column, r).rfind(start, 0) == 0) return r;
    return -1;
}

TEST_F(CointGroupTest, SingleCaseTable) {
    const std::vector<vstring> c = options({"C"});
    std::unique_ptr<DenseTable> table(
        cointTestForGroup(*group_, vstring("1 2"), c.data(), *activeSample()));
    ASSERT_EQ(pendingErrorCode(), 0) << errorMessageText().text();
    ASSERT_NE(table, nullptr);
    bool found = false;
    for (int r = 0; r < table->rowCount && !found; ++r)
        for (int k = 0; k < table->columnCount && !found; ++k)
            found = cellText(*table, k, r).find("86.02833") != std::string::npos;
    EXPECT_TRUE(found) << "the trace statistic of no relation";
}

// LL, AIC and SC by rank 0 .. 3 of Y1 Y2 Y3, lags 1 2, by trend code, from
// tests/coint/johansen_summary_reference_values.py.
struct SummaryReference {
    int code;
    int T;
    double ll[4], aic[4], sc[4];
};
const SummaryReference SummaryReferences[] = {
    {0, 97, {-240.51218566366552, -201.31889584712272, -197.5998687751704, -197.49802044794043},
     {5.392003828116813, 4.707606099940672, 4.75463646959114, 4.8762478442874295},
     {5.949415483256721, 5.424278227977696, 5.63056907052528, 5.911440918118687}},
    {1, 97, {-240.51218566366552, -201.22313433619826, -196.59753225704102, -193.0651702217758},
     {5.392003828116813, 4.726250192498932, 4.775206850660639, 4.846704540655169},
     {5.949415483256721, 5.469465732685475, 5.704226275893818, 5.961527850934985}},
    {2, 97, {-236.49271716798933, -197.20452624418462, -193.08682267304945, -193.06517022177545},
     {5.370983859133799, 4.684629407096589, 4.723439642743287, 4.846704540655162},
     {6.008025750722265, 5.4809317715821715, 5.679002480125986, 5.961527850934978}},
    {3, 97, {-243.09046509661442, -204.09831125049257, -201.69046542703896, -200.76131199755605},
     {5.383308558693079, 4.70305796392768, 4.777122998495647, 4.8816765360320815},
     {5.861089977384429, 5.340099855516146, 5.57342536298123, 5.83723937341478}},
    {4, 97, {-243.09046509661442, -203.83178520573236, -199.87507239876996, -197.4980204479386},
     {5.383308558693079, 4.718181138262521, 4.780929327809689, 4.876247844287392},
     {5.861089977384429, 5.381766442000506, 5.6303185165943095, 5.911440918118649}},
};

class CointSummaryTest : public CointGroupTest {
  protected:
    std::unique_ptr<VAR> temporary(const char* names, const char* lags = "1 2") {
        auto v = std::make_unique<VAR>();
        const vstring none;
        const vstring sampleText(activeSample()->text);
        v->setSpecification(vstring(names), vstring(lags), 2, &none, TrendSummary, 1,
                            &sampleText);
        return v;
    }
    // A workfile of m drifting series S1 .. Sm made from fixed formulas.
    void manySeries(int m) {
        for (int i = 0; i < m; ++i) {
            auto* s = new series(vstring(("S" + std::to_string(i + 1)).c_str()), 1, 1);
            double level = 0;
            for (int t = 0; t < 100; ++t) {
                level += std::sin((1.1 + 0.37 * i) * t + i) * std::cos(0.13 * (i + 1) * t * t);
                s->values()[t] = level + 0.2 * std::sin(0.7 * t * (i + 2));
            }
        }
    }
};

TEST_F(CointSummaryTest, CriteriaOfEveryModelAndRankMatchTheReference) {
    auto v = temporary("Y1 Y2 Y3");
    JohansenSummaryValues values;
    ASSERT_TRUE(computeJohansenSummary(*v, values)) << errorMessageText().text();
    EXPECT_EQ(values.seriesCount, 3);
    EXPECT_EQ(values.lagCount, 2);
    for (const SummaryReference& ref : SummaryReferences) {
        SCOPED_TRACE(ref.code);
        EXPECT_EQ(values.observationCount, ref.T);
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(values.logLikelihood[ref.code][std::size_t(j)], ref.ll[j], 1e-9);
            EXPECT_NEAR(values.akaike[ref.code][std::size_t(j)], ref.aic[j], 1e-11);
            EXPECT_NEAR(values.schwarz[ref.code][std::size_t(j)], ref.sc[j], 1e-11);
        }
    }
    EXPECT_EQ(v->trendCase, 4) << "left at the last code run";
}

TEST_F(CointSummaryTest, EachModelEqualsItsSingleCaseTest) {
    auto v = temporary("Y1 Y2 Y3");
    JohansenSummaryValues values;
    ASSERT_TRUE(computeJohansenSummary(*v, values));
    for (int code = 0; code < 5; ++code) {
        SCOPED_TRACE(code);
        auto single = temporary("Y1 Y2 Y3");
        Johansen run(single.get(), 0);
        run.trendCase = code;
        run.lagText = "1 2";
        run.prepareData();
        run.solveEigenproblem();
        ASSERT_EQ(pendingErrorCode(), 0);
        std::vector<double> z;
        run.computeStatistics(z);
        // Z(i, 2) is the log likelihood of rank 3 - i, Z(3, 2) of rank 0.
        for (int j = 0; j <= 3; ++j)
            EXPECT_NEAR(values.logLikelihood[code][std::size_t(j)], z[2 * 4 + std::size_t(3 - j)],
                        1e-9);
        EXPECT_EQ(values.traceRank[code], run.indicatedRank(z, 5, 1));
        EXPECT_EQ(values.maxEigenRank[code], run.indicatedRank(z, 5, 0));
    }
}

TEST_F(CointSummaryTest, OneSeriesHasRanksZeroAndOneAndOneStatistic) {
    auto v = temporary("Y1");
    JohansenSummaryValues values;
    ASSERT_TRUE(computeJohansenSummary(*v, values)) << errorMessageText().text();
    for (int code = 0; code < 5; ++code) {
        EXPECT_EQ(values.logLikelihood[code].size(), 2u);
        // One series: the trace and the maximum-eigenvalue statistic are the
        // same number, so both select the same rank.
        EXPECT_EQ(values.traceRank[code], values.maxEigenRank[code]);
    }
}

TEST_F(CointSummaryTest, TableThroughTheGroupTest) {
    const std::vector<vstring> f = options({"F"});
    std::unique_ptr<DenseTable> table(
        cointTestForGroup(*group_, vstring("1 2"), f.data(), *activeSample()));
    ASSERT_EQ(pendingErrorCode(), 0) << errorMessageText().text();
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->title().text(), "Johansen Cointegration Test Summary");
    EXPECT_GE(rowStarting(*table, "Series: Y1 Y2 Y3"), 0);
    EXPECT_GE(rowStarting(*table, "Lags interval: 1 to 2"), 0);
    const int trace = rowStarting(*table, "Trace");
    ASSERT_GE(trace, 0);
    EXPECT_EQ(cellText(*table, 0, trace + 1), "Max-Eig");
    EXPECT_EQ(cellText(*table, 1, trace - 3), "None");
    EXPECT_EQ(cellText(*table, 5, trace - 3), "Quadratic");
    // The smallest AIC over every model and rank is case E at rank 1
    // (4.684629...), the smallest SC case A at rank 1 (5.340099...): one
    // star each.
    const int aic = rowStarting(*table, " Akaike", 1);
    const int sc = rowStarting(*table, " Schwarz", 1);
    ASSERT_GE(aic, 0);
    ASSERT_GE(sc, 0);
    int aicStars = 0, scStars = 0;
    for (int r = aic; r < sc; ++r)
        for (int c = 1; c <= 5; ++c)
            if (cellText(*table, c, r).find('*') != std::string::npos) {
                ++aicStars;
                EXPECT_EQ(r, aic + 3) << "rank 1";
                EXPECT_EQ(c, 5) << "model E";
                EXPECT_NE(cellText(*table, c, r).find("4.684629*"), std::string::npos)
                    << cellText(*table, c, r);
            }
    for (int r = sc; r < table->rowCount; ++r)
        for (int c = 1; c <= 5; ++c)
            if (cellText(*table, c, r).find('*') != std::string::npos) {
                ++scStars;
                EXPECT_EQ(r, sc + 3);
                EXPECT_EQ(c, 1) << "model A";
                EXPECT_NE(cellText(*table, c, r).find("5.340100*"), std::string::npos)
                    << cellText(*table, c, r);
            }
    EXPECT_EQ(aicStars, 1);
    EXPECT_EQ(scStars, 1);
    // Exogenous series add the warning.
    table.reset(cointTestForGroup(*group_, vstring("1 2 @ X"), f.data(), *activeSample()));
    ASSERT_NE(table, nullptr) << errorMessageText().text();
    EXPECT_GE(rowStarting(*table, "Exogenous series: X"), 0);
    EXPECT_GE(rowStarting(*table,
                          "Warning: Rank Test critical values derived assuming no exogenous series"),
              0);
}

TEST_F(CointSummaryTest, TiedCriteriaAreAllStarred) {
    // Two series without lags: at rank 0 models A and B are the same model
    // (the restricted constant stands in no relation), so a smallest value
    // there is a tie of two cells.
    manySeries(2);
    group_ = std::make_unique<series_list>(4);
    group_->addNames(vstring("S1 S2"), 0, 1, 1, 0, 0);
    const std::vector<vstring> f = options({"F"});
    std::unique_ptr<DenseTable> table(
        cointTestForGroup(*group_, vstring("0 0"), f.data(), *activeSample()));
    ASSERT_NE(table, nullptr) << errorMessageText().text();
    const int sc = rowStarting(*table, " Schwarz", 1);
    ASSERT_GE(sc, 0);
    std::vector<std::string> starred;
    for (int r = sc; r < table->rowCount; ++r)
        for (int c = 1; c <= 5; ++c)
            if (cellText(*table, c, r).find('*') != std::string::npos)
                starred.push_back(cellText(*table, 0, r) + ":" + std::to_string(c) + ":" +
                                  cellText(*table, c, r));
    ASSERT_EQ(starred.size(), 2u) << (starred.empty() ? "" : starred[0]);
    EXPECT_EQ(starred[0].substr(0, 4), "0:1:");
    EXPECT_EQ(starred[1].substr(0, 4), "0:2:");
    EXPECT_EQ(starred[0].substr(4), starred[1].substr(4));
}

TEST_F(CointSummaryTest, RankBlockUpToElevenSeriesThenTheWarning) {
    manySeries(12);
    const std::vector<vstring> f = options({"F"});
    for (int m : {11, 12}) {
        SCOPED_TRACE(m);
        std::string names;
        for (int i = 1; i <= m; ++i)
            names += "S" + std::to_string(i) + " ";
        series_list list(m);
        list.addNames(vstring(names.c_str()), 0, 1, 1, 0, 0);
        std::unique_ptr<DenseTable> table(
            cointTestForGroup(list, vstring("1 1"), f.data(), *activeSample()));
        ASSERT_NE(table, nullptr) << errorMessageText().text();
        const int warning = rowStarting(
            *table,
            "Warning: Rank test critical values not available for more than 11 endogenous series");
        const int block = rowStarting(*table, " Selected (5% level)");
        EXPECT_EQ(warning >= 0, m == 12);
        EXPECT_EQ(block >= 0, m == 11);
        EXPECT_GE(rowStarting(*table, " Schwarz", 1), 0) << "criteria are always shown";
    }
}

TEST_F(CointSummaryTest, TooFewObservationsEndTheSummary) {
    JohansenSummaryValues values;
    auto v = temporary("Y1 Y2 Y3", "1 30");
    EXPECT_FALSE(computeJohansenSummary(*v, values));
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    clearError();
    const std::vector<vstring> f = options({"F"});
    EXPECT_EQ(cointTestForGroup(*group_, vstring("1 30"), f.data(), *activeSample()), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    clearError();
}


// The normalised relations of every rank by trend code of Y1 Y2 Y3, lags
// 1 2: the relation (level terms, then the deterministic terms outside the
// eigen problem), the standard errors of the level terms and
// ln det(Sigma_h / T), from tests/coint/johansen_relations_reference_values.py.
struct RelationReference {
    int code, rank, relation;
    std::vector<double> values, errors;
    double logDet;
};
const RelationReference RelationReferences[] = {
    // code 0
    {0, 1, 0, {0.9999999999999999, -2.100836042133138, -0.012915300640134637, 0.20803810153930305},
     {0.0, 0.14591307194535516, 0.04716608508303276}, -4.362726130215395},
    {0, 2, 0, {1.0, 2.3082460324900288e-18, -0.8062948002885119, -7.037183169824357},
     {0.0, 0.0, 0.7364770839757736}, -4.439407100771113},
    {0, 2, 1, {4.3707907356217965e-17, 0.9999999999999999, -0.37764941372711736, -3.448732374187105},
     {0.0, 0.0, 0.3530259519881435}, -4.439407100771113},
    // code 1
    {1, 1, 0, {0.9999999999999999, -2.209904467566239, 0.04128579290499553, 0.006850660348958782, 0.2688740213120157},
     {0.0, 0.2900692424232694, 0.13094281960074622, 0.015191760307275412}, -4.364700594358166},
    {1, 2, 0, {1.0, -1.3378950917615071e-17, -0.9762639897011421, -0.14665338685737123, -0.0029412536256701546},
     {0.0, 0.0, 0.3487074356362282, 0.039336939228339925}, -4.460073833103676},
    {1, 2, 1, {-4.3236731019772853e-17, 1.0, -0.46044966990213937, -0.0694618475410313, -0.12299865398119818},
     {0.0, 0.0, 0.16472836751126013, 0.01858265445401609}, -4.460073833103676},
    // code 2
    {2, 1, 0, {1.0, -2.2097486726309534, 0.04118730718534981, 0.008516070379596709, 0.1832969877236053},
     {0.0, 0.2900245125706945, 0.13092252818270503}, -4.447558493162571},
    {2, 2, 0, {1.0, 8.459736065621856e-18, -0.9314904920208309, -0.10780773769950282, -1.8668256129078546},
     {0.0, 0.0, 0.2592238456907759}, -4.532459597722059},
    {2, 2, 1, {2.3703558740996332e-17, 1.0000000000000002, -0.44017575901430406, -0.0526411937791111, -0.9277627931282159},
     {0.0, 0.0, 0.12606181120253457}, -4.532459597722059},
    // code 3
    {3, 1, 0, {0.9999999999999999, -2.009249287655663, -0.018333553363337838},
     {0.0, 0.061516039632997364, 0.04507604804787451}, -4.305418596125294},
    {3, 2, 0, {1.0000000000000002, -2.548672157856572e-16, -3.4638108471348676},
     {0.0, 0.0, 9.201457415880704}, -4.355064901763512},
    {3, 2, 1, {5.654625291836926e-17, 1.0, -1.714808269406739},
     {0.0, 0.0, 4.579454775909963}, -4.355064901763512},
    // code 4
    {4, 1, 0, {0.9999999999999999, -2.1018918789362764, -0.01289062873012411, 0.2733840629519145},
     {0.0, 0.14608625711510384, 0.04719473083700557, 0.37136535285769534}, -4.3109139784914845},
    {4, 2, 0, {0.9999999999999999, 1.5615281137135095e-17, -0.7063597100209345, -7.794499927389823},
     {0.0, 0.0, 0.6692159227988881, 2.491259298605095}, -4.392495685851533},
    {4, 2, 1, {-1.3891270359208477e-16, 1.0, -0.329926143318923, -3.8383915325010554},
     {0.0, 0.0, 0.32093747653516236, 1.1947391648201322}, -4.392495685851533},
};

class RelationsByRankTest : public CointSummaryTest {
  protected:
    // The handler's Johansen analysis of a VEC of the names under the code.
    void TearDown() override {
        // The data hold members of the workfile's series: gone before it.
        handler_.reset();
        data_.reset();
        v_.reset();
        CointSummaryTest::TearDown();
    }
    void run(const char* names, int code) {
        handler_.reset();
        data_.reset();
        v_ = temporary(names);
        v_->varType = 1;
        v_->cointRank = 0;
        v_->trendCase = code;
        data_ = std::make_unique<VarData>();
        ASSERT_TRUE(buildVarData(*v_, *data_, false)) << errorMessageText().text();
        handler_ = std::make_unique<VARhandler>(*v_, *data_);
        handler_->equationCount = data_->endogenous->count();
        handler_->runJohansen(true);
        ASSERT_EQ(pendingErrorCode(), 0) << errorMessageText().text();
    }
    std::unique_ptr<VAR> v_;
    std::unique_ptr<VarData> data_;
    std::unique_ptr<VARhandler> handler_;
};

TEST_F(RelationsByRankTest, RelationsErrorsAndLogDeterminantsMatchTheReference) {
    for (int code = 0; code < 5; ++code) {
        SCOPED_TRACE(code);
        run("Y1 Y2 Y3", code);
        const int r = code == 1 || code == 4 ? 4 : 3;
        const int n = code == 2 ? 2 : code <= 1 ? 1 : 0;
        const Matrix* b = v_->normalizedRelations.get();
        const Matrix* se = v_->normalizedRelationSE.get();
        ASSERT_NE(b, nullptr);
        ASSERT_NE(se, nullptr);
        ASSERT_EQ(b->columnCount(), r * (r - 1) / 2);
        ASSERT_EQ(se->columnCount(), 3);
        ASSERT_EQ(b->rowCount(), r + n);
        ASSERT_EQ(se->rowCount(), r + n);
        for (const RelationReference& ref : RelationReferences) {
            if (ref.code != code) continue;
            SCOPED_TRACE(ref.rank * 10 + ref.relation);
            const int c = ref.rank * (ref.rank - 1) / 2 + ref.relation;
            ASSERT_EQ(int(ref.values.size()), r + n);
            for (int i = 0; i < r + n; ++i) {
                const double value = *b->cellAddress(c, i);
                const double error = *se->cellAddress(c, i);
                if (i < ref.rank) {
                    // The unit vector of the normalisation: off-diagonal
                    // entries exactly 0, no standard error.
                    if (i != ref.relation) {
                        EXPECT_EQ(value, 0.0);
                    }
                    EXPECT_EQ(error, 0.0);
                }
                EXPECT_NEAR(value, ref.values[std::size_t(i)], 1e-10) << i;
                if (i >= r) {
                    EXPECT_EQ(error, 0.0) << "deterministic row " << i;
                } else {
                    EXPECT_NEAR(error, ref.errors[std::size_t(i)], 1e-11) << i;
                }
            }
            EXPECT_NEAR(handler_->logDetByRank[std::size_t(ref.rank)], ref.logDet, 1e-11);
        }
        // With a restricted term the columns beyond the k(k-1)/2 relations
        // stay 0.
        for (int c = 3; c < b->columnCount(); ++c)
            for (int i = 0; i < r + n; ++i)
                EXPECT_EQ(*b->cellAddress(c, i), 0.0);
    }
}

TEST_F(RelationsByRankTest, OneSeriesHasNoRelationAndOneLogDeterminant) {
    run("Y1", 2);
    ASSERT_NE(v_->normalizedRelationSE, nullptr);
    EXPECT_EQ(v_->normalizedRelationSE->columnCount(), 0);
    ASSERT_EQ(handler_->logDetByRank.size(), 2u);
    EXPECT_FALSE(std::isnan(handler_->logDetByRank[1]));
}

} // namespace

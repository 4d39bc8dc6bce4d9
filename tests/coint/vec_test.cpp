// vec_test.cpp - VEC estimation: the cointegration stage and the short-run equations of every
// trend case, the restricted stage, and the output blocks.
//
// Reference values: tests/coint/vec_reference_values.py (statsmodels VECM
// with the deterministic terms that correspond to each trend case) and
// tests/coint/vec_restricted_reference_values.py (Johansen's closed form of
// the restriction beta = H phi, numpy), run offline; the fixture is that
// of johansen_test.cpp.
#include "coint/johansen.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "var/var.h"
#include "var/var_johansen_spec.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"
#include "core/sample.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct VecReference {
    int code;
    int T;
    int k;
    std::vector<double> relations, relationSE, coefficients, standardErrors;
    double logLikelihood;
};

// Coefficients and standard errors by equation, then regressor.
const VecReference References[] = {
#include "vec_reference_values.inc"
};

// Every relation restricted to the span of one H: trend code, rank, the
// restriction text, the degrees of freedom r (p - s), the likelihood ratio
// T sum ln((1 - lambda~_i) / (1 - lambda_i)), its chi-square probability
// and, for rank 1, the restricted relation.
struct BindingReference {
    int code;
    int rank;
    const char* text;
    int degrees;
    double lr;
    double probability;
    std::vector<double> beta;
};

const BindingReference BindingReferences[] = {
    {0, 1, "B(1,1)=1, B(1,2)=-2", 1, 0.503873228956817, 0.47780318489911255, {1.0, -2.0, -0.007242609720617828}},
    {0, 2, "B(1,2)+2*B(1,1)=0, B(2,2)+2*B(2,1)=0", 2, 2.9035090968853434, 0.23415908400436194, {}},
    {1, 1, "B(1,3)=0", 1, 0.09285657103081864, 0.7605765504612657, {1.0, -2.141050170593787, 0.0, 0.0023561121678363967}},
};

class VecTest : public WorkfileFileTest {
  protected:
    VecTest() : WorkfileFileTest("quarix-vec-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        installCointServices();
        annualWorkfile("1901", "2000");
        const char* names[] = {"Y1", "Y2", "Y3"};
        series* s[3];
        for (int i = 0; i < 3; ++i)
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
        }
    }
    static std::vector<vstring> options(std::initializer_list<const char*> words) {
        std::vector<vstring> out(20);
        int i = 0;
        for (const char* w : words)
            out[std::size_t(i++)] = vstring(w);
        return out;
    }
    static const char* letter(int code) {
        static const char* const letters[] = {"", "D", "E", "A", "B"};
        return letters[code];
    }
    static std::string cell(DenseTable& t, int c, int r) {
        vstring out;
        t.getCellText(c, r, 0, out);
        std::string s(out.text());
        const std::size_t a = s.find_first_not_of(' ');
        if (a == std::string::npos) return "";
        return s.substr(a, s.find_last_not_of(' ') - a + 1);
    }
    static int findRow(DenseTable& t, const std::string& start) {
        for (int r = 0; r < t.rowCount; ++r)
            if (cell(t, 0, r).rfind(start, 0) == 0) return r;
        return -1;
    }
};

TEST_F(VecTest, EveryTrendCaseMatchesTheReference) {
    for (const VecReference& ref : References) {
        SCOPED_TRACE(ref.code);
        VAR v;
        ASSERT_EQ(v.specifyAndEstimate(1, vstring("1 2 Y1 Y2 Y3"),
                                       options({letter(ref.code), "1"}).data()),
                  1);
        ASSERT_EQ(pendingErrorCode(), 0);
        EXPECT_EQ(v.observationCount, ref.T);
        ASSERT_EQ(v.regressorCount, ref.k);
        ASSERT_EQ(v.equationCount, 3);
        const int rows = int(ref.relations.size());
        ASSERT_NE(v.normalizedRelations, nullptr);
        ASSERT_EQ(v.normalizedRelations->rowCount(), rows);
        ASSERT_EQ(v.normalizedRelations->columnCount(), 1);
        EXPECT_EQ(*v.normalizedRelations->cellAddress(0, 0), 1.0);
        for (int l = 0; l < rows; ++l) {
            EXPECT_NEAR(*v.normalizedRelations->cellAddress(0, l), ref.relations[std::size_t(l)], 1e-9);
            EXPECT_NEAR(*v.normalizedRelationSE->cellAddress(0, l), ref.relationSE[std::size_t(l)], 1e-9);
        }
        for (int e = 0; e < 3; ++e)
            for (int j = 0; j < ref.k; ++j) {
                const std::size_t at = std::size_t(e) * ref.k + j;
                EXPECT_NEAR(*v.coefficients->cellAddress(e, j), ref.coefficients[at], 1e-9) << e << " " << j;
                EXPECT_NEAR(*v.standardErrors->cellAddress(e, j), ref.standardErrors[at], 1e-9) << e << " " << j;
            }
        ASSERT_NE(v.johansenSpec, nullptr);
        const JohansenSpec& spec = *v.johansenSpec;
        EXPECT_NEAR(spec.vecLogLikelihood, ref.logLikelihood, 1e-8);
        EXPECT_EQ(spec.vecConverged, 1);
        EXPECT_EQ(spec.vecIdentified, 1);
        EXPECT_EQ(spec.vecIterations, 1);
        EXPECT_EQ(spec.vecDegrees, (ref.code == TrendB || ref.code == TrendD) ? -1 : 0);
        EXPECT_TRUE(isNA(spec.vecLRStatistic));
        EXPECT_EQ(spec.trendCase, ref.code);
        EXPECT_EQ(spec.cointRank, 1);
    }
}

TEST_F(VecTest, RelationsOfTwoSeriesByCase) {
    const struct {
        int code;
        int rows;
        const char* names;
    } cases[] = {{TrendC, 3, "Y1(-1) Y2(-1) C"},
                 {TrendE, 4, "Y1(-1) Y2(-1) @TREND(01) C"},
                 {TrendB, 3, "Y1(-1) Y2(-1) C"},
                 {TrendA, 2, "Y1(-1) Y2(-1)"},
                 {TrendD, 4, "Y1(-1) Y2(-1) @TREND(01) C"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        VAR v;
        ASSERT_EQ(v.specifyAndEstimate(1, vstring("1 1 Y1 Y2"), options({letter(c.code)}).data()), 1);
        EXPECT_EQ(v.normalizedRelations->rowCount(), c.rows);
        EXPECT_STREQ(v.cointVariableNames.text(), c.names);
        // C is an unrestricted term of the relation: no standard error.
        if (c.code == TrendC || c.code == TrendD || c.code == TrendE) {
            EXPECT_EQ(*v.normalizedRelationSE->cellAddress(0, c.rows - 1), 0.0);
        }
    }
}

TEST_F(VecTest, ACaseCRelationHasMeanZeroOverTheSample) {
    VAR v;
    ASSERT_EQ(v.specifyAndEstimate(1, vstring("1 2 Y1 Y2 Y3"), options({"1"}).data()), 1);
    // The fixture's series again.
    std::vector<double> y[3];
    double x1 = 0, x3 = 0;
    for (int t = 0; t < 100; ++t) {
        const double e1 = std::sin(1.3 * t) + 0.5 * std::cos(0.37 * t * t);
        const double e2 = std::cos(0.7 * t) + 0.5 * std::sin(0.53 * t * t + 1);
        const double e3 = std::sin(2.1 * t + 0.4) * std::cos(0.11 * t * t);
        x1 += e1;
        x3 += e3;
        y[0].push_back(x1);
        y[1].push_back(0.5 * x1 + e2);
        y[2].push_back(x3 + 0.3 * e1);
    }
    double sum = 0;
    int count = 0;
    // The sample 1904-2000: observations 3 .. 99, levels one before.
    for (int t = 3; t < 100; ++t) {
        double z = *v.normalizedRelations->cellAddress(0, 3);
        for (int i = 0; i < 3; ++i)
            z += *v.normalizedRelations->cellAddress(0, i) * y[i][std::size_t(t - 1)];
        sum += z;
        ++count;
    }
    EXPECT_EQ(count, v.observationCount);
    EXPECT_NEAR(sum / count, 0.0, 1e-10);
}

TEST_F(VecTest, RestrictionsOnARelationBeyondTheRank) {
    VAR v;
    v.appendText(vstring("B(2,1)=1"), vstring("COINT"));
    EXPECT_EQ(v.specifyAndEstimate(1, vstring("1 2 Y1 Y2 Y3"), options({"1", "RESTRICT"}).data()), 0);
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    EXPECT_NE(std::string(errorMessageText().text())
                  .find("Restrictions not consistent with specified number of cointegrating relations."),
              std::string::npos);
    clearError();
    EXPECT_EQ(v.estimated, 0);
    EXPECT_EQ(v.johansenSpec, nullptr);
}

TEST_F(VecTest, ANormalizationOnlyRestrictionIsNotBinding) {
    VAR v;
    v.appendText(vstring("b(1,1)=1"), vstring("COINT"));
    ASSERT_EQ(v.specifyAndEstimate(1, vstring("1 2 Y1 Y2 Y3"), options({"1", "RESTRICT"}).data()), 1);
    const JohansenSpec& spec = *v.johansenSpec;
    EXPECT_EQ(spec.restrict, 1);
    EXPECT_EQ(spec.vecDegrees, 0);
    EXPECT_TRUE(isNA(spec.vecLRStatistic));
    // The same space as the normalized estimate: beta(1) = 1 and the rest as there.
    const VecReference& c = References[2];
    for (int l = 0; l < 4; ++l)
        EXPECT_NEAR(*v.normalizedRelations->cellAddress(0, l), c.relations[std::size_t(l)], 1e-6);
    std::unique_ptr<DenseTable> table(v.estimationOutputTable());
    ASSERT_NE(table, nullptr);
    const int row = findRow(*table, "Cointegration Restrictions:");
    ASSERT_GE(row, 0);
    vstring line;
    table->getCellText(0, row + 1, 0, line);
    EXPECT_STREQ(line.text(), "      B(1,1)=1");
    EXPECT_GE(findRow(*table, "Restrictions are not binding (LR test not available)"), 0);
    EXPECT_LT(findRow(*table, "Chi-square("), 0);
    // The fixed coefficient shows no standard error; the free ones do.
    const int eq = findRow(*table, "Cointegrating Eq:");
    ASSERT_GE(eq, 0);
    EXPECT_EQ(cell(*table, 0, eq + 2), "Y1(-1)");
    EXPECT_EQ(cell(*table, 0, eq + 3), "");
    EXPECT_EQ(cell(*table, 0, eq + 4), "Y2(-1)");
    EXPECT_EQ(cell(*table, 1, eq + 5).front(), '(');
    EXPECT_EQ(cell(*table, 1, eq + 6).front(), '[');
}

TEST_F(VecTest, BindingRestrictionsGiveTheClosedFormLikelihoodRatio) {
    for (const BindingReference& c : BindingReferences) {
        SCOPED_TRACE(c.text);
        VAR v;
        v.appendText(vstring(c.text), vstring("COINT"));
        const std::string rank = std::to_string(c.rank);
        ASSERT_EQ(v.specifyAndEstimate(1, vstring("1 2 Y1 Y2 Y3"),
                                       options({c.code == TrendD ? "D" : "C", rank.c_str(),
                                                "RESTRICT", "CVG=1e-10", "MAXITER=5000"})
                                           .data()),
                  1)
            << errorMessageText().text();
        const JohansenSpec& spec = *v.johansenSpec;
        EXPECT_EQ(spec.vecConverged, 1);
        EXPECT_EQ(spec.vecDegrees, c.degrees);
        EXPECT_NEAR(spec.vecLRStatistic, c.lr, 1e-8);
        // The relation up to its scale, which homogeneous restrictions leave free.
        for (std::size_t l = 0; l < c.beta.size(); ++l)
            EXPECT_NEAR(*v.normalizedRelations->cellAddress(0, int(l)) /
                            *v.normalizedRelations->cellAddress(0, 0),
                        c.beta[l], 1e-8)
                << l;
        std::unique_ptr<DenseTable> table(v.estimationOutputTable());
        ASSERT_NE(table, nullptr);
        EXPECT_LT(findRow(*table, "Restrictions are not binding"), 0);
        const int lr = findRow(*table, "LR test for binding restrictions (rank = " + rank + "):");
        ASSERT_GE(lr, 0);
        EXPECT_EQ(cell(*table, 0, lr + 1), "Chi-square(" + std::to_string(c.degrees) + ")");
        EXPECT_NEAR(std::stod(cell(*table, 1, lr + 1)), c.lr, 1e-6 * (1 + c.lr));
        EXPECT_EQ(cell(*table, 0, lr + 2), "Probability");
        // Six decimals, rounded.
        EXPECT_NEAR(std::stod(cell(*table, 1, lr + 2)), c.probability, 0.51e-6);
    }
}

// The relations as series: COINTEQ01 holds the rank-1 relation over the
// sample (its levels one period back, then C) and NA before it; the next
// named group gets COINTEQ02, an unnamed one a series without a name.
TEST_F(VecTest, TheRelationsAsSeries) {
    VAR none;
    none.setSpecification(vstring("Y1 Y2 Y3"), vstring("1 2"), 0, nullptr, 0, 1, nullptr);
    series_list empty(4);
    sample over;
    EXPECT_FALSE(makeCointSeriesForVAR(none, empty, over, 1, true));
    EXPECT_NE(std::string(errorMessageText().text())
                  .find("This view is available only if you tested for cointegration or "
                        "estimated a VEC."),
              std::string::npos);
    clearError();

    VAR v;
    ASSERT_EQ(v.specifyAndEstimate(1, vstring("1 2 Y1 Y2 Y3"), options({"1"}).data()), 1);
    series_list group(4);
    ASSERT_TRUE(makeCointSeriesForVAR(v, group, over, 1, true));
    ASSERT_EQ(group.count(), 1);
    auto* z = dynamic_cast<series*>(group.memberAt(0));
    ASSERT_NE(z, nullptr);
    EXPECT_STREQ(z->nameText(), "COINTEQ01");
    EXPECT_EQ(over.includedCount, 97);
    EXPECT_EQ(group.displayOption(0), 1);
    workfile* wf = currentWorkfile();
    const double* y[3];
    const char* names[] = {"Y1", "Y2", "Y3"};
    for (int i = 0; i < 3; ++i)
        y[i] = dynamic_cast<series*>(wf->findObject(names[i], 0, false))->values();
    const Matrix& b = *v.normalizedRelations;
    EXPECT_TRUE(isNA(z->values()[2]));
    for (int t : {3, 50, 99}) {
        const double expected = *b.cellAddress(0, 0) * y[0][t - 1] + *b.cellAddress(0, 1) * y[1][t - 1] +
                                *b.cellAddress(0, 2) * y[2][t - 1] + *b.cellAddress(0, 3);
        EXPECT_NEAR(z->values()[t], expected, 1e-12) << t;
    }
    series_list again(4);
    ASSERT_TRUE(makeCointSeriesForVAR(v, again, over, 1, true));
    EXPECT_STREQ(again.memberAt(0)->nameText(), "COINTEQ02");
    series_list unnamed(4);
    ASSERT_TRUE(makeCointSeriesForVAR(v, unnamed, over, 1, false));
    ASSERT_EQ(unnamed.count(), 1);
    EXPECT_FALSE(unnamed.memberAt(0)->isNamed());
    EXPECT_EQ(dynamic_cast<series*>(unnamed.memberAt(0))->values()[50], z->values()[50]);
    EXPECT_FALSE(makeCointSeriesForVAR(v, unnamed, over, 2, false));
    EXPECT_EQ(pendingErrorCode(), err::InvalidCointegratingCount);
    clearError();
}

TEST_F(VecTest, AnUnrestrictedTableShowsTheRelationsWithoutErrors) {
    VAR v;
    ASSERT_EQ(v.specifyAndEstimate(1, vstring("1 2 Y1 Y2 Y3"), options({"1"}).data()), 1);
    std::unique_ptr<DenseTable> table(v.estimationOutputTable());
    ASSERT_NE(table, nullptr);
    EXPECT_LT(findRow(*table, "Cointegration Restrictions:"), 0);
    const int eq = findRow(*table, "Cointegrating Eq:");
    ASSERT_GE(eq, 0);
    EXPECT_EQ(cell(*table, 1, eq), "CointEq1");
    EXPECT_EQ(cell(*table, 0, eq + 2), "Y1(-1)");
    EXPECT_EQ(cell(*table, 0, eq + 4), "Y2(-1)");
    EXPECT_EQ(cell(*table, 0, eq + 8), "C");
    const int ec = findRow(*table, "Error Correction:");
    ASSERT_EQ(ec, eq + 10);
    EXPECT_EQ(cell(*table, 0, ec + 2), "CointEq1");
    EXPECT_EQ(cell(*table, 0, ec + 6), "D(Y1(-1))");
    EXPECT_EQ(cell(*table, 1, ec + 3).front(), '(');
    EXPECT_EQ(cell(*table, 1, ec + 4).front(), '[');
    // The system log likelihood of the estimate comes before the d.f. adjusted one.
    const int ll = findRow(*table, "Log Likelihood");
    ASSERT_GE(ll, 0);
    EXPECT_EQ(findRow(*table, "Log Likelihood (d.f. adjusted)"), ll + 1);
    EXPECT_EQ(cell(*table, 2, ll), std::string(formatNumber(v.johansenSpec->vecLogLikelihood, -9)));
}

} // namespace

namespace {

// A case E VEC over the workfile's limit: the relation of BB - BA/2, its
// trend and constant, and the short-run fit on it. (BB carries a noise-like
// term: with cos(0.7 t) alone, which follows a second-order recursion, one
// combination of the equations would fit exactly.)
// The 16-bit cointegrating rank sits at offset 380 of record 36 (the
// counts from 378). A rank the stored relations do not carry is damage: the
// estimates view would otherwise lay out one column per claimed relation.
TEST_F(VecTest, ARecordWhoseRankDisagreesWithTheRelationsIsDamaged) {
    workfile* wf = currentWorkfile();
    auto* v = new VAR;
    ASSERT_EQ(v->specifyAndEstimate(1, vstring("1 1 Y1 Y2 Y3"), options({"C", "1"}).data()), 1);
    ASSERT_EQ(v->rename(vstring("V"), 1, 1), 1);
    ASSERT_EQ(v->cointRank, 1);
    const std::string p = path("good.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    const Bytes good = readBytes(p);
    const std::size_t e = entryOf(good, "V");
    ASSERT_NE(e, 0u);
    const std::size_t at = std::size_t(le32(good, e + 10));
    ASSERT_EQ(le16(good, at + 380), 1);
    for (const std::int16_t rank : {std::int16_t(32767), std::int16_t(3), std::int16_t(2), std::int16_t(-1)}) {
        SCOPED_TRACE(rank);
        Bytes bad = good;
        put16(bad, at + 380, rank);
        const std::string q = path("bad.wf1");
        writeBytes(q, bad);
        workfile* back = nullptr;
        EXPECT_EQ(open(q, back), err::NotWorkfileFormat);
        clearError();
    }
    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    auto* read = dynamic_cast<VAR*>(back->findObject("V", 0, false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->cointRank, 1);
}

TEST_F(VecTest, FourMillionObservations) {
    workfile* big = activate(new workfile);
    ASSERT_EQ(big->create(FreqUndated, vstring("1"), vstring("4000000")), 1);
    auto* a = new series(vstring("BA"), 1, 1);
    auto* b = new series(vstring("BB"), 1, 1);
    double x = 0;
    for (int t = 0; t < 4000000; ++t) {
        x += std::sin(1.3 * t) + 0.5 * std::cos(0.37 * double(t) * t);
        a->values()[t] = x;
        b->values()[t] = 0.5 * x + std::cos(0.7 * t) + 0.5 * std::sin(0.53 * double(t) * t + 1);
    }
    VAR v;
    ASSERT_EQ(v.specifyAndEstimate(1, vstring("1 1 BA BB"), options({"E"}).data()), 1)
        << pendingErrorCode() << " " << errorMessageText().text();
    EXPECT_EQ(v.observationCount, 4000000 - 2);
    ASSERT_EQ(v.normalizedRelations->rowCount(), 4);
    EXPECT_NEAR(*v.normalizedRelations->cellAddress(0, 1), -2.0, 1e-3);
    EXPECT_EQ(v.regressorCount, 1 + 2 + 2);
    ASSERT_NE(v.residualCovariance, nullptr);
    EXPECT_GT(v.residualCovariance->determinant(), 0.0);
}

} // namespace

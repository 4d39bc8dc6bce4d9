// Analytic standard errors of impulse responses: unit and Cholesky impulses
// against statsmodels, the zeros of period 1, a lag list with a gap, the
// table rows and footer, and the work estimate formed in 64 bits.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "numeric/random.h"
#include "numeric/matrix.h"
#include "numeric/simulation_coef.h"
#include "platform/worker_pool.h"
#include "table/dense_table.h"
#include "var/var.h"
#include "var/var_impulse.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// var_impulse_se_reference_values.py: periods 0 .. 4, column i*3 + l.
const double RefUnit[5][9] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0.13964500799002275, 0.1444243200929288, 0.13896804312832287, 0.13709556480467475,
     0.14178762291370886, 0.13643095902031119, 0.13737596791472351, 0.14207762274330268,
     0.13671000280462861},
    {0.14073940987529479, 0.14345849726501361, 0.13586750170995801, 0.13705402147935589,
     0.13986041709426794, 0.13251602189131079, 0.14056378038861106, 0.14408946852237126,
     0.13688836155127279},
    {0.072324422916418107, 0.056975855185708406, 0.048773023701761148, 0.05250450886330179,
     0.042794993112187284, 0.035948861525388495, 0.051740982861234831, 0.046719407127623895,
     0.048181690880834613},
    {0.03471169903465731, 0.030048623597375462, 0.029168819104999719, 0.034234073292586667,
     0.029700485087970886, 0.029030743981320599, 0.041126300533993243, 0.034453748106584789,
     0.042715493281257795}};
const double RefCholesky[5][9] = {
    {0.068670141144922245, 0.10024887197721177, 0.096631547718836822, 0, 0.070752703816412368,
     0.096570217160285465, 0, 0, 0.068250493727089523},
    {0.10465437586813076, 0.10721596858785799, 0.10259256010316872, 0.10508486573254976,
     0.10806980966631283, 0.10410315470560887, 0.10110473730700432, 0.10444054087919687,
     0.10055653744235506},
    {0.10536821426025249, 0.10641618277022211, 0.10155015058875715, 0.10553482151496738,
     0.1066591881617882, 0.10174902285521387, 0.10384612044791867, 0.10603438502775411,
     0.10092707320275703},
    {0.051971390833632655, 0.041180424323459794, 0.035827242516791653, 0.039969367099784207,
     0.032596180018653914, 0.026952902685653108, 0.038167602850435869, 0.034386772261798253,
     0.03543656021371925},
    {0.025650850468427099, 0.021752778707239451, 0.022345723996881891, 0.026103855881081991,
     0.022764605910886748, 0.021865026288756563, 0.030251894702720813, 0.025333419498600091,
     0.031452750000804858}};

// @LRRSPSE, rows the response, columns the shock: unit impulses, then
// Cholesky.
const double RefLongRun[2][3][3] = {
    {{0.1309568104827076, 0.14849426854833203, 0.14563240922121032},
     {0.16746071698369641, 0.1898867007176907, 0.18622710475578722},
     {0.1579238270763122, 0.17907265075875411, 0.17562146883223054}},
    {{0.11188807747639241, 0.11533908834682637, 0.10767505609042599},
     {0.15790646120639504, 0.16129917736477664, 0.1369636337099833},
     {0.14939454908618249, 0.16561526267236004, 0.14432522861145647}}};

// var_coef_covariance_reference_values.py: s_j^2 (X'X)^-1, regressors
// W1(-1) W1(-2) W2(-1) W2(-2) W3(-1) W3(-2) C; equation 0 by rows of its
// lower triangle, and the last row of equation 2.
const double RefCoefCov0[7][7] = {
    {0.019500728256533522},
    {0.0040482805568229068, 0.020256711932317945},
    {-0.0020032473137805936, -0.0042325257673321171, 0.018795193889112771},
    {-0.0017649213516512804, -0.0016362042088330574, 0.00085170405568906198,
     0.017687053102500069},
    {-5.6170064292906278e-05, -0.0016611459922399622, -0.00049425584582158365,
     -3.9642820022912716e-05, 0.018872156560507142},
    {0.0016415305000688147, 0.00070700712369784044, -0.00019621286857294515,
     -0.0011746367777618592, -0.00076300327060840412, 0.018872776154568869},
    {0.0031051926230876237, 0.0033460957972221415, -0.0026445190521090936,
     -0.0023956534358426226, 0.00025237061140250547, 0.0006191621316224222,
     0.010698941628766431}};
const double RefCoefCov2Row6[7] = {0.0030751591678843024,  0.0033137323240241515,
                                   -0.0026189412364543362, -0.0023724826510052818,
                                   0.00024992968023584077, 0.00061317358907423574,
                                   0.010595461354550466};

class VarImpulseSETest : public WorkfileFileTest {
  protected:
    VarImpulseSETest() : WorkfileFileTest("quarix-var-impulse-se-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        annualWorkfile("1951", "2010");
        const char* names[3] = {"W1", "W2", "W3"};
        series* s[3];
        for (int i = 0; i < 3; ++i)
            s[i] = new series(vstring(names[i]), 1, 1);
        for (int t = 0; t < 60; ++t) {
            s[0]->values()[t] = std::sin(7.13 * t * t + 3.1 * t);
            s[1]->values()[t] = std::cos(5.71 * t * t + 1.7 * t);
            s[2]->values()[t] = std::sin(3.37 * t * t + 0.9 * t) + 0.3 * std::cos(1.3 * t);
        }
    }
    std::unique_ptr<VAR> estimated(const char* spec) {
        auto v = std::make_unique<VAR>();
        v->specifyAndEstimate(0, vstring(spec), nullptr);
        EXPECT_EQ(pendingErrorCode(), 0) << spec;
        return v;
    }
    // The standard errors of the settings' factorisation over 5 periods.
    void standardErrors(const VAR& v, int factorization, Matrix& se, int accumulate = 0) {
        ImpRsp settings(v, 0);
        settings.periods = 5;
        settings.factorization = factorization;
        settings.accumulate = accumulate;
        settings.seMethod = 1;
        std::vector<int> order;
        Matrix factor, p;
        EXPECT_TRUE(settings.orderedCholesky(order, factor));
        EXPECT_TRUE(settings.impactMatrix(p, factor));
        EXPECT_TRUE(settings.analyticSE(order, factor, p, se));
        EXPECT_EQ(pendingErrorCode(), 0);
    }
};

TEST_F(VarImpulseSETest, UnitAndCholeskyEqualTheReference) {
    auto v = estimated("1 2 W1 W2 W3 @ C");
    struct Case {
        int factorization;
        const double (*ref)[9];
    } cases[] = {{4, RefUnit}, {0, RefCholesky}};
    for (const Case& c : cases) {
        Matrix se;
        standardErrors(*v, c.factorization, se);
        ASSERT_EQ(se.rowCount(), 5);
        ASSERT_EQ(se.columnCount(), 9);
        for (int s = 0; s < 5; ++s)
            for (int j = 0; j < 9; ++j) {
                const double got = *se.cellAddress(j, s);
                // The zeros of period 1 are exact.
                if (c.ref[s][j] == 0) {
                    EXPECT_EQ(got, 0.0) << c.factorization << " " << s << "," << j;
                } else {
                    EXPECT_NEAR(got, c.ref[s][j], 1e-9) << c.factorization << " " << s << "," << j;
                }
            }
    }
}

TEST_F(VarImpulseSETest, LongRunStandardErrorsEqualTheReference) {
    auto v = estimated("1 2 W1 W2 W3 @ C");
    const int factorizations[2] = {4, 0};
    for (int c = 0; c < 2; ++c) {
        ImpRsp settings(*v, 0);
        settings.factorization = factorizations[c];
        Matrix out;
        settings.longRunResponseSEMember(out);
        ASSERT_EQ(pendingErrorCode(), 0);
        for (int l = 0; l < 3; ++l)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(*out.cellAddress(i, l), RefLongRun[c][l][i], 1e-9) << c << " " << l << i;
    }
}

TEST_F(VarImpulseSETest, EquationCoefCovarianceEqualsTheReference) {
    auto v = estimated("1 2 W1 W2 W3 @ C");
    // Without a stored inverse the first call makes it and keeps it.
    v->inverseMoments.reset();
    std::unique_ptr<TriangularMatrix> c0(v->equationCoefCovariance(0));
    ASSERT_NE(c0, nullptr);
    ASSERT_NE(v->inverseMoments, nullptr);
    std::unique_ptr<TriangularMatrix> c2(v->equationCoefCovariance(2));
    ASSERT_NE(c2, nullptr);
    ASSERT_EQ(c0->rowCount(), 7);
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c <= r; ++c)
            EXPECT_NEAR(*c0->cellAddress(c, r), RefCoefCov0[r][c], 1e-14) << r << "," << c;
        EXPECT_NEAR(*c2->cellAddress(r, 6), RefCoefCov2Row6[r], 1e-14) << r;
    }
    // An equation out of range and a VAR without estimates give null.
    struct Case {
        int equation;
        bool estimated;
        int code;
        const char* message;
    } cases[] = {{-1, true, err::MessageInArgument, "Equation number (0-based) out of range."},
                 {3, true, err::MessageInArgument, "Equation number (0-based) out of range."},
                 {0, false, err::EstimatesNotValid, nullptr}};
    VAR fresh;
    for (const Case& c : cases) {
        VAR& on = c.estimated ? *v : fresh;
        EXPECT_EQ(on.equationCoefCovariance(c.equation), nullptr) << c.equation;
        EXPECT_EQ(pendingErrorCode(), c.code) << c.equation;
        if (c.message != nullptr) {
            // Error 998 shows its argument as the whole message.
            EXPECT_EQ(std::string(errorMessageText().text()), std::string(c.message) + " ");
        }
        clearError();
    }
}

TEST_F(VarImpulseSETest, SimulationCoefficientsOfAnEquation) {
    auto v = estimated("1 2 W1 W2 W3 @ C");
    std::unique_ptr<nobject> made(v->makeSimulationCoef(0));
    auto* c = dynamic_cast<SimulationCoef*>(made.get());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->length(), 7);
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(c->elements()[j], *v->coefficients->cellAddress(0, j)) << j;
    // The factor's L L' is equation 0's s^2 (X'X)^-1 of the reference.
    ASSERT_NE(c->factor(), nullptr);
    const TriangularMatrix& l = *c->factor();
    for (int r = 0; r < 7; ++r)
        for (int q = 0; q <= r; ++q) {
            double sum = 0;
            for (int m = 0; m <= q; ++m)
                sum += *l.cellAddress(m, r) * *l.cellAddress(m, q);
            EXPECT_NEAR(sum, RefCoefCov0[r][q], 1e-14) << r << "," << q;
        }
    // No equation 3 of three, none of an unestimated VAR; no error either way.
    EXPECT_EQ(v->makeSimulationCoef(3), nullptr);
    EXPECT_EQ(v->makeSimulationCoef(-1), nullptr);
    VAR fresh;
    EXPECT_EQ(fresh.makeSimulationCoef(0), nullptr);
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST_F(VarImpulseSETest, LagListWithAGapUsesItsLags) {
    // Lags 1, 2, 4: the unit responses of period 2 depend on A_1 alone, of
    // period 3 on A_1 and A_2 (not A_3, which is 0 and fixed), so period 1
    // has SE 0 and every later one is positive.
    auto v = estimated("1 2 4 4 W1 W2 W3 @ C");
    Matrix se;
    standardErrors(*v, 4, se);
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(*se.cellAddress(j, 0), 0.0) << j;
        for (int s = 1; s < 5; ++s)
            EXPECT_GT(*se.cellAddress(j, s), 0.0) << s << "," << j;
    }
    // Period 2: the variance of A_1 alone, sqrt(sigma_ee (X'X)^-1_vv).
    const double sigma00 = *v->residualCovariance->cellAddress(0, 0);
    const double inv00 = *v->inverseMoments->cellAddress(0, 0); // W1 at lag 1
    EXPECT_NEAR(*se.cellAddress(0, 1), std::sqrt(sigma00 * inv00), 1e-12);
}

TEST_F(VarImpulseSETest, TableShowsStandardErrorsBelowResponses) {
    auto v = estimated("1 2 W1 W2 W3 @ C");
    vstring options[20];
    options[0] = vstring("3");
    options[1] = vstring("T");
    options[2] = vstring("SE=A");
    options[3] = vstring("IMP=UNIT");
    std::unique_ptr<nobject> view(v->impulseView(vstring("W1 @ W1"), options, 0));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* table = dynamic_cast<DenseTable*>(view.get());
    ASSERT_NE(table, nullptr);
    bool footer = false;
    for (int r = 0; r < table->rowCount; ++r) {
        vstring cell;
        table->getCellText(0, r, 0, cell);
        if (std::string(cell.text()) == " Standard Errors: Analytic") footer = true;
    }
    EXPECT_TRUE(footer);
}

TEST_F(VarImpulseSETest, WorkEstimateDoesNotWrap) {
    auto v = estimated("1 2 W1 W2 W3 @ C");
    EXPECT_EQ(v->impulseWorkEstimate(), 0) << "no settings yet";
    v->impulseSettings = std::make_unique<ImpRsp>(*v, 0);
    v->impulseSettings->seMethod = 2;
    v->impulseSettings->periods = 1000;
    v->impulseSettings->repetitions = 32767;
    // 30 series of 30 lags: k k m H = 900 * 901 * 1000 already passes 2^31
    // once multiplied by the 3276 repetition tenths; the estimate caps.
    v->equationCount = 30;
    v->regressorCount = 901;
    EXPECT_EQ(v->impulseWorkEstimate(), 30000);
    v->impulseSettings->seMethod = 1;
    v->impulseSettings->periods = 10;
    EXPECT_EQ(v->impulseWorkEstimate(), 900LL * 901 * 10 / 1800);
    v->equationCount = 3;
    v->regressorCount = 7;
}

void monteCarlo(const VAR& v, int factorization, int repetitions, Matrix& se, int kind = 0) {
    ImpRsp settings(v, kind);
    settings.periods = 5;
    settings.factorization = factorization;
    settings.seMethod = 2;
    settings.repetitions = repetitions;
    std::vector<int> order;
    Matrix factor, p;
    EXPECT_TRUE(settings.orderedCholesky(order, factor));
    EXPECT_TRUE(settings.impactMatrix(p, factor));
    EXPECT_TRUE(settings.monteCarloSE(order, p, se));
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST_F(VarImpulseSETest, MonteCarloRepeatsWithTheSeedAndNearsTheAnalytic) {
    auto v = estimated("1 2 W1 W2 W3 @ C");
    seedRandom(7);
    Matrix first;
    monteCarlo(*v, 4, 10, first);
    seedRandom(7);
    Matrix again;
    monteCarlo(*v, 4, 10, again);
    for (int s = 0; s < 5; ++s)
        for (int j = 0; j < 9; ++j) {
            EXPECT_EQ(*first.cellAddress(j, s), *again.cellAddress(j, s)) << s << "," << j;
            // Unit impulses are the identity in every draw.
            if (s == 0) {
                EXPECT_EQ(*first.cellAddress(j, s), 0.0) << j;
            }
        }
    // Many draws: the spread of the period-2 unit responses (the lag-1
    // coefficients) nears the delta-method one, within sampling error.
    seedRandom(11);
    Matrix many;
    monteCarlo(*v, 4, 4000, many);
    for (int j = 0; j < 9; ++j)
        EXPECT_NEAR(*many.cellAddress(j, 1) / RefUnit[1][j], 1.0, 0.08) << j;
    // Cholesky: a shock ordered after the response has no effect at once.
    seedRandom(3);
    Matrix chol;
    monteCarlo(*v, 0, 10, chol);
    for (int i = 0; i < 3; ++i)
        for (int l = 0; l < i; ++l)
            EXPECT_EQ(*chol.cellAddress(i * 3 + l, 0), 0.0) << i << "," << l;
}

TEST_F(VarImpulseSETest, MonteCarloIsTheSameOnOneThreadAndOnMany) {
    // The draws are scaled and crossed on the worker pool; the standard
    // errors may not depend on the number of threads, to the last bit.
    auto v = estimated("1 2 W1 W2 W3 @ C");
    Matrix one, many;
    platform::setWorkerCount(1);
    seedRandom(5);
    monteCarlo(*v, 0, 20, one);
    platform::setWorkerCount(4);
    seedRandom(5);
    monteCarlo(*v, 0, 20, many);
    platform::setWorkerCount(0);
    for (int s = 0; s < 5; ++s)
        for (int j = 0; j < 9; ++j)
            EXPECT_EQ(std::memcmp(one.cellAddress(j, s), many.cellAddress(j, s), sizeof(double)), 0)
                << s << "," << j;
}

TEST_F(VarImpulseSETest, MonteCarloFooter) {
    auto v = estimated("1 2 W1 W2 W3 @ C");
    vstring options[20];
    options[0] = vstring("3");
    options[1] = vstring("T");
    options[2] = vstring("SE=MC");
    std::unique_ptr<nobject> view(v->impulseView(vstring(), options, 0));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* table = dynamic_cast<DenseTable*>(view.get());
    ASSERT_NE(table, nullptr);
    bool footer = false;
    for (int r = 0; r < table->rowCount; ++r) {
        vstring cell;
        table->getCellText(0, r, 0, cell);
        if (std::string(cell.text()) == " Standard Errors: Monte Carlo (100 repetitions)")
            footer = true;
    }
    EXPECT_TRUE(footer);
}

TEST_F(VarImpulseSETest, BreakDuringMonteCarlo) {
    // Esc during the simulation: the break error, and the estimates as
    // they were, bit for bit.
    auto v = estimated("1 2 W1 W2 W3 @ C");
    const Matrix before(*static_cast<const nobject*>(v->coefficients.get()));
    ImpRsp settings(*v, 0);
    settings.periods = 7;
    settings.seMethod = 2;
    settings.repetitions = 500;
    std::vector<int> order;
    Matrix factor, p;
    ASSERT_TRUE(settings.orderedCholesky(order, factor));
    ASSERT_TRUE(settings.impactMatrix(p, factor));
    {
        Matrix se;
        ui::headless().raiseUserBreak();
        EXPECT_FALSE(settings.monteCarloSE(order, p, se));
        EXPECT_EQ(pendingErrorCode(), err::UserBreak);
        clearError();
    }
    for (int e = 0; e < 3; ++e)
        for (int j = 0; j < 7; ++j)
            EXPECT_EQ(*v->coefficients->cellAddress(e, j), *before.cellAddress(e, j));
}

TEST_F(VarImpulseSETest, BreakThroughTheImpulseViewEndsWithoutAView) {
    // The break taken while the factor is made: no view, the break error,
    // and no write into a matrix that could not be made (the sanitized
    // build's red zones see such a write).
    auto v = estimated("1 2 W1 W2 W3 @ C");
    vstring options[20];
    options[0] = vstring("7");
    options[1] = vstring("T");
    options[2] = vstring("SE=MC");
    ui::headless().raiseUserBreak();
    std::unique_ptr<nobject> view(v->impulseView(vstring(), options, 0));
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::UserBreak);
    clearError();
}

} // namespace

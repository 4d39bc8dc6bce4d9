// distributions_test.cpp - densities, distribution functions and quantiles of the continuous
// families.
//
// Reference values: 50-digit decimal computations (see numeric_reference.h)
// for everything that rests on an integral or a quantile search, and the
// closed forms, evaluated in the same arithmetic, for the rest.
#include "numeric/distributions.h"

#include "numeric_reference.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

class DistributionsTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

struct Case1 {
    double x, expected;
};
struct Case2 {
    double x, a, expected;
};
struct Case3 {
    double x, a, b, expected;
};

// ---- argument checks ----

TEST_F(DistributionsTest, ArgumentChecksRaiseTheirCodesAndLetNAPassSilently) {
    struct CheckCase {
        std::function<int()> check;
        int result, code;
        const char* what;
    };
    const CheckCase cases[] = {
        {[] { return checkPositiveArg(1e-300); }, 0, 0, "positive tiny"},
        {[] { return checkPositiveArg(0.0); }, 1, err::NonNegativeArgumentExpected, "positive 0"},
        {[] { return checkPositiveArg(NA); }, 1, 0, "positive NA"},
        {[] { return checkNonNegativeArg(0.0, true); }, 0, 0, "non-negative 0"},
        {[] { return checkNonNegativeArg(-1.0, false); }, 1, err::NonNegativeArgumentExpected,
         "non-negative -1"},
        {[] { return checkNonNegativeArg(2.5, true); }, 1, err::IntegerArgumentExpected,
         "fraction"},
        {[] { return checkNonNegativeArg(2.5, false); }, 0, 0, "fraction allowed"},
        {[] { return checkProbabilityArg(1.0); }, 0, 0, "probability 1"},
        {[] { return checkProbabilityArg(1.5); }, 1, err::ProbabilityOutOfRange, "probability 1.5"},
        {[] { return checkProbabilityArg(-0.1); }, 1, err::ProbabilityOutOfRange,
         "probability -0.1"},
        {[] { return checkProbabilityArg(NA); }, 1, 0, "probability NA"},
    };
    for (const auto& c : cases) {
        clearError();
        EXPECT_EQ(c.check(), c.result) << c.what;
        EXPECT_EQ(pendingErrorCode(), c.code) << c.what;
    }
}

TEST_F(DistributionsTest, AChecksErrorDoesNotReplaceOnePending) {
    raiseError(err::Overflow);
    EXPECT_EQ(checkPositiveArg(-1.0), 1);
    EXPECT_EQ(checkNonNegativeArg(0.5, true), 1);
    EXPECT_EQ(checkProbabilityArg(2.0), 1);
    EXPECT_EQ(pendingErrorCode(), err::Overflow);
}

// ---- normal ----

TEST_F(DistributionsTest, NormalCdfMatchesHighPrecisionValues) {
    const Case1 cases[] = {
        {-37.0, 5.7255712225245771e-300}, {-30.0, 4.9067139271481872e-198},
        {-20.0, 2.7536241186062337e-89},  {-10.0, 7.6198530241605255e-24},
        {-7.08, 7.2077230864674783e-13},  {-7.07, 7.7466848656364781e-13},
        {-5.0, 2.8665157187919391e-07},   {-2.0, 0.022750131948179209},
        {-1.0, 0.15865525393145705},      {-0.5, 0.30853753872598688},
        {0.3, 0.61791142218895267},       {1.96, 0.97500210485177952},
        {3.0, 0.9986501019683699},        {7.07, 0.99999999999922529},
        {8.0, 0.99999999999999933},       {-15.0, 3.6709661993127508e-51},
        {-25.0, 3.056696706382561e-138},  {-33.3, 1.93050550592784e-243},
        {-37.5, 4.6053530095819552e-308}, {-37.51, 3.1642088986155016e-308},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(normalCdf(c.x), c.expected, 1e-13)) << "x = " << c.x;
        EXPECT_TRUE(closeRelative(normalUpperTail(-c.x), c.expected, 1e-13)) << "x = " << c.x;
    }
    EXPECT_EQ(normalCdf(0.0), 0.5);
}

// Below the smallest normal double (at -37.52) the tail goes on into the
// subnormals, losing digits with them, and is 0 from -38.5 on.
TEST_F(DistributionsTest, NormalCdfTailsNeitherOverflowNorChangeSign) {
    EXPECT_TRUE(closeRelative(normalCdf(-38.0), 2.8854283600687843e-316, 1e-6));
    EXPECT_GT(normalCdf(-38.4), 0.0);
    for (double x : {-38.6, -40.0, -1e10, -1e300}) {
        double p = normalCdf(x);
        EXPECT_EQ(p, 0.0) << x;
        EXPECT_EQ(normalUpperTail(-x), 0.0) << x;
    }
    for (double x : {37.5, 40.0, 1e300})
        EXPECT_EQ(normalCdf(x), 1.0) << x;
    EXPECT_TRUE(isNA(normalCdf(NA)));
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionsTest, NormalQuantileMatchesHighPrecisionValues) {
    const Case1 cases[] = {
        {1e-300, -37.047096299361201},   {1e-100, -21.273453560965326},
        {1e-20, -9.262340089798407},     {1e-10, -6.3613409024040566},
        {1e-05, -4.2648907939228247},    {0.001, -3.0902323061678136},
        {0.025, -1.9599639845400543},    {0.1, -1.2815515655446004},
        {0.3, -0.52440051270804078},     {0.6, 0.25334710313579972},
        {0.975, 1.9599639845400538},     {0.999, 3.0902323061678132},
        {0.9999999, 5.1993375822906609},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(closeRelative(normalQuantile(c.x), c.expected, 1e-14)) << "p = " << c.x;
    EXPECT_EQ(normalQuantile(0.5), 0.0);
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionsTest, NormalQuantileEnds) {
    EXPECT_TRUE(isNA(normalQuantile(0.0)));
    EXPECT_TRUE(isNA(normalQuantile(1.0)));
    EXPECT_TRUE(isNA(normalQuantile(NA)));
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(isNA(normalQuantile(1.5)));
    EXPECT_EQ(pendingErrorCode(), err::ProbabilityOutOfRange);
}

TEST_F(DistributionsTest, NormalDensity) {
    EXPECT_TRUE(closeRelative(normalDensity(0.0), 0.3989422804014327, 1e-15));
    EXPECT_TRUE(closeRelative(normalDensity(-1.5), 0.12951759566589174, 1e-14));
    // The far tails down to the smallest normal double, against 50-digit
    // values of exp(-x²/2)/√(2π); 0 where the density is below it.
    const struct {
        double x, expected;
    } tails[] = {{12.7, 3.7777357211491040814696952817307621e-36},
                 {-20.0, 5.5209483621597631895827356827870010e-88},
                 {30.0, 1.4736461348785475190494932660450745e-196},
                 {37.5, 1.7282337322841052207507928403598265e-306}};
    for (const auto& t : tails)
        EXPECT_TRUE(closeRelative(normalDensity(t.x), t.expected, 1e-13)) << t.x;
    EXPECT_EQ(normalDensity(37.7), 0.0); // 9.37e-310, below the smallest normal double
    EXPECT_EQ(normalDensity(-1e300), 0.0);
    EXPECT_TRUE(isNA(normalDensity(NA)));
}

// The density over the upper tail, against 60-digit values of
// φ(x)/Φ(-x) (mpmath): finite where both parts underflow (x = 1000), about
// x far in the upper tail and 0 where the density underflows below -38.
TEST_F(DistributionsTest, NormalHazardStaysFiniteInBothTails) {
    const struct {
        double x, expected;
    } cases[] = {{-30.0, 1.4736461348785475e-196}, {-5.0, 1.4867199409049057e-6},
                 {0.0, 0.79788456080286536},       {2.9, 3.1903151395429819},
                 {3.0, 3.2830986549304365},        {9.0, 9.1085231050028688},
                 {30.0, 30.033259667433677},       {40.0, 40.024968847207264},
                 {1000.0, 1000.000999998}};
    for (const auto& c : cases)
        EXPECT_TRUE(closeRelative(normalHazard(c.x), c.expected, 1e-14)) << c.x;
    EXPECT_EQ(normalHazard(-40.0), 0.0);
    EXPECT_TRUE(isNA(normalHazard(NA)));
}

// ---- Student's t ----

TEST_F(DistributionsTest, TDistributionMatchesHighPrecisionValues) {
    struct TCase {
        double t, df, cdf, density;
    };
    const TCase cases[] = {
        {-1.0, 1.0, 0.25, 0.15915494309189535},
        {2.5, 3.0, 0.95614667649596718, 0.038661485727167301},
        {-3.0, 10.0, 0.0066718275112847888, 0.011400549464542524},
        {1.2, 2.5, 0.83428058116706116, 0.16321334344766916},
        {10.0, 5.0, 0.99991452621212851, 4.0989816415343313e-05},
        {-40.0, 30.0, 6.8630225972032014e-28, 5.0554892861733149e-28},
        {0.3, 1000.0, 0.61788024791637797, 0.38127609547338126},
        {-2.0, 0.5, 0.22275744509156561, 0.051899228247372614},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(tCdf(c.t, c.df), c.cdf, 1e-12)) << c.t << ", " << c.df;
        EXPECT_TRUE(closeRelative(tDensity(c.t, c.df), c.density, 1e-12)) << c.t << ", " << c.df;
    }
    EXPECT_EQ(tTwoSidedTail(0.0, 5.0), 1.0);
    EXPECT_FALSE(errorPending());
}

// From 1000 degrees of freedom on the t family comes from its expansion
// about the normal, the quantile by Newton steps on it: the normal value alone is off by 1.7e-7
// at 1.5 and by 7e-5 at -4 with a million, and the incomplete beta integral would keep only 10
// digits there. The references are the incomplete beta integral in 60-digit arithmetic.
TEST_F(DistributionsTest, TDistributionWithManyDegreesOfFreedom) {
    const Case2 cdf[] = {
        {1.5, 1e6, 0.93319264088160359},       {-4.0, 1e6, 3.1673517005024051e-05},
        {0.3, 1e6, 0.61791139101050285},       {-10.0, 1e6, 7.6393053840891254e-24},
        {-30.0, 1e6, 6.0100471168317189e-198}, {2.0, 1e5, 0.97724851827124681},
        {-2.0, 1e4, 0.022763630330717721},     {-2.5, 1000.0, 0.0062892839005453983},
        {1.2, 3000.0, 0.88488295263078953},    {-5.0, 1e10, 2.8665157671103237e-07},
        {-20.0, 1e20, 2.7536241186062348e-89}, {-50.0, 1000.0, 1.3793362061625825e-274},
        {1e-05, 1e300, 0.500003989422804},
    };
    for (const auto& c : cdf)
        EXPECT_TRUE(closeRelative(tCdf(c.x, c.a), c.expected, 1e-13)) << c.x << ", " << c.a;
    const Case2 density[] = {
        {1.5, 1e6, 0.12951758149982351},      {-4.0, 1e6, 0.00013383768692515205},
        {0.0, 1e6, 0.39894218066587506},      {10.0, 3000.0, 1.7103893479118547e-22},
        {-3.0, 1000.0, 0.004500624610139896},
    };
    for (const auto& c : density)
        EXPECT_TRUE(closeRelative(tDensity(c.x, c.a), c.expected, 1e-13)) << c.x << ", " << c.a;
    // The quantile is the root of the same expansion.
    const Case2 quantile[] = {
        {0.975, 1e6, 1.9599663568141067},   {1e-10, 1e6, -6.3614068488767426},
        {0.6, 1e4, 0.25335384344572679},    {0.999, 2000.0, 3.094312298329093},
        {1e-300, 1e6, -37.059820872774391}, {0.9999999, 1e8, 5.199337946674706},
    };
    for (const auto& c : quantile)
        EXPECT_TRUE(closeRelative(tQuantile(c.x, c.a), c.expected, 1e-13)) << c.x << ", " << c.a;
    // Just below the switch the incomplete beta integral carries it.
    EXPECT_TRUE(closeRelative(tCdf(-2.0, 999.0), 0.022885308486878503, 1e-12));
    EXPECT_EQ(tCdf(0.0, 1e6), 0.5);
    EXPECT_EQ(tCdf(-1e200, 1e6), 0.0);
    EXPECT_EQ(tCdf(1e200, 1e6), 1.0);
    EXPECT_EQ(tDensity(1e200, 1e6), 0.0);
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionsTest, TQuantileMatchesHighPrecisionValues) {
    const Case2 cases[] = {
        {0.975, 1.0, 12.706204736174694},   {0.975, 10.0, 2.2281388519862744},
        {0.9, 2.5, 1.7302509288071768},     {0.01, 5.0, -3.3649299989072188},
        {1e-10, 3.0, -2225.7692846830932},  {0.6, 20.0, 0.2567427538545019},
        {0.999, 100.0, 3.1737394937387826}, {0.75, 0.7, 1.2003307434574066},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(closeRelative(tQuantile(c.x, c.a), c.expected, 1e-12)) << c.x << ", " << c.a;
    EXPECT_EQ(tQuantile(0.5, 7.0), 0.0);
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionsTest, TFamilyErrors) {
    struct ErrorCase {
        std::function<double()> f;
        int code;
        const char* what;
    };
    const ErrorCase cases[] = {
        {[] { return tDensity(1.0, 0.0); }, err::InsufficientObservations, "density df 0"},
        {[] { return tCdf(1.0, -2.0); }, err::InsufficientObservations, "cdf df -2"},
        {[] { return tQuantile(0.3, 0.0); }, err::InsufficientObservations, "quantile df 0"},
        {[] { return tQuantile(1.3, 4.0); }, err::ProbabilityOutOfRange, "quantile p 1.3"},
        {[] { return tQuantile(0.0, 4.0); }, err::DivisionByZero, "quantile p 0"},
        {[] { return tQuantile(1.0, 4.0); }, err::DivisionByZero, "quantile p 1"},
        {[] { return tQuantile(0.0, 1e6); }, err::DivisionByZero, "quantile p 0, df 1e6"},
        {[] { return tCdf(NA, 4.0); }, 0, "cdf NA"},
        {[] { return tDensity(1.0, NA); }, 0, "density df NA"},
        {[] { return tQuantile(0.3, NA); }, 0, "quantile df NA"},
    };
    for (const auto& c : cases) {
        clearError();
        EXPECT_TRUE(isNA(c.f())) << c.what;
        EXPECT_EQ(pendingErrorCode(), c.code) << c.what;
    }
}

// ---- chi-square ----

TEST_F(DistributionsTest, ChiSquareMatchesHighPrecisionValues) {
    const Case2 cdf[] = {
        {1.0, 0.5, 0.84648640419167753},    {10.0, 3.0, 0.9814338645369568},
        {50.0, 40.0, 0.86642516591434959},  {200.0, 150.0, 0.99602681402917836},
        {0.01, 2.0, 0.0049875208073176872}, {3.0, 7.5, 0.08743121236467051},
    };
    for (const auto& c : cdf)
        EXPECT_TRUE(closeRelative(chisqCdf(c.x, c.a), c.expected, 1e-12)) << c.x << ", " << c.a;
    const Case2 upper[] = {
        {100.0, 5.0, 5.28514836094324e-20},
        {30.0, 3.0, 1.3800570312932547e-06},
        {10.0, 3.0, 0.018566135463043233},
    };
    for (const auto& c : upper)
        EXPECT_TRUE(closeRelative(chisqUpperTail(c.x, c.a), c.expected, 1e-12))
            << c.x << ", " << c.a;
    const Case2 density[] = {
        {1.0, 1.0, 0.24197072451914334},
        {3.0, 4.0, 0.16734762011132237},
        {0.5, 0.5, 0.30378078659502494},
        {20.0, 10.0, 0.0094583187005176771},
    };
    for (const auto& c : density)
        EXPECT_TRUE(closeRelative(chisqDensity(c.x, c.a), c.expected, 1e-12)) << c.x << ", " << c.a;
    EXPECT_EQ(chisqDensity(0.0, 3.0), 0.0);
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionsTest, ChiSquareQuantileMatchesHighPrecisionValues) {
    const Case2 cases[] = {
        {0.95, 1.0, 3.8414588206941245},      {0.5, 0.1, 1.1147756881492495e-06},
        {0.05, 2.0, 0.10258658877510107},     {0.99, 10.0, 23.209251158954356},
        {0.001, 5.0, 0.21021260262921918},    {0.9, 300.0, 331.78851972453919},
        {1e-10, 3.0, 5.2093976214344798e-07}, {0.999999, 2.0, 27.631021115871036},
        {0.5, 0.3, 0.012469611517980433},     {0.3, 1.0, 0.14847186183254543},
        {0.999, 1.0, 10.827566170662731},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(closeRelative(chisqQuantile(c.x, c.a), c.expected, 1e-12))
            << c.x << ", " << c.a;
    EXPECT_EQ(chisqQuantile(0.0, 3.0), 0.0);
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(isNA(chisqQuantile(1.0, 3.0)));
    EXPECT_EQ(pendingErrorCode(), err::Overflow);
}

// In the far lower tail the quantile is the power start of the series
// refined on the integral; near 1 it is refined on the upper tail.
TEST_F(DistributionsTest, ChiSquareQuantileInItsFarTails) {
    const Case2 cases[] = {
        {1e-10, 1.0, 1.5707963267948968e-20},     {1e-100, 1.0, 1.5707963267948966e-200},
        {1e-05, 0.5, 1.3499395786223464e-20},     {1e-20, 2.0, 1.9999999999999999e-20},
        {1e-300, 5.0, 3.2334077805831282e-120},   {0.999999999999999, 1.0, 64.432038969363546},
        {0.999999999999, 4.0, 62.19979205810759},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(closeRelative(chisqQuantile(c.x, c.a), c.expected, 1e-13))
            << c.x << ", " << c.a;
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionsTest, ChiSquareErrors) {
    struct ErrorCase {
        std::function<double()> f;
        int code;
        const char* what;
    };
    const ErrorCase cases[] = {
        {[] { return chisqCdf(1.0, 0.0); }, err::NonNegativeArgumentExpected, "cdf df 0"},
        {[] { return chisqCdf(-1.0, 2.0); }, err::NonNegativeArgumentExpected, "cdf x -1"},
        {[] { return chisqDensity(1.0, -1.0); }, err::NonNegativeArgumentExpected, "density df -1"},
        {[] { return chisqQuantile(2.0, 3.0); }, err::ProbabilityOutOfRange, "quantile p 2"},
        {[] { return chisqQuantile(0.5, 0.0); }, err::NonNegativeArgumentExpected, "quantile df 0"},
        {[] { return chisqCdf(NA, 2.0); }, 0, "cdf NA"},
        {[] { return chisqQuantile(NA, 2.0); }, 0, "quantile NA"},
    };
    for (const auto& c : cases) {
        clearError();
        EXPECT_TRUE(isNA(c.f())) << c.what;
        EXPECT_EQ(pendingErrorCode(), c.code) << c.what;
    }
}

// ---- F ----

TEST_F(DistributionsTest, FDistributionMatchesHighPrecisionValues) {
    const Case3 upper[] = {
        {3.0, 2.0, 10.0, 0.095367431640625},     {1.5, 5.0, 7.0, 0.30148645455288431},
        {0.2, 1.0, 1.0, 0.73227952719876999},    {50.0, 3.0, 20.0, 1.7760683360454812e-09},
        {2.0, 12.0, 30.0, 0.061084079301767305},
    };
    for (const auto& c : upper)
        EXPECT_TRUE(closeRelative(fDistUpperTail(c.x, c.a, c.b), c.expected, 1e-12)) << c.x;
    const Case3 density[] = {
        {1.0, 3.0, 4.0, 0.3435500312753233},
        {0.5, 2.0, 2.0, 0.44444444444444442},
        {2.5, 10.0, 0.5, 0.054860552567911017},
        {0.1, 1.0, 5.0, 1.1311842304959456},
    };
    for (const auto& c : density)
        EXPECT_TRUE(closeRelative(fDensity(c.x, c.a, c.b), c.expected, 1e-12)) << c.x;
    const Case3 quantile[] = {
        {0.95, 3.0, 20.0, 3.0983912121407791},     {0.5, 1.0, 1.0, 1.0},
        {0.01, 5.0, 7.0, 0.095643341616908989},    {0.999, 2.0, 2.0, 998.99999999999909},
        {1e-06, 4.0, 9.0, 0.00063999638032107855},
    };
    for (const auto& c : quantile)
        EXPECT_TRUE(closeRelative(fQuantile(c.x, c.a, c.b), c.expected, 1e-12)) << c.x;
    EXPECT_EQ(fDistUpperTail(0.0, 3.0, 4.0), 1.0);
    EXPECT_EQ(fDistUpperTail(1e30, 3.0, 4.0), 0.0);
    EXPECT_EQ(fDensity(-1.0, 3.0, 4.0), 0.0);
    EXPECT_EQ(fQuantile(0.0, 3.0, 4.0), 0.0);
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(isNA(fQuantile(1.0, 3.0, 4.0)));
    EXPECT_EQ(pendingErrorCode(), err::Overflow);
    clearError();
    EXPECT_TRUE(isNA(fDistUpperTail(1.0, 0.0, 4.0)));
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
    clearError();
    EXPECT_TRUE(isNA(fDensity(NA, 3.0, 4.0)));
    EXPECT_FALSE(errorPending());
}

// ---- gamma and beta ----

TEST_F(DistributionsTest, GammaDistributionMatchesHighPrecisionValues) {
    struct GammaCase {
        double x, b, r, density, cdf;
    };
    const GammaCase cases[] = {
        {2.0, 1.5, 2.5, 0.2035266746686657, 0.24878828963387864},
        {0.3, 2.0, 0.5, 0.62691009922752072, 0.41611757922963483},
        {10.0, 0.5, 7.0, 0.0003664273106557436, 0.99974487750414365},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(gammaDensity(c.x, c.b, c.r), c.density, 1e-12)) << c.x;
        EXPECT_TRUE(closeRelative(gammaCdf(c.x, c.b, c.r), c.cdf, 1e-12)) << c.x;
        // The quantile inverts the distribution function.
        EXPECT_TRUE(closeRelative(gammaQuantile(c.cdf, c.b, c.r), c.x, 1e-10)) << c.x;
    }
    EXPECT_EQ(gammaCdf(-1.0, 2.0, 3.0), 0.0);
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(isNA(gammaDensity(1.0, 0.0, 3.0)));
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
}

TEST_F(DistributionsTest, BetaDistributionMatchesHighPrecisionValues) {
    struct BetaCase {
        double x, a, b, density, cdf;
    };
    const BetaCase cases[] = {
        {0.3, 2.0, 5.0, 2.1609000000000003, 0.57982499999999992},
        {0.9, 0.5, 0.5, 1.0610329539459691, 0.79516723530086653},
        {0.01, 3.0, 0.7, 0.00016113510689203588, 5.3671118066383146e-07},
        {0.5, 20.0, 30.0, 2.0092391641225049, 0.92379611401926098},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(betaDensity(c.x, c.a, c.b), c.density, 1e-12)) << c.x;
        EXPECT_TRUE(closeRelative(betaCdf(c.x, c.a, c.b), c.cdf, 1e-12)) << c.x;
    }
    const Case3 quantile[] = {
        {0.3, 2.0, 5.0, 0.18180347131894917},    {0.9, 0.5, 3.0, 0.3862488818053692},
        {0.01, 10.0, 20.0, 0.15650683607197224}, {0.5, 0.2, 0.2, 0.5},
        {0.999, 4.0, 1.5, 0.99713727365443772},
    };
    for (const auto& c : quantile)
        EXPECT_TRUE(closeRelative(betaQuantile(c.x, c.a, c.b), c.expected, 1e-12)) << c.x;
    EXPECT_EQ(betaDensity(0.0, 2.0, 3.0), 0.0);
    EXPECT_EQ(betaDensity(1.0, 2.0, 3.0), 0.0);
    EXPECT_FALSE(errorPending());
}

// ---- the closed-form families ----

TEST_F(DistributionsTest, ClosedFormFamilies) {
    struct Case {
        const char* what;
        std::function<double()> f;
        double expected;
    };
    const Case cases[] = {
        {"lognormal density", [] { return lognormalDensity(2.0, 0.5, 1.3); }, 0.15175510526031635},
        {"lognormal cdf", [] { return lognormalCdf(2.0, 0.5, 1.3); }, 0.55905540247840946},
        {"lognormal quantile", [] { return lognormalQuantile(0.3, 0.5, 1.3); },
         0.83383422570352328},
        {"exponential density", [] { return exponentialDensity(1.5, 2.0); }, 0.23618327637050734},
        {"exponential cdf", [] { return exponentialCdf(1e-10, 1.0); }, 9.9999999994999994e-11},
        {"exponential survival", [] { return exponentialSurvival(3.0, 2.0); }, 0.22313016014842982},
        {"exponential quantile", [] { return exponentialQuantile(0.3, 2.0); }, 0.71334988787746478},
        {"exponential quantile small", [] { return exponentialQuantile(1e-12, 1.0); },
         1.0000000000005e-12},
        {"logistic cdf", [] { return logisticCdf(-3.0); }, 0.047425873177566781},
        {"logistic upper tail", [] { return logisticUpperTail(3.0); }, 0.047425873177566781},
        {"logistic density", [] { return logisticDensity(0.7); }, 0.22171287329310904},
        {"logistic density tail", [] { return logisticDensity(40.0); }, 4.2483542552915889e-18},
        {"logistic density lower tail", [] { return logisticDensity(-40.0); },
         4.2483542552915889e-18},
        {"logistic quantile", [] { return logisticQuantile(0.2); }, -1.3862943611198906},
        {"extreme value cdf", [] { return extremeValueCdf(0.5); }, 0.80770435445203503},
        {"extreme value cdf tail", [] { return extremeValueCdf(-40.0); }, 4.2483542552915889e-18},
        {"extreme value survival", [] { return expNegExp(1.0); }, 0.065988035845312543},
        {"extreme value density", [] { return extremeValueDensity(0.5); }, 0.31704192107794216},
        {"extreme value quantile", [] { return extremeValueQuantile(0.3); }, -1.030930433158723},
        {"Weibull density", [] { return weibullDensity(1.2, 2.5, 1.7); }, 0.30525989464700565},
        {"Weibull cdf", [] { return weibullCdf(1.2, 2.5, 1.7); }, 0.2496014760071498},
        {"Weibull cdf tail", [] { return weibullCdf(1e-9, 2.5, 1.7); }, 1.0556063286183153e-16},
        {"Weibull quantile", [] { return weibullQuantile(0.4, 2.5, 1.7); }, 1.6839752307211715},
        {"Pareto density", [] { return paretoDensity(3.5, 2.0, 3.0); }, 0.15993336109954187},
        {"Pareto density at bound", [] { return paretoDensity(2.0, 2.0, 3.0); }, 1.5},
        {"Pareto cdf", [] { return paretoCdf(3.5, 2.0, 3.0); }, 0.8134110787172012},
        {"Pareto quantile", [] { return paretoQuantile(0.7, 2.0, 3.0); }, 2.9876031643714431},
        {"Laplace density", [] { return laplaceDensity(-0.4); }, 0.33516002301781966},
        {"Laplace cdf", [] { return laplaceCdf(1.3); }, 0.86373410348299373},
        {"Laplace cdf lower", [] { return laplaceCdf(-2.0); }, 0.067667641618306351},
        {"Laplace quantile", [] { return laplaceQuantile(0.9); }, 1.6094379124341003},
        {"Laplace quantile lower", [] { return laplaceQuantile(0.2); }, -0.91629073187415511},
        {"Cauchy quantile", [] { return cauchyQuantile(0.9, 1.0, 2.0); }, 7.155367074350506},
        {"uniform density", [] { return uniformDensity(1.5, 1.0, 5.0); }, 0.25},
        {"uniform cdf", [] { return uniformCdf(2.0, 1.0, 5.0); }, 0.25},
        {"uniform quantile", [] { return uniformQuantile(0.25, 1.0, 5.0); }, 2.0},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(c.f(), c.expected, 1e-13)) << c.what;
        EXPECT_FALSE(errorPending()) << c.what;
    }
}

TEST_F(DistributionsTest, ClosedFormFamilyEdges) {
    struct Case {
        const char* what;
        std::function<double()> f;
        double expected;
    };
    const Case cases[] = {
        {"exponential survival cut-off", [] { return exponentialSurvival(1e6, 1.0); }, 0.0},
        {"exponential density below 0", [] { return exponentialDensity(-1.0, 1.0); }, 0.0},
        {"exponential quantile 0", [] { return exponentialQuantile(0.0, 2.0); }, 0.0},
        {"logistic cdf far right", [] { return logisticCdf(800.0); }, 1.0},
        {"logistic cdf far left", [] { return logisticCdf(-800.0); }, 0.0},
        {"extreme value survival far right", [] { return expNegExp(800.0); }, 0.0},
        {"extreme value density far left", [] { return extremeValueDensity(-800.0); }, 0.0},
        {"Weibull quantile 0", [] { return weibullQuantile(0.0, 2.0, 3.0); }, 0.0},
        {"Pareto below bound", [] { return paretoDensity(1.0, 2.0, 3.0); }, 0.0},
        {"Pareto cdf below bound", [] { return paretoCdf(1.0, 2.0, 3.0); }, 0.0},
        {"uniform cdf at upper", [] { return uniformCdf(2.0, 1.0, 2.0); }, 1.0},
        {"uniform cdf at lower", [] { return uniformCdf(1.0, 1.0, 2.0); }, 0.0},
        {"uniform density outside", [] { return uniformDensity(3.0, 1.0, 2.0); }, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.f(), c.expected) << c.what;
        EXPECT_FALSE(errorPending()) << c.what;
    }
}

TEST_F(DistributionsTest, ClosedFormFamilyErrors) {
    struct ErrorCase {
        const char* what;
        std::function<double()> f;
        int code;
    };
    const ErrorCase cases[] = {
        {"exponential quantile 1", [] { return exponentialQuantile(1.0, 2.0); }, err::Overflow},
        {"exponential mean 0", [] { return exponentialDensity(1.0, 0.0); },
         err::NonNegativeArgumentExpected},
        {"extreme value quantile 0", [] { return extremeValueQuantile(0.0); }, err::Overflow},
        {"extreme value quantile 1", [] { return extremeValueQuantile(1.0); }, err::Overflow},
        {"Weibull quantile 1", [] { return weibullQuantile(1.0, 2.0, 3.0); }, err::Overflow},
        {"Weibull shape 0", [] { return weibullCdf(1.0, 2.0, 0.0); },
         err::NonNegativeArgumentExpected},
        {"lognormal sigma 0", [] { return lognormalCdf(1.0, 0.0, 0.0); },
         err::NonNegativeArgumentExpected},
        {"logistic quantile 0", [] { return logisticQuantile(0.0); }, err::LogOfNonPositive},
        {"logistic quantile 1", [] { return logisticQuantile(1.0); }, err::DivisionByZero},
        {"Laplace quantile 1", [] { return laplaceQuantile(1.0); }, err::LogOfNonPositive},
        {"Pareto quantile 2", [] { return paretoQuantile(2.0, 1.0, 1.0); },
         err::ProbabilityOutOfRange},
        {"Cauchy scale -1", [] { return cauchyQuantile(0.5, 0.0, -1.0); },
         err::NonNegativeArgumentExpected},
        {"uniform empty range", [] { return uniformCdf(1.0, 2.0, 2.0); },
         err::UpperLimitBelowLower},
        {"uniform reversed range", [] { return uniformQuantile(0.5, 3.0, 2.0); },
         err::UpperLimitBelowLower},
        {"lognormal NA", [] { return lognormalDensity(NA, 0.0, 1.0); }, 0},
        {"Weibull NA", [] { return weibullDensity(NA, 1.0, 1.0); }, 0},
        {"Pareto NA", [] { return paretoDensity(NA, 1.0, 1.0); }, 0},
        {"Laplace NA", [] { return laplaceDensity(NA); }, 0},
        {"uniform NA bound", [] { return uniformDensity(1.0, NA, 2.0); }, 0},
        {"logistic NA", [] { return logisticDensity(NA); }, 0},
    };
    for (const auto& c : cases) {
        clearError();
        EXPECT_TRUE(isNA(c.f())) << c.what;
        EXPECT_EQ(pendingErrorCode(), c.code) << c.what;
    }
}

// ---- generalized error distribution ----

TEST_F(DistributionsTest, GeneralizedErrorDistributionMatchesHighPrecisionValues) {
    struct GedCase {
        double x, r, density, cdf, logDensity;
    };
    const GedCase cases[] = {
        {0.7, 1.5, 0.29850623300001866, 0.77912568747079314, -1.2089644652953975},
        {-1.2, 1.5, 0.16702577053168155, 0.10619412749438598, -1.7896071639096816},
        {0.8, 1.0, 0.22810609252135799, 0.83870463514818172, -1.4779444401784487},
        {1.3, 2.0, 0.17136859204780736, 0.9031995154143897, -1.7639385332046726},
        {3.0, 0.8, 0.010405038371548873, 0.99099079280428426, -4.5654651313443129},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(gedDensity(c.x, c.r), c.density, 1e-12)) << c.x << ", " << c.r;
        EXPECT_TRUE(closeRelative(gedCdf(c.x, c.r), c.cdf, 1e-12)) << c.x << ", " << c.r;
        EXPECT_TRUE(closeRelative(gedLogDensity(c.x, c.r), c.logDensity, 1e-12)) << c.x;
    }
    const Case2 quantile[] = {
        {0.9, 1.5, 1.2380202584527256},
        {0.2, 1.0, -0.6479153900465997},
        {0.99, 0.8, 2.9098875600132508},
    };
    for (const auto& c : quantile)
        EXPECT_TRUE(closeRelative(gedQuantile(c.x, c.a), c.expected, 1e-12)) << c.x << ", " << c.a;
    // Shape 2 is the standard normal.
    EXPECT_TRUE(closeRelative(gedDensity(0.0, 2.0), 0.3989422804014327, 1e-12));
    for (double r : {0.5, 1.0, 2.0, 3.7}) {
        EXPECT_EQ(gedQuantile(0.5, r), 0.0) << r;
        EXPECT_EQ(gedCdf(0.0, r), 0.5) << r;
    }
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(isNA(gedDensity(1.0, 0.0)));
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
}

// ---- p-values of test statistics ----

TEST_F(DistributionsTest, ZAndTTestPValues) {
    struct PCase {
        bool t;
        double estimate, se, df;
        int tail;
        double expected, statistic;
    };
    const PCase cases[] = {
        {false, -5.0, 2.0, 0.0, 0, 0.01241933065155227, -2.5},
        {false, 3.0, 2.0, 0.0, 1, 0.066807201268858071, 1.5},
        {false, -3.0, 2.0, 0.0, 2, 0.066807201268858071, -1.5},
        {true, 5.0, 2.0, 10.0, 0, 0.031446844236608804, 2.5},
        {true, 8.0, 2.0, 30.0, 1, 0.00019092281804187843, 4.0},
        {true, -8.0, 2.0, 30.0, 2, 0.00019092281804187843, -4.0},
        // Beyond 50000 degrees of freedom the normal p-value is used.
        {true, -5.0, 2.0, 60000.0, 0, 0.01241933065155227, -2.5},
    };
    for (const auto& c : cases) {
        double statistic = 0.0;
        double p = c.t ? tTestPValue(c.estimate, c.se, c.df, statistic, c.tail)
                       : zTestPValue(c.estimate, c.se, statistic, c.tail);
        EXPECT_TRUE(closeRelative(p, c.expected, 1e-12)) << c.estimate << " tail " << c.tail;
        EXPECT_EQ(statistic, c.statistic);
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionsTest, PValuesWithZeroOrUnusableStandardErrors) {
    double statistic = 0.0;
    EXPECT_EQ(tTestPValue(0.0, 0.0, 10.0, statistic, 0), 1.0);
    EXPECT_TRUE(isNA(statistic));
    EXPECT_EQ(zTestPValue(2.0, 0.0, statistic, 0), 0.0);
    EXPECT_TRUE(isNA(statistic));
    EXPECT_TRUE(isNA(tTestPValue(1.0, 1.0, 10.0, statistic, 7)));
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(isNA(zTestPValue(NA, 1.0, statistic, 0)));
    EXPECT_TRUE(isNA(statistic));
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(isNA(zTestPValue(1.0, 1.0, statistic, 7)));
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
    EXPECT_TRUE(isNA(zTestPValue(1.0, -1.0, statistic, 0)));
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
}

} // namespace

// edf_statistics.cpp - the EDF statistics and their distributions for a fully specified distribution.
//
// From the ordered data and the distribution function: D+, D-, D, Kuiper's
// V, Cramer-von Mises W2, Watson's U2 and Anderson-Darling A2 (column 0 of
// the results), and, when nothing was estimated, their modified values and
// probabilities from the statistics' own distributions. Each series below
// stops at its first term not above 1e-32 in size; one that runs to 1000
// terms raises error 603 and gives NA (Watson's correction keeps its sum).
#include "core/na.h"
#include "core/pending_error.h"
#include "distributions/basic_dist.h"
#include "numeric/beta_functions.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double PiValue = 3.14159265358979323846;
constexpr double TermFloor = 1e-32;
constexpr int TermLimit = 1000;

// The positive nodes of the 100-point Gauss-Hermite rule with their weights.
constexpr double HermiteRule[50][2] = {
    {0.11079587242243949, 0.21889262958743907},
    {0.33241469234223181, 0.19846285025418658},
    {0.55411482359161701, 0.16313003050278288},
    {0.77595076154014575, 0.12153798684410431},
    {0.99797743609810519, 0.08205182739122438},
    {1.2202503912189531, 0.05017581267742869},
    {1.4428259702159327, 0.027779127385933536},
    {1.6657615087415094, 0.0139156652202318},
    {1.8891155374270083, 0.0063030002856080567},
    {2.1129479963711879, 0.0025792732600590914},
    {2.3373204639068783, 0.00095269218854862115},
    {2.562296402372608, 0.00031729197104330017},
    {2.7879414239819895, 9.5171627785509383e-05},
    {3.0143235803311557, 2.5676159384548985e-05},
    {3.2415136796310131, 6.2215248177778627e-06},
    {3.4695856364185893, 1.3517971591103664e-06},
    {3.6986168593184918, 2.6290974837537282e-07},
    {3.9286886834276711, 4.5681275084849317e-08},
    {4.1598868551310302, 7.0758572838896252e-09},
    {4.3923020786826843, 9.7479212538715791e-10},
    {4.6260306357871555, 1.1913006349290783e-10},
    {4.8611750917912104, 1.2879038257315495e-11},
    {5.097845105089136, 1.2278785144101313e-12},
    {5.3361583601383602, 1.0288749373509969e-13},
    {5.5762416493299245, 7.5488968779151761e-15},
    {5.8182321352035169, 4.829835321703059e-16},
    {6.0622788326143029, 2.6824921647603564e-17},
    {6.3085443611121352, 1.2868329211211485e-18},
    {6.5572070319215392, 5.3023161831318672e-20},
    {6.8084633528587961, 1.8649976751302644e-21},
    {7.0625310602488653, 5.561026961659205e-23},
    {7.3196528223045352, 1.3948415260687771e-24},
    {7.5801008078574892, 2.9173500726293086e-26},
    {7.8441823844608214, 5.0377911662131664e-28},
    {8.1122473111627915, 7.101812226385044e-30},
    {8.3846969404162657, 8.0674342787092052e-32},
    {8.6619961681345181, 7.2745725968876533e-34},
    {8.9446892173254753, 5.1162326043852162e-36},
    {9.2334208902191612, 2.7487848843571495e-38},
    {9.5289658233901147, 1.1004706827142353e-40},
    {9.8322698077779691, 3.185217877835948e-43},
    {10.144509941292846, 6.4207252053484285e-46},
    {10.467185421342812, 8.5975639548252983e-49},
    {10.802260753684715, 7.1915294634631982e-52},
    {11.152404385585125, 3.459477936475526e-55},
    {11.521415400787031, 8.5188830817612473e-59},
    {11.915061943114166, 9.0192223036934682e-63},
    {12.342964222859674, 3.083028990003312e-67},
    {12.82379974948781, 1.972860574879364e-72},
    {13.406487338144911, 5.9080678650308921e-79}
};

double clip01(double p) {
    if (isNA(p)) return p;
    return std::min(1.0, std::max(0.0, p));
}

bool badArgument(double x) {
    if (isNA(x)) return true;
    return checkNonNegativeArg(x, false) != 0;
}

// A series that did not converge.
double seriesFailure() {
    raiseErrorIfNone(err::NonNegativeArgumentExpected);
    return NA;
}

bool stops(double term) {
    return isNA(term) || std::fabs(term) <= TermFloor;
}

// Sums term(k) for k = first, first + 1, ... up to the term that stops the
// series and returns finish(sum); a failure when TermLimit terms do not stop.
template <class Term, class Finish> double stoppedSeries(int first, Term term, Finish finish) {
    double sum = 0;
    for (int k = first; k <= TermLimit; ++k) {
        const double t = term(k);
        if (stops(t)) return finish(sum);
        sum += t;
    }
    return seriesFailure();
}

} // namespace

// ---------------------------------------------------------------------------
// Distribution functions

double smirnovProb(double z) {
    if (errorPending() || badArgument(z)) return NA;
    return clip01(std::exp(-2 * z * z));
}

double kolmogorovTailSeries(double z) {
    if (errorPending() || badArgument(z)) return NA;
    if (z == 0) return 1;
    return stoppedSeries(
        1, [z](int k) { return (k % 2 == 1 ? 2.0 : -2.0) * std::exp(-2.0 * k * k * z * z); },
        clip01);
}

double kolmogorovThetaSeries(double z) {
    if (errorPending() || badArgument(z)) return NA;
    if (z == 0) return 0;
    return stoppedSeries(
        1,
        [z](int k) {
            const double j = 2.0 * k - 1;
            return std::exp(-j * j * PiValue * PiValue / (8 * z * z));
        },
        [z](double sum) { return clip01(std::sqrt(2 * PiValue) / z * sum); });
}

double kolmogorovProb(double z) {
    if (errorPending() || badArgument(z)) return NA;
    if (z >= 1.15) return kolmogorovTailSeries(z);
    const double theta = kolmogorovThetaSeries(z);
    return isNA(theta) ? NA : clip01(1 - theta);
}

double kuiperProb(double v) {
    if (errorPending() || badArgument(v)) return NA;
    if (v == 0 || v < 0.4) return 1;
    if (v > 5) return 0;
    return stoppedSeries(
        1,
        [v](int k) {
            const double kv2 = static_cast<double>(k) * k * v * v;
            return 2 * (4 * kv2 - 1) * std::exp(-2 * kv2);
        },
        clip01);
}

double cramerVonMisesLimitCdf(double x) {
    if (errorPending() || badArgument(x)) return NA;
    if (x == 0) return 0;
    return stoppedSeries(
        0,
        [x](int j) {
            const double a = (4.0 * j + 1) * (4.0 * j + 1) / (16 * x);
            return std::exp(0.5 * std::log(4.0 * j + 1) + logGamma(j + 0.5) - logFactorial(j) - a) *
                   besselK(0.25, a, 0);
        },
        [x](double sum) { return clip01(sum / (std::sqrt(x) * PiValue * std::sqrt(PiValue))); });
}

double besselPairTerm(double z) {
    if (isNA(z) || !(z > 0)) return NA;
    const double a = z * z / 4;
    return std::exp(1.5 * std::log(z / 2) - a - 0.5 * std::log(PiValue)) *
           (besselK(0.25, a, 0) + besselK(0.75, a, 0));
}

double besselTripleTerm(double z) {
    if (isNA(z) || !(z > 0)) return NA;
    const double a = z * z / 4;
    return std::exp(2.5 * std::log(z / 2) - a - 0.5 * std::log(PiValue)) *
           (2 * besselK(0.25, a, 0) + 3 * besselK(0.75, a, 0) - besselK(1.25, a, 0));
}

double cramerVonMisesCorrection(int k, double x) {
    if (errorPending()) return NA;
    if (k < 0) return seriesFailure();
    if (isNA(x) || !(x > 0)) return NA;
    const double L = std::log(x), w = 2 * std::sqrt(x);
    const double z1 = (4.0 * k + 1) / w, z3 = (4.0 * k + 3) / w, z5 = (4.0 * k + 5) / w;
    const double e1 = std::log(2.0 * k + 1) + logGamma(k + 0.5) - 0.75 * L;
    const double e2 = logGamma(k + 0.5) - 1.25 * L;
    const double e3 = std::log(2.0 * k + 3) + std::log(2.0) + logGamma(k + 1.5) - 1.25 * L;
    return std::exp(e1) * besselPairTerm(z3) / 9 + std::exp(e2) * besselTripleTerm(z1) / 72 +
           std::exp(e3) * besselTripleTerm(z5) / 12 + 7 * std::exp(e1) * besselPairTerm(z1) / 144 +
           7 * std::exp(e1) * besselPairTerm(z5) / 144;
}

double cramerVonMisesCdf(double x, int n) {
    if (errorPending() || badArgument(x)) return NA;
    if (n <= 0) return seriesFailure();
    if (x == 0) return 0;
    // Above 8 the upper tail, about exp(-pi^2 x / 2) / 3, is below the
    // resolution of 1 (the series would lose themselves in rounding and
    // overflow there).
    if (x > 8) return 1;
    const double F = cramerVonMisesLimitCdf(x);
    if (isNA(F)) return NA;
    double C = 0;
    bool done = false;
    for (int k = 0; k <= TermLimit && !errorPending(); ++k) {
        const double term = -cramerVonMisesCorrection(k, x) / factorial(k);
        if (stops(term)) {
            done = true;
            break;
        }
        C += term;
    }
    if (!done) return seriesFailure();
    return clip01(F + (F / 12 + C / PiValue) / n);
}

double andersonDarlingIntegral(double x, int j) {
    const double o = (4.0 * j + 1) * (4.0 * j + 1) * PiValue * PiValue / 8;
    double sum = 0;
    for (const auto& node : HermiteRule) {
        const double t = node[0];
        sum += node[1] * std::exp(x * o / (8 * (o + x * t * t)));
    }
    return sum;
}

double andersonDarlingLimitCdf(double x) {
    if (errorPending() || badArgument(x)) return NA;
    if (x == 0) return 0;
    if (x > 8) return 1;
    return stoppedSeries(
        0,
        [x](int j) {
            const double o = (4.0 * j + 1) * (4.0 * j + 1) * PiValue * PiValue / 8;
            return (j % 2 == 0 ? 1.0 : -1.0) * (4.0 * j + 1) *
                   std::exp(logGamma(j + 0.5) - logFactorial(j) - o / x) / std::sqrt(o) *
                   andersonDarlingIntegral(x, j);
        },
        [x](double sum) { return std::sqrt(2 / x) * sum; });
}

double watsonLimitProb(double u) {
    if (errorPending() || badArgument(u)) return NA;
    if (u == 0) return 1;
    return kolmogorovProb(PiValue * std::sqrt(u));
}

double watsonProb(double u, int n) {
    if (errorPending() || badArgument(u)) return NA;
    if (n <= 0) return seriesFailure();
    if (u == 0) return 1;
    const double p = watsonLimitProb(u);
    if (u < 0.001 || isNA(p)) return p;
    double C = 0;
    for (int k = 1; k <= TermLimit; ++k) {
        const double k2 = static_cast<double>(k) * k;
        const double term = (k % 2 == 0 ? 1.0 : -1.0) * k2 *
                            (5 * u - 4 * PiValue * PiValue * k2 * u * u - 1.0 / 12) *
                            std::exp(-2 * PiValue * PiValue * k2 * u);
        if (stops(term)) break;
        C += term;
    }
    return clip01(p - (PiValue * PiValue / 3) * C / n);
}

// ---------------------------------------------------------------------------
// The tests

void basic_dist::runEdfTests(edfTests& results, const double* values, int length,
                             const sample* range) {
    if (errorPending()) return;
    EdfSample data;
    fillEdfSample(data, values, length, range);
    runEdfTests(results, data);
}

void basic_dist::runEdfTests(edfTests& results, const EdfSample& data) {
    if (errorPending()) return;
    n = data.count();
    if (freeParameterCount() >= n) {
        raiseError(err::InsufficientObservations);
        return;
    }
    const DistMoments m = distMoments(data);
    if (isNA(m.variance) || m.variance == 0) {
        raiseErrorArgs(err::ZeroVariance, vstring(""),
                       vstring("- unable to compute EDF test statistics."));
        return;
    }
    fitIndex(data);
    computeEdfTests(results, data);
}

void basic_dist::edfTestsOnVector(edfTests& results, const std::vector<double>& v) {
    if (errorPending()) return;
    EdfSample data;
    fillEdfSample(data, v.data(), static_cast<int>(v.size()), nullptr);
    n = data.count();
    if (freeParameterCount() >= n) {
        raiseError(err::InsufficientObservations);
        return;
    }
    fitIndex(data);
    computeEdfTests(results, data);
}

void basic_dist::computeEdfTests(edfTests& results, const EdfSample& data) {
    if (errorPending() || !checkParameters()) return;
    results.n = n;
    if (hasFreeParameters() == 1) {
        edfStatistics(results, data);
    } else {
        edfRawStatistics(results, data);
        edfModifiedKnown(results);
        edfProbabilitiesKnown(results);
    }
}

void basic_dist::edfStatistics(edfTests& results, const EdfSample& data) {
    edfRawStatistics(results, data);
    edfModifiedStatistics(results);
    edfProbabilities(results);
}

void basic_dist::edfModifiedStatistics(edfTests&) {}

void basic_dist::edfProbabilities(edfTests&) {}

void basic_dist::edfRawStatistics(edfTests& results, const EdfSample& data) const {
    if (errorPending()) return;
    const int count = data.count();
    std::vector<double> F(static_cast<std::size_t>(count));
    cdfArray(data.sorted.data(), count, F.data());
    if (errorPending()) return;
    const double nn = count;
    double S = 0, W = 1 / (12 * nn), dPlus = 0, dMinus = 0, A = 0;
    bool aNA = false;
    for (int i = 1; i <= count; ++i) {
        const double f = F[static_cast<std::size_t>(i - 1)];
        if (isNA(f)) {
            aNA = true;
            continue;
        }
        S += f;
        const double d = f - (2.0 * i - 1) / (2 * nn);
        W += d * d;
        dPlus = std::max(dPlus, i / nn - f);
        dMinus = std::max(dMinus, f - (i - 1) / nn);
    }
    // A2 = -n - (1/n) sum (2i - 1) [log F(i) + log(1 - F(n + 1 - i))]: the
    // weight of log(1 - F(j)) is 2n + 1 - 2j, that of log F(n + 1 - j), so
    // one logarithm of the product serves both terms (two where the product
    // would leave the range of numbers).
    for (int i = 1; i <= count && !aNA; ++i) {
        const double low = std::max(F[static_cast<std::size_t>(i - 1)], 1e-300);
        const double high = std::max(1 - F[static_cast<std::size_t>(count - i)], 1e-300);
        const double product = low * high;
        const double term =
            product > 1e-290 ? std::log(product) : std::log(low) + std::log(high);
        A -= (2.0 * i - 1) * term;
    }
    auto& v = results.value;
    v[EdfRow::DPlus][0] = dPlus;
    v[EdfRow::DMinus][0] = dMinus;
    v[EdfRow::D][0] = std::max(dPlus, dMinus);
    v[EdfRow::V][0] = dPlus + dMinus;
    v[EdfRow::W2][0] = W;
    v[EdfRow::U2][0] = W - nn * (S / nn - 0.5) * (S / nn - 0.5);
    v[EdfRow::A2][0] = aNA ? NA : A / nn - nn;
}

void basic_dist::edfModifiedKnown(edfTests& results) const {
    if (errorPending()) return;
    const double nn = results.n, r = std::sqrt(nn);
    auto& v = results.value;
    for (int row : {EdfRow::DPlus, EdfRow::DMinus, EdfRow::D})
        v[row][1] = v[row][0] * (r + 0.12 + 0.11 / r);
    v[EdfRow::V][1] = v[EdfRow::V][0] * (r + 0.155 + 0.24 / r);
    v[EdfRow::W2][1] = (v[EdfRow::W2][0] - 0.4 / nn + 0.6 / (nn * nn)) * (1 + 1 / nn);
    v[EdfRow::U2][1] = (v[EdfRow::U2][0] - 0.1 / nn + 0.1 / (nn * nn)) * (1 + 0.8 / nn);
    v[EdfRow::A2][1] = v[EdfRow::A2][0];
}

void basic_dist::edfProbabilitiesKnown(edfTests& results) const {
    if (errorPending()) return;
    auto& v = results.value;
    v[EdfRow::DPlus][2] = smirnovProb(v[EdfRow::DPlus][1]);
    v[EdfRow::DMinus][2] = smirnovProb(v[EdfRow::DMinus][1]);
    v[EdfRow::D][2] = kolmogorovProb(v[EdfRow::D][1]);
    v[EdfRow::V][2] = kuiperProb(v[EdfRow::V][1]);
    const double ad = andersonDarlingLimitCdf(v[EdfRow::A2][1]);
    v[EdfRow::A2][2] = isNA(ad) ? NA : 1 - ad;
    const double cvm = cramerVonMisesCdf(v[EdfRow::W2][0], results.n);
    v[EdfRow::W2][2] = isNA(cvm) ? NA : 1 - cvm;
    v[EdfRow::U2][2] = watsonProb(v[EdfRow::U2][0], results.n);
}

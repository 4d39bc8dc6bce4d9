// basic_dist.h - the theoretical distributions that the EDF test fits and tests.
//
// Every family derives from `basic_dist` and answers one protocol: names and
// texts of its parameters, validity, moments, distribution function,
// density, quantile, draw, the maximum likelihood fit, the score and
// information terms of the iterative fit, and the EDF statistics. A
// parameter given as NA is free (estimated by `fitML`), a number is fixed.
// After a fit the free flags stay set: the parameter holds its estimate and
// is still reported as free.
//
// The parameters live in the base (up to three values with their free
// flags); the families give them names, rules and meaning. Free parameters
// are numbered 0, 1, ... in parameter order: that number is the coefficient
// index of `score`, `informationTerm` and `setFromCoefficients`. The shape
// families (gamma, Weibull) never estimate their location: it has no
// coefficient, and a free location makes the fit fail with error 500.
//
// The data of a fit or a test is an `EdfSample`: the valid values in
// ascending order, plus what it takes to name an observation in a message.
// The iterative fits sum over it through `logDensitySum` and
// `accumulateDerivatives`, which each family implements with direct
// (non-virtual) calls of its own density and scores, so no inner loop makes
// a virtual call per observation.
#pragma once

#include "core/vstring.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

class DistHandler;
class sample;
class TriangularMatrix;

// The observations a fit or a test works on.
struct EdfSample {
    std::vector<double> sorted; // the valid values, ascending
    // Where they came from, to name an observation: a series' values over a
    // sample (labels are its observation texts) or a vector (labels are
    // 1-based element numbers).
    const double* source = nullptr;
    int sourceLength = 0;
    const sample* range = nullptr;
    int count() const { return static_cast<int>(sorted.size()); }
    // The label of the first observation holding the value.
    vstring labelOf(double value) const;
};

// The moments of a sample: mean, variance with divisor n, standard
// deviation with divisor n - 1 (NA below two values), extremes.
struct DistMoments {
    int n = 0;
    double mean = 0, variance = 0, sd = 0, minimum = 0, maximum = 0;
};
DistMoments distMoments(const EdfSample& data);

// The valid values of source[0 .. length-1] (where range includes them when
// given), sorted ascending.
void fillEdfSample(EdfSample& data, const double* source, int length, const sample* range);

// Rows and columns of the results of one EDF test.
namespace EdfRow {
inline constexpr int DPlus = 0, DMinus = 1, D = 2, Lilliefors = 3, V = 4, W2 = 5, U2 = 6, A2 = 7;
inline constexpr int Count = 8;
} // namespace EdfRow
namespace EdfCol {
inline constexpr int Value = 0, Modified = 1, Probability = 2, Upper = 3, Lower = 4;
} // namespace EdfCol

// The results of one EDF test: n, one bounds flag per statistic (the
// probability is given by the columns Upper and Lower) and 8 x 5 values.
struct edfTests {
    edfTests();
    void copyValues(const edfTests& other);
    int n = 0;
    std::int16_t boundsFlag[EdfRow::Count] = {};
    double value[EdfRow::Count][5];
};

class basic_dist {
  public:
    virtual ~basic_dist();
    basic_dist(const basic_dist&) = delete;
    basic_dist& operator=(const basic_dist&) = delete;

    // ---- protocol ----
    virtual const char* name() const = 0;
    virtual vstring parameterListText() const;
    virtual vstring parameterName(int i, int markFixed) const;
    virtual double parameter(int i) const;
    virtual vstring invalidParameterText() const = 0;
    virtual int freeParameterPattern() const;
    int parameterCount() const { return count_; }
    virtual int freeParameterCount() const;
    virtual int parametersValid() const = 0;
    int hasFreeParameters() const;
    virtual double mean() const = 0;
    virtual double variance() const = 0;
    virtual double median() const { return quantile(0.5); }
    virtual double cdf(double x) const = 0;
    virtual double density(double x) const = 0;
    virtual double quantile(double p) const = 0;
    virtual double draw() const = 0;
    virtual void fitML(const EdfSample& data) = 0;
    virtual void setFromCoefficients(const double* c);
    virtual int scaleStartValue(double* c) const;
    virtual double score(int index, double x) const;
    virtual double informationTerm(int a, int b, double x) const;
    virtual void edfStatistics(edfTests& results, const EdfSample& data);
    virtual void edfModifiedStatistics(edfTests& results);
    virtual void edfProbabilities(edfTests& results);
    // The 15-number coefficient table of row W2, U2 or A2; null for none.
    virtual const double* edfPValueCoefficients(int row) const;
    // The sum of log density over the values; NA with the position of the
    // first value whose density is NA or not positive in `bad`.
    virtual double logDensitySum(const double* x, int n, int& bad) const;
    // F at each value into out.
    virtual void cdfArray(const double* x, int n, double* out) const;
    // The bordered derivative sums of the ML driver: element (0, 0) the
    // count, (0, i) the scores, (j, i) the information terms.
    virtual void accumulateDerivatives(const double* x, int n, TriangularMatrix& m) const;

    // ---- parameters ----
    bool isFree(int i) const { return i >= 0 && i < count_ && free_[i] != 0; }
    // The coefficient index of parameter i; -1 when fixed or never estimated.
    int coefIndex(int i) const;
    // The parameter whose coefficient index is k; -1 when none.
    int parameterOfCoef(int k) const;
    // Marks parameter i free (estimated elsewhere): the mark operations.
    void markFree(int i);
    void setParameter(int i, double v) { p_[i] = v; }

    // ---- common operations ----
    int checkParameters();
    double parameterStdError(int i) const;
    void setCovariance(int i, int j, double v);
    double covariance(int i, int j) const;
    void addMessage(const vstring& text);
    bool hasOption(const char* word) const;
    bool usesBHHH() const { return hasOption("B"); }
    // The common fit entry: count, error 29, fitML, validity, checkParameters.
    void fitIndex(const EdfSample& data);
    // The log likelihood for output.
    double logLikelihood(const EdfSample& data) const;
    void writeEstimationHeader(const std::vector<double>& start);
    // Runs the ML driver from the start values (or from C(1..k) with "S").
    void runDriver(const EdfSample& data, const std::vector<double>& start);

    // ---- EDF tests (edf_statistics.cpp) ----
    void runEdfTests(edfTests& results, const double* values, int length, const sample* range);
    // The same on a sample already gathered (kept for the log likelihood).
    void runEdfTests(edfTests& results, const EdfSample& data);
    void edfTestsOnVector(edfTests& results, const std::vector<double>& v);
    void computeEdfTests(edfTests& results, const EdfSample& data);
    void edfRawStatistics(edfTests& results, const EdfSample& data) const;
    void edfModifiedKnown(edfTests& results) const;
    void edfProbabilitiesKnown(edfTests& results) const;

    vstring messages[10];
    int messageCount = 0;
    vstring options[20];
    int status = 0;
    DistHandler* handler = nullptr;
    int n = 0;
    int valid = 0;
    int estimatedElsewhere = 0;

  protected:
    // count parameters with their values (NA: free) and their names.
    basic_dist(int count, const double* values, const char* const* names);
    // Sets the valid flag from parametersValid.
    void finishConstruction() { valid = parametersValid(); }
    virtual bool estimable(int i) const { return i >= 0 && i < count_; }

    int count_ = 0;
    const char* const* names_;
    double p_[3] = {0, 0, 0};
    int free_[3] = {0, 0, 0};
    double cov_[3][3] = {};
};

// ---- the distribution functions of the statistics (edf_statistics.cpp) ----
double smirnovProb(double z);
double kolmogorovProb(double z);
double kolmogorovTailSeries(double z);
double kolmogorovThetaSeries(double z);
double kuiperProb(double v);
double cramerVonMisesLimitCdf(double x);
double cramerVonMisesCdf(double x, int n);
double cramerVonMisesCorrection(int k, double x);
double besselPairTerm(double z);
double besselTripleTerm(double z);
double andersonDarlingLimitCdf(double x);
double andersonDarlingIntegral(double x, int j);
double watsonLimitProb(double u);
double watsonProb(double u, int n);

// "(" + label + value + ")" for an invalid parameter text.
vstring invalidText(const char* label, double value);

// ---- the loops over observations of the families ----
// Each calls the family's own operations by qualified name, so the calls
// inside the loop are direct.
template <class D> double sumLogDensity(const D& d, const double* x, int n, int& bad) {
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double f = d.D::density(x[i]);
        if (!(f > 0) || !(f < 1e308)) {
            bad = i;
            return f;
        }
        sum += std::log(f);
    }
    return sum;
}
template <class D> void cdfValues(const D& d, const double* x, int n, double* out) {
    for (int i = 0; i < n; ++i)
        out[i] = d.D::cdf(x[i]);
}
// Adds the sums s (row-major 4 x 4, bordered) into the packed matrix.
void addDerivativeSums(TriangularMatrix& m, const double (&s)[4][4], int k);
template <class D> void sumDerivatives(const D& d, const double* x, int n, TriangularMatrix& m) {
    const int k = d.freeParameterCount();
    double s[4][4] = {};
    for (int t = 0; t < n; ++t) {
        s[0][0] += 1;
        for (int i = 1; i <= k; ++i)
            s[0][i] += d.D::score(i - 1, x[t]);
        for (int j = 1; j <= k; ++j)
            for (int i = j; i <= k; ++i)
                s[j][i] += d.D::informationTerm(j - 1, i - 1, x[t]);
    }
    addDerivativeSums(m, s, k);
}
// The distribution functions each family defines for itself.
#define EDF_DIST_FUNCTIONS                                                                         \
    double cdf(double x) const override;                                                           \
    double density(double x) const override;                                                       \
    double quantile(double p) const override;                                                      \
    double draw() const override;
#define EDF_DIST_LOOPS                                                                             \
    double logDensitySum(const double* x, int n, int& bad) const override {                        \
        return sumLogDensity(*this, x, n, bad);                                                    \
    }                                                                                              \
    void cdfArray(const double* x, int n, double* out) const override { cdfValues(*this, x, n, out); }
// The score and information terms of an iterative fit with the loop over
// the observations that calls them directly.
#define EDF_DERIVATIVES                                                                            \
    double score(int index, double x) const override;                                              \
    double informationTerm(int a, int b, double x) const override;                                 \
    void accumulateDerivatives(const double* x, int n, TriangularMatrix& m) const override {       \
        sumDerivatives(*this, x, n, m);                                                            \
    }

// dist_families.h - the ten families of the distribution tree.
//
// Location-scale families (normal, logistic, exponential, extreme value for
// maxima and minima) work through z = (x - m)/s; the shape families (gamma,
// Weibull) add a shape and keep their location fixed; chi-square has one
// parameter; Pareto takes (a, k), the shape first and the lower bound
// second, in every operation; uniform takes its limits (a, b). Normal,
// exponential, Pareto and uniform fit in closed form, the others through
// the ML driver (dist_handler.h). The EDF modifications of each family are
// in edf_estimated.cpp.
#pragma once

#include <vector>

#include "core/na.h"
#include "distributions/basic_dist.h"
#include "numeric/distributions.h"
#include "numeric/random.h"

#include <cmath>

class location_scale_base_dist : public basic_dist {
  public:
    int locationCoefIndex() const { return coefIndex(0); }
    int scaleCoefIndex() const { return coefIndex(1); }
    int scaleStartValue(double* c) const override;
    double location() const { return p_[0]; }
    double scale() const { return p_[1]; }

  protected:
    location_scale_base_dist(int count, const double* values, const char* const* names)
        : basic_dist(count, values, names) {}
};

class location_scale_dist : public location_scale_base_dist {
  public:
    vstring invalidParameterText() const override;
    int parametersValid() const override;
    double score(int index, double x) const override;
    // The derivative of the log standard density at z = (x - m)/s.
    virtual double dLogDensity(double x) const { return std::isnan(x) ? x : 0.0; }
    void copyCovariance(const TriangularMatrix& c);

  protected:
    location_scale_dist(double m, double s, const char* const* names);
    // z, NA when the scale is not positive.
    double zOf(double x) const;
    // The score of a location-scale family whose dLogDensity is c at x.
    double scoreFrom(int index, double x, double c) const;
    // The family's cdf and density at x from the standard ones at z; NA
    // where z is NA.
    double standardCdf(double x, double (*cdf)(double)) const;
    double standardDensity(double x, double (*density)(double)) const;
    // m + s u: a standard quantile or draw at the family's location and scale.
    double fromStandard(double u) const { return p_[0] + p_[1] * u; }
    // The information terms of one observation: the location twice, the
    // location and the scale, the scale twice.
    struct InformationTerms {
        double locationLocation, locationScale, scaleScale;
    };
    // The term (a, b) of these; NA where a or b is no free location or scale.
    double pickInformation(int a, int b, const InformationTerms& h) const;
};

// A location-scale family given by its standard functions of z: the
// distribution function, the density, the quantile and a draw, with the
// loops over observations that call the first two directly.
template <double (*Cdf)(double), double (*Density)(double), double (*Quantile)(double),
          double (*Draw)()>
class standard_location_scale_dist : public location_scale_dist {
  public:
    double cdf(double x) const override { return standardCdf(x, Cdf); }
    double density(double x) const override { return standardDensity(x, Density); }
    double quantile(double p) const override { return fromStandard(Quantile(p)); }
    double draw() const override { return fromStandard(Draw()); }
    EDF_DIST_LOOPS

  protected:
    using location_scale_dist::location_scale_dist;
};

class normal_dist
    : public standard_location_scale_dist<normalCdf, normalDensity, normalQuantile,
                                          drawStandardNormal> {
  public:
    normal_dist(double m, double s);
    const char* name() const override { return "Normal"; }
    vstring invalidParameterText() const override;
    double mean() const override { return p_[0]; }
    double variance() const override { return p_[1] * p_[1]; }
    double median() const override { return p_[0]; }
    void fitML(const EdfSample& data) override;
    void edfModifiedStatistics(edfTests& results) override;
    void edfProbabilities(edfTests& results) override;
    const double* edfPValueCoefficients(int row) const override;
    static double lillieforsPValue(double d, int n);
    void lillieforsProbability(edfTests& results) const;
};

class logistic_dist : public standard_location_scale_dist<logisticCdf, logisticDensity,
                                                          logisticQuantile, logisticDraw> {
  public:
    logistic_dist(double m, double s);
    const char* name() const override { return "Logistic"; }
    double logDensitySum(const double* x, int n, int& bad) const override;
    double mean() const override { return p_[0]; }
    double variance() const override;
    double median() const override { return p_[0]; }
    void fitML(const EdfSample& data) override;
    double dLogDensity(double x) const override;
    double informationTerm(int a, int b, double x) const override;
    void accumulateDerivatives(const double* x, int n, TriangularMatrix& m) const override;
    void edfModifiedStatistics(edfTests& results) override;
    void edfProbabilities(edfTests& results) override;

  private:
    // While the fit runs, the likelihood keeps exp(-|z|) of every
    // observation, so that the derivatives at the same parameters (the
    // point the optimiser has just accepted) need no exponential of their own.
    struct TailCache {
        bool on = false;
        const double* x = nullptr; // the values the tails belong to; null: none
        int count = 0;
        double m = 0, s = 0;
        std::vector<double> tails;
    };
    mutable TailCache cache_;
};

class exponential_dist : public location_scale_dist {
  public:
    exponential_dist(double a, double mu);
    const char* name() const override { return "Exponential"; }
    EDF_DIST_LOOPS
    double mean() const override { return p_[0] + p_[1]; }
    double variance() const override { return p_[1] * p_[1]; }
    double median() const override;
    EDF_DIST_FUNCTIONS
    void fitML(const EdfSample& data) override;
    void edfStatistics(edfTests& results, const EdfSample& data) override;
    void edfModifiedStatistics(edfTests& results) override;
    void edfProbabilities(edfTests& results) override;
    const double* edfPValueCoefficients(int row) const override;
};

class extreme_dist : public location_scale_dist {
  public:
    void startFromMoments(double mean, double sd);
    void fitML(const EdfSample& data) override;
    void edfModifiedStatistics(edfTests& results) override;
    void edfProbabilities(edfTests& results) override;
    const double* edfPValueCoefficients(int row) const override;
    double variance() const override;

  protected:
    extreme_dist(double m, double s, int sign);
    int sign_; // +1 for maxima, -1 for minima
};

// The extreme value family of maxima (Sign +1) or of minima (Sign -1): the
// two are mirror images, z against -z, and share every step but the sign.
template <int Sign> class extreme_value_dist : public extreme_dist {
    static_assert(Sign == 1 || Sign == -1);

  public:
    extreme_value_dist(double m, double s) : extreme_dist(m, s, Sign) { finishConstruction(); }
    const char* name() const override { return Sign > 0 ? "Extreme Value Max" : "Extreme Value Min"; }
    EDF_DIST_LOOPS
    double mean() const override;
    double median() const override;
    EDF_DIST_FUNCTIONS
    double dLogDensity(double x) const override;
    EDF_DERIVATIVES
};
extern template class extreme_value_dist<1>;
extern template class extreme_value_dist<-1>;
using extreme_max_dist = extreme_value_dist<1>;
using extreme_min_dist = extreme_value_dist<-1>;

class location_shape_base_dist : public location_scale_base_dist {
  public:
    int shapeCoefIndex() const { return coefIndex(2); }
    int freeParameterPattern() const override;
    vstring invalidParameterText() const override;
    int parametersValid() const override;
    double shape() const { return p_[2]; }

  protected:
    location_shape_base_dist(double m, double b, double r, const char* const* names);
    bool estimable(int i) const override { return i == 1 || i == 2; }
    // Statistics checks shared by the gamma and Weibull fits.
    bool checkDataAboveLocation(const EdfSample& data, const char* family) const;
};

// A shape family given by its functions of x - m with scale and shape:
// the distribution function, the density, the quantile and a draw, with
// the loops over observations that call the first two directly.
template <double (*Cdf)(double, double, double), double (*Density)(double, double, double),
          double (*Quantile)(double, double, double), double (*Draw)(double, double)>
class shifted_shape_dist : public location_shape_base_dist {
  public:
    double cdf(double x) const override { return isNA(x) ? NA : Cdf(x - p_[0], p_[1], p_[2]); }
    double density(double x) const override {
        return isNA(x) ? NA : Density(x - p_[0], p_[1], p_[2]);
    }
    double quantile(double p) const override { return p_[0] + Quantile(p, p_[1], p_[2]); }
    double draw() const override { return p_[0] + Draw(p_[1], p_[2]); }
    EDF_DIST_LOOPS

  protected:
    using location_shape_base_dist::location_shape_base_dist;
};

class gamma_dist
    : public shifted_shape_dist<gammaCdf, gammaDensity, gammaQuantile, gammaDraw> {
  public:
    gamma_dist(double m, double b, double r);
    const char* name() const override { return "Gamma"; }
    double mean() const override { return p_[0] + p_[2] * p_[1]; }
    double variance() const override { return p_[2] * p_[1] * p_[1]; }
    void fitML(const EdfSample& data) override;
    EDF_DERIVATIVES
    void edfModifiedStatistics(edfTests& results) override;
    void edfProbabilities(edfTests& results) override;
    void criticalValueBounds(int row, edfTests& results) const;
};

class weibull_dist
    : public shifted_shape_dist<weibullCdf, weibullDensity, weibullQuantile, weibullDraw> {
  public:
    weibull_dist(double m, double b, double c);
    const char* name() const override { return "Weibull"; }
    double mean() const override;
    double variance() const override;
    void fitML(const EdfSample& data) override;
    EDF_DERIVATIVES
    void edfStatistics(edfTests& results, const EdfSample& data) override;
    // Shape c and scale from the regression of log(-log(1 - i/(n+1))) on
    // log(x); false when the slope is not positive.
    bool regressionStartValues(const EdfSample& data, double& b, double& c) const;
};

// The operations of a family with its own parameter rules, distribution
// functions, fit and EDF statistics.
#define EDF_OWN_RULES_FAMILY                                                                       \
    vstring invalidParameterText() const override;                                                 \
    int parametersValid() const override;                                                          \
    EDF_DIST_FUNCTIONS                                                                             \
    EDF_DIST_LOOPS                                                                                 \
    void fitML(const EdfSample& data) override;                                                    \
    void edfStatistics(edfTests& results, const EdfSample& data) override;

class chisq_dist : public basic_dist {
  public:
    explicit chisq_dist(double nu);
    const char* name() const override { return "Chi-square"; }
    EDF_OWN_RULES_FAMILY
    double mean() const override { return p_[0]; }
    double variance() const override { return 2 * p_[0]; }
    EDF_DERIVATIVES
};

class pareto_dist : public basic_dist {
  public:
    // a the shape, k the lower bound.
    pareto_dist(double a, double k);
    const char* name() const override { return "Pareto"; }
    EDF_OWN_RULES_FAMILY
    vstring parameterListText() const override;
    double mean() const override;
    double variance() const override;
    double median() const override;
};

class uniform_dist : public basic_dist {
  public:
    uniform_dist(double a, double b);
    const char* name() const override { return "Uniform"; }
    EDF_OWN_RULES_FAMILY
    double mean() const override { return (p_[0] + p_[1]) / 2; }
    double variance() const override { return (p_[1] - p_[0]) * (p_[1] - p_[0]) / 12; }
    double median() const override { return (p_[0] + p_[1]) / 2; }
};

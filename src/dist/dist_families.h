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

#include "dist/basic_dist.h"

#include <cmath>

class location_scale_base_dist : public basic_dist {
  public:
    int locationCoefIndex() const { return coefIndex(0); }
    int scaleCoefIndex() const { return coefIndex(1); }
    int scaleStartValue(double* c) const override;
    double location() const { return p_[0]; }
    double scale() const { return p_[1]; }

  protected:
    location_scale_base_dist(int count, const double* values) : basic_dist(count, values) {}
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
    location_scale_dist(double m, double s);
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
};

class normal_dist : public location_scale_dist {
  public:
    normal_dist(double m, double s);
    const char* name() const override { return "Normal"; }
    EDF_DIST_LOOPS
    vstring invalidParameterText() const override;
    double mean() const override { return p_[0]; }
    double variance() const override { return p_[1] * p_[1]; }
    double median() const override { return p_[0]; }
    double cdf(double x) const override;
    double density(double x) const override;
    double quantile(double p) const override;
    double draw() const override;
    void fitML(const EdfSample& data) override;
    void edfModifiedStatistics(edfTests& results) override;
    void edfProbabilities(edfTests& results) override;
    const double* edfPValueCoefficients(int row) const override;
    static double lillieforsPValue(double d, int n);
    void lillieforsProbability(edfTests& results) const;

  protected:
    const char* const* parameterNames() const override;
};

class logistic_dist : public location_scale_dist {
  public:
    logistic_dist(double m, double s);
    const char* name() const override { return "Logistic"; }
    void cdfArray(const double* x, int n, double* out) const override {
        cdfValues(*this, x, n, out);
    }
    double logDensitySum(const double* x, int n, int& bad) const override;
    double mean() const override { return p_[0]; }
    double variance() const override;
    double median() const override { return p_[0]; }
    double cdf(double x) const override;
    double density(double x) const override;
    double quantile(double p) const override;
    double draw() const override;
    void fitML(const EdfSample& data) override;
    double dLogDensity(double x) const override;
    double informationTerm(int a, int b, double x) const override;
    void accumulateDerivatives(const double* x, int n, TriangularMatrix& m) const override;
    void edfModifiedStatistics(edfTests& results) override;
    void edfProbabilities(edfTests& results) override;

  protected:
    const char* const* parameterNames() const override;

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
    double cdf(double x) const override;
    double density(double x) const override;
    double quantile(double p) const override;
    double draw() const override;
    void fitML(const EdfSample& data) override;
    void edfStatistics(edfTests& results, const EdfSample& data) override;
    void edfModifiedStatistics(edfTests& results) override;
    void edfProbabilities(edfTests& results) override;
    const double* edfPValueCoefficients(int row) const override;

  protected:
    const char* const* parameterNames() const override;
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
    extreme_dist(double m, double s, int sign) : location_scale_dist(m, s), sign_(sign) {}
    const char* const* parameterNames() const override;
    int sign_; // +1 for maxima, -1 for minima
};

class extreme_max_dist : public extreme_dist {
  public:
    extreme_max_dist(double m, double s) : extreme_dist(m, s, 1) { finishConstruction(); }
    const char* name() const override { return "Extreme Value Max"; }
    EDF_DIST_LOOPS
    double mean() const override;
    double median() const override;
    double cdf(double x) const override;
    double density(double x) const override;
    double quantile(double p) const override;
    double draw() const override;
    double score(int index, double x) const override {
        return scoreFrom(index, x, extreme_max_dist::dLogDensity(x));
    }
    double dLogDensity(double x) const override;
    double informationTerm(int a, int b, double x) const override;
    EDF_DERIVATIVE_LOOP
};

class extreme_min_dist : public extreme_dist {
  public:
    extreme_min_dist(double m, double s) : extreme_dist(m, s, -1) { finishConstruction(); }
    const char* name() const override { return "Extreme Value Min"; }
    EDF_DIST_LOOPS
    double mean() const override;
    double median() const override;
    double cdf(double x) const override;
    double density(double x) const override;
    double quantile(double p) const override;
    double draw() const override;
    double score(int index, double x) const override {
        return scoreFrom(index, x, extreme_min_dist::dLogDensity(x));
    }
    double dLogDensity(double x) const override;
    double informationTerm(int a, int b, double x) const override;
    EDF_DERIVATIVE_LOOP
};

class location_shape_base_dist : public location_scale_base_dist {
  public:
    int shapeCoefIndex() const { return coefIndex(2); }
    int freeParameterPattern() const override;
    vstring invalidParameterText() const override;
    int parametersValid() const override;
    double shape() const { return p_[2]; }

  protected:
    location_shape_base_dist(double m, double b, double r);
    bool estimable(int i) const override { return i == 1 || i == 2; }
    // Statistics checks shared by the gamma and Weibull fits.
    bool checkDataAboveLocation(const EdfSample& data, const char* family) const;
};

class gamma_dist : public location_shape_base_dist {
  public:
    gamma_dist(double m, double b, double r);
    const char* name() const override { return "Gamma"; }
    EDF_DIST_LOOPS
    double mean() const override { return p_[0] + p_[2] * p_[1]; }
    double variance() const override { return p_[2] * p_[1] * p_[1]; }
    double cdf(double x) const override;
    double density(double x) const override;
    double quantile(double p) const override;
    double draw() const override;
    void fitML(const EdfSample& data) override;
    double score(int index, double x) const override;
    double informationTerm(int a, int b, double x) const override;
    EDF_DERIVATIVE_LOOP
    void edfModifiedStatistics(edfTests& results) override;
    void edfProbabilities(edfTests& results) override;
    void criticalValueBounds(int row, edfTests& results) const;

  protected:
    const char* const* parameterNames() const override;
};

class weibull_dist : public location_shape_base_dist {
  public:
    weibull_dist(double m, double b, double c);
    const char* name() const override { return "Weibull"; }
    EDF_DIST_LOOPS
    double mean() const override;
    double variance() const override;
    double cdf(double x) const override;
    double density(double x) const override;
    double quantile(double p) const override;
    double draw() const override;
    void fitML(const EdfSample& data) override;
    double score(int index, double x) const override;
    double informationTerm(int a, int b, double x) const override;
    EDF_DERIVATIVE_LOOP
    void edfStatistics(edfTests& results, const EdfSample& data) override;
    // Shape c and scale from the regression of log(-log(1 - i/(n+1))) on
    // log(x); false when the slope is not positive.
    bool regressionStartValues(const EdfSample& data, double& b, double& c) const;

  protected:
    const char* const* parameterNames() const override;
};

class chisq_dist : public basic_dist {
  public:
    explicit chisq_dist(double nu);
    const char* name() const override { return "Chi-square"; }
    EDF_DIST_LOOPS
    vstring parameterListText() const override;
    vstring invalidParameterText() const override;
    int parametersValid() const override;
    double mean() const override { return p_[0]; }
    double variance() const override { return 2 * p_[0]; }
    double cdf(double x) const override;
    double density(double x) const override;
    double quantile(double p) const override;
    double draw() const override;
    void fitML(const EdfSample& data) override;
    double score(int index, double x) const override;
    double informationTerm(int a, int b, double x) const override;
    EDF_DERIVATIVE_LOOP
    void edfStatistics(edfTests& results, const EdfSample& data) override;

  protected:
    const char* const* parameterNames() const override;
};

class pareto_dist : public basic_dist {
  public:
    // a the shape, k the lower bound.
    pareto_dist(double a, double k);
    const char* name() const override { return "Pareto"; }
    EDF_DIST_LOOPS
    vstring parameterListText() const override;
    vstring invalidParameterText() const override;
    int parametersValid() const override;
    int firstParamCoefIndex() const { return coefIndex(0); }
    int secondParamCoefIndex() const { return coefIndex(1); }
    double mean() const override;
    double variance() const override;
    double median() const override;
    double cdf(double x) const override;
    double density(double x) const override;
    double quantile(double p) const override;
    double draw() const override;
    void fitML(const EdfSample& data) override;
    double score(int, double) const override;
    void edfStatistics(edfTests& results, const EdfSample& data) override;

  protected:
    const char* const* parameterNames() const override;
};

class uniform_dist : public basic_dist {
  public:
    uniform_dist(double a, double b);
    const char* name() const override { return "Uniform"; }
    EDF_DIST_LOOPS
    vstring invalidParameterText() const override;
    int parametersValid() const override;
    int lowerCoefIndex() const { return coefIndex(0); }
    int upperCoefIndex() const { return coefIndex(1); }
    double mean() const override { return (p_[0] + p_[1]) / 2; }
    double variance() const override { return (p_[1] - p_[0]) * (p_[1] - p_[0]) / 12; }
    double median() const override { return (p_[0] + p_[1]) / 2; }
    double cdf(double x) const override;
    double density(double x) const override;
    double quantile(double p) const override;
    double draw() const override;
    void fitML(const EdfSample& data) override;
    double score(int, double) const override;
    void edfStatistics(edfTests& results, const EdfSample& data) override;

  protected:
    const char* const* parameterNames() const override;
};

// forecast_handler.h - FORECAST and FIT of an estimated equation: the forecast, its standard errors,
// graph and evaluation.
//
// A `ForecastHandler` is the equation's handler for one forecast procedure
// (`Equation::forecast` makes it, runs it and releases it). It compiles the
// forecasting equation with its left side inverted for the dependent series
// (LOG(Y) = ... forecasts Y), evaluates it over the forecast sample into the
// forecast series (dynamic: lagged dependent values inside the sample come
// from the forecasts already made; static: from the actual data), and then
// makes what the options ask: the standard errors (the innovation variance,
// propagated through the lagged dependent variables of a dynamic forecast,
// plus x'Vx for a list specification), the graph of the forecast with its
// band of two standard errors, the "Forecast Evaluation" table. Afterwards
// RESID holds actual minus forecast over the forecast sample and NA
// elsewhere; the forecast series holds the actual values outside the
// requested sample (F=A, the default) or NA (F=N).
//
// With ARMA error terms the error forecast (arma_forecast.h) is added
// through the bracket term of the forecasting equation; the standard errors
// of a dynamic forecast then carry the response weights of the AR
// polynomial and of the lagged dependent variables together, and the MA
// coefficients in the weights of the innovations. The coefficient term of
// a list specification with ARMA terms reads the regressors
// quasi-differenced through the AR polynomial, and for the ARMA
// coefficients the residuals and innovations the forecast read.
//
// An equation whose left side cannot be solved for its series forecasts
// the expression, statically; its ARMA terms forecast the expression's
// residuals one step ahead from the actual ones.
//
// Binary, count and censored equations forecast their probability,
// expected count or expected value, or with I their index x'b; a censored
// equation's expected value is the formula its representation holds, and
// a censored equation written for an expression of its series forecasts
// that expression. Binary and censored forecasts have no standard errors.
// Ordered equations refuse with error 472.
#pragma once

#include "core/vstring.h"
#include "estimation/arma_forecast.h"
#include "estimation/eq_handler.h"

#include <memory>
#include <string>
#include <vector>

class DenseTable;
class nobject;
class sample;
class series;
class RPNequation;

class ForecastHandler : public EqHandler {
  public:
    ForecastHandler(Equation& equation, int parse, int check);
    ~ForecastHandler() override;

    // The whole procedure; the view to show (graph or evaluation table,
    // owned by the caller) or null.
    nobject* run(int code, const vstring* options, const vstring& arguments);

    // ---- steps (each returns at once while an error is pending) ----
    void readOptions(int code, const vstring* options, const vstring& arguments);
    void prepareOutputs();
    // The forecasting equation of a censored equation: the index (option
    // I) or the expected value of the dependent variable.
    void censoredSpecification();
    void computeForecast();
    // The error forecast of the ARMA terms, stored as the bracket term's
    // history (nothing without ARMA terms or with S).
    void prepareARMA();
    // An expression forecast with ARMA terms: the observations at whose AR
    // lags the expression is missing leave the forecast sample.
    void excludeMissingExpressionLags(const std::vector<int>& lags);
    // The forecast series' history line: "eq1.forecast(f=actual) yf".
    void recordHistory();
    void computeStandardErrors();
    void finishDependentForm();
    void storeForecastErrors();
    nobject* makeGraph();
    DenseTable* makeEvaluation(const sample& requested);
    void rescaleStandardErrors();
    void fillOutside(const sample& requested);

    // The standard error steps.
    void coefficientVariance();
    void addInnovationVariance(int withCoefficients);
    void dynamicVariance(int withCoefficients);
    void responseWeights(std::vector<double>& phi, std::vector<double>& tau, int t, int first);
    // ARCH: the conditional variance forecast (arch_model.cpp) into
    // innovationVariance and the variance series when one is named.
    void forecastVariance();

    // ARCH: the innovation variance of each observation (empty otherwise).
    std::vector<double> innovationVariance;

    series* seSeries = nullptr;
    series* dependentSeries = nullptr;
    series* forecastSeries = nullptr;
    // The actual values compared with the forecast, one per observation.
    std::vector<double> actualValues;
    int objectsCreated = 0;
    std::unique_ptr<RPNequation> dependentTransform;
    int dependentLagDepth = 0;
    int responseDepth = 0;
    int transformLagDepth = 0;
    int graphWanted = 0;
    int evaluationWanted = 0;
    int dynamic = 1;
    int structural = 0;
    int forecastExpression = 0;
    int adjustSample = 1;
    int insertActuals = 1;
    int hasDynamics = 0;
    int hasArmaTerms = 0;
    // The expanded ARMA polynomials of the forecast.
    ExpandedArma armaForm;
    // Largest lags of the expanded AR and MA polynomials (0 without ARMA
    // terms or with S).
    int arSpan = 0;
    int maSpan = 0;
    // The lagged residuals and innovations (indexed by observation) that
    // the ARMA error forecast read: the actual ones for a static forecast;
    // for a dynamic one the error forecast and zero innovations inside the
    // forecast range. Kept for the standard errors only.
    std::vector<double> seResiduals;
    std::vector<double> seInnovations;
    int seAllowed = 1;
    // Option I of a binary, count or censored equation: the index x'b is
    // forecast instead of the probability, the expected count or the
    // expected value.
    int indexForecast = 0;
    int dependentForm = 0;
    vstring dependentText;
    vstring forecastForm;
    vstring forecastSpec;
    vstring forecastName, seName, varianceName;
    vstring dependentName;
    vstring prefixText;
    vstring forecastSampleText;
    std::unique_ptr<sample> forecastSample;
    // The compiled forecasting equation (the target is the forecast series).
    std::unique_ptr<RPNequation> forecastCode;
    // The standard error series is a temporary of the handler's.
    bool ownsSeSeries = false;
    // The conditional variance an ARCH in-mean term reads, a temporary of
    // the handler's named in the forecasting equation in place of GARCH.
    vstring inMeanName;
    series* inMeanSeries = nullptr;
    // The first observation of the standard errors (the later of the
    // forecast sample's first and the largest lag of the list).
    int seFirst = 0;

  private:
    // The full text compiled for the forecast: the prefix, "->", the equation's own text.
    vstring compileText(const vstring& spec) const;
    // The series of the name: found, or made; error 72 for another type.
    series* outputSeries(const vstring& name);
    // Evaluates a text (flags 0) at every included observation of the
    // forecast sample into out (NA elsewhere).
    void evaluateOverSample(const vstring& text, std::vector<double>& out);
    // The value of the dependent transform at t.
    double transformAt(int t);
    std::vector<CoefMember>* savedList_ = nullptr;
    Vector* savedValues_ = nullptr;
    vstring createdDependent_;
};

// Whether the specification text carries ARMA error terms (list words
// AR(, MA(, SAR(, SMA( or a bracketed ARMA term).
bool specificationHasArmaTerms(const vstring& text);

// unitroot.h - the unit root tests of a series: ADF, Phillips-Perron, KPSS, DF-GLS, the ERS
// point-optimal test and the Ng-Perron tests.
//
// `UnitRootTest` holds the options and results of one run of the series
// view UROOT (ADF): the option words are parsed and checked, the chosen
// test runs and builds its output table. The ADF, PP, KPSS and DF-GLS test
// regressions are ordinary least-squares equations, whose estimation output
// the tables show under the test's summary; ERS and Ng-Perron work on the
// GLS-detrended series directly.
//
// The building blocks work on the series' values (workfile observations)
// with samples as flag arrays: differencing, OLS and GLS detrending, the
// Dickey-Fuller regressor columns, least squares over a moment matrix, the
// lag search (one cross-product matrix of the largest model, each smaller
// model its leading block), the kernel and autoregressive long-run
// variances and the critical values and p-values (unit_root_table.h).
#pragma once

#include "core/sample.h"
#include "core/vstring.h"

#include <memory>
#include <string>
#include <vector>

class Table;
class series;

namespace unitroot {
constexpr int ADF = 1, PP = 2, KPSS = 3, DFGLS = 4, ERS = 5, NgPerron = 6;
// Estimator kinds of the regressor lists: 9 the Dickey-Fuller regressions of
// the tests; 5, 6, 7 the spectral autoregressions.
constexpr int DickeyFullerKind = 9;
} // namespace unitroot

class UnitRootTest {
  public:
    UnitRootTest(series& y, const sample& s);

    void clearResults();
    void resetOptions();
    // 0 to run; -1 after an error, 2 when the dialog was cancelled.
    int parseOptions(const vstring* options);
    int validate();
    // The table of the chosen test, or null.
    Table* run();
    // The lag chosen by the test's criterion, or -1 with the error pending.
    int selectLag(int exog, bool gls, int kind);
    // Stores the results into the SAVE= matrix (Ng-Perron passes MSB, MZt).
    void saveResults(const double* msb, const double* mzt);

    // The long-run variance of ERS and Ng-Perron (writes longRunVariance).
    double zeroFrequencySpectrum(const std::vector<double>& detrended);
    // The autoregressive spectral estimate of codes 5 to 7; NA otherwise.
    double arSpectralDensity(const sample& s, int exog, int code, double* residualVar);

    Table* runADF();
    Table* runPP();
    Table* runKPSS();
    Table* runDFGLS();
    Table* runERS();
    Table* runNgPerron();

    int testType = 1;
    int exogenous = 1;
    int spectralMethod = 2;
    int infoCriterion = 1;
    int integratedCount = 1;
    double bandwidth = -1.0;
    int lag = -1;
    int minLag = 0;
    int maxLag = -1;
    int differenceOrder = 0;
    int bandwidthMethod = 2;
    int sampleSizeWarning = 0;
    vstring saveName;

    int observations = 0;
    double statistic, statistic2, pValue, pValue2;
    double criticalValues[3], criticalValues2[3];
    double longRunVariance, residualVariance;
    // Ng-Perron's MSB and MZt with their critical values (not fields of
    // the record proper; kept for the table and the tests).
    double msb = 0, mzt = 0, msbCritical[3] = {}, mztCritical[3] = {};

    series* y;
    sample testSample;

  private:
    Table* dickeyFullerTable(class Equation& eq);
    // The probabilities of the statistics, the results saved and the
    // Dickey-Fuller table of the test equation; null with an error.
    Table* dickeyFullerResults(class Equation& eq);
    Table* kpssTable(class Equation& eq);
    Table* dfglsTable(class Equation& eq);
    Table* ersTable();
    Table* ngPerronTable();
    int writeTestHeader(Table& t, int row) const;
    int writeVarianceLines(Table& t, int row, int column) const;
    int writeWarningLines(Table& t, int row, bool probabilities) const;
    vstring testName() const;
};

// The entry of the series view: the table or null (null with no error for a
// cancelled dialog).
Table* unitRootTestView(series& y, const vstring* options, const sample* s);
void installUnitRootViewBuilder();

// ---- building blocks over workfile observations ----
// The d-th difference of src into dst over the sample's range; the first d
// observations of the range are left alone. Error 400 "dd>2" for d > 2.
void differenceInto(const double* src, double* dst, const sample& s, int d);
// Non-NA values of the d-th difference at the included observations; -1
// with an error pending.
int countTestObservations(const double* y, int n, const sample& s, int d);
// The d-th difference with the deterministic terms of the code removed by
// least squares over the sample; NA elsewhere.
void olsDetrend(const double* y, int n, int d, const sample& s, int exog, std::vector<double>& out);
// GLS (quasi-difference) detrending; out (when given) the detrended
// series, ssr (when given) the quasi-differenced regression's sum of squared
// residuals; cbar null: -7 for m = 1, -13.5 otherwise. false with the error
// pending.
bool glsDetrend(const double* y, int n, int d, const sample& s, int m, double& alpha,
                std::vector<double>* out, const double* cbar, double* ssr);

// The criteria.
double infoCriterionAIC(double T, double k, double s2);
double infoCriterionSIC(double T, double k, double s2);
double infoCriterionHQ(double T, double k, double s2);
double infoCriterionMAIC(double T, double k, double s2, double tau);
double infoCriterionMSIC(double T, double k, double s2, double tau);
double infoCriterionMHQ(double T, double k, double s2, double tau);
const char* infoCriterionName(int code);
const char* spectralMethodName(int code);

// Long-run variances over a series u (workfile observations) and a sample.
double sampleAutocovariance(const double* u, const sample& s, double T, int j);
double kernelWeight(int kernel, double x);
double kernelSpectrumAtZero(const double* u, const sample& s, double T, double b, int kernel);
double kernelLongRunVariance(const double* u, const sample& s, double T, double& b, int kernel,
                             int method);
int NeweyWestLagSelectionParameter(double T, int kernel);
double NeweyWestBandWidth(const double* u, const sample& s, double T, int kernel);
void fitAR1(const double* u, const sample& s, double T, double& rho, double& sigma2);
double andrewsBandwidth(double rho, double sigma2, double T, int kernel);

// The critical values held in the program.
void kpssCriticalValues(int exog, double out[3]);
void ngPerronCriticalValues(int exog, double mpt[3], double mza[3], double msb[3], double mzt[3]);
void interpolateCriticalValues(int& warning, int T, const double table[4][3], double out[3]);
void ersCriticalValues(int& warning, int T, int exog, double out[3]);
void dfglsCriticalValues(UnitRootTest& test, int exog, double out[3]);

// The unit root dialog's remembered record.
struct UnitRootDialogRecord {
    std::int32_t level = 1, firstDifference = 0, secondDifference = 0;
    std::int32_t intercept = 1, trendAndIntercept = 0, none = 0;
    std::int32_t lagAutomatic = 1, lagUser = 0;
    char userLag[8] = "1";
    char maxLags[8] = "";
    std::int32_t truncationAutomatic = 1, truncationUser = 0;
    char truncationMaxLags[8] = "";
    char userBandwidth[8] = "1";
    std::int32_t testType = 0;
    std::int32_t lagCriterion = 1;
    std::int32_t truncationCriterion = 1;
    std::int32_t truncationBandwidthRule = 0;
    std::int32_t spectralMethod = 0;
    std::int32_t observations = 0;
    char seriesName[32] = "";
};
UnitRootDialogRecord& unitRootDialogRecord();
void initUnitRootDialogRecord();
// Refreshes the default texts for the series and T; false with error 29
// when T is below 1.
bool unitRootDialogDefaults(UnitRootDialogRecord& r, const char* name, int T);
// Sets the options from the record; false with the field's name in
// `badField` when a text does not read as a non-negative number.
bool unitRootOptionsFromDialog(UnitRootTest& test, const UnitRootDialogRecord& r,
                               vstring* badField);
// The record the dialog shows while it is up (a copy of the remembered one).
UnitRootDialogRecord& unitRootDialogWorking();
// What the dialog shows for its record: which controls are enabled or
// shown, the group title and the items of the two refilled lists. Choosing
// a test that needs deterministic terms moves "None" to "Intercept".
struct UnitRootDialogControls {
    bool noneEnabled = true;
    bool lagGroupShown = true;
    bool autoregressive = false;
    const char* truncationTitle = "Bandwidth";
    bool criterionEnabled = true, maxLagsEnabled = true, userLagEnabled = false;
    bool truncationComboEnabled = true, userBandwidthEnabled = false, truncationMaxShown = false;
    std::vector<std::string> testItems, criterionItems, spectralItems, truncationItems;
    int truncationSelection = 0;
};
UnitRootDialogControls unitRootDialogControls(UnitRootDialogRecord& r);
// Asks with the dialog: 0 when the options were filled and the test runs, 2
// when cancelled or an error is pending.
int runUnitRootDialog(UnitRootTest& test);

// eq_handler.h - the estimation handler of one equation run, and the derivatives of its
// specification.
//
// An `EqHandler` lives for one estimation, view or test of an equation
// (`Equation::newEstimator` makes it, `Equation::releaseHandler` deletes
// it). Its constructor parses the specification: a list ("Y C X") becomes
// the explicit form "Y = C(1) + C(2)*X"; an explicit one is taken as
// written. It compiles the left side (the dependent value) and the right
// side (`residualCode`: its value at an observation is the fitted part),
// finds the coefficient elements the specification reads, in order of
// appearance (`coefficients`), and sets the equation's derived texts. With
// the parse flag it also makes the estimation sample from the equation's
// sample text.
//
// Estimation dispatches by method family (least_squares.cpp): linear least
// squares, weighted least squares and linear two-stage least squares solve
// through a Householder QR factor of the (weighted) regressor matrix; a
// specification that is not linear in its coefficients runs the shared
// optimiser (nonlinear_least_squares.cpp), and so does GMM. A list with
// ARMA error terms ("Y C X AR(1) MA(1)") runs nonlinear least squares on
// the innovations of its error model (arma_estimation.cpp). ARCH equations
// run maximum likelihood (arch_estimation.cpp); binary (logit, probit,
// extreme value) and count models maximise their log likelihood with the
// optimiser (binary_choice.cpp, count_models.cpp, limited_dependent.cpp).
// The other method families answer error 400.
//
// The data of a fit are columns over the workfile's observations
// (`DataColumn`): a series used as it is (with its lag), or values the
// handler computed from an expression. Column 0 of `variables` is the
// dependent part, columns 1 to k the regressors in coefficient order.
//
// Derivatives of the right side by the coefficients (the regressors of a
// nonlinear least-squares step): analytic where the symbolic layer gives a
// derivative and the options do not ask for numeric ones, otherwise
// numeric central differences of the compiled right side, refined by one
// Richardson step unless fast derivatives were asked for. Derivatives that
// do not change with the coefficients (constants, and formulas of the data
// alone) are computed once per estimation and reused at later iterations.
#pragma once

#include "core/na.h"
#include "core/vstring.h"
#include "expr/arma_terms.h"
#include "estimation/equation_representations.h"
#include "expr/compiled_code.h"
#include "numeric/matrix.h"
#include "numeric/maximizer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class Equation;
struct ListSpecTerms;
struct ArLagSet;
struct SampleDataList;
struct GmmWeighting;
class summary_stat;
class TriangularMatrix;
class sample;
class series_list;
class nobject;
class series;

// One coefficient element the specification reads: its name ("C(2)") and
// the cell that holds its value in the workfile.
struct EqCoefficient {
    vstring name;
    nobject* object = nullptr;
    int index = 0;
    double* cell() const;
};

// The analytic derivative by one coefficient: kind 0 unset (numeric), 2 a
// number, 3 coefficients only, 4 data only, 5 data and coefficients.
struct DerivativeElement {
    int kind = 0;
    double number = 0.0;
    vstring text;
    // Kinds 2 and 4 do not change while the coefficients change.
    bool isFixed() const { return kind == 2 || kind == 4; }
};

// One column of estimation data: the value at observation t is
// base[t + shift] (NA outside 0..length-1). A computed column owns its
// values.
struct DataColumn {
    DataColumn() = default;
    DataColumn(const DataColumn& other) { *this = other; }
    DataColumn(DataColumn&&) = default;
    DataColumn& operator=(DataColumn&&) = default;
    DataColumn& operator=(const DataColumn& other) {
        if (this == &other) return *this;
        owned = other.owned;
        base = owned.empty() ? other.base : owned.data();
        shift = other.shift;
        length = other.length;
        constant = other.constant;
        name = other.name;
        return *this;
    }
    const double* base = nullptr;
    int shift = 0;
    int length = 0;
    // Every value is 1 (the constant C).
    bool constant = false;
    std::vector<double> owned;
    vstring name;
    double at(int t) const {
        const int i = t + shift;
        return i >= 0 && i < length ? base[i] : NA;
    }
    // The value at t without the range test, for observations the sample
    // kept (the exclusion of missing data has tested them).
    double raw(int t) const { return base[t + shift]; }
    // Owned storage for observations first..last, filled with NA.
    void own(int first, int last);
};

// A polynomial distributed lag term PDL(series, lags, degree, constraint)
// of a list (polynomial_lags.cpp): `count` polynomial coefficients from
// coefficient index `firstCoefficient` on.
struct PdlTerm {
    vstring series;
    int lags = 0;
    int degree = 0;
    int constraint = 0;
    int count = 0;
    int firstCoefficient = 0;
    // 1 for the near-end constraints 1 and 3, else 0: the lowest power.
    int firstPower() const;
    // The abscissa of lag i.
    double abscissa(int lag) const;
    // The weight of power k at abscissa s.
    double weight(int k, double s) const;
    // One regressor per power: the weighted sum of the series' lags.
    std::vector<std::string> regressorTexts() const;
};
bool isPdlTerm(const std::string& upperWord);
// Reads the term; error 71 when the lags or the degree are below 1 (or the
// degree above 19).
PdlTerm parsePdlTerm(const std::string& upperWord);

class EqHandler : public BaseHandler {
  public:
    EqHandler(Equation& equation, int parse, int check, int coefficientMode);
    ~EqHandler() override;

    // Messages of the run go into the equation's estimates.
    void addMessage(const vstring& message, int flag) override;
    // A message of the estimates: the text, then the number as the
    // messages write numbers.
    void addNumberMessage(const char* text, double value);
    // The ARMA coefficients (indexes structuralCoefCount to meanCoefCount -
    // 1) measure their change unscaled (1.0); the others as the base does.
    double convergenceScale(double newValue, double oldValue, int index) override;

    // The estimation run: preparation, the method's estimator, the results.
    void estimate(series* residuals);
    // Appends element index (from 0) of the coefficient vector to the
    // coefficients; false with error InvalidCoefficientOrMatrixIndex when
    // the vector has no such element.
    bool appendCoefficient(nobject* vector, int index);

    // ---- preparation (estimation_data.cpp) ----
    // The data columns, the missing-value exclusions, weights and
    // instruments of the run.
    void prepareEstimation();
    // A column for a list term or an instrument: a series (with its lag)
    // used in place, "C" the constant, anything else evaluated over the
    // sample. Error 450 (with the term) for a term that reads coefficients.
    // A further lag (negative: earlier observations) shifts the term: a
    // series reads further back, an expression is evaluated that many
    // observations earlier.
    DataColumn termColumn(const vstring& term, bool isRegressor, int extraLag = 0);
    // Drops the sample's observations where a column is NA (and, with AR
    // lags, where a column is NA that many observations before); the count.
    int excludeMissing(const std::vector<const DataColumn*>& columns,
                       const ArLagSet* arLags = nullptr);
    // The columns as the sample's variable list of that exclusion (the
    // constant, never missing, left out).
    static SampleDataList missingValueList(const std::vector<const DataColumn*>& columns);
    // The exclusion of excludeMissing (without AR lags) in one sweep with
    // the cross product of the fit's columns (the regressors of
    // `variables`, then column 0), as crossProductSolve forms it from the
    // final sample; the cross product into `screenedCrossProduct`, the runs
    // of the observations kept into `sampleRuns`. The number removed.
    int screenWithCrossProduct(const std::vector<const DataColumn*>& columns);
    void applyWeights(const vstring& expression);
    // The instruments of TSLS and GMM: the instrument list's terms, its
    // PDL terms (PDL(*) repeats the PDL regressors), the constant, and,
    // with ARMA terms in a list, the lags of the dependent variable and the
    // regressors that the ARMA lags reach.
    void prepareInstruments();

    // ---- least squares (least_squares.cpp) ----
    void prepareResults();
    void linearLeastSquares();
    void markExactFit(const std::vector<DataColumn>& x);
    // The regressor data of the fit: `variables`, or for TSLS the
    // first-stage fitted values.
    const std::vector<DataColumn>& regressorsOrInstruments(bool raw);
    void buildInstruments(const std::vector<DataColumn>& x);
    // Solves the least-squares problem of column 0 on columns 1..k of x
    // (weighted when the handler has weights): through crossProductSolve
    // when the regressors are well conditioned, else through a QR factor;
    // the solution into b, the k x k factor into rFactor. Error 15 when the
    // QR factor is near singular.
    void qrSolve(const std::vector<DataColumn>& x, std::vector<double>& b);
    // The fast road of qrSolve for well-conditioned regressors: R from the
    // Cholesky factor of the cross product (numeric/cholesky.cpp), the
    // solution corrected once from residuals formed in long double. False
    // (nothing changed but b and rFactor) when the factor fails or its
    // condition is poor; the caller then folds the rows by QR. `columns`
    // are x's regressors then column 0.
    bool crossProductSolve(const std::vector<DataColumn>& x,
                           const std::vector<const DataColumn*>& columns, std::vector<double>& b);
    // Takes the regressors (indexes into `variables`, 1 to k, ascending) out
    // of the fit of an auxiliary regression: their columns, coefficients and
    // names; the estimates are made again for the others.
    void dropRegressors(const std::vector<int>& dropped);
    // covariance := R^-1 R^-T from rFactor.
    void inverseFromFactor();
    void computeFitStatistics();
    void summaryStatistics(summary_stat& target, series* resid, const DataColumn* w,
                           double givenSSR);
    double fillResiduals(series* resid, const DataColumn* w);
    double residualSumOfSquaresInto(series* resid, const DataColumn* w);
    double secondStageSSR(series* resid, const DataColumn* w);
    void finishCovariance(int robust);
    void whiteCovariance();
    void neweyWestCovariance();
    // covariance := A S A (A the current covariance), scaled by n / (n - k)
    // when k < n. S is k x k, column-major.
    void sandwichCovariance(const std::vector<double>& s);
    void zeroCoefficients();
    // The residuals of the linear fit over the sample's runs of included
    // observations into out (indexed from the sample's first observation).
    void linearResiduals(double* out);
    // How the residuals of a linear fit are formed.
    enum class ResidualForm {
        Plain,    // column 0 minus the columns times the coefficients
        Extended, // the same in long double, rounded once
        FromBase, // the base residuals held minus the columns times the
                  // difference of the coefficients to the base solution
    };
    // The form for residuals into out, and the coefficients (or their
    // differences to the base solution) it takes off, into b.
    ResidualForm linearResidualForm(const double* out, std::vector<double>& b) const;
    // The sums of the residual pass of a linear list fit.
    struct ResidualSums {
        double ssr = 0.0;     // of the squared (weighted) residuals
        double sum = 0.0;     // of the (weighted) dependent
        double tss = 0.0;     // of its squares about its mean
        double squares = 0.0; // of its squares
        double dw = 0.0;      // of the squared differences of successive residuals
        int pairs = 0;        // the number of those differences
        int count = 0;        // the number of observations
    };
    // One pass over the rows of a linear list fit, in chunks on the worker
    // pool: the residuals into resid (NA outside the sample, times the
    // weight when given) and the sums the summary statistics read.
    ResidualSums linearResidualPass(series* resid, const DataColumn* w);
    // The residual (dependent minus fitted, from the coefficient cells) and
    // the dependent value at t; NA where the data are.
    double residualAt(int t);
    double dependentAt(int t);

    // ---- recursive least squares (recursive_ls.cpp) ----
    // RLS of a linear least-squares equation without ARMA terms (else
    // error 402): the options (the first the graph letter, the second S to
    // save the series; none asks with the dialog from a menu, else error
    // 80), the recursion, the trimmed sample and the graph view (owned by
    // the caller), or null.
    nobject* recursiveEstimates(const vstring* options, const vstring& coefficientText);
    // The recursion into the output group (residual mode: w and s; with
    // coefficientMode: b_i and its standard error as members 2i, 2i + 1) at
    // the observations after the first window; the estimation sample then
    // starts after that window. s receives the last standard error. Error
    // 15 when no window up to the sample's end factors.
    void computeRecursive(series_list& output, int coefficientMode, double& s);
    // The observations of the first window of the last recursion.
    int recursiveWindowCount = 0;

    // ---- polynomial distributed lags (polynomial_lags.cpp) ----
    // Records the term and appends its regressors to the list terms and
    // to the regressor text of the explicit form.
    void addPdlTerm(const std::string& upperWord, std::string& regressors);
    // After an estimation: the lag coefficients into C after the estimated
    // ones, and the estimates' `pdlResults` (one column: per term the
    // standard error of each lag coefficient, the sum of the lag
    // coefficients and its standard error; a last cell NA).
    void pdlLagDistribution();

    // ---- nonlinear least squares and GMM (nonlinear_least_squares.cpp) ----
    void nonlinearLeastSquares();
    void gmmEstimate();
    // The GMM weighting matrix of the first-step residuals e (indexed from
    // the sample's first observation) under the weighting options.
    std::vector<double> gmmWeightingMatrix(const std::vector<double>& e,
                                           const GmmWeighting& weighting);
    // (Z'Z)^-1 of the instruments over the estimation sample, every cross
    // product weighted by w^2, into instrumentInverse; false with error
    // 'order condition' when there are fewer instruments than the k
    // coefficients, or 'near singular matrix'.
    bool weightInstrumentsByCrossProduct(int k);
    // The second GMM step: the inverse of the weighting matrix (q x q, q
    // the instruments) in place of (Z'Z)^-1, error 'near singular matrix'
    // when it has none, and the optimiser again from the first step's
    // estimates.
    void gmmSecondStep(std::vector<double> weights, ObjectiveCallback objective,
                       DerivativesCallback derivatives);
    // The coefficient covariance as the k x k inverted curvature of the
    // optimiser; false when the estimates have no covariance (an error
    // pending).
    bool covarianceFromCurvature(const Matrix& curvatureInverse, int k);
    // Nonlinear TSLS: with sums (p x p, column-major upper triangle used)
    // the cross products of the residual and derivative columns of
    // `derivatives` projected on the instruments, G'(Z'Z)^-1 G with
    // G = Z'[e d]; without, e'Z (Z'Z)^-1 Z'e of the current residuals. The
    // (0,0) element.
    double projectedCrossProducts(std::vector<double>* sums, int p);
    // The square of the estimation weight at t (1 without weights): the
    // factor of every cross product of weighted instruments.
    double squaredWeightAt(int t) const {
        if (!hasWeights) return 1.0;
        const double w = weightSeries.at(t);
        return w * w;
    }
    // (Z'Z)^-1 of a nonlinear TSLS run (q x q); empty otherwise.
    std::vector<double> instrumentInverse;
    // Residuals (weighted) over the sample into column 0 of `derivatives`
    // rows and the sum of their squares; NA when one is NA.
    double nonlinearResiduals();

    // ---- ARMA error terms (arma_estimation.cpp) ----
    // Nonlinear least squares (or TSLS) on the innovations of the ARMA
    // error model through the optimiser.
    void estimateARMA();
    // The innovations e of the current coefficients over the sample and
    // their sum of squares; u receives the structural residuals and w the
    // AR-filtered ones (all indexed by observation, workfile length).
    double armaResiduals(double* e, double* u, double* w);
    // The derivative matrix (column 0 the innovations, column j + 1 the
    // derivative of the fitted value by coefficient j, one row per sample
    // observation) for the current coefficients, after armaResiduals with
    // the same arrays.
    void armaDerivatives(const double* u, const double* w, const double* e);
    // The least squares steps of a list with AR terms and one MA(1) term
    // over a continuous sample, without weights or instruments: the cross
    // products of [e d1 .. dk] (the columns of armaDerivatives) into m, in
    // one pass over the sample, after armaResiduals with the work's arrays.
    // The products have the bits of laneDot over the stored columns and the
    // MA filter the state that armaDerivatives leaves. False, and nothing
    // done, for any other equation.
    bool armaCrossProductsInOnePass(TriangularMatrix& m);
    // The start values; the start-value fraction (0 with the option S).
    double armaStartingValues();
    // The work arrays u and w (and e with `innovations`) over the residual
    // series' length, NA throughout; false with an internal error when that
    // length does not reach the estimation sample's last observation.
    bool resetArmaWork(bool innovations);
    // ---- ARMA terms of an explicit equation (explicit_arma.cpp) ----
    // The bracket term that ends an explicit right side: its AR terms
    // become the handler's `arma`, their coefficients follow the
    // structural ones. Error 87 for MA, SMA and SAR terms.
    void explicitArmaTerms(const vstring& bracket);
    // The observations an explicit equation with AR terms is evaluated at:
    // those of the sample and their AR lags (made on first use).
    const sample& explicitArmaReach();
    // A nonlinear explicit equation with AR terms: the structural residuals
    // y - f over the reach into u (indexed by observation; NA elsewhere
    // from the first lag on).
    void explicitStructuralResiduals(double* u);
    // A nonlinear explicit equation with AR terms: the derivative columns
    // of `variables` (1 to structuralCoefCount) at the current
    // coefficients, over the reach.
    void refreshExplicitColumns();
    // The reach and the derivative data of the two above.
    std::unique_ptr<sample> armaReach;
    std::unique_ptr<Matrix> armaReachDerivatives;
    // "MA backcast: ..." and the representation's backcast date.
    void addBackcastMessages();

    // ---- ARCH (arch_model.cpp, arch_estimation.cpp) ----
    // The variance model of the options (a whole-number first option is
    // the ARCH order q, 1 to 9; a second one the GARCH order p, 0 to 9; the
    // words A, C, E, T choose the model, M, R and V an in-mean term) and the
    // variance terms of the variance text.
    void parseVarianceSpec();
    // The columns of the variance regressors (after the estimation sample
    // is made, before its missing values are dropped).
    void prepareVarianceRegressors();
    // With ARMA terms the in-mean regressor the filter's residuals are formed
    // with (before and inside the sample) is the term at the backcast
    // variance; the likelihood pass then puts each observation's own
    // variance in its place.
    void fillInMeanColumn();
    void estimateARCH();
    // One pass of the variance recursion at the current coefficients; the
    // log likelihood (at most -1e100 when an error is pending or the user
    // broke off). recompute: form the mean residuals into the residual
    // series first (resid, or the handler's when null); contributions: the
    // term of every sample observation in order; reorder: allow the swap
    // of the component model's parts.
    double archLikelihood(int recompute, std::vector<double>* contributions, series* resid,
                          double* ssrOut, int reorder, int* problemOut);
    // The presample variance of the residuals from first to last.
    double presampleVariance(const double* e, int first, int last, double lambda) const;
    void orderComponents();
    void archCoefficientBlocks(int& a, int& g, int& r) const;
    // Conditional variances over the forecast range into varianceSeries.
    void archVarianceForecast(const sample& forecast);
    // One evaluation with the residuals recomputed into the series; the SSR.
    double archResiduals(series* resid);
    // One evaluation, then the estimation sample and a series of the
    // conditional variances to the caller, who owns both.
    void releaseVariance(sample*& outSample, series*& outVariance);
    // The scores into archScoreColumns; the log likelihood (0 when they
    // failed with an error). Analytic where archScoresAreAnalytic holds and
    // every variance at the coefficients is usable, numeric otherwise.
    double archScores();
    // The derivative setting asks for analytic derivatives and the model
    // has them: a mean equation without MA or in-mean terms (a list, or an
    // explicit equation whose right side gives the residual's derivatives,
    // with or without AR terms).
    bool archScoresAreAnalytic() const;
    // The analytic scores at the last evaluation's residuals and variances
    // into archScoreColumns; with dh also the derivatives of the variances
    // (coefficient i in dh[i n ..]) and minus those of the residuals (mean
    // coefficient j in slopes[j n ..]). False when some score is not finite.
    bool archAnalyticScores(std::vector<double>* dh = nullptr,
                            std::vector<double>* slopes = nullptr);
    void archDerivativeSteps(std::vector<double>& steps) const;
    void archStartingValuesList();
    // Start values of an explicit mean equation: its coefficients from a
    // least-squares fit (one solve when it is linear in them, else the
    // optimiser), then the variance coefficients from the mean squared
    // residual.
    void archStartingValues();
    void archMeanStartLinear();
    void archMeanStartNonlinear();
    // The residuals of an explicit mean equation over the estimation
    // sample into e (indexed by observation); their sum of squares.
    double explicitMeanResiduals(double* e);
    void archVarianceStartingValues(double sigma2);
    void archRobustOption();
    void bollerslevWooldridge();

    int archModel = 0;
    int archInMean = 0;
    int archOrder = 1;
    int garchOrder = 1;
    int permanentRegressorCount = 0;
    std::vector<VarianceTerm> varianceTerms;
    // One column per variance regressor, the permanent ones first.
    std::vector<DataColumn> varianceRegressors;
    // Over the observations of the last evaluation, indexed from its first
    // observation (the sample's first).
    std::vector<double> squaredResiduals, varianceSeries, permanentSeries;
    // The first observation varianceSeries starts at.
    int varianceFirst = 0;
    double backcastValue = NA;
    int backcast = 1;
    std::vector<double> coefficientSnapshot;
    // (coefCount + 1) columns of n rows: column 0 ones, column j + 1 the
    // score of coefficient j at each observation.
    std::vector<double> archScoreColumns;
    // Set while the scores evaluate variances only: archLikelihood then
    // skips the log likelihood terms and returns 0.
    int archVarianceOnly = 0;
    // The variances and squared residuals of the scores' sides.
    std::vector<double> archPlusH, archPlusE2, archMinusH, archMinusE2, archPairDifference;
    std::vector<double> archHalfPlusH, archHalfMinusH;
    // An explicit mean equation's derivatives of its right side over the
    // estimation sample (one column per mean coefficient) for the analytic
    // scores; kept between calls, as the constant ones are filled once.
    std::unique_ptr<Matrix> archMeanDerivatives;
    // ---- binary and count models (limited_dependent.cpp, binary_choice.cpp,
    // count_models.cpp) ----
    // The family's data check after the missing-value exclusion: binary
    // models keep only observations whose dependent is exactly 0 or 1,
    // then the dependent is classified.
    void prepareBinary();
    void prepareCount();
    // The family's preparation (binary or count) after prepareEstimation.
    void prepareLimited();
    // After a family's data check flagged `dropped` observations of the
    // estimation sample out (and any it excluded itself): the sample's
    // counts, the observation count and the runs of the observations kept.
    void countDroppedObservations(int dropped);
    // indexValues and familyValues at `length` values (NA where resized).
    void sizeIndexValues(std::size_t length);
    // The estimation specification's text, which an ordered or censored
    // model's representation is made from once, before there are
    // estimates: false with estimates (nothing to make), and false with
    // error 'illegal error distribution' when the model's distribution
    // function has no text.
    bool indexRepresentationSource(const char* distribution, std::string& text) const;
    // The residuals of the kind at the current coefficients into out
    // (indexed by observation, at least the workfile's length) for a view
    // or MAKERESID; false with the error pending.
    bool limitedResidualsAt(std::vector<double>& out, int kind);
    void estimateBinary();
    void estimateCount();
    // Error 24 without coefficients, 29 with fewer observations than
    // coefficients, 620 (with the date) for a non-integer dependent, 608
    // with fewer than two distinct values; fills the category fields.
    void classifyDependent();
    // The category statistics matrix (column-major): columns 0..n-1 the
    // categories, n all observations, and with standard deviations n+1..2n
    // the categories' and 2n+1 the overall one; row 0 the counts, row i the
    // statistic of regressor i. Counts only: the single row 0.
    Matrix* categoryStatistics(int meansOnly, int countsOnly);
    // The information criteria, restricted and average log likelihood and
    // the likelihood ratio lines; the number of extra lines used.
    int likelihoodStatistics(int restrictions, double restrictedLogL);
    // The robust covariance an option asks for, and the covariance message.
    void chooseCovariance();
    void qmlCovariance();
    void glmCovariance();
    // The bordered information record at the current coefficients (after
    // the log likelihood at the same coefficients): (0,0) the count, row 0
    // the gradient, the block minus the Hessian (useHessian) or the outer
    // product of the scores.
    void limitedInformation(TriangularMatrix& m, int useHessian);
    double limitedLogLikelihood();
    // The log likelihood with the information of the same point, formed in
    // one pass and kept for takeFusedInformation, which fills m from it
    // (true) when the coefficients are still those of that pass.
    double limitedLikelihoodAndInformation(int useHessian);
    bool takeFusedInformation(TriangularMatrix& m, int useHessian);
    // One pass of the likelihood; with `information`, its terms too
    // (count, gradient, the block by rows) as useHessian chooses.
    double binaryPass(std::vector<double>* information, int useHessian);
    double countPass(std::vector<double>* information, int useHessian);
    std::vector<double> fusedInformation;
    std::vector<double> fusedAt;
    int fusedHessian = -1;
    // Residuals of the kind (0 ordinary, 1 standardized, 2 generalized) into
    // out (indexed by observation) over the sample; their sum of squares.
    double limitedResiduals(double* out, int kind);
    double binaryLogLikelihood();
    void binaryInformation(TriangularMatrix& m, int useHessian);
    void checkPerfectPrediction();
    void binaryStartValues();
    void probitStartValues(const Matrix& means);
    void binaryStatistics();
    double countLogLikelihood();
    void countInformation(TriangularMatrix& m, int useHessian);
    void countStartValues();
    double negbinShapeStart();
    void countStatistics();
    void checkCountData();
    // Runs the optimiser from the current coefficients; false on failure.
    bool runLimitedOptimiser();
    // The option words of the binary and count commands: 1014 for a word
    // they do not take.
    void checkLimitedOptionWords();
    // The constant "C" is a regressor.
    bool hasConstantRegressor() const;

    // ---- ordered choice (ordered_choice.cpp) ----
    // After the sample is made: the categories of the dependent, the limit
    // points as coefficients after the regression coefficients (error 631
    // above 750 together), their labels and the representation with the
    // category probabilities. Runs once per handler.
    void prepareOrdered();
    void estimateOrdered();
    void orderedStartValues();
    // The log likelihood at the current coefficients (the index and the
    // probability of the observed category into the work arrays); the
    // failure value -1.797...e308 for limit points not ascending, NA with
    // error 612 for a probability not above 0.
    double orderedLogLikelihood();
    void orderedInformation(TriangularMatrix& m, int useHessian);
    // The per-observation scores at the current coefficients, the terms
    // the information routine sums: coefficient j's at observation t in
    // out[j * length + t], NA outside the sample; false with the error
    // pending (limit points not ascending, a probability not above 0).
    bool orderedScores(std::vector<double>& out, std::size_t length);
    // The generalized residuals (f(z_u) - f(z_l)) / P into out (indexed by
    // observation) after a likelihood pass; their sum of squares.
    double orderedGeneralizedResiduals(double* out);
    void orderedStatistics();
    // Column j per category: row 0 the sum of predicted probabilities, row 1
    // the number of observations whose highest probability is in j (ties to
    // the lower category). Two rows of categoryCount columns, row-major.
    std::vector<double> orderedPredictionCounts();
    // The probability of category j (0-based) at index xb.
    double orderedProbability(int j, double xb) const;
    // The number of regression coefficients (the limit points follow).
    int orderedRegressorCount = 0;
    // The 0-based category of each observation of the sample (by
    // observation; -1 outside the sample).
    std::vector<int> orderedCategory;
    bool orderedPrepared = false;

    // ---- censored and truncated regression (censored_regression.cpp) ----
    void prepareCensored();
    void checkCensoringLimits();
    void estimateCensored();
    void reportCensoring();
    void censoredStartValues();
    // The log likelihood; -1.797...e308 for a scale not above 0; NA with
    // error 612 for a contribution not above 0.
    double censoredLogLikelihood();
    // The column of a censoring limit: a plain whole number directly, any
    // other text through termColumn.
    DataColumn limitColumn(const vstring& text);
    // The log likelihood (when `likelihood`; 0 otherwise) and, with
    // `information`, the bordered information terms in the same pass (the
    // layout of limited::storeInformation).
    double censoredPass(std::vector<double>* information, int useHessian, bool likelihood);
    void censoredInformation(TriangularMatrix& m, int useHessian);
    // The per-observation scores at the current coefficients, laid out as
    // those of orderedScores; false with the error pending (a scale not
    // above 0, a likelihood not above 0).
    bool censoredScores(std::vector<double>& out, std::size_t length);
    // Residuals of the kind (0 ordinary, 1 standardized, 2 generalized) into
    // out (indexed by observation); their sum of squares. 615 for kinds 0
    // and 1 with indicator limits.
    double censoredResiduals(double* out, int kind);
    void censoredStatistics();
    // Eight columns (left, inside, right, all; then their standard
    // deviations), row 0 the counts, row m + 1 member m of the list.
    Matrix* censoringClassStatistics(int countsOnly);
    int indicatorLimits = 0;
    int truncatedSample = 0;
    vstring leftLimitText, rightLimitText;
    // The limits by observation (empty when the side has none), and the
    // class of each observation: 0 at or below the left limit, 2 at or above
    // the right one, 1 between.
    std::vector<double> leftLimits, rightLimits;
    std::vector<signed char> censorClass;
    // The conditional variance of y (standardized residuals).
    std::vector<double> censoredVariance;
    bool censoredPrepared = false;

    int categoryCount = 0;
    std::vector<double> categoryValues;
    std::vector<int> categoryCounts;
    // The fixed variance (normal count) or dispersion (QML negative binomial).
    double qmlParameter = 1.0;
    // Work arrays by observation: the index x'b, and the fitted probability
    // (binary) or the generalized residual (count).
    std::vector<double> indexValues;
    std::vector<double> familyValues;
    // log y! by observation for the Poisson likelihood, filled once a run;
    // countDataChecked: every count is at least 0, so the passes over
    // observations can run on the worker pool (no argument error can arise).
    std::vector<double> countLogFactorials;
    bool countDataChecked = false;
    bool countDataNonNegative = false;

    // The run's covariance: the estimates' matrix.
    TriangularMatrix* coefCovariance() const;
    // True when the option list holds the word exactly.
    bool hasOptionWord(const char* word) const;
    // Parses the text (list or explicit form) into the compiled sides and
    // the coefficient list.
    void compileSpecification(int flags, const vstring& text);

    // ---- derivatives ----
    // Builds the analytic derivatives once (nothing without coefficients).
    void prepareAnalyticDerivatives(int libraryFlag);
    // Fills the derivative columns of the matrix (the handler's own when
    // none is given) and, with offset 1, the residual in column 0; the sum
    // of squared residuals with offset 1, NA with offset 0 or when stopped.
    // The rows are those of rowSample when given, else of derivativeSample().
    double derivativeMatrix(int offset, Matrix* matrix = nullptr, const sample* rowSample = nullptr);
    void fillFixedDerivatives(Matrix& matrix, const sample& over, int offset);
    void evaluateFixedDerivative(Matrix& matrix, int column, const sample& over, int index);
    void evaluateDerivative(Matrix& matrix, int column, const sample& over, int index,
                            int withFixed);
    // The numeric step for coefficient index at value b.
    double numericStep(int index, double b) const;
    // Column 0 := dependent - right side over the sample's observations (NA
    // where either is NA); the sum of squares of the numbers.
    double residualSumOfSquares(Matrix& matrix, const sample& over);

    // The sample the derivatives run over.
    const sample* derivativeSample() const;

    Equation* equation = nullptr;
    int familyCode = 1;
    int coefCount = 0;
    int structuralCoefCount = 0;
    int meanCoefCount = 0;
    int isListSpec = 0;
    int isExpression = 0;
    int isLinear = 0;
    int fastDerivatives = 0;
    int analyticDerivatives = 1;
    // The explicit specification the sides were compiled from.
    vstring explicitText;
    std::unique_ptr<RPNequation> dependentCode;
    std::unique_ptr<RPNequation> residualCode;
    std::vector<EqCoefficient> coefficients;
    std::unique_ptr<sample> estimationSample;
    sample* armaSample = nullptr;
    bool derivativesPrepared = false;
    std::vector<DerivativeElement> firstDerivatives;
    std::unique_ptr<Matrix> derivatives;

    // The terms of a list specification, dependent first, as written.
    std::vector<vstring> listTerms;
    // The representation texts of a list specification are in the equation.
    bool listTextsStored = false;
    int armaCount = 0;
    // The ARMA error terms of a list specification, or null.
    std::unique_ptr<ARMAstruct> arma;
    // The Marquardt factor the last ARMA estimation started from.
    double initialMarquardt = 0.0;
    // The observations before the sample that the data columns cover (the
    // AR lags of an ARMA estimation).
    int columnLagReach = 0;
    // A sum of squared residuals the fit statistics take as given (the
    // innovations' of an ARMA estimation); 0: computed from the residuals.
    double presetSSR = 0.0;
    // The work arrays of an ARMA estimation (indexed by observation).
    struct ArmaWork {
        std::vector<double> u, w, e, column, plus, minus, plusHalf, minusHalf, filtered;
        // TSLS: w and e with the first-stage fitted regressors at t.
        std::vector<double> wFitted, eFitted;
        std::vector<double> margins;
        // The coefficients u, w and e were last formed at.
        std::vector<double> evaluatedAt;
        std::vector<double> derivatives; // (coefCount + 1) columns of n rows
        int rows = 0;
    } armaWork;
    std::vector<PdlTerm> pdlTerms;
    int pdlLagCount = 0;
    std::vector<DataColumn> variables;
    std::vector<DataColumn> instruments;
    std::vector<DataColumn> instrumentFit;
    const std::vector<DataColumn>* regressorData = nullptr;
    bool hasWeights = false;
    DataColumn weightSeries;
    vstring weightText;
    series* residuals = nullptr;
    int obsCount = 0;
    // The runs of consecutive observations of the final estimation sample.
    std::vector<std::pair<int, int>> sampleRuns;
    // The estimation run asks prepareEstimation to screen the sample and
    // form the cross product of a plain least-squares fit in one sweep; the
    // cross product (lower triangle, the regressors then column 0) waits
    // there for the fit's first solve, which takes it.
    bool fuseScreening = false;
    std::vector<double> screenedCrossProduct;
    // Residuals are formed in extended precision (after a refined solve).
    bool extendedResiduals = false;
    // The residuals of `baseCoefficients` (long double, rounded) are in the
    // residual series over the sample; the final residuals are those minus
    // the regressors times the difference to the coefficients.
    bool baseResidualsStored = false;
    std::vector<double> baseCoefficients;
    // With the base residuals, the dependent's sums of each chunk of the
    // residual pass (sum, count, squares about the chunk's mean, plain
    // squares), formed by the correction pass that reads the dependent
    // anyway; the residual pass takes them.
    std::vector<ResidualSums> dependentChunkSums;
    // The upper triangular k x k factor of the last linear fit, column-major.
    std::vector<double> rFactor;
    CoefficientCells coefficientCells;
    // With a coefficient mode, the coefficients the equation's estimates
    // were written into and the values they held, put back when the
    // handler goes (`Equation::coefficientList`).
    std::vector<CoefMember>* savedCoefList = nullptr;
    Vector* savedCoefValues = nullptr;

  private:
    // Stores the representation texts of the list specification whose
    // plain members and ARMA terms the parts hold (the PDL terms are the
    // handler's).
    void storeListRepresentations(ListSpecTerms& parts);
    // Evaluates a derivative formula over the sample into the column (once,
    // copied, when perObservation is false).
    void evaluateFormulaColumn(Matrix& matrix, int column, const sample& over, const vstring& text,
                               bool perObservation);
};

// The explicit form of a list specification: "Y C X" gives
// "Y = C(1) + C(2)*X" (the constant C alone, every other term times its
// coefficient); empty with error 24 when the list has no regressor.
// The coefficients are numbered from firstCoefficient (2 when an ARCH
// in-mean coefficient C(1) comes first).
vstring explicitFormOfList(const vstring& list, int firstCoefficient = 1);
// True when the options of an ARCH equation ask for an in-mean term (the
// words M, R or V).
bool archHasInMeanTerm(const Equation& equation);
// How an ARCH handler takes its scores: "analytic", or "fast numeric" and
// "accurate numeric" by its derivative setting.
std::string archDerivativeWords(const EqHandler& handler);
// The Newey-West lag truncation for n observations: the integer part of
// 4 (n/100)^(2/9).
int neweyWestLag(int n);
// True when the specification is an explicit equation (has a top-level "=").
bool isExplicitSpecification(const vstring& text);

// equation.h - the equation object: one single-equation specification, its method, options and
// results.
//
// An `Equation` (type 3) keeps the specification as written (a list such as
// "Y C X" or an explicit equation "Y = C(1) + C(2)*X"), the estimation
// sample, the instruments (TSLS, GMM) or variance regressors (ARCH), the
// method code with its family and the 20 option words of the estimation
// command, the texts derived from the specification when it was parsed,
// and the results of its last estimation (`EqEstimates`).
//
// Invariants. `estimates` belongs to the equation; `handler` exists only
// during one operation and `releaseHandler` deletes it before the
// operation returns (with the estimates too when `hasEstimates` is 0, so a
// failed estimation leaves no half-built results). The specification as
// estimated may be the specification text itself, and the representation
// may be the specification as estimated: those aliases are flags here, so
// a text is owned by exactly one member and freed once.
//
// Setting a specification always starts from `clearAll`. The procedure
// form of an estimation (eq1.ls y c x) keeps the previous state in a backup
// equation and moves it back when the new estimation fails.
#pragma once

#include "core/nobject.h"
#include "core/vstring.h"
#include "estimation/method_codes.h"

#include <cstdint>
#include <memory>
#include <vector>

class EqEstimates;
class EqHandler;
class TextObject;
class Vector;
struct CoefMember;
struct KeywordEntry;
class diskBuffer;
class series;
class workIOFile;
class sample;

// Record layout of an equation (class 19): the fixed part's size and the
// files from which its optional links are stored.
constexpr int EquationRecordSize = 568;
constexpr int EquationRecordOptionsOffset = 172;
constexpr int FirstVersionWithEquationTextF = 800008;
constexpr int FirstVersionWithVarianceText = 800438;
constexpr int FirstVersionWithBackcastInRepresentation = 800010;

// Procedure codes of the estimation words written after an equation's name:
// this code plus the method (LS 101, TSLS 102, ... EXTREME 126).
constexpr int EstimationProcCode = 100;

class Equation : public nobject {
  public:
    Equation();
    // Reads a record of class 19 (kind 3) or the equation part of a pool's
    // record (kind 12); the error is pending when the record is damaged.
    Equation(diskBuffer& record, workIOFile& file, int kind);
    ~Equation() override;
    Equation(const Equation&) = delete;
    Equation& operator=(const Equation&) = delete;

    int typeCode() const override { return TypeEquation; }
    int save(workIOFile& file) override;
    const NobAttr& viewProcTable() const override;
    int viewMenuIndex() const override;
    int procMenuIndex() const override;
    nobject* copy(const vstring& newName) override;
    std::uint32_t estimationTime() const override;
    // The estimation words run `runEstimationProc`; the other views and
    // procedures go to `runViewProc` (estimation/equation_views.cpp).
    int runProc(int& code, const vstring* options, const vstring& arguments) override;
    // The views by number (estimation/equation_views.cpp).
    nobject* makeView(int n, int report) override;
    // The data members (estimation/equation_members.cpp).
    EvalValue evalMember(const vstring& word) override;
    const KeywordEntry* memberTable() const override;
    double equationStdError(int index) const override;
    // The estimates with their covariance for stochastic simulation (a
    // SimulationCoef, owned by the caller); null without estimates.
    nobject* makeSimulationCoef(int index) override;

    // ---- views, procedures and members (equation_views.cpp, equation_members.cpp) ----
    int runViewProc(int& code, const vstring* options, const vstring& arguments);
    // The REPRESENTATIONS view: estimation command, estimation and
    // forecasting equations, substituted coefficients.
    nobject* representationsView();
    // The coefficient covariance as a labelled table.
    nobject* covarianceView();
    // The actual, fitted and residual table over the estimation sample.
    nobject* residualTableView();
    // The views of binary and count equations (binary_views.cpp): the
    // frequencies of the dependent (DEPFREQ; error 77 outside the binary,
    // ordered and count families), the regressors' means and standard
    // deviations by response (MEANS) and the expectation-prediction table
    // for a success cutoff from the first option (PREDICT; without a usable
    // one the "EqBinaryPredict" dialog asks from a menu, 0.5 elsewhere);
    // error 77 outside the binary family.
    nobject* dependentFrequencyView();
    nobject* binaryRegressorStatsView();
    nobject* expectationPredictionView(const vstring* options);
    // TESTFIT: the Andrews and Hosmer-Lemeshow tests over quantile or
    // distinct-value cells of the fitted probability or of a series (S=).
    nobject* goodnessOfFitView(const vstring* options);
    // The views and procedures of ordered and censored equations
    // (ordered_censored_views.cpp): MAKELIMITS (kind 0 the limit points as a
    // coefficient vector, default name "Limits"; kind 1 their covariance as
    // a symmetric matrix, "vLimits"; error 600 for another kind), the
    // prediction table of an ordered model and the MEANS view of a
    // censored one (error 77 for another family).
    void makeLimits(const vstring& name, int kind);
    nobject* orderedPredictionTable();
    nobject* censoredMeansView();
    // The residual graph in its mode (ResidGraph: 0 with actual and fitted
    // values, 1 residuals only, 2 standardized), from the graph layer.
    nobject* residualGraphView(int mode);
    // MAKERESID: the residuals at the estimates over the estimation sample
    // into the series named by the first word of the arguments (made when
    // missing; "RESID" and a number when no name is given).
    void makeResiduals(const vstring& arguments, const vstring* options);
    // ---- result views and series (equation_result_views.cpp) ----
    // The correlogram of the (standardized, when the equation has them)
    // residuals, squared with view 23; the lag count is the equation's
    // display option 1, or asked in the correlogram dialog from a menu.
    // Null: error pending, or the dialog cancelled.
    nobject* residualCorrelogramView(int squared);
    // The histogram and statistics of the residuals.
    nobject* residualHistogramView();
    // ARCH only (else null): the conditional standard deviations as a line graph.
    nobject* conditionalSDGraph();
    // MAKEGARCH (ARCH only): the conditional variance series, named by the
    // first word of names or GARCH01, GARCH02, ...
    void makeConditionalVariance(const vstring& names);
    // MAKEREGS: the group of the regressors that are series (not C),
    // named by the first word of names.
    void makeRegressorGroup(const vstring& names);
    // FORECAST (code 150) and FIT (151): the forecast procedure of
    // estimation/forecast_handler.cpp; the graph or evaluation table to
    // show (owned by the caller), or null.
    nobject* forecast(int code, const vstring* options, const vstring& arguments);
    // WALD: the Wald test of the restrictions at the estimates
    // (estimation/wald_test.cpp); error 53 without estimates.
    nobject* waldView(const vstring& restrictionText);
    // The coefficient list: mode 0 copies the estimates into the workfile's
    // coefficients; modes 1 and 2 (2 adds C(1) to C(99)) save the current
    // values of the listed coefficients into the vector first and leave the
    // estimates in them until restoreCoefficientList.
    void coefficientList(int mode, std::vector<CoefMember>*& list, Vector*& saved);
    static void restoreCoefficientList(std::vector<CoefMember>*& list, Vector*& saved);
    // The forecasting equation with the estimates substituted (by number:
    // "@(p)" for each coefficient instead of its value).
    vstring representationLine(bool byNumber);
    // The representation line and an empty line; null without estimates.
    // A model's merge line asks for it (mode 0, the values substituted).
    TextObject* representationText(int byNumber) override;

    virtual void estimate(series* residuals, int keep);
    // The RLS view or procedure (recursive_ls.cpp): the graph of the
    // recursion the options ask for, or null (error pending, or a
    // cancelled dialog).
    nobject* recursiveLeastSquares(const vstring* options, const vstring& coefficientText);
    virtual void newEstimator(int parse, int check, int coefficientMode);
    // Moves the state into target (made when null) and returns it.
    virtual Equation* moveInto(Equation* target);

    void resetFields();
    void clearAll();
    void releaseDerivedTexts();
    void releaseHandler();
    bool isComplete() const;
    bool hasRepresentation() const;

    // Clears, stores the method (a detailed code), the specification, the
    // options (all 20; null keeps them empty), the instrument or, for
    // ARCH, variance text (null for none) and the sample (null: the
    // current sample's text), then estimates with keep flag 1.
    void setSpecificationAndEstimate(int method, const vstring& specification,
                                     const vstring* options, const vstring* instruments,
                                     const vstring* sampleText, series* residuals);
    // Stores as above, then parses the specification without estimating.
    void setSpecificationAndCheck(int method, const vstring& specification, const vstring* options,
                                  const vstring* instruments, const vstring* sampleText);
    // The procedure form: restores the previous estimates when it fails.
    void runEstimationProc(int method, const vstring& specification, const vstring* options,
                           const vstring* instruments, const vstring* sampleText,
                           series* residuals);

    // Copies into target (a new unnamed equation when null) and names it.
    nobject* copyInto(Equation* target, const vstring& name);

    void applyIterationOptions();
    void normalizeOptions();
    // The family word and its options: BINARY(D=L,M=100), LS(H), LS.
    vstring methodCommandText() const;
    // Statistic index, from the unweighted statistics when asked and there; 0
    // without estimates.
    double statistic(int index, bool preferUnweighted) const;
    // The current values of the coefficients named in `coefficientNames`
    // (NA for a name that does not resolve).
    std::vector<double> coefficientValues() const;

    // The specification as estimated and in coefficient form; null when
    // not made.
    const vstring* estimationSpec() const;
    const vstring* representationSpec() const;
    // The specification as estimated becomes the specification text itself,
    // or an owned text.
    void setEstimationSpecToSpecText();
    void setEstimationSpec(const vstring& text);
    // The representation becomes the specification as estimated, or an
    // owned text.
    void setRepresentationSpecToEstimationSpec();
    void setRepresentationSpec(const vstring& text);
    bool estimationSpecIsSpecText() const { return estimationSpecIsSpec_; }
    bool representationSpecIsEstimationSpec() const { return representationIsEstimation_; }

    int familyCode = 1;
    int methodCode = 1;
    vstring specText;
    vstring sampleText;
    std::unique_ptr<vstring> instrumentText;
    std::unique_ptr<vstring> varianceText;
    vstring options[EquationOptionCount];
    std::unique_ptr<vstring> dependentText;
    std::unique_ptr<vstring> coefficientNames;
    std::unique_ptr<vstring> meanCoefficientNames;
    std::unique_ptr<vstring> varianceCoefficientNames;
    int hasEstimates = 0;
    EqHandler* handler = nullptr;
    EqEstimates* estimates = nullptr;

  protected:
    // The part of the record that equations (class 19) and pools (class
    // 38) share: the texts, the estimates, the method, the estimated flag
    // and the options up to the first empty one.
    void writeRecordBody(diskBuffer& record);

  private:
    // The method, specification, sample, instrument and variance texts and
    // options into target.
    void copySpecificationTo(Equation& target) const;
    void storeSpecification(int method, const vstring& specification, const vstring* options,
                            const vstring* instruments, const vstring* sampleText);
    void readRecord(diskBuffer& record, workIOFile& file, int kind);

    bool estimationSpecIsSpec_ = false;
    std::unique_ptr<vstring> estimationSpec_;
    bool representationIsEstimation_ = false;
    std::unique_ptr<vstring> representationSpec_;
};

// The residuals of an equation's estimates over its estimation sample, by
// workfile observation (NA outside it or where the data are missing), with
// the dependent variable beside them.
struct EquationResiduals {
    std::unique_ptr<sample> estimationSample;
    std::vector<double> residual;
    std::vector<double> actual;
    // The estimated ARMA terms (the correlogram's degrees of freedom).
    int armaTerms = 0;
};
// Fills out from the equation's estimates; with standardized set the
// residuals are divided by the standard error of the regression, and the
// flag is cleared when the equation has none. False with the error pending
// (error 53 when the equation has no estimates). The handler is built and
// released inside.
bool computeEquationResiduals(Equation& equation, bool& standardized, EquationResiduals& out);

// The estimation settings of the current run (iterations and convergence)
// are clamped to this range of convergence criteria.
double clampConvergence(double criterion);

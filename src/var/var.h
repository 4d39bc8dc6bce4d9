// var.h - the VAR object: one vector autoregression or error correction model.
//
// A `VAR` (type 10) keeps its specification (endogenous, exogenous, sample
// and lag-interval texts; for a VEC the rank and trend case), the results of
// its last estimation and the remembered settings of its views. Results
// are valid only while `estimated` is 1; every result matrix belongs to the
// VAR. Coefficients hold one column per equation and one row per regressor,
// the lagged series by variable and within it by lag, then the exogenous
// regressors (a VEC puts its r error-correction terms first).
//
// Estimation is all or nothing: the LS procedure moves the state into a
// backup VAR first and moves it back when the estimation fails, so a
// failed command leaves the VAR (and a workfile saved afterwards)
// byte for byte as it was. A `VARhandler` lives for one operation.
//
// The impulse settings (var_impulse.h), the structural factorisation
// (var_svar.h), the Johansen settings (var_johansen_spec.h) and the two
// restriction texts are stored with the VAR.
#pragma once

#include "core/nobject.h"
#include "core/vstring.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DenseTable;
class ImpRsp;
class JohansenSpec;
class SVARresults;
class Matrix;
struct NormalityTransfer;
struct VarSpecRecord;
class TextObject;
class TriangularMatrix;
class diskBuffer;
class workIOFile;
class sample;
class series_list;
struct KeywordEntry;

// The fixed part of record 36 and the format versions that grew it.
constexpr int VarRecordSize = 558;
constexpr int LastVersionWithoutVarTail = 800429;
constexpr int LastVersionWithoutInverseMoments = 800430;
constexpr int VarEndogenousLimit = 30;
constexpr int VarHeaderLines = 5;

class VAR : public nobject {
  public:
    VAR();
    VAR(diskBuffer& record, workIOFile& file);
    ~VAR() override;
    VAR(const VAR&) = delete;
    VAR& operator=(const VAR&) = delete;

    int typeCode() const override { return TypeVar; }
    int save(workIOFile& file) override;
    const NobAttr& viewProcTable() const override;
    const KeywordEntry* memberTable() const override;
    int viewMenuIndex() const override;
    int procMenuIndex() const override;
    int currentViewNumber() const override;
    nobject* copy(const vstring& newName) override;
    std::uint32_t estimationTime() const override;
    double equationStdError(int index) const override;
    // Equation i's coefficients (column i of `coefficients`) with the
    // covariance s_i^2 (X'X)^-1 for stochastic simulation, owned by the
    // caller; null when not estimated or i is not an equation.
    nobject* makeSimulationCoef(int index) override;
    TextObject* representationText(int mode) override;
    nobject* makeView(int n, int report) override;
    int runProc(int& code, const vstring* options, const vstring& arguments) override;
    EvalValue evalMember(const vstring& word) override;
    // The VAR window (windowServices().makeVARWindow); null without one.
    TBaseWindow* makeWindow(TBaseWindow* parent) override;

    // ---- life cycle ----
    void clearResults();
    void reset();
    // Hands the specification and results to target (its own cleared first).
    void moveStateTo(VAR& target);
    // A new unnamed VAR with copies of everything (current view 1 when
    // estimated).
    VAR* duplicate() const;
    // The specification texts, names, settings and counts that both of those
    // hand over as they are (everything but the owned results).
    void copyPlainStateTo(VAR& target) const;

    // ---- specification and estimation (var_estimation.cpp) ----
    // LS and EST (type 0) and EC (type 1): "lags endogenous [@ exogenous]".
    // 1 when a specification was stored; the error is pending on failure and
    // the VAR is then as before the command.
    int specifyAndEstimate(int type, const vstring& arguments, const vstring* options);
    // The sheet road of specifyAndEstimate: the type and the lists given
    // are set, the sheet stores the specification and the VAR is
    // estimated; Cancel or an error puts the VAR back as it was (0).
    int specifyBySheet(int type, const std::string& endogenous, const std::string& exogenous);
    void setSpecification(const vstring& endogenous, const vstring& lags, int type,
                          const vstring* exogenous, int trend, int rank, const vstring* sample);
    void estimate();
    // The VEC options of the EC procedure into spec (only with isVec): the
    // trend letters A, B, D, E (C is the default), a number for the rank,
    // RESTRICT (only when the VAR has a cointegration restriction text),
    // MAXITER= (M=) and CVG= (C=). A rank below 1 is error 92; a rank of
    // n or more is refused once the series are known.
    void parseVecOptions(bool isVec, int& trend, int& rank, const vstring* options,
                         JohansenSpec& spec) const;
    // The n_L lags of the accepted lag text.
    std::vector<int> expandLagList() const;

    // ---- output (var_output.cpp) ----
    DenseTable* estimationOutputTable();
    // The middle of a VEC's table (rank above 0): the restrictions and their
    // test (restricted VECs), the relations ("Cointegrating Eq:") and every
    // short-run coefficient ("Error Correction:"); advances row.
    void writeVecCoefficientBlocks(DenseTable& table, int& row);
    TextObject* representationsText();
    // The relation text of the regressor "CointEq" + m; empty without one.
    vstring relationText(const vstring& regressor) const;

    // ---- coefficient matrices (var_matrices.cpp) ----
    // C: np x np for a VAR, resized to n(p+1) square for a VEC.
    void companionMatrix(Matrix& c) const;
    void vecCompanionMatrix(Matrix& c) const;
    void vecLongRunMatrix(Matrix& p) const;
    void longRunMatrix(Matrix& m, bool invert) const;
    void vecLevelsCoefficients(Matrix& out, std::vector<int>& lags, bool deterministic) const;
    // Phi (nh x n, sized by the caller) := Phi_0 .. Phi_{h-1} of the system
    // in the variable order.
    void maCoefficients(const std::vector<int>& order, Matrix& phi, int h) const;
    nobject* arRootsView(const vstring* options, bool graph);
    // The LAGLEN view (var_laglen.cpp): the criteria of every lag order up
    // to the maximum; options (20 strings) or none. Null with the error
    // pending, or after a cancelled dialog.
    DenseTable* lagOrderView(const vstring* options);
    // The CORREL view (var_correl.cpp): residual cross-correlations as a
    // table by lag or by variable, or a page of spike panels with bands at
    // plus and minus 2 / sqrt(T); the dialog answers not available. The
    // preset selects the graph form (the menu's call).
    nobject* residCorrelogramView(const vstring* options, bool preset);
    // TESTEXOG (granger) and TESTLAGS (var_wald.cpp): the Wald tests of
    // lag exclusion or of Granger causality and block exogeneity; the first
    // option "NAME=" or "SAVE=" names a copy of the statistics. Null with
    // the error pending.
    DenseTable* waldLagTestView(bool granger, const vstring* options);
    // The XY graph of the roots (a matrix of real and imaginary parts by
    // row) against the unit circle; the axes run to +-1.5, or to 0.1 past
    // the largest real or imaginary part when that reaches 1.4.
    nobject* arRootsGraph(const Matrix& roots);
    // A saved copy of a view's statistics (var_matrices.cpp): the matrix,
    // taken over, named name with the remark "Created by " and this VAR's
    // name in lower case followed by command, and shown outside programs
    // when shown; false (the matrix freed) when the name is refused or an
    // error is pending.
    bool keepSaved(Matrix* saved, const vstring& name, const std::string& command,
                   bool shown = true) const;

    // ---- impulse responses and decompositions (var_impulse.cpp) ----
    // The IMPULSE (kind 0) and DECOMP (kind 1) views; the settings of a
    // successful view become the VAR's own.
    nobject* impulseView(const vstring& arguments, const vstring* options, int kind);
    // A measure of the work of the standard errors of the stored impulse
    // settings: k k m H, times repetitions / 10 for simulated ones, over
    // 1800, at most 30000; 0 without settings or standard errors. Formed in
    // 64 bits (30 series and many repetitions pass 2^31).
    std::int64_t impulseWorkEstimate() const;
    // The derivative of the impact matrix (var_impulse_se.cpp): out (N
    // rows) = d vec(P) / d vech(Sigma)' (a columns) for the Cholesky factor
    // (the ordered factor given), one standard deviation (1) and
    // generalised (2) impulses; for structural impulses (5) d vec(F) /
    // d (vec A, vec B)' (2N columns) at the structural estimates. False with
    // the error pending (998 "SVAR factorization matrix not valid.", 15).
    bool factorizationDerivative(const Matrix& factor, Matrix& out, int factorization) const;
    // s_j^2 (X'X)^-1 of equation j (0-based), s_j^2 = SSR_j / (T - k): a new
    // packed matrix owned by the caller, or null with error 635 or 998
    // pending. Makes and keeps `inverseMoments` when the VAR has none.
    TriangularMatrix* equationCoefCovariance(int j);

    // ---- restriction texts (var_texts.cpp) ----
    // CLEARTEXT and APPEND: the first option names the text, "SVAR" or
    // "COINT"; any other is error 998. APPEND makes the text on first use
    // and adds the argument text as one line.
    void clearText(const vstring& option);
    void appendText(const vstring& argument, const vstring& option);

    // ---- the Johansen test (the COINT view, built by the coint layer) ----
    // The view of the test, null with the error pending or after a
    // cancelled dialog.
    nobject* johansenTest(const vstring& arguments, const vstring* options, int restrictionsAllowed);
    // The group test of the VAR's endogenous series (the summary of the
    // five trend cases with the option "F"): a temporary list of the series
    // with the VAR's display settings 2 and 3, the sample of the VAR's
    // sample text; the text, when empty, becomes the lag text + " @ " + the
    // exogenous text. The settings come back from the list. The table, or
    // null with the error pending.
    DenseTable* runCointTest(const vstring& text, const vstring* options);
    // COINTGRAPH: one line graph per relation of the VAR's relations.
    nobject* cointGraphView();
    // MAKECOINT: the relations of a VEC as new series "COINTEQnn" and a
    // group of them, named when the name is not empty.
    void makeCoint(const vstring& name);

    // ---- the system of the VAR (var_system.cpp) ----
    // One equation per endogenous series with numbered coefficients C(1),
    // C(2), ... running on across the equations, each line followed by an
    // empty one; regressors ordered by variable or by lag; error-correction
    // terms written as their relations, the constant as the bare
    // coefficient. A new text, or null with an error pending.
    TextObject* systemText(bool byVariable) const;
    // The text of the equations: a line per equation, its name, " = " and
    // for each regressor what `coefficient` appends then "*" and the
    // regressor as systemText writes it, each line followed by an empty
    // one. A new text, or null with an error pending.
    TextObject* equationsText(const std::vector<std::string>& regressors,
                              const std::function<void(std::string& line, int equation,
                                                       int regressor)>& coefficient) const;
    // MAKESYSTEM: the option BYLAG, and the name as an option N=NAME or the
    // first word of the arguments; the text goes to a new system. A named
    // system stays unshown; a name in use or not allowed is refused with no
    // system made; without a name the system is shown untitled.
    void makeSystem(const vstring* options, bool byVariable, const vstring& arguments = vstring());

    // ---- the structural factorisation (var_svar.cpp) ----
    // The SVAR procedure: options (20 strings) or none (the stored
    // settings). 1 when new results replaced the old ones; on failure the
    // previous results stay.
    int svarEntry(const vstring* options);

    // ---- views (var_views.cpp) ----
    nobject* residualCovarianceView(bool correlation);
    // View 3: a page of the residuals of each equation over the estimation
    // sample, with bands at plus and minus the equation's standard error.
    nobject* residualGraphView();
    // The group of the endogenous series (capacity 30); null with error 636
    // when the list expands to nothing.
    series_list* endogenousGroup();
    // View 5: the spreadsheet of the endogenous series over the active
    // workfile; view 8: their page of line graphs over the current sample.
    nobject* endogenousTable();
    nobject* endogenousGraph();
    void makeResiduals(const vstring& names, const vstring* options);
    void makeEndogenousGroup(const vstring& name);

    // The residuals of equation i at observation t (NA where data are
    // missing); built by the handler's data road.
    // With over given it receives a copy of the estimation sample.
    // With regressors given it receives the regressors' values at the same
    // observations (NA outside the estimation sample).
    bool residualColumns(std::vector<std::vector<double>>& out, int& first, int& last,
                         std::unique_ptr<sample>* over = nullptr,
                         std::vector<std::vector<double>>* regressors = nullptr);

    // ---- residual tests (var_residual_tests.cpp) ----
    // QSTATS (view 18): the portmanteau table; a number option sets the
    // lags; SAVE= or NAME= keeps the statistics as a matrix.
    nobject* portmanteauView(const vstring* options);
    // ARLM (view 21): the serial correlation LM table.
    nobject* serialLMView(const vstring* options);
    // JBERA (view 19): the normality table; FACTOR= (or F=) CHOL, COV,
    // COR or SVAR chooses the orthogonalisation.
    nobject* normalityView(const vstring* options);
    // The "VAR Specification" sheet (var_spec_sheet.cpp): the record from
    // the VAR (false with error 998 when the VEC restriction text does not
    // fit its field), the record into the VAR's specification (1 when
    // stored), and the loop that shows the sheet until its entries pass
    // (998 for a VEC of fewer than 2 words, 92 for a rank outside
    // 1 .. words - 1, each reported before the sheet shows again): 1 when
    // stored, 0 when cancelled or storing failed.
    bool fillSpecificationRecord(VarSpecRecord& record) const;
    int applySpecificationRecord(const VarSpecRecord& record);
    int runSpecificationDialog();
    // The normality dialog's record from `normalityFactor` (2 correlation
    // root, 1 covariance root, 3 structural, else Cholesky) and back.
    void normalityFactorToTransfer(NormalityTransfer& record) const;
    void normalityFactorFromTransfer(const NormalityTransfer& record);
    // WHITE (views 24 and 26): the heteroskedasticity table; C or CROSS
    // (or view 26) adds the cross terms.
    nobject* whiteHetView(const vstring* options, bool crossTerms);

    // ---- the fields ----
    int varType = 0;
    vstring endogenousText;
    vstring exogenousText{"C"};
    vstring sampleText;
    vstring lagText{"1 2"};
    int cointRank = 1;
    int trendCase = 0;
    int estimated = 0;
    vstring impulseTexts[3];
    int irfPeriods = 10;
    int irfAsTable = 0;
    int irfAsMultipleGraphs = 0;
    int irfIsImpulse = 1;
    int irfErrorMethod = 1;
    int irfRepetitions = 100;
    std::unique_ptr<Matrix> coefficients;
    std::unique_ptr<Matrix> standardErrors;
    std::unique_ptr<Matrix> equationSums;
    std::unique_ptr<Matrix> normalizedRelations;
    std::unique_ptr<Matrix> normalizedRelationSE;
    vstring endogenousNames;
    vstring regressorNames;
    vstring cointVariableNames;
    std::unique_ptr<TriangularMatrix> residualCovariance;
    int regressorCount = 0;
    int equationCount = 0;
    int observationCount = 0;
    std::int32_t estimationTimeStamp = 0;
    int headerLineCount = 3;
    vstring headerLines[VarHeaderLines];
    std::unique_ptr<TriangularMatrix> inverseMoments;
    int lagCount = 0;
    int maxLag = 0;
    int normalityFactor = 0;
    int correlogramForm = 2;
    int correlogramLags = 12;
    int portmanteauLags = 12;
    int serialLMLags = 12;
    int lagCriteriaMaxLag = 0;
    std::unique_ptr<Matrix> restrictedMatrices[2];
    // The settings of the last successful IMPULSE or DECOMP view; deleted
    // when the VAR is estimated again.
    std::unique_ptr<ImpRsp> impulseSettings;
    // The structural factorisation of the last successful SVAR run; deleted
    // when the VAR is estimated again.
    std::unique_ptr<SVARresults> svarResults;
    // The restriction texts of the structural factorisation and of the
    // cointegrating relations; absent until first needed, kept across
    // estimations.
    std::unique_ptr<TextObject> svarRestrictionText;
    std::unique_ptr<TextObject> cointRestrictionText;
    // The settings of the last successful Johansen test (always present
    // for a VEC once specified).
    std::unique_ptr<JohansenSpec> johansenSpec;

  private:
    void readRecord(diskBuffer& record, workIOFile& file);
};

// The keyword table of VAR views and procedures and the member table.
const KeywordEntry* varKeywordTable();
const KeywordEntry* varMemberTable();

// Installs the readers of records 36 (the VAR), 50 (its Johansen settings),
// 51 (its impulse settings) and 52 (its structural results) in the object
// factory.
void installVarServices();

// The Johansen test lives in a layer above the VAR (src/coint), which
// installs it at start-up; without it the COINT view answers not available.
using JohansenTestFunction = nobject* (*)(VAR& var, const vstring& arguments,
                                          const vstring* options, int restrictionsAllowed);
void installJohansenTest(JohansenTestFunction test);

// The Johansen test of a list through a temporary VAR (the coint layer's
// group test): the list, the lag text followed by "@ " and the exogenous
// list, the option strings and the sample; the table or null with the error
// pending. Without it the summary of the trend cases answers not available.
using CointGroupTestFunction = DenseTable* (*)(series_list& list, const vstring& text,
                                               const vstring* options, const sample& over);
void installCointGroupTest(CointGroupTestFunction test);

// The relations of the VAR as series (the coint layer): count series into
// the group over the test sample (named: new workfile series "COINTEQnn");
// false with the error pending.
using CointSeriesFunction = bool (*)(VAR& var, series_list& group, sample& over, int count,
                                     bool named);
void installCointSeriesMaker(CointSeriesFunction maker);

// The regressor names of a VAR with n series and lagCount lags, ordered by
// variable, reordered by lag: the leading "CointEq" names, then for each
// lag every series, then the rest unchanged; blank-separated.
vstring regressorNamesByLag(const vstring& names, int n, int lagCount);

// The cointegration stage of a VEC estimation (the coint layer), on the
// handler of the estimation (which it runs the Johansen analysis on): the
// relations, their standard errors, the adjustment coefficients and the
// summary values into the VAR; false with the error pending. Without it a
// VEC answers not available.
class VARhandler;
using VecCointegrationFunction = bool (*)(VAR& var, VARhandler& handler);
void installVecCointegrationStage(VecCointegrationFunction stage);

// Appends the guide of the VEC restrictions page to a text: the form of the
// relation over the n series (names blank-separated) and of the adjustment
// coefficients.
void writeVecRestrictionGuide(TextObject& text, bool restrictionsImposed, const vstring& names,
                              int n);

// The residual tests' computations, installed by the layer above (the
// residual-test engine); without it the views answer error 400.
enum class VarResidualTest {
    Portmanteau,        // out: 2 columns (Q, adjusted Q) x lags rows
    SerialLM,           // out: 1 column x lags rows
    NormalityCholesky,  // out: 4 columns x (K + 1) rows
    NormalityCovariance,
    NormalityCorrelation,
    NormalityStructural, // with the factor
    White,              // out: 5 columns x (G + 1) rows; names
    WhiteCross,
};
using VarResidualEngine = bool (*)(VarResidualTest test,
                                   std::vector<std::vector<double>> residuals,
                                   const std::vector<std::vector<double>>& regressors, int lags,
                                   double adjustment, const Matrix* factor, Matrix& out,
                                   std::string& names);
void installVarResidualEngine(VarResidualEngine engine);

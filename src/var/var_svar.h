// var_svar.h - the structural factorisation A e = B u of an estimated VAR.
//
// `SVARresults` keeps the settings and the results of the last successful
// SVAR procedure; the VAR owns it (`svarResults`) and stores it as record
// 52. A results object that a VAR holds always comes from a completed
// estimation: its matrices are all present.
//
// `SVARhandler` lives for one run. It turns the restrictions (pattern
// matrices, short-run or long-run text) into matrices of cells that are
// fixed numbers or formulas linear in free parameters C(i), so that
// (vec A, vec B) = h + J theta, and estimates theta by maximum likelihood
// with the expected information (scoring) on the shared Marquardt
// optimiser. Only the residual covariance touches the data: every step
// works on n x n matrices.
#pragma once

#include "core/object.h"
#include "core/vstring.h"
#include "numeric/maximizer.h"
#include "numeric/matrix.h"
#include "numeric/numeric_container.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DenseTable;
class VAR;
class diskBuffer;
class workIOFile;

// The fixed part of record 52.
constexpr int SvarRecordSize = 298;
// Restriction and help texts of the SVAR sheet's exchange record.
constexpr int SvarTextFieldSize = 3600;

class SVARresults : public object {
  public:
    explicit SVARresults(VAR* owner);
    SVARresults(const SVARresults& other);
    SVARresults& operator=(const SVARresults&) = delete;
    // From record 52; error 51 for a damaged record.
    explicit SVARresults(diskBuffer& record);
    ~SVARresults() override = default;
    int save(workIOFile& file) override;

    // Exists and converged, failed to improve or reached the limit.
    bool valid() const { return convergenceStatus != 4 && aMatrix != nullptr; }
    // factorMatrix, logLikelihood, overidDegrees and overidLR from aMatrix,
    // bMatrix and the residual covariance sigma (n x n) over T observations.
    void computeFitStatistics(const Matrix& sigma, int T, int m);

    VAR* ownerVar = nullptr;
    int convergenceStatus = 4;
    int restrictionType = 0;
    int aIsIdentity = 0;
    int bIsIdentity = 0;
    int bIsFixed = 0;
    int iterationCount = 0;
    vstring aPatternName;
    vstring bPatternName;
    vstring lrPatternName;
    vstring aPatternText;
    vstring bPatternText;
    vstring lrPatternText;
    int startValueMethod = 0;
    int maxIterations = 500;
    double convergenceCriterion = 0.0001;
    int normalizeSigns = 1;
    int traceIterations = 0;
    vstring coefficientNames;
    std::unique_ptr<Vector> estimates;
    std::unique_ptr<Matrix> aMatrix;
    std::unique_ptr<Matrix> bMatrix;
    std::unique_ptr<TriangularMatrix> estimateCovariance;
    std::unique_ptr<TriangularMatrix> abCovariance;
    std::unique_ptr<Matrix> wJacobian;
    double logLikelihood = 0.0;
    std::unique_ptr<Matrix> factorMatrix;
    int overidDegrees = 0;
    double overidLR = 0.0;
};

// One cell of a restriction matrix: unset, a fixed number, or a formula
// text linear in the free parameters.
struct SvarCell {
    enum State { Unset, Number, Formula };
    State state = Unset;
    double value = 0.0;
    std::string text;
};

// An n x n matrix of restriction cells, addressed (row, column).
class SvarCellMatrix {
  public:
    void resize(int n);
    int order() const { return n_; }
    SvarCell& at(int r, int c) { return cells_[std::size_t(c) * n_ + r]; }
    const SvarCell& at(int r, int c) const { return cells_[std::size_t(c) * n_ + r]; }
    // Error 711 when the cell is set already.
    bool setNumber(int r, int c, double value);
    bool setFormula(int r, int c, const std::string& text);
    int formulaCount() const;
    // The cell's text: "%.10g" of a number ("NA" unset), else the formula.
    std::string cellText(int r, int c) const;
    // Row by row, cells separated by ", ".
    vstring rowsText() const;

  private:
    int n_ = 0;
    std::vector<SvarCell> cells_;
};

// The exchange record of the SVAR property sheet: flags are 4-byte 0/1,
// texts zero-terminated in the dialog's letter case. The caller clears it
// before each use.
struct SVARTransfer {
    char restrictionText[SvarTextFieldSize];
    char helpText[SvarTextFieldSize];
    std::int32_t textChosen;
    std::int32_t patternChosen;
    std::int32_t longRunPatternChosen;
    std::int32_t shortRunPatternChosen;
    char aPatternName[16];
    char bPatternName[16];
    char lrPatternName[16];
    std::int32_t normalizeSigns;
    char maxIterations[16];
    char convergence[16];
    std::int32_t startFixed;
    std::int32_t startCurrent;
    std::int32_t startUniform;
    std::int32_t startNormal;
    char fixedStart[16];
};

class SVARhandler : public BaseHandler {
  public:
    SVARhandler(VAR& var, SVARresults& results);
    ~SVARhandler() override = default;

    // Options (20 strings) or the stored settings; 1 when estimation may
    // start.
    int setUp(const vstring* options);
    int parseOptions(const vstring* options);
    int buildRestrictions();
    int estimate();
    // The settings into and out of the sheet's record. A restriction text
    // that does not fit its field is error 998 (CLEARTEXT and APPEND edit
    // it); the help text is cut at its last whole line.
    bool fillTransfer(SVARTransfer& t);
    void readTransfer(const SVARTransfer& t);
    // The sheet's help text: the residual legend and the examples.
    std::string helpText() const;

    // ---- restriction steps (public for the tests) ----
    int readPatternMatrix(const vstring& name, SvarCellMatrix& into);
    int parseRestrictionText();
    void parseShortRunLine(const std::string& line, int row);
    void parseLongRunLine(const std::string& line);
    void freeUnsetLongRunCells();
    int deriveBFromLongRun();
    int checkFixedMatrices();
    void collectParameters();

    // ---- the likelihood ----
    // A and B at the current parameters.
    void evaluateMatrices(Matrix& a, Matrix& b) const;
    // f = log det(W)^2 - tr(W S W'); minus the largest double on failure.
    double objective();
    // g (m) and the expected information (m x m, packed) of f.
    bool scoreAndInformation(std::vector<double>& g, TriangularMatrix& info);
    void fillDerivatives(TriangularMatrix& m);

    VAR& var;
    SVARresults& results;
    double fixedStartValue = 0.1;
    Matrix sigmaCopy;
    int parameterCounter = 0;
    std::vector<std::string> aParameters;
    std::vector<std::string> bParameters;
    int aIsPurePattern = 0;
    int bIsPurePattern = 0;
    int traceEvery = 0;
    int noStop = 0;
    SvarCellMatrix aExpr;
    SvarCellMatrix bExpr;
    SvarCellMatrix lrExpr;
    bool haveLongRun = false;
    // (vec A, vec B) = constantPart + jacobian theta: 2n^2 rows, m columns.
    std::vector<double> constantPart;
    Matrix jacobian;
    // The free parameters: addresses of coefficient vector elements.
    std::vector<std::string> parameterNames;
    std::vector<double*> parameterCells;

  private:
    // The parameters as the optimiser reads them: one column per parameter.
    CoefficientCells parameterView_;

    int n() const;
    bool resolveParameters();
    bool checkStartingValues();
    int storeResults();
    void normalizeResultSigns();
    void computeCovariances();
    // C(i) for a new free parameter.
    std::string newParameter();
};

// The SVAR output table, or null (error pending, or no valid results).
DenseTable* svarOutputTable(VAR& var);

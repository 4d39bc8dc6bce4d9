// sspace_analysis.h - the analysis of a parsed state space specification into its system
// matrices: states, errors, signal dependents, the rules of each right side, the coefficient
// and regressor lists, and the loading of the equations into an ss_spec.
//
// The model is linear in the states:
//   signal k:  y_k(t) = c_k + sum_s Z(k, s) a_s(t) + disturbance
//   state k:   a_k(t) = d_k + sum_s T(k, s) a_s(t-1) + disturbance
// Every disturbance is a linear combination of errors: the named errors
// (sorted by name) followed by the inline errors of bracketed terms (signal
// equations first, then state equations, each in text order). With L the
// error loading matrix (a row per equation, a column per error) and V the
// variance of the errors, the variance of all disturbances is L V L', whose
// blocks are H (signals), Q (states) and G (states by signals).
//
// Use: construct on the object, `analyse` (parse, symbol table, the checks
// and lists; 1 when clean), then `makeSystem` (or `buildSystem` into an
// ss_spec of your own) with the observation at which every formula cell is
// stored, normally the first of the estimation sample. Every step returns at
// once while an error is pending; the first failure ends the analysis with
// the error pending. The object's parse fields and `coefficientNames` are
// filled on the way.
//
// Names in the lists are upper case. States and named errors are declared
// as series in the analysis' own symbol table, so that lags of them parse;
// whether a state's name clashes with a workfile object is asked of the
// workfile itself.
#pragma once

#include "core/vstring.h"
#include "expr/symbolic_services.h"

#include <memory>
#include <string>
#include <vector>

class StateSpace;
class ss_spec;

class SspaceAnalysis {
  public:
    explicit SspaceAnalysis(StateSpace& space);
    SspaceAnalysis(const SspaceAnalysis&) = delete;
    SspaceAnalysis& operator=(const SspaceAnalysis&) = delete;
    ~SspaceAnalysis();

    // Parses the specification, makes the symbol table with the states and
    // named errors declared as series, and runs `analyseSpecification`. 1
    // when no error is pending afterwards.
    int analyse();
    // A new ss_spec of the analysed size with the equations written into it
    // for the observation; null with the error pending (703, 711, 721 ...).
    std::unique_ptr<ss_spec> makeSystem(int firstObs);

    // ---- the steps, in their order ----
    void analyseSpecification();
    void analyseEquations();
    void analyseStates();
    void orderStates();
    void analyseErrors();
    void checkErrorNames();
    void loadSignalErrors();
    void loadStateErrors();
    void loadVarianceAssignments();
    void analyseSignalDependents();
    void collectVariables();
    void checkSpecification();
    void checkEquations();
    void checkVarianceCells();
    void collectCoefficients();
    // Writes the analysed equations into the system matrices (sized for the
    // analysed states and signals), formulas stored for the observation;
    // then `ss_spec::finishSetUp`, and error 721 when no variance is nonzero.
    void buildSystem(ss_spec& spec, int firstObs);
    void loadSignalEquations(ss_spec& spec, int firstObs);
    void loadStateEquations(ss_spec& spec, int firstObs);
    void loadVariances(ss_spec& spec, int firstObs);

    // ---- the lists a handler reads ----
    // The states in the order of their equations, the signal dependents in
    // the order of theirs, the named errors sorted, the coefficient
    // references sorted.
    const std::vector<std::string>& states() const { return stateWords; }
    const std::vector<std::string>& signals() const { return signalWords; }
    const std::vector<std::string>& errors() const { return errorWords; }
    std::vector<std::string> coefficients() const;
    int stateCount() const { return static_cast<int>(stateWords.size()); }
    int signalCount() const { return static_cast<int>(signalWords.size()); }
    // The cell (i, j) of L V L' over signals then states, as text; "0" for
    // a zero cell. Only between the analysis and the end of buildSystem.
    std::string combinedVarianceText(int i, int j) const;

    const MathSymTable& symbolTable() const { return *symbols; }

    // ---- fields (lists as the library's brace text) ----
    std::unique_ptr<MathSymTable> symbols;
    std::vector<int> stateOrder; // sorted position -> index of the state equation
    std::string sortedStateNames;
    std::string sortedLaggedStateNames;
    std::string errorList;
    std::string signalSymbols;
    std::string signalSeries;
    std::vector<std::string> signalEquationSymbols; // blank separated, per signal
    vstring signalRegressors;                       // blank separated
    vstring stateRegressors;

  private:
    // A recorded line of the specification, read once.
    struct Line {
        int kind = -1;    // 0 signal, 1 state, 2 variance, 3 error name
        std::string text; // upper case, trimmed
        std::string body; // without its keyword
        vstring lhs, rhs, term, list;
    };
    // A symmetric or general matrix of cell texts; "" is unset.
    struct TextCells {
        int rows = 0, cols = 0;
        bool symmetric = false;
        std::vector<std::string> cells;
        std::vector<char> isSet;
        void resize(int r, int c, bool sym);
        int index(int i, int j) const;
        // An empty text sets nothing; any other on a set cell is error 711
        // (no detail).
        bool set(int i, int j, const std::string& text);
        const std::string& at(int i, int j) const { return cells[std::size_t(index(i, j))]; }
        void fillUnset(const std::string& text);
    };

    void readLines();
    MathExpr parse(const std::string& text) const;
    void loadEquationErrors(const Line& line, int row);
    void buildCombinedVariance();
    void checkSignalRightSide(const MathExpr& e, const std::string& context);
    void checkStateRightSide(const MathExpr& e, const std::string& context);
    void checkVarianceExpression(const MathExpr& e, const std::string& context);
    void loadEquations(ss_spec& spec, int firstObs, bool states);

    StateSpace& space;
    std::vector<Line> lines;      // every recorded line, in text order
    std::vector<int> signalLines; // positions in `lines` of each kind
    std::vector<int> stateLines;
    std::vector<int> varianceLines;
    std::vector<std::string> stateWords;
    std::vector<std::string> signalWords;
    std::vector<std::string> errorWords;
    MathExpr stateSet, laggedStateSet, errorSet, signalSeriesSet;
    TextCells errorLoadings; // L
    TextCells errorVariance; // V
    // L V L' over signals then states, packed lower triangle; a null
    // expression is a zero cell.
    std::vector<MathExpr> combinedVariance;
    std::vector<std::string> combinedText; // the same cells as text
    int combinedOrder = 0;
    int inlineErrors = 0; // inline errors given a column so far
    std::vector<std::string> signalSide, stateSide, errorSide;
};

// What ML and the procedures that need a filter run until the filter is
// built: the analysis and the system matrices for the first observation of
// the workfile's current sample. 1 when clean, 0 with the error pending.
int setUpStateSpaceSystem(StateSpace& space);

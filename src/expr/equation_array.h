// equation_array.h - RPNArray: the ordered compiled equations of one specification, with their
// targets, Jacobian and dependency graph.
//
// A model, a system, a likelihood object and a state space object compile
// their equation lines into one RPNArray; an expression matrix keeps its
// cell formulas in one as well. Besides the list it keeps the work data the
// solvers derive from the equations, built lazily and dropped together by
// `resetWork`:
//   targets   one series (with its lag) per equation, the variable the
//             equation is solved for;
//   jacobian  count x count expression matrix: cell (r, c) is the derivative
//             of equation r's residual form (left minus right) by target c,
//             a symbolic derivative where the symbolic layer gives one
//             (numbers always, formulas when asked), else left unset and
//             filled by central differences at every evaluation;
//   gradient  of the sum of squared residuals of a block of equations.
// Evaluation runs over a sample in two orders: by observation (every
// equation at t before any at t + 1) or by equation (one equation over the
// whole sample before the next).
//
// The list owns its equations: `clear`, `removeLast` and the destructor
// delete them; `resetWork` only forgets them (the caller has taken them).
// Every operation returns at once while an error is pending, except
// `clear`, `resetWork`, `removeLast`, `setRangeCheck`, the owner setters and
// the accessors, `residualsAtValues`, `blockSumOfSquares` and
// `evaluateOverSample` by equation.
#pragma once

#include "core/containers.h"
#include "core/vstring.h"
#include "expr/compiled_code.h"

#include <cstdint>
#include <utility>
#include <span>
#include <vector>

struct SampleSpan; // core/sample_runs.h

class Matrix;
class Vector;
class UpdateMatrix;
class coef_list;
class nobject;
class sample;
class series_list;
class var_list;

// The dependency graph the model solver orders its blocks from: edge i -> j
// when equation i depends on target j. It keeps a link to the list it was
// built from.
class SparseGraph {
  public:
    void addEdge(int i, int j) { edges_.emplace_back(i, j); }
    bool hasEdge(int i, int j) const;
    const std::vector<std::pair<int, int>>& edges() const { return edges_; }
    const class RPNArray* source = nullptr;

  private:
    std::vector<std::pair<int, int>> edges_;
};

// Splits one equation line into the text before the top-level "=" (empty
// without one), the text after it without a trailing bracketed term, the
// text inside that term and the tail after "@ ", all trimmed. Errors 701
// and 702 for a malformed [ ] term.
void splitEquationText(const vstring& text, vstring& left, vstring& right, vstring& bracket,
                       vstring& tail);

// Removes entry k of an int list, shifting the rest down; error 500 when k
// is outside the list.
void removeIntAt(List<int>& list, int k);

class RPNArray {
  public:
    RPNArray();
    ~RPNArray();
    RPNArray(const RPNArray&) = delete;
    RPNArray& operator=(const RPNArray&) = delete;

    // ---- list upkeep ----
    int count() const { return static_cast<int>(equations_.size()); }
    RPNequation* equationAt(int k) const { return equations_[static_cast<std::size_t>(k)]; }
    void clear();
    void resetWork();
    void dropJacobian();
    void setOwner(var_list* owner) { owner_ = owner; }
    var_list* owner() const { return owner_; }
    // A model's variable table is the solver's: error 1190 "Solving models
    // is outside this system". (So is addEquation on a list with an owner.)
    void setOwnerFromModel(nobject* model);
    // Compiles the upper-cased text (flags as parseAndCompile) and appends
    // it. A text without "=" is error 14 unless flags hold 0x1000; on any
    // error " in " and the quoted first 80 characters join the error's
    // second argument and nothing is appended.
    void addEquation(const vstring& text, int flags);
    void removeLast();
    void swapEquations(int a, int b);
    void copyFrom(const RPNArray& other);
    void setRangeCheck(int value);

    // ---- preparation and evaluation ----
    void bindAll();
    void compileResidualForms();
    // Compiled equations carry no ARMA error terms in this build: nothing
    // to prepare.
    void prepareArmaTerms(const sample& over, int flag);
    void resetArmaTerms();
    void evaluateAllAt(int obs);
    void evaluateEquationOverSample(int k, const sample& over);
    void evaluateOverSample(const sample& over, int byEquation);
    // The equations over the sample in blocks of observations when that
    // gives the values of the observation-by-observation walk; false, with
    // nothing evaluated, when it would not.
    bool evaluateInBlocks(std::span<RPNequation* const> equations, const sample& over);
    void walkObservations(std::span<RPNequation* const> equations, const SampleSpan& span,
                          std::int64_t from, std::int64_t to);
    // A new list of every equation's coefficient elements in order (each
    // once); null for an empty list or on error.
    coef_list* coefficientList(int mode);
    // The series the equation (or its residual form) reads; null on failure.
    const std::vector<SeriesMember>* equationSeries(int k, int residual);

    // ---- targets and the dependency graph ----
    void addTargetsTo(series_list& list, int flag);
    series_list* makeTargetList(int flag);
    void ensureTargetList();
    const series_list* targetList() const { return targets_; }
    void buildDependencyGraph(SparseGraph& graph);

    // ---- the Jacobian ----
    void buildJacobian(int analytic);
    void evaluateJacobianCoefTerms();
    void evaluateJacobianAt(int obs, double relStep, double minStep, int singlePass);
    bool checkJacobianColumns() const;
    double jacobianAbsDeterminant() const;
    const Matrix* jacobianValues() const;
    const UpdateMatrix* jacobian() const { return jacobian_; }
    void checkJacobianRandom() const;
    int jacobianNumeric() const { return jacobianNumeric_; }
    int blockNumeric() const { return blockNumeric_; }

    // ---- blocks: lists of equation numbers ----
    void ensureJacobian(const List<int>& block, int analytic);
    void evaluateJacobianCoefTermsIn(const List<int>& block);
    void prepareBlock(const List<int>& block, int analytic);
    void evaluateJacobianBlockAt(const List<int>& block, int obs, double relStep, double minStep,
                                 int singlePass);
    void copyJacobianBlock(Matrix& target, const List<int>& block) const;
    double blockSumOfSquares(int obs, const List<int>& block);
    double residualsAtValues(int obs, const List<int>& block, const double* values);
    void blockGradientAt(const List<int>& block, int obs, double relStep, double minStep,
                         int singlePass);
    const Vector* gradient() const { return gradient_; }

  private:
    // Numeric derivatives for the unset cells (r, c), r in rowsOf and c in
    // colsOf (all equations when null).
    void numericCells(const List<int>* block, int obs, double relStep, double minStep,
                      int singlePass);
    void storeIntoTarget(RPNequation& eq, int obs, double value);

    std::vector<RPNequation*> equations_;
    series_list* targets_ = nullptr;
    UpdateMatrix* jacobian_ = nullptr;
    int jacobianNumeric_ = 1;
    int blockNumeric_ = 1;
    Vector* gradient_ = nullptr;
    var_list* owner_ = nullptr;
};

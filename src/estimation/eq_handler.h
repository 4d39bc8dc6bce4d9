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
// Estimation dispatches by method family; the estimators themselves are
// not part of this build, so every method answers error 400 and the
// equation keeps no estimates.
//
// Derivatives of the right side by the coefficients (the regressors of a
// nonlinear least-squares step): analytic where the symbolic layer gives a
// derivative and the options do not ask for numeric ones, otherwise
// numeric central differences of the compiled right side, refined by one
// Richardson step unless fast derivatives were asked for. Derivatives that
// do not change with the coefficients (constants, and formulas of the data
// alone) are computed once per estimation and reused at later iterations.
#pragma once

#include "core/vstring.h"
#include "expr/compiled_code.h"
#include "numeric/matrix.h"
#include "numeric/maximizer.h"

#include <memory>
#include <string>
#include <vector>

class Equation;
class sample;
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

class EqHandler : public BaseHandler {
  public:
    EqHandler(Equation& equation, int parse, int check, int coefficientMode);
    ~EqHandler() override;

    // Messages of the run go into the equation's estimates.
    void addMessage(const vstring& message, int flag) override;
    // The ARMA coefficients (indexes structuralCoefCount to meanCoefCount -
    // 1) measure their change unscaled (1.0); the others as the base does.
    double convergenceScale(double newValue, double oldValue, int index) override;

    // Runs the method's estimator; error 400 for every method of this build.
    void estimate(series* residuals);
    // Parses the text (list or explicit form) into the compiled sides and
    // the coefficient list.
    void compileSpecification(int flags, const vstring& text);

    // ---- derivatives ----
    // Builds the analytic derivatives once (nothing without coefficients).
    void prepareAnalyticDerivatives(int libraryFlag);
    // Fills the derivative columns of the matrix (the handler's own when
    // none is given) and, with offset 1, the residual in column 0; the sum
    // of squared residuals with offset 1, NA with offset 0 or when stopped.
    double derivativeMatrix(int offset, Matrix* matrix = nullptr);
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

  private:
    // Evaluates a derivative formula over the sample into the column (once,
    // copied, when perObservation is false).
    void evaluateFormulaColumn(Matrix& matrix, int column, const sample& over, const vstring& text,
                               bool perObservation);
};

// The explicit form of a list specification: "Y C X" gives
// "Y = C(1) + C(2)*X" (the constant C alone, every other term times its
// coefficient); empty with error 24 when the list has no regressor.
vstring explicitFormOfList(const vstring& list);
// True when the specification is an explicit equation (has a top-level "=").
bool isExplicitSpecification(const vstring& text);

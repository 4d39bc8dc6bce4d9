// matrix_builtins.cpp - built-in scalar functions applied cell by cell to a matrix.
//
// When a built-in function of the command language (mathematics,
// distributions, densities, quantiles, random draws) gets matrix arguments,
// the command layer calls one of the appliers here on the destination D. The
// applier evaluates the function once per stored cell of D, in storage
// order, and writes the result into that cell. A scalar argument is passed
// to every evaluation; a matrix argument gives its own cell at the same
// storage position, so it must have D's column and row counts and store its
// cells the same way (a symmetric argument with a full destination, or the
// reverse, would pair unrelated cells and is refused with the size error).
// With the cell-first flag D's own value is the first argument.
//
// The functions themselves are the command language's evaluators by number
// of arguments, reached through builtinFunctionServices (this layer lies
// below the language); the derivative of the incomplete beta function with
// scalar parameters is called directly. An evaluator that is not installed is error 400 and
// leaves every cell as it was. The appliers do not stop between cells: each
// cell receives what the evaluator returns, and an error the evaluator
// raises (a domain error, a bad parameter) stays pending for the caller.
#include "numeric/matrix.h"

#include "core/engine_services.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/distribution_derivatives.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The token code of the derivative of the regularized incomplete beta
// function, the only four-argument function with a matrix form.
constexpr int IncompleteBetaDerivativeCode = 710;

// Error 127 for each matrix argument whose shape or storage differs from D's.
void checkConformable(const BaseMatrix& d, const BaseMatrix& m) {
    const bool sameShape = m.columnCount() == d.columnCount() && m.rowCount() == d.rowCount();
    const bool sameStorage = (m.typeCode() == TypeSym) == (d.typeCode() == TypeSym);
    if (!sameShape || !sameStorage) raiseError(err::MatrixFunctionSizeMismatch);
}

// Error 400 when the evaluator a call needs is missing.
template <class F> bool have(F* evaluator) {
    if (evaluator != nullptr) return true;
    raiseErrorIfNone(err::NotYetImplemented);
    return false;
}

// Cell i of D := f(i, D_i) for every stored cell, then D is marked modified.
template <class F> void replaceCells(BaseMatrix& d, F f) {
    double* x = d.cells();
    const std::int64_t n = x != nullptr ? d.cellCount() : 0;
    for (std::int64_t i = 0; i < n; ++i)
        x[i] = f(i, x[i]);
    d.markModified();
}

// An argument of the evaluator at cell i: a scalar as it is, a matrix
// argument's own cell.
inline double argumentAt(double x, std::int64_t) {
    return x;
}
inline double argumentAt(const double* x, std::int64_t i) {
    return x[i];
}

// The evaluator of the given number of arguments (besides the code).
template <int Count> auto evaluatorOf(const BuiltinFunctionServices& f) {
    if constexpr (Count == 0) return f.noArg;
    else if constexpr (Count == 1) return f.oneArg;
    else if constexpr (Count == 2) return f.twoArgs;
    else if constexpr (Count == 3) return f.threeArgs;
    else return f.fourArgs;
}

// Cell i of D := the evaluator of (D_i when cellFirst, then) the arguments
// at cell i; error 400 when that evaluator is missing.
template <class... Arguments>
void applyEvaluator(BaseMatrix& d, int code, int cellFirst, Arguments... a) {
    const auto& f = builtinFunctionServices();
    constexpr int count = static_cast<int>(sizeof...(Arguments));
    if (cellFirst) {
        const auto evaluator = evaluatorOf<count + 1>(f);
        if (!have(evaluator)) return;
        replaceCells(d, [&]([[maybe_unused]] std::int64_t i, double di) {
            return evaluator(di, argumentAt(a, i)..., code);
        });
    } else {
        const auto evaluator = evaluatorOf<count>(f);
        if (!have(evaluator)) return;
        replaceCells(d, [&]([[maybe_unused]] std::int64_t i, double) {
            return evaluator(argumentAt(a, i)..., code);
        });
    }
}

// Error 281 "distribution CODE" unless the code is the four-argument one.
bool isFourArgumentCode(int code) {
    if (code == IncompleteBetaDerivativeCode) return true;
    const std::string detail = "distribution " + std::to_string(code);
    raiseErrorTexts(err::BadDistribution, "", detail.c_str());
    return false;
}

// The selector of the beta derivative, truncated to an integer; NA or a
// value beyond any selector becomes 0, which the derivative refuses.
int selectorOf(double z) {
    if (isNA(z) || std::fabs(z) > 1e9) return 0;
    return static_cast<int>(z);
}

} // namespace

void BaseMatrix::applyBuiltin(int code, int cellFirst) {
    if (errorPending()) return;
    applyEvaluator(*this, code, cellFirst);
}

void BaseMatrix::applyBuiltinS(double x, int code, int cellFirst) {
    if (errorPending()) return;
    applyEvaluator(*this, code, cellFirst, x);
}

void BaseMatrix::applyBuiltinSS(double x, double y, int code, int cellFirst) {
    if (errorPending()) return;
    applyEvaluator(*this, code, cellFirst, x, y);
}

void BaseMatrix::applyBuiltinSSS(double x, double y, double z, int code) {
    if (errorPending()) return;
    if (!isFourArgumentCode(code)) {
        markModified();
        return;
    }
    const int selector = selectorOf(z);
    replaceCells(*this, [&](std::int64_t, double di) {
        return incompleteBetaDerivative(di, x, y, selector);
    });
}

void BaseMatrix::applyBuiltinM(const BaseMatrix& n, int code, int cellFirst) {
    if (errorPending()) return;
    checkConformable(*this, n);
    if (errorPending()) return;
    applyEvaluator(*this, code, cellFirst, n.cells());
}

void BaseMatrix::applyBuiltinMS(const BaseMatrix& n, double x, int code, int cellFirst) {
    if (errorPending()) return;
    checkConformable(*this, n);
    if (errorPending()) return;
    applyEvaluator(*this, code, cellFirst, n.cells(), x);
}

void BaseMatrix::applyBuiltinMSS(const BaseMatrix& n, double x, double y, int code, int cellFirst) {
    if (errorPending()) return;
    checkConformable(*this, n);
    if (errorPending()) return;
    applyEvaluator(*this, code, cellFirst, n.cells(), x, y);
}

void BaseMatrix::applyBuiltinMM(const BaseMatrix& n, const BaseMatrix& p, int code, int cellFirst) {
    if (errorPending()) return;
    checkConformable(*this, n);
    checkConformable(*this, p);
    if (errorPending()) return;
    applyEvaluator(*this, code, cellFirst, n.cells(), p.cells());
}

void BaseMatrix::applyBuiltinMMS(const BaseMatrix& n, const BaseMatrix& p, double x, int code,
                                 int cellFirst) {
    if (errorPending()) return;
    checkConformable(*this, n);
    checkConformable(*this, p);
    if (errorPending()) return;
    applyEvaluator(*this, code, cellFirst, n.cells(), p.cells(), x);
}

void BaseMatrix::applyBuiltinMMM(const BaseMatrix& n, const BaseMatrix& p, const BaseMatrix& q,
                                 int code) {
    if (errorPending()) return;
    checkConformable(*this, n);
    checkConformable(*this, p);
    checkConformable(*this, q);
    if (errorPending()) return;
    if (!isFourArgumentCode(code)) {
        markModified();
        return;
    }
    const auto& f = builtinFunctionServices();
    if (!have(f.fourArgs)) return;
    const double* ni = n.cells();
    const double* pi = p.cells();
    const double* qi = q.cells();
    replaceCells(*this, [&](std::int64_t i, double di) {
        return f.fourArgs(di, ni[i], pi[i], qi[i], code);
    });
}

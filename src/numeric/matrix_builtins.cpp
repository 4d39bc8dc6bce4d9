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
    const auto& f = builtinFunctionServices();
    if (cellFirst) {
        if (!have(f.oneArg)) return;
        replaceCells(*this, [&](std::int64_t, double di) { return f.oneArg(di, code); });
    } else {
        if (!have(f.noArg)) return;
        replaceCells(*this, [&](std::int64_t, double) { return f.noArg(code); });
    }
}

void BaseMatrix::applyBuiltinS(double x, int code, int cellFirst) {
    if (errorPending()) return;
    const auto& f = builtinFunctionServices();
    if (cellFirst) {
        if (!have(f.twoArgs)) return;
        replaceCells(*this, [&](std::int64_t, double di) { return f.twoArgs(di, x, code); });
    } else {
        if (!have(f.oneArg)) return;
        replaceCells(*this, [&](std::int64_t, double) { return f.oneArg(x, code); });
    }
}

void BaseMatrix::applyBuiltinSS(double x, double y, int code, int cellFirst) {
    if (errorPending()) return;
    const auto& f = builtinFunctionServices();
    if (cellFirst) {
        if (!have(f.threeArgs)) return;
        replaceCells(*this, [&](std::int64_t, double di) { return f.threeArgs(di, x, y, code); });
    } else {
        if (!have(f.twoArgs)) return;
        replaceCells(*this, [&](std::int64_t, double) { return f.twoArgs(x, y, code); });
    }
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
    const auto& f = builtinFunctionServices();
    const double* ni = n.cells();
    if (cellFirst) {
        if (!have(f.twoArgs)) return;
        replaceCells(*this, [&](std::int64_t i, double di) { return f.twoArgs(di, ni[i], code); });
    } else {
        if (!have(f.oneArg)) return;
        replaceCells(*this, [&](std::int64_t i, double) { return f.oneArg(ni[i], code); });
    }
}

void BaseMatrix::applyBuiltinMS(const BaseMatrix& n, double x, int code, int cellFirst) {
    if (errorPending()) return;
    checkConformable(*this, n);
    if (errorPending()) return;
    const auto& f = builtinFunctionServices();
    const double* ni = n.cells();
    if (cellFirst) {
        if (!have(f.threeArgs)) return;
        replaceCells(*this,
                     [&](std::int64_t i, double di) { return f.threeArgs(di, ni[i], x, code); });
    } else {
        if (!have(f.twoArgs)) return;
        replaceCells(*this, [&](std::int64_t i, double) { return f.twoArgs(ni[i], x, code); });
    }
}

void BaseMatrix::applyBuiltinMSS(const BaseMatrix& n, double x, double y, int code, int cellFirst) {
    if (errorPending()) return;
    checkConformable(*this, n);
    if (errorPending()) return;
    const auto& f = builtinFunctionServices();
    const double* ni = n.cells();
    if (cellFirst) {
        if (!have(f.fourArgs)) return;
        replaceCells(*this,
                     [&](std::int64_t i, double di) { return f.fourArgs(di, ni[i], x, y, code); });
    } else {
        if (!have(f.threeArgs)) return;
        replaceCells(*this, [&](std::int64_t i, double) { return f.threeArgs(ni[i], x, y, code); });
    }
}

void BaseMatrix::applyBuiltinMM(const BaseMatrix& n, const BaseMatrix& p, int code, int cellFirst) {
    if (errorPending()) return;
    checkConformable(*this, n);
    checkConformable(*this, p);
    if (errorPending()) return;
    const auto& f = builtinFunctionServices();
    const double* ni = n.cells();
    const double* pi = p.cells();
    if (cellFirst) {
        if (!have(f.threeArgs)) return;
        replaceCells(
            *this, [&](std::int64_t i, double di) { return f.threeArgs(di, ni[i], pi[i], code); });
    } else {
        if (!have(f.twoArgs)) return;
        replaceCells(*this, [&](std::int64_t i, double) { return f.twoArgs(ni[i], pi[i], code); });
    }
}

void BaseMatrix::applyBuiltinMMS(const BaseMatrix& n, const BaseMatrix& p, double x, int code,
                                 int cellFirst) {
    if (errorPending()) return;
    checkConformable(*this, n);
    checkConformable(*this, p);
    if (errorPending()) return;
    const auto& f = builtinFunctionServices();
    const double* ni = n.cells();
    const double* pi = p.cells();
    if (cellFirst) {
        if (!have(f.fourArgs)) return;
        replaceCells(*this, [&](std::int64_t i, double di) {
            return f.fourArgs(di, ni[i], pi[i], x, code);
        });
    } else {
        if (!have(f.threeArgs)) return;
        replaceCells(*this,
                     [&](std::int64_t i, double) { return f.threeArgs(ni[i], pi[i], x, code); });
    }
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

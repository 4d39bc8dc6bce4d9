// explicit_arma.cpp - explicit equations with AR error terms, "Y = F(X, C) + [AR(1)=C(3)]".
//
// The bracket term that ends the right side of an explicit equation gives
// the AR terms of its error: y(t) = f(x(t), b) + u(t) with
// u(t) = sum phi(k) u(t - lag k) + e(t). The estimation is that of a list
// with AR terms (arma_estimation.cpp): the structural residuals
// u = y - f(b) are filtered through the AR polynomial into the innovations
// e, and the coefficients minimise the sum of e(t)^2 over the sample, the
// observations before it supplying the lagged residuals (conditional least
// squares). The regressors of a list are here the derivatives of f by its
// coefficients (a linear f: fixed columns computed once with every
// coefficient at zero, so that column 0 is the dependent part; a nonlinear
// f: its residuals and derivatives formed again at every step).
//
// Only AR terms are allowed: MA, SMA and SAR terms are refused with error
// 87, as they are for every specification that is not a list. A number in
// the bracket fixes every term at the value read (a coefficient named
// beside it at its current value): the innovations are then those of a
// fixed filter, and only the structural coefficients are estimated.
//
// Under an ARCH variance the innovations are the mean equation's residuals
// that enter the variance recursion (arch_estimation.cpp); the AR
// coefficients are mean coefficients, between the structural and the
// variance ones. Under instruments an equation that is not linear in its
// coefficients is fit by the moments of its innovations
// (arma_estimation.cpp).
#include "estimation/eq_handler.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/method_codes.h"
#include "expr/stack_evaluator.h"

#include <algorithm>

void EqHandler::explicitArmaTerms(const vstring& bracket) {
    if (errorPending()) return;
    auto terms = std::make_unique<ARMAstruct>(0);
    terms->parseTerms(bracket, residualCode.get());
    if (errorPending()) return;
    if (terms->maTermCount > 0 || terms->sarCount > 0) {
        raiseError(err::MaTermsNeedListSpecification);
        return;
    }
    // A number among the terms fixes them all at the values read: the
    // filter is then no part of the estimation.
    bool fixed = false;
    for (const ArmaCoefRef& ref : terms->coefRefs)
        fixed = fixed || ref.object == nullptr;
    if (fixed) {
        for (ArmaCoefRef& ref : terms->coefRefs) {
            ref.fixed = ref.value();
            ref.object = nullptr;
        }
        terms->expandCoefficients();
    }
    for (const ArmaCoefRef& ref : fixed ? std::vector<ArmaCoefRef>() : terms->coefRefs) {
        if (ref.cell() == nullptr) {
            raiseError(err::InvalidCoefficientOrMatrixIndex);
            return;
        }
        // An AR coefficient is a coefficient of its own.
        for (const EqCoefficient& c : coefficients)
            if (c.object == ref.object && c.index == ref.index) {
                raiseError(err::SyntaxError);
                return;
            }
        vstring name(ref.object->nameText());
        name.appendIndex(ref.index + 1);
        coefficients.push_back({name, ref.object, ref.index});
    }
    coefCount = static_cast<int>(coefficients.size());
    meanCoefCount = coefCount;
    parameterCount = coefCount;
    arma = std::move(terms);
    armaReach.reset();
    armaReachDerivatives.reset();
}

const sample& EqHandler::explicitArmaReach() {
    const sample& over = *estimationSample;
    if (armaReach != nullptr && armaReach->obsCount == over.obsCount) return *armaReach;
    armaReach = std::make_unique<sample>(over);
    armaReachDerivatives.reset();
    std::int16_t* flags = armaReach->flags();
    if (flags == nullptr) return *armaReach;
    std::fill(flags, flags + armaReach->obsCount, std::int16_t{0});
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        flags[t] = 1;
        for (int k = 0; k < arma->arExpandedCount; ++k)
            if (t - arma->lags[k] >= 0) flags[t - arma->lags[k]] = 1;
    }
    armaReach->first = std::max(0, over.first - arma->maxARLag);
    armaReach->last = over.last;
    armaReach->recount();
    return *armaReach;
}

void EqHandler::explicitStructuralResiduals(double* u) {
    if (errorPending()) return;
    const sample& reach = explicitArmaReach();
    dependentCode->bindData();
    residualCode->bindData();
    for (int t = reach.first; t <= reach.last && !errorPending(); ++t) {
        if (!reach.isIncluded(t)) {
            u[t] = NA;
            continue;
        }
        const double y = evaluateAt(*dependentCode, t);
        const double f = evaluateAt(*residualCode, t);
        u[t] = isNA(y) || isNA(f) ? NA : y - f;
    }
}

void EqHandler::refreshExplicitColumns() {
    if (errorPending()) return;
    const sample& reach = explicitArmaReach();
    const int rows = reach.last - reach.first + 1;
    const int k = structuralCoefCount;
    if (armaReachDerivatives == nullptr) {
        armaReachDerivatives = std::make_unique<Matrix>(1 + k, rows > 0 ? rows : 0);
        if (errorPending()) return;
    }
    derivativeMatrix(1, armaReachDerivatives.get(), &reach);
    if (errorPending()) return;
    if (static_cast<int>(variables.size()) != k + 1) variables.assign(static_cast<std::size_t>(k) + 1, DataColumn());
    for (int j = 0; j <= k; ++j) {
        DataColumn& column = variables[static_cast<std::size_t>(j)];
        if (column.length != rows || column.owned.empty()) column.own(reach.first, reach.last);
        for (int t = reach.first; t <= reach.last; ++t)
            column.owned[static_cast<std::size_t>(t - reach.first)] =
                reach.isIncluded(t) ? *armaReachDerivatives->cellAddress(j, t - reach.first) : NA;
    }
}

// mod_series.cpp - model variables and the add-factor operations.
#include "expr/mod_series.h"

#include "core/na.h"
#include "expr/compiled_code.h"

ModSeries::ModSeries(const vstring& name) : series(false), variableName(name) {}

double ModSeries::addFactorAt(int obs) const {
    if (addFactor == nullptr || obs < 0 || obs >= addFactor->observationCount()) return 0.0;
    const double v = addFactor->values()[obs];
    return isNA(v) ? 0.0 : v;
}

double applyAddFactor(const RPNequation& eq, std::int32_t code, double x, int obs) {
    const ModSeries* v = eq.modelVariable;
    if (v == nullptr) return x;
    const bool on = eq.addFactorsOn != 0;
    switch (code) {
    case op::AddFactor1:
        return x + (on && v->addFactorKind == 1 ? v->addFactorAt(obs) : 0.0) + v->fixedAdjustment;
    case op::SubFactor1:
        return x - (on && v->addFactorKind == 1 ? v->addFactorAt(obs) : 0.0) - v->fixedAdjustment;
    case op::AddFactor2:
        return on && v->addFactorKind == 2 ? x + v->addFactorAt(obs) : x;
    case op::SubFactor2:
        return on && v->addFactorKind == 2 ? x - v->addFactorAt(obs) : x;
    default:
        return x;
    }
}

bool usesAddFactors(const RPNequation& eq) {
    const int end = eq.endIndex();
    for (int i = 5; i < end; i += operationWords(eq.code[static_cast<std::size_t>(i)])) {
        const std::int32_t c = eq.code[static_cast<std::size_t>(i)];
        if (c >= op::AddFactor1 && c <= op::SubFactor2) return true;
    }
    return false;
}

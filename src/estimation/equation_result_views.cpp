// equation_result_views.cpp - an equation's residual correlograms and histogram, the conditional
// standard deviation graph of ARCH models, and the MAKEGARCH and MAKEREGS procedures.

#include "core/error_codes.h"
#include "core/labels.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "workfile/graph_types.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The first word of the text in upper case; empty for none.
std::string firstName(const vstring& text) {
    const std::vector<std::string> words = blankSeparatedWords(text.text());
    return words.empty() ? std::string() : upperCased(words.front());
}

// The residuals of the equation as an unnamed series over the workfile
// (NA outside the estimation sample), standardized when it has them.
struct ResidualSeries {
    std::unique_ptr<series> values;
    std::unique_ptr<sample> over;
    bool standardized = false;
    int armaTerms = 0;
};

// Standardized residuals are those of weighted estimations (their second
// statistics block), of ARCH models and of the likelihood families; least
// squares without weights has only the ordinary ones.
bool hasStandardizedResiduals(const Equation& eq) {
    if (eq.familyCode == MethodCode::Arch || eq.familyCode >= MethodCode::CensoredFamily)
        return true;
    return eq.estimates != nullptr && eq.estimates->unweightedStatistics != nullptr;
}

bool residualSeries(Equation& eq, ResidualSeries& out) {
    bool standardized = hasStandardizedResiduals(eq);
    EquationResiduals data;
    if (!computeEquationResiduals(eq, standardized, data)) return false;
    out.values.reset(series::makeUnnamed(static_cast<int>(data.residual.size()), NA));
    if (errorPending() || out.values == nullptr) return false;
    std::copy(data.residual.begin(), data.residual.end(), out.values->values());
    out.over = std::move(data.estimationSample);
    out.standardized = standardized;
    out.armaTerms = data.armaTerms;
    return true;
}

// The conditional variances of an ARCH equation at its estimates, and the
// estimation sample; false with the error pending.
bool conditionalVariances(Equation& eq, std::unique_ptr<sample>& over,
                          std::unique_ptr<series>& variance) {
    if (errorPending()) return false;
    eq.newEstimator(1, 0, 1);
    std::vector<CoefMember>* list = nullptr;
    Vector* saved = nullptr;
    std::unique_ptr<series> scratch;
    if (!errorPending() && eq.handler != nullptr) {
        EqHandler& h = *eq.handler;
        h.prepareEstimation();
        eq.coefficientList(1, list, saved);
        workfile* wf = currentWorkfile();
        scratch.reset(series::makeUnnamed(wf != nullptr ? wf->observationCount() : 0, NA));
        if (!errorPending() && h.residuals == nullptr) h.residuals = scratch.get();
        sample* s = nullptr;
        series* v = nullptr;
        h.releaseVariance(s, v);
        over.reset(s);
        variance.reset(v);
        if (h.residuals == scratch.get()) h.residuals = nullptr;
    }
    Equation::restoreCoefficientList(list, saved);
    eq.releaseHandler();
    if (!errorPending() && (over == nullptr || variance == nullptr)) raiseError(err::InternalError);
    return !errorPending();
}

void showUnlessProgram(nobject& object) {
    if (!programRunning()) object.show(0, 1);
}

} // namespace

nobject* Equation::residualCorrelogramView(int squared) {
    if (errorPending()) return nullptr;
    ResidualSeries r;
    if (!residualSeries(*this, r)) return nullptr;
    std::string title = r.standardized ? "Standardized Residuals" : "Residuals";
    if (squared) {
        title += " Squared";
        double* v = r.values->values();
        for (int t = r.over->first; t <= r.over->last; ++t)
            if (r.over->isIncluded(t) && !isNA(v[t])) v[t] *= v[t];
    }
    // The residuals under their title; the correlogram dialog (from a menu)
    // starts from the equation's lag count and keeps the one chosen.
    const vstring label(title.c_str());
    series_list shown(1);
    series* values = r.values.release();
    shown.addMember(values, 0, 1, AtListEnd, 1, &label);
    if (errorPending()) return nullptr;
    shown.setDisplayOption(1, displayOption(1));
    shown.setDisplayOption(2, 0);
    ViewRequest request;
    request.object = &shown;
    request.range = r.over.get();
    request.type = r.armaTerms;
    nobject* view = buildView(ViewKind::Correlogram, request);
    if (view != nullptr && !errorPending()) setDisplayOption(1, shown.displayOption(1));
    return view;
}

nobject* Equation::residualHistogramView() {
    if (errorPending()) return nullptr;
    ResidualSeries r;
    if (!residualSeries(*this, r)) return nullptr;
    const vstring shown(r.standardized ? "Standardized Residuals" : "Residuals");
    ViewRequest request;
    request.object = r.values.get();
    request.range = r.over.get();
    request.arguments = &shown;
    return buildView(ViewKind::Histogram, request);
}

nobject* Equation::conditionalSDGraph() {
    if (errorPending() || familyCode != MethodCode::Arch) return nullptr;
    std::unique_ptr<sample> over;
    std::unique_ptr<series> variance;
    if (!conditionalVariances(*this, over, variance)) return nullptr;
    double* v = variance->values();
    for (int t = over->first; t <= over->last; ++t)
        v[t] = isNA(v[t]) || v[t] < 0 ? NA : std::sqrt(v[t]);
    const vstring label("Conditional Standard Deviation");
    series_list shown(1);
    shown.addMember(variance.release(), 0, 1, AtListEnd, 1, &label);
    if (errorPending()) return nullptr;
    ViewRequest request;
    request.object = &shown;
    request.range = over.get();
    request.type = GraphTypeLine;
    request.flags = GraphLegendShown;
    // The list lives for this call only: the graph keeps the equation's
    // attributes, so its options stay with the equation.
    request.templateOwner = this;
    return buildView(ViewKind::SeriesGraph, request);
}

void Equation::makeConditionalVariance(const vstring& names) {
    if (errorPending()) return;
    if (familyCode != MethodCode::Arch) {
        raiseError(err::NotAvailableForMethod);
        return;
    }
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    std::unique_ptr<sample> over;
    std::unique_ptr<series> variance;
    if (!conditionalVariances(*this, over, variance)) return;
    std::string name = firstName(names);
    if (name.empty()) {
        vstring base("GARCH");
        name = wf->newUniqueName(base, nullptr).text();
    }
    series* target = nullptr;
    nobject* existing = wf->findObject(name.c_str(), 0, false);
    if (existing != nullptr && existing->typeCode() == TypeSeries) {
        target = static_cast<series*>(existing);
        const double* from = variance->values();
        const int count = std::min(target->observationCount(), variance->observationCount());
        for (int t = over->first; t <= over->last && t < count; ++t)
            if (over->isIncluded(t)) target->values()[t] = from[t];
        target->markModified();
    } else {
        // A name held by another kind of object: the rename says so.
        if (!variance->rename(vstring(name.c_str()), 1, 1)) return;
        target = variance.release();
    }
    std::string history = "Conditional Variance";
    if (isNamed()) history += std::string(" from equation ") + nameText();
    appendLabelHistory(*target, vstring(history.c_str()), over.get());
    refreshWorkfileWindow();
    showUnlessProgram(*target);
}

void Equation::makeRegressorGroup(const vstring& names) {
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    // The regressors of the estimation: the terms of a list after the
    // dependent variable, or the series the right side of an explicit
    // equation reads.
    std::vector<std::string> terms;
    newEstimator(1, 0, 1);
    if (!errorPending() && handler != nullptr) {
        EqHandler& h = *handler;
        if (h.isListSpec) {
            for (std::size_t i = 1; i < h.listTerms.size(); ++i)
                terms.push_back(h.listTerms[i].text());
        } else if (h.residualCode != nullptr) {
            for (const SeriesMember& member : h.residualCode->seriesList)
                if (member.object != nullptr && member.object->isNamed()) {
                    std::string term = member.object->nameText();
                    if (member.lag != 0) term += "(" + std::to_string(member.lag) + ")";
                    terms.push_back(term);
                }
        }
    }
    releaseHandler();
    if (errorPending()) return;
    auto group = std::make_unique<series_list>(30);
    for (const std::string& term : terms) {
        if (upperCased(term) == "C") continue;
        // Only workfile series (with their lags) are kept: expressions,
        // ARMA terms and other objects are left out.
        std::string base = term;
        int lag = 0;
        if (const std::size_t open = base.find('('); open != std::string::npos) {
            const std::string inside = base.substr(open + 1, base.size() - open - 2);
            char* end = nullptr;
            const long value = std::strtol(inside.c_str(), &end, 10);
            if (base.back() != ')' || end == inside.c_str() || *end != '\0') continue;
            lag = static_cast<int>(value);
            base.erase(open);
        }
        nobject* object = wf->findObject(upperCased(base).c_str(), 0, false);
        if (object == nullptr || object->typeCode() != TypeSeries) continue;
        group->addMember(object, lag, 0, AtListEnd, 0, nullptr);
        if (errorPending()) return;
    }
    const std::string name = firstName(names);
    if (!name.empty()) {
        nobject* existing = wf->findObject(name.c_str(), 0, false);
        if (auto* target = dynamic_cast<series_list*>(existing);
            target != nullptr && existing->typeCode() == TypeGroup) {
            target->copyFrom(*group);
            target->markModified();
            refreshWorkfileWindow();
            showUnlessProgram(*target);
            return;
        }
        if (!group->rename(vstring(name.c_str()), 1, 1)) return;
        refreshWorkfileWindow();
        showUnlessProgram(*group.release());
        return;
    }
    // Unnamed: shown for the user to name; a program would leave it unseen.
    if (!programRunning()) group.release()->show(0, 1);
}

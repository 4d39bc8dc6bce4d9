// estimation_data.cpp - the data of one estimation run: columns, missing values, weights and
// instruments.
//
// `EqHandler::prepareEstimation` turns the parsed specification into data
// columns over the estimation sample. A list term that names a series
// (with or without a lag) reads the series in place; "C" is a column of
// ones; any other term is evaluated once per observation into a column of
// the handler's own. A linear explicit equation gives its columns as the
// derivatives of the right side with every coefficient at zero (column 0 is
// then the dependent part). The sample then drops every observation where
// a column, an instrument or the weight is NA, or where a lag or lead reaches
// outside the workfile (`sample::excludeNA`, the road every estimator
// shares), so the fit, its residuals and its statistics all run over the
// same observations. A plain least-squares fit makes the same exclusion in
// the sweep that forms its cross product (`screenWithCrossProduct`).
#include "estimation/eq_handler.h"
#include "core/text_utils.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/equation.h"
#include "estimation/estimation_lists.h"
#include "estimation/method_codes.h"
#include "expr/expression_compiler.h"
#include "expr/stack_evaluator.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"
#include "numeric/matrix.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// "NAME" or "NAME(lag)" with a signed integer lag; false for anything else.
bool splitSeriesTerm(const std::string& term, std::string& name, int& lag) {
    const std::size_t open = term.find('(');
    name = term.substr(0, open);
    lag = 0;
    if (name.empty()) return false;
    // A "^" inside a name belongs to the series the specification tests
    // make (FITTED^2, RESID^2); a word that names no such series is read
    // as an expression afterwards.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '^')) return false;
    if (name[0] == '^') return false;
    if (open == std::string::npos) return true;
    if (term.back() != ')') return false;
    const std::string inside = term.substr(open + 1, term.size() - open - 2);
    if (inside.empty()) return false;
    std::size_t i = (inside[0] == '-' || inside[0] == '+') ? 1 : 0;
    if (i == inside.size()) return false;
    for (; i < inside.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(inside[i]))) return false;
    lag = std::atoi(inside.c_str());
    return lag > -100000 && lag < 100000;
}

bool isArmaWord(const std::string& upper) {
    for (const char* head : {"AR(", "MA(", "SAR(", "SMA("})
        if (upper.rfind(head, 0) == 0) return true;
    return false;
}

} // namespace

void DataColumn::own(int first, int last) {
    const int n = last >= first ? last - first + 1 : 0;
    owned.assign(static_cast<std::size_t>(n), NA);
    base = owned.data();
    shift = -first;
    length = n;
}

bool EqHandler::hasOptionWord(const char* word) const {
    if (equation == nullptr) return false;
    for (const vstring& option : equation->options) {
        vstring trimmed(option);
        trimTextBlanks(trimmed);
        if (upperCased(trimmed.text()) == word) return true;
    }
    return false;
}

DataColumn EqHandler::termColumn(const vstring& term, bool isRegressor, int extraLag) {
    DataColumn column;
    if (errorPending()) return column;
    const std::string upper = upperCased(term.text());
    column.name = vstring(upper.c_str());
    const sample& over = *estimationSample;
    // The columns of an ARMA estimation reach back over the AR lags.
    const int from = std::max(0, over.first - columnLagReach);
    if (upper == "C") {
        column.own(from, over.last);
        for (double& v : column.owned)
            v = 1.0;
        column.constant = true;
        return column;
    }
    workfile* wf = currentWorkfile();
    std::string name;
    int lag = 0;
    if (wf != nullptr && splitSeriesTerm(upper, name, lag)) {
        if (name == "RESID") {
            raiseError(err::ResidNotAllowed);
            return column;
        }
        nobject* found = wf->findObject(name.c_str(), 0, false);
        if (found != nullptr && found->typeCode() == TypeSeries) {
            auto* s = static_cast<series*>(found);
            column.base = s->values();
            column.shift = lag + extraLag;
            column.length = s->observationCount();
            return column;
        }
    }
    RPNequation code;
    parseAndCompile(code, vstring(upper.c_str()), 0);
    if (errorPending()) return column;
    if (isRegressor && !code.coefList.empty()) {
        raiseErrorArgs(err::ListContainsCoefficients, vstring(), column.name);
        return column;
    }
    if (code.drawsRandomNumbers()) {
        raiseErrorArgs(err::RandomGeneratorsNotAllowed, vstring("in equation specification"),
                       vstring());
        return column;
    }
    for (const SeriesMember& member : code.seriesList) {
        if (upperCased(member.name.text()) == "RESID") {
            raiseError(err::ResidNotAllowed);
            return column;
        }
    }
    code.bindData();
    column.own(from, over.last);
    for (int t = from; t <= over.last && !errorPending(); ++t) {
        if ((t < over.first || over.isIncluded(t)) && t + extraLag >= 0)
            column.owned[static_cast<std::size_t>(t - from)] = evaluateAt(code, t + extraLag);
    }
    return column;
}

SampleDataList EqHandler::missingValueList(const std::vector<const DataColumn*>& columns) {
    // A series column reads the series at its lag, which is its offset; a
    // column computed over the sample has none. The constant is never
    // missing.
    SampleDataList list;
    for (const DataColumn* c : columns) {
        if (c->constant) continue;
        SampleDataMember member;
        member.data = c->base;
        member.dataShift = c->shift;
        member.length = c->length;
        member.offset = c->owned.empty() ? c->shift : 0;
        member.source = c->owned.empty() ? c->base : nullptr;
        list.members.push_back(member);
    }
    return list;
}

int EqHandler::excludeMissing(const std::vector<const DataColumn*>& columns,
                              const ArLagSet* arLags) {
    if (errorPending()) return 0;
    return estimationSample->excludeNA(missingValueList(columns), arLags, 0, 0, 9999);
}

void EqHandler::applyWeights(const vstring& expression) {
    if (errorPending()) return;
    if (hasOptionWord("N")) {
        raiseError(err::NeweyWestWithWeighting);
        return;
    }
    DataColumn w = termColumn(expression, false);
    if (errorPending()) return;
    excludeMissing({&w});
    const sample& over = *estimationSample;
    weightSeries.own(over.first, over.last);
    weightSeries.name = w.name;
    double sum = 0.0;
    for (int t = over.first; t <= over.last; ++t)
        if (over.isIncluded(t)) sum += w.at(t);
    if (sum == 0.0 || over.includedCount == 0) {
        raiseError(err::WeightMeanZero);
        return;
    }
    const double mean = sum / over.includedCount;
    for (int t = over.first; t <= over.last; ++t)
        if (over.isIncluded(t))
            weightSeries.owned[static_cast<std::size_t>(t - over.first)] = w.at(t) / mean;
    hasWeights = true;
    weightText = w.name;
}

void EqHandler::prepareInstruments() {
    if (errorPending()) return;
    instruments.clear();
    if (equation->instrumentText == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    workfile* wf = currentWorkfile();
    // The terms among the instruments, as a term and its lag, so that the
    // lags the ARMA terms add are not repeated.
    std::vector<std::pair<std::string, int>> listed;
    auto termKey = [wf](const std::string& upper) {
        std::string name;
        int lag = 0;
        if (wf != nullptr && splitSeriesTerm(upper, name, lag)) {
            const nobject* found = wf->findObject(name.c_str(), 0, false);
            if (found != nullptr && found->typeCode() == TypeSeries) return std::make_pair(name, lag);
        }
        return std::make_pair(upper, 0);
    };
    std::vector<PdlTerm> pdlInstruments;
    bool hasConstant = false;
    for (const std::string& word : listWords(equation->instrumentText->text())) {
        const std::string upper = upperCased(word.c_str());
        if (isArmaWord(upper)) {
            raiseError(err::ArmaTermsNotAllowedHere);
            return;
        }
        if (isPdlTerm(upper)) {
            std::string bare;
            for (char c : upper)
                if (c != ' ' && c != '\t') bare += c;
            if (bare == "PDL(*)" && !pdlTerms.empty()) {
                // The PDL regressors (member 0 of the variables is the
                // dependent variable).
                for (const PdlTerm& term : pdlTerms)
                    for (int p = 0; p < term.count; ++p) {
                        const std::size_t i = std::size_t(term.firstCoefficient + p) + 1;
                        if (i < variables.size()) instruments.push_back(variables[i]);
                    }
                continue;
            }
            // PDL(*) without PDL regressors is an incomplete term.
            pdlInstruments.push_back(parsePdlTerm(bare));
            if (errorPending()) return;
            continue;
        }
        hasConstant = hasConstant || upper == "C";
        instruments.push_back(termColumn(vstring(word.c_str()), false));
        if (errorPending()) return;
        listed.push_back(termKey(upper));
    }
    // The PDL instruments after the others, PDL11, PDL12 ... over all terms.
    int made = 0;
    for (const PdlTerm& term : pdlInstruments)
        for (const std::string& text : term.regressorTexts()) {
            if (errorPending()) return;
            DataColumn column = termColumn(vstring(text.c_str()), false);
            if (errorPending()) return;
            column.name = vstring(("PDL1" + std::to_string(++made)).c_str());
            instruments.push_back(std::move(column));
        }
    // The constant is always an instrument.
    if (!hasConstant) instruments.push_back(termColumn(vstring("C"), false));
    if (errorPending() || arma == nullptr || !isListSpec) return;
    // With ARMA terms the dependent variable and every regressor but the
    // constant join at the lags the terms reach: at lag a a member adds its
    // lags a - l for every AR lag l (AR, seasonal AR and their sums) and
    // a - m and a - m - 1 for every MA lag m.
    std::vector<int> reach;
    for (int k = 0; k < arma->arExpandedCount; ++k)
        reach.push_back(-arma->lags[k]);
    for (int k = 0; k < arma->maExpandedCount; ++k) {
        const int m = arma->lags[arma->arExpandedCount + k];
        reach.push_back(-m);
        reach.push_back(-m - 1);
    }
    for (const vstring& member : listTerms) {
        const std::string upper = upperCased(member.text());
        if (upper == "C") continue;
        const std::pair<std::string, int> own = termKey(upper);
        for (int shift : reach) {
            const std::pair<std::string, int> key(own.first, own.second + shift);
            if (std::find(listed.begin(), listed.end(), key) != listed.end()) continue;
            instruments.push_back(termColumn(member, false, shift));
            if (errorPending()) return;
            listed.push_back(key);
        }
    }
}

void EqHandler::prepareEstimation() {
    if (errorPending()) return;
    if (estimationSample == nullptr || equation == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    sample& over = *estimationSample;
    columnLagReach = arma != nullptr ? arma->maxARLag : 0;
    variables.clear();
    instrumentFit.clear();
    screenedCrossProduct.clear();
    hasWeights = false;
    std::vector<const DataColumn*> check;
    std::vector<DataColumn> members;
    if (isListSpec) {
        for (std::size_t i = 0; i < listTerms.size() && !errorPending(); ++i)
            variables.push_back(termColumn(listTerms[i], i > 0));
    } else if (isLinear) {
        // The columns of a linear equation are the derivatives of its right
        // side; with every coefficient at zero, column 0 (the residual) is
        // the dependent part. The coefficients get their values back after:
        // a view or MAKERESID prepares the handler before it installs the
        // estimates and restores the values it found, and the option S
        // starts from them.
        std::vector<double> held;
        for (const EqCoefficient& c : coefficients)
            held.push_back(c.cell() != nullptr ? *c.cell() : NA);
        zeroCoefficients();
        struct Restore {
            EqHandler& h;
            const std::vector<double>& values;
            ~Restore() {
                for (std::size_t i = 0; i < values.size() && i < h.coefficients.size(); ++i)
                    if (double* cell = h.coefficients[i].cell()) *cell = values[i];
            }
        } restore{*this, held};
        if (arma != nullptr) {
            // With AR terms the columns reach back over the AR lags: every
            // observation from the first lag to the sample's end.
            sample reach(over);
            const int from = std::max(0, over.first - columnLagReach);
            std::int16_t* flags = reach.flags();
            if (flags != nullptr)
                std::fill(flags + from, flags + over.last + 1, std::int16_t{1});
            reach.first = from;
            reach.recount();
            Matrix data(1 + structuralCoefCount, over.last - from + 1);
            derivativeMatrix(1, &data, &reach);
            if (errorPending()) return;
            for (int j = 0; j <= structuralCoefCount; ++j) {
                DataColumn column;
                column.own(from, over.last);
                for (int t = from; t <= over.last; ++t)
                    column.owned[static_cast<std::size_t>(t - from)] = *data.cellAddress(j, t - from);
                variables.push_back(std::move(column));
            }
        } else {
            derivativeMatrix(1);
            if (errorPending()) return;
            const int columns = 1 + structuralCoefCount;
            for (int j = 0; j < columns; ++j) {
                DataColumn column;
                column.own(over.first, over.last);
                for (int t = over.first; t <= over.last; ++t)
                    if (over.isIncluded(t))
                        column.owned[static_cast<std::size_t>(t - over.first)] =
                            *derivatives->cellAddress(j, t - over.first);
                variables.push_back(std::move(column));
            }
        }
        derivatives.reset();
    } else {
        // A nonlinear equation: the observations need every series it reads.
        for (const RPNequation* code : {dependentCode.get(), residualCode.get()}) {
            if (code == nullptr) continue;
            for (const SeriesMember& member : code->seriesList) {
                if (member.object == nullptr || member.object->typeCode() != TypeSeries) continue;
                auto* s = static_cast<series*>(member.object);
                DataColumn column;
                column.base = s->values();
                column.shift = member.lag;
                column.length = s->observationCount();
                members.push_back(column);
            }
        }
    }
    if (errorPending()) return;
    if (familyCode == MethodCode::TwoStage || familyCode == MethodCode::Gmm) prepareInstruments();
    if (errorPending()) return;
    prepareVarianceRegressors();
    if (errorPending()) return;
    for (const DataColumn& c : variables)
        check.push_back(&c);
    for (const DataColumn& c : instruments)
        check.push_back(&c);
    for (const DataColumn& c : members)
        check.push_back(&c);
    for (const DataColumn& c : varianceRegressors)
        check.push_back(&c);
    ArLagSet arLags;
    if (arma != nullptr) {
        for (int k = 0; k < arma->arExpandedCount; ++k)
            arLags.lags.push_back(arma->lags[k]);
        arLags.largest = arma->maxARLag;
        arLags.hasMa = arma->maTermCount > 0;
    }
    // Plain least squares (no weights, instruments, ARMA terms or
    // variance regressors) screens the sample in the sweep that forms its
    // cross product.
    bool weighted = false;
    for (const vstring& option : equation->options)
        weighted = weighted || (optionLetter(option) == 'W' && !optionValue(option).empty());
    const bool screenInFit = fuseScreening && arma == nullptr && !weighted &&
                             (familyCode == MethodCode::LeastSquares ||
                              familyCode == MethodCode::AuxiliaryRegression) &&
                             (isListSpec || isLinear) && variables.size() >= 2 &&
                             instruments.empty() && members.empty() &&
                             varianceRegressors.empty() && over.flags() != nullptr &&
                             over.obsCount > 0;
    if (screenInFit)
        screenWithCrossProduct(check);
    else
        excludeMissing(check, arma != nullptr ? &arLags : nullptr);
    equation->applyIterationOptions();
    if (familyCode == MethodCode::LeastSquares || familyCode == MethodCode::TwoStage) {
        for (const vstring& option : equation->options) {
            if (optionLetter(option) != 'W') continue;
            const vstring value = optionValue(option);
            if (!value.empty()) applyWeights(value);
            if (errorPending()) return;
        }
    }
    obsCount = over.includedCount;
    armaReach.reset();
    armaReachDerivatives.reset();
    if (!screenInFit) sampleRuns = includedRuns(over);
    // The families whose data shape their coefficients.
    if (familyCode == MethodCode::OrderedFamily)
        prepareOrdered();
    else if (familyCode == MethodCode::CensoredFamily)
        prepareCensored();
}

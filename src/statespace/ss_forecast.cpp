// ss_forecast.cpp - FORECAST of a state space object: its settings record, the initial
// state, and the dynamic, smoothed and n-period-ahead runs.
#include "statespace/ss_forecast.h"

#include "statespace/kalman_filter.h"
#include "statespace/kalman_smoother.h"
#include "statespace/ss_dialogs.h"
#include "statespace/ss_handler.h"
#include "statespace/ss_series.h"
#include "statespace/state_space.h"

#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "estimation/forecast_evaluation_table.h"
#include "expr/scalar_expression.h"
#include "graph/graph_kinds.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "ui/ui.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

vstring dialogCase(const vstring& text) {
    std::vector<char> buffer(std::size_t(text.length()) + 1, '\0');
    text.copyToDialogCase(buffer.data());
    return vstring(buffer.data());
}

bool hasWildcard(const vstring& text) {
    return std::strchr(text.text(), '*') != nullptr || std::strchr(text.text(), '?') != nullptr;
}

// One output of a forecast: its flag, names, whether it is of the states,
// and its bits in the filter and the smoother.
struct ForecastOutput {
    std::int32_t SSForecastTransfer::*want;
    vstring SSForecastTransfer::*names;
    bool states;
    std::uint32_t filterBit;
    std::uint32_t smootherBit;
    const char* countMessage;
};

const ForecastOutput Outputs[] = {
    {&SSForecastTransfer::wantSignals, &SSForecastTransfer::outSignalNames, false,
     KalmanBit::PredSignal, SmoothBit::Signal,
     "Number of signal names does not match number of series"},
    {&SSForecastTransfer::wantSignalSEs, &SSForecastTransfer::outSignalSENames, false,
     KalmanBit::PredSignalSe, SmoothBit::SignalSe,
     "Number of signal SE names does not match number of series"},
    {&SSForecastTransfer::wantStates, &SSForecastTransfer::outStateNames, true,
     KalmanBit::PredState, SmoothBit::State,
     "Number of state names does not match number of series"},
    {&SSForecastTransfer::wantStateSEs, &SSForecastTransfer::outStateSENames, true,
     KalmanBit::PredStateSe, SmoothBit::StateSe,
     "Number of state SE names does not match number of series"},
};

// The text of the sample from one observation to another of the workfile.
vstring rangeText(int from, int to) {
    workfile* wf = currentWorkfile();
    const sample* current = wf != nullptr ? wf->currentSample() : nullptr;
    if (current == nullptr) return vstring();
    std::string text(current->formatObs(from).text());
    text += ' ';
    text += current->formatObs(to).text();
    return vstring(text.c_str());
}

// A handler without data over the sample text, for a copy of the object.
struct ForecastRun {
    StateSpace copy;
    std::unique_ptr<SSHandler> handler;

    ForecastRun(StateSpace& space, const vstring& sampleText) {
        if (errorPending()) return;
        copy.copyFrom(space);
        if (errorPending()) return;
        copy.sampleText = sampleText;
        handler = std::make_unique<SSHandler>(copy, 1);
        if (errorPending()) handler.reset();
    }
};

// The stored row of the state and its variance into mean and variance.
void copyStateRows(const double* state, const double* variance, int m, Vector& mean,
                   TriangularMatrix& var) {
    if (state == nullptr || variance == nullptr) {
        raiseErrorIfNone(err::InternalError);
        return;
    }
    std::copy_n(state, m, mean.elements());
    std::copy_n(variance, std::size_t(m) * std::size_t(m + 1) / 2, var.cells());
}

void prepareState(int m, Vector& mean, TriangularMatrix& variance) {
    if (mean.length() != m) mean.resize(1, m, 0.0, 0);
    if (variance.rowCount() != m) variance.resizePacked(m, NA, 0);
    std::fill_n(mean.elements(), m, 0.0);
    std::fill_n(variance.cells(), std::size_t(m) * std::size_t(m + 1) / 2, NA);
}

// The user's vector or symmetric matrix of the initial state.
const nobject* userObject(const vstring& name, int type, const char* what, const char* sized,
                          int m) {
    vstring upper;
    upper.assignUpper(name.text());
    workfile* wf = currentWorkfile();
    const nobject* found = wf != nullptr ? wf->findObject(upper.text(), 0, false) : nullptr;
    vstring quoted("\"");
    quoted.append(upper);
    quoted.append("\"");
    if (found == nullptr || found->typeCode() != type) {
        vstring head(what);
        head.append(quoted);
        raiseErrorArgs(err::NotDefined, head, vstring());
        return nullptr;
    }
    const int rows = type == TypeVector ? static_cast<const Vector*>(found)->length()
                                        : static_cast<const TriangularMatrix*>(found)->rowCount();
    if (rows != m) {
        vstring detail(sized);
        detail.append(quoted);
        raiseErrorArgs(err::MatrixSizeError, vstring(), detail);
        return nullptr;
    }
    return found;
}

void userInitialState(const SSForecastTransfer& record, int m, Vector& mean,
                      TriangularMatrix& variance) {
    const auto* v = static_cast<const Vector*>(userObject(
        record.userMeanName, TypeVector, "Initial state vector ", "in state prior mean vector ", m));
    if (v == nullptr) return;
    std::copy_n(v->elements(), m, mean.elements());
    const auto* s = static_cast<const TriangularMatrix*>(
        userObject(record.userVarName, TypeSym, "Initial state variance matrix ",
                   "in state prior variance matrix ", m));
    if (s == nullptr) return;
    std::copy_n(s->cells(), std::size_t(m) * std::size_t(m + 1) / 2, variance.cells());
}

void computedInitialState(SSHandler& handler, int begin, Vector& mean,
                          TriangularMatrix& variance) {
    const sample& est = *handler.estSample;
    // Outside the estimation the state is diffuse: mean 0, variance NA.
    if (begin < est.first || begin - 1 > est.last) return;
    const int m = mean.length();
    std::copy_n(handler.initStateWork.elements(), m, mean.elements());
    std::copy_n(handler.initStateCovWork.cells(), std::size_t(m) * std::size_t(m + 1) / 2,
                variance.cells());
}

// Writes the selected outputs of the handler's run over the window first ..
// last: the whole window (the handler's sample itself), or only its last
// observation.
void writeForecastOutputs(SSHandler& handler, StateSpace& space, const SSForecastTransfer& record,
                          int first, int last, bool fromFilter, bool singleObservation,
                          bool fillNA) {
    if (errorPending()) return;
    const int base = handler.estSample->first;
    const int d1 = first - base;
    const int d2 = last - base;
    std::uint32_t mask = 0;
    for (const ForecastOutput& out : Outputs)
        if (record.*out.want != 0) mask |= fromFilter ? out.filterBit : out.smootherBit;
    if (fromFilter) {
        handler.filter->runRange(mask, d1, d2 + 1);
    } else {
        if (handler.smoother == nullptr)
            handler.smoother = std::make_unique<kalman_smoother>(*handler.filter);
        if (!errorPending()) handler.smoother->smooth(mask);
    }
    for (const ForecastOutput& out : Outputs) {
        if (errorPending()) return;
        if (record.*out.want == 0) continue;
        const vstring names = expandOutputNames(space, out.states, record.*out.names);
        series_list group(30);
        const int count = out.states ? space.stateCount : space.signalCount;
        addOutputSeries(group, count, false, false, names, false);
        if (errorPending()) return;
        const std::uint32_t bit = fromFilter ? out.filterBit : out.smootherBit;
        if (!singleObservation) {
            if (fromFilter)
                fillGroupFromFilter(handler, bit, group, *handler.estSample, fillNA);
            else
                fillGroupFromSmoother(handler, bit, group, *handler.estSample, fillNA);
            continue;
        }
        if (fillNA)
            for (int j = 0; j < group.count(); ++j)
                if (auto* s = dynamic_cast<series*>(group.memberAt(j))) {
                    double* values = s->values();
                    std::fill_n(values, s->observationCount(), NA);
                }
        const double* row = handler.filter->storedRow(bit, d2);
        if (row == nullptr) {
            raiseErrorIfNone(err::InternalError);
            return;
        }
        for (int j = 0; j < std::min(count, group.count()); ++j)
            if (double* cell = group.cellAddress(j, last)) *cell = row[j];
        group.markMembersModified();
    }
}

void forecastOverSample(SSHandler& estimation, StateSpace& space, const SSForecastTransfer& record,
                        const sample& over) {
    if (errorPending()) return;
    Vector mean(1);
    TriangularMatrix variance(1);
    prepareState(space.stateCount, mean, variance);
    chooseInitialState(estimation, record, over.first, mean, variance);
    ForecastRun run(space, over.text);
    if (errorPending()) return;
    run.handler->filter->setInitialState(mean, variance, 1);
    writeForecastOutputs(*run.handler, run.copy, record, over.first, over.last,
                         record.methodDynamic != 0, false, true);
}

void forecastNStep(SSHandler& estimation, StateSpace& space, const SSForecastTransfer& record,
                   const sample& over) {
    if (errorPending()) return;
    vstring text;
    text.assignUpper(record.nStepPeriods.text());
    const int n = evalIntegerExpression(text);
    if (errorPending()) return;
    if (n <= 0) {
        raiseError(err::NStepPeriodsNotPositive);
        return;
    }
    const int f = estimation.estSample->first;
    const int l = estimation.estSample->last;
    const int F = over.first;
    const int L = over.last;
    const bool fixedState = record.initUser != 0 || record.initComputed != 0;
    const int e = fixedState ? f : 0;
    const int o1 = std::max(e, F - n + 1);
    const int o2 = L - n + 1;
    const int s = std::min(l, L) - n + 1;
    // The estimation's filter continued past its end without data.
    std::unique_ptr<ForecastRun> extended;
    if (L > l && record.initUser == 0) {
        extended = std::make_unique<ForecastRun>(space, rangeText(l + 1, L));
        if (errorPending()) return;
        Vector mean(1);
        TriangularMatrix variance(1);
        prepareState(space.stateCount, mean, variance);
        estimatedInitialState(estimation, record, l + 1, mean, variance);
        if (errorPending()) return;
        extended->handler->filter->setInitialState(mean, variance, 1);
    }
    // The user's and the computed state serve every origin; the estimated
    // states are taken at each origin below.
    Vector mean(1);
    TriangularMatrix variance(1);
    prepareState(space.stateCount, mean, variance);
    if (fixedState)
        chooseInitialState(F > s && extended != nullptr ? *extended->handler : estimation, record,
                           F, mean, variance);
    if (errorPending() || o2 < o1) return;
    ForecastRun run(space, rangeText(o1, L));
    if (errorPending()) return;
    for (int i = o1; i <= o2 && !errorPending(); ++i) {
        if (!fixedState) {
            // An origin up to l + 1 has its state in the estimation's own
            // moments (row l + 1 - f is the state after the last
            // observation), also when its window runs past l; only a later
            // origin reads the extended handler, at its row i - (l + 1).
            SSHandler& source = i <= l + 1 || extended == nullptr ? estimation : *extended->handler;
            estimatedInitialState(source, record, i, mean, variance);
        }
        run.handler->filter->setInitialState(mean, variance, 1);
        writeForecastOutputs(*run.handler, run.copy, record, i, i + n - 1, true, true, i == o1);
    }
}

// The series of the name in the current workfile: error 6 when there is
// none.
series* namedSeries(const std::string& name) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    return static_cast<series*>(wf->findObject(name.c_str(), TypeSeries, true));
}

// A table in a window of its own; the window owns it. Without a window
// layer to take it the table is dropped.
void showInOwnWindow(DenseTable* table) {
    if (table == nullptr || errorPending()) {
        delete table;
        return;
    }
    const bool taken = windowServices().showObject != nullptr;
    table->show(0, 1);
    if (!taken) delete table;
}

// One member graph of the forecast series of the name over the sample.
void addForecastMember(Graph& page, series& forecast, const sample& over) {
    series_list group(1);
    group.addMember(&forecast, 0, 0, AtListEnd, 1, nullptr);
    if (errorPending()) return;
    auto member = std::make_unique<ForecastGraph>(group, over, &page);
    if (!errorPending()) page.addMember(std::move(member));
}

// The page of the forecast graphs: one per signal, each with the
// evaluation table of the signal's forecast against its actual values in
// a window of its own, then one per state.
nobject* forecastGraph(StateSpace& space, const SSForecastTransfer& record, const sample& over) {
    if (errorPending()) return nullptr;
    auto page = std::make_unique<Graph>(GraphTypeMultiple, nullptr, nullptr);
    if (errorPending()) return nullptr;
    if (record.wantSignals != 0) {
        const std::vector<std::string> forecasts = blankSeparatedWords(
            expandOutputNames(space, false, record.outSignalNames).text());
        const std::vector<std::string> actuals = blankSeparatedWords(space.signalDependents.text());
        for (int k = 0; k < space.signalCount && !errorPending(); ++k) {
            if (std::size_t(k) >= forecasts.size() || std::size_t(k) >= actuals.size()) {
                raiseError(err::InternalError);
                break;
            }
            series* actual = namedSeries(actuals[std::size_t(k)]);
            series* forecast = actual != nullptr ? namedSeries(forecasts[std::size_t(k)]) : nullptr;
            if (forecast == nullptr) break;
            const int count = std::min(actual->observationCount(), forecast->observationCount());
            showInOwnWindow(makeForecastEvaluationTable(
                over, over, vstring(actuals[std::size_t(k)].c_str()), actual->values(),
                vstring(forecasts[std::size_t(k)].c_str()), forecast->values(), count));
            addForecastMember(*page, *forecast, over);
        }
    }
    if (record.wantStates != 0 && !errorPending()) {
        const std::vector<std::string> forecasts =
            blankSeparatedWords(expandOutputNames(space, true, record.outStateNames).text());
        for (int k = 0; k < space.stateCount && !errorPending(); ++k) {
            if (std::size_t(k) >= forecasts.size()) {
                raiseError(err::InternalError);
                break;
            }
            if (series* forecast = namedSeries(forecasts[std::size_t(k)]))
                addForecastMember(*page, *forecast, over);
        }
    }
    if (errorPending()) return nullptr;
    setStatusLineText("Forecast completed...");
    page->layoutMembers(-1);
    return errorPending() ? nullptr : page.release();
}

} // namespace

void initForecastOptions(SSForecastTransfer& record, const StateSpace& space,
                         const vstring* options, const vstring* args) {
    record = SSForecastTransfer();
    record.forecastSample = dialogCase(space.sampleText);
    record.outSignalNames = vstring("*f");
    record.outStateNames = vstring("*f");
    record.outSignalSENames = vstring("*se");
    record.outStateSENames = vstring("*se");
    record.nStepPeriods = vstring("1");
    record.wantSignals = 1;
    record.methodDynamic = 1;
    record.initOneStep = 1;
    parseForecastOptions(record, options);
    if (args != nullptr) parseForecastOutputNames(record, *args);
}

void parseForecastOptions(SSForecastTransfer& record, const vstring* options) {
    if (errorPending() || options == nullptr) return;
    bool method = false, horizon = false, init = false;
    for (int i = 0; i < 20; ++i) {
        const std::string option(options[i].text());
        const std::size_t equals = option.find('=');
        if (equals == std::string::npos) continue;
        vstring name(option.substr(0, equals).c_str());
        vstring value(option.substr(equals + 1).c_str());
        trimTextBlanks(name);
        trimTextBlanks(value);
        const std::string word(name.text());
        if (word == "M" && !method) {
            method = true;
            if (value.empty()) continue;
            record.methodDynamic = record.methodNStep = record.methodSmoothed = 0;
            if (std::strcmp(value.text(), "N") == 0)
                record.methodNStep = 1;
            else if (std::strcmp(value.text(), "S") == 0)
                record.methodSmoothed = 1;
            else
                record.methodDynamic = 1;
        } else if (word == "N" && !horizon) {
            horizon = true;
            if (!value.empty()) record.nStepPeriods = value;
        } else if (word == "I" && !init) {
            init = true;
            if (value.empty()) continue;
            record.initOneStep = record.initComputed = record.initUser = record.initSmoothed = 0;
            const std::string v(value.text());
            if (v == "E")
                record.initComputed = 1;
            else if (v == "U")
                record.initUser = 1;
            else if (v == "S")
                record.initSmoothed = 1;
            else
                record.initOneStep = 1;
        } else if (word == "MPRIOR" || word == "@MPRIOR") {
            record.userMeanName = dialogCase(value);
        } else if (word == "VPRIOR" || word == "@VPRIOR") {
            record.userVarName = dialogCase(value);
        }
    }
}

void parseForecastOutputNames(SSForecastTransfer& record, const vstring& args) {
    if (errorPending()) return;
    record.wantSignals = 0;
    const std::vector<std::string> words = blankSeparatedWords(args.text());
    std::size_t at = 0;
    while (at < words.size() && !errorPending()) {
        const std::string keyword = words[at++];
        if (keyword.find('@') == std::string::npos) {
            vstring detail("in output name list: ");
            detail.append(args);
            raiseErrorArgs(err::SyntaxError, vstring(), detail);
            return;
        }
        std::string names;
        while (at < words.size() && words[at].find('@') == std::string::npos) {
            names += words[at++];
            names += ' ';
        }
        const vstring collected(names.c_str());
        if (keyword == "@SIGNAL") {
            record.wantSignals = 1;
            record.outSignalNames = collected;
        } else if (keyword == "@SIGNALSE") {
            record.wantSignalSEs = 1;
            record.outSignalSENames = collected;
        } else if (keyword == "@STATE") {
            record.wantStates = 1;
            record.outStateNames = collected;
        } else if (keyword == "@STATESE") {
            record.wantStateSEs = 1;
            record.outStateSENames = collected;
        }
    }
}

int validateForecastOptions(SSForecastTransfer& record, StateSpace& space) {
    if (errorPending()) return 0;
    trimTextBlanks(record.forecastSample);
    if (record.forecastSample.empty()) {
        workfile* wf = currentWorkfile();
        const sample* current = wf != nullptr ? wf->currentSample() : nullptr;
        if (current != nullptr) record.forecastSample = displaySampleText(&current->text);
        setStatusLineText("Please specify a forecast sample");
        return 0;
    }
    if (record.initUser != 0 && (record.userMeanName.empty() || record.userVarName.empty())) {
        setStatusLineText("Please specify initial values for user-defined initialization");
        return 0;
    }
    if (record.methodNStep != 0) {
        vstring text;
        text.assignUpper(record.nStepPeriods.text());
        record.nStepPeriods = text;
        trimTextBlanks(text);
        const int n = text.empty() ? -1 : evalIntegerExpression(text);
        if (text.empty() || errorPending() || n < 0) {
            clearError();
            record.nStepPeriods = vstring("1");
            setStatusLineText("Number of n-step forecast periods must be a positive integer");
            return 0;
        }
    }
    for (const ForecastOutput& out : Outputs) trimTextBlanks(record.*out.names);
    const bool plainSignals =
        space.duplicateSignalDependents == 0 && space.signalDependentIsExpression == 0;
    if (!plainSignals && ((record.wantSignals != 0 && hasWildcard(record.outSignalNames)) ||
                          (record.wantSignalSEs != 0 && hasWildcard(record.outSignalSENames)))) {
        raiseErrorArgs(err::WildcardNotAllowed, vstring(),
                       vstring("when there are expressions or duplicates in the signals"));
        setStatusLineText("Wildcards characters not allowed when there are expressions or "
                          "duplicates in the signals");
        return 0;
    }
    if ((record.wantSignals != 0 && std::strcmp(record.outSignalNames.text(), "*") == 0) ||
        (record.wantSignalSEs != 0 && std::strcmp(record.outSignalSENames.text(), "*") == 0)) {
        raiseErrorArgs(err::ProcedureWillOverwrite, vstring(), vstring("original signal series"));
        setStatusLineText("Procedure will overwrite original signal series");
        return 0;
    }
    bool any = false;
    for (const ForecastOutput& out : Outputs) {
        if (record.*out.want == 0) continue;
        any = true;
        expandOutputNames(space, out.states, record.*out.names);
        if (errorPending()) {
            if (pendingErrorCode() == err::NameCountMismatch) setStatusLineText(out.countMessage);
            return 0;
        }
    }
    if (!any) {
        raiseError(err::NoForecastOutput);
        setStatusLineText("No forecast output specified");
        return 0;
    }
    return 1;
}

void estimatedInitialState(SSHandler& handler, const SSForecastTransfer& record, int begin,
                           Vector& mean, TriangularMatrix& variance) {
    if (errorPending()) return;
    const sample& est = *handler.estSample;
    if (begin < est.first || begin - 1 > est.last) {
        raiseError(err::ForecastOutsideEstimationSample);
        return;
    }
    const int r = begin - est.first;
    const int m = mean.length();
    if (record.initOneStep != 0 || r == handler.observations()) {
        handler.filter->run(KalmanBit::PredState | KalmanBit::PredStateCov);
        if (errorPending()) return;
        copyStateRows(handler.filter->storedRow(KalmanBit::PredState, r),
                      handler.filter->storedRow(KalmanBit::PredStateCov, r), m, mean, variance);
        return;
    }
    if (handler.smoother == nullptr)
        handler.smoother = std::make_unique<kalman_smoother>(*handler.filter);
    if (errorPending()) return;
    handler.smoother->smooth(SmoothBit::State | SmoothBit::StateCov);
    if (errorPending()) return;
    copyStateRows(handler.smoother->storedRow(SmoothBit::State, r),
                  handler.smoother->storedRow(SmoothBit::StateCov, r), m, mean, variance);
}

void chooseInitialState(SSHandler& handler, const SSForecastTransfer& record, int begin,
                        Vector& mean, TriangularMatrix& variance) {
    if (errorPending()) return;
    const int m = handler.space.stateCount;
    prepareState(m, mean, variance);
    if (record.initUser != 0)
        userInitialState(record, m, mean, variance);
    else if (record.initComputed != 0)
        computedInitialState(handler, begin, mean, variance);
    else
        estimatedInitialState(handler, record, begin, mean, variance);
}

nobject* forecastStateSpace(StateSpace& space, const vstring* options, const vstring* args) {
    if (errorPending()) return nullptr;
    if (space.estimated != 1) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("Sspace"), vstring());
        return nullptr;
    }
    SSForecastTransfer record;
    initForecastOptions(record, space, options, args);
    if (errorPending()) return nullptr;
    const bool fromCommand = options != nullptr && args != nullptr;
    workfile* wf = currentWorkfile();
    if (wf == nullptr || wf->currentSample() == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    if (fromCommand && (programRunning() || validateForecastOptions(record, space))) {
        record.forecastSample = wf->currentSample()->text;
    } else {
        clearError();
        for (;;) {
            if (runModalDialog(new SSForecastDialog(ui::NoWindow, record), false) != ui::IdOk) {
                clearStatusLine();
                return nullptr;
            }
            if (validateForecastOptions(record, space) == 1) break;
            clearError();
        }
    }
    validateForecastOptions(record, space);
    if (errorPending()) return nullptr;
    setStatusLineText("Computing forecasts...");
    sample over(wf->observationCount());
    if (over.setFromText(record.forecastSample, 0) == 0 || errorPending()) return nullptr;
    if (over.gaps > 0) {
        raiseError(err::BreaksInSampleNotAllowed);
        return nullptr;
    }
    runAtEstimates(space, [&](SSHandler& estimation) {
        if (record.methodDynamic != 0 || record.methodSmoothed != 0)
            forecastOverSample(estimation, space, record, over);
        else if (record.methodNStep != 0)
            forecastNStep(estimation, space, record, over);
        else
            raiseError(err::InternalError);
    });
    if (errorPending()) return nullptr;
    if (record.makeGraph != 0) return forecastGraph(space, record, over);
    setStatusLineText("Forecast completed...");
    return nullptr;
}

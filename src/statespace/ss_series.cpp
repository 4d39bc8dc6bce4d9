// ss_series.cpp - MAKESIGNALS and MAKESTATES, the series-type record, output names and the
// groups of output series that the graphs and forecasts share.
#include "statespace/ss_series.h"

#include "statespace/kalman_filter.h"
#include "statespace/ss_dialogs.h"
#include "statespace/kalman_smoother.h"
#include "statespace/ss_handler.h"
#include "statespace/state_space.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "core/wildcard.h"
#include "ui/ui.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The T= words in the order of the record's flags.
constexpr const char* ChoiceWords[SelChoiceCount] = {
    "PRED",   "PREDSE",   "FILT",    "FILTSE",    "SMOOTH",     "SMOOTHSE",
    "RESID",  "RESIDSE",  "STDRESID", "DISTURB",  "DISTURBSE",  "STDDISTURB"};

struct ChoiceMoment {
    SSelectChoice choice;
    std::uint32_t bit;
    bool smoother;
};

// The flags a kind tests, in the order it tests them; the first set decides.
constexpr ChoiceMoment SignalChoices[] = {
    {SelPredicted, KalmanBit::PredSignal, false},
    {SelPredictedSE, KalmanBit::PredSignalSe, false},
    {SelResidual, KalmanBit::PredErr, false},
    {SelResidualSE, KalmanBit::PredErrSe, false},
    {SelStdResidual, KalmanBit::PredErrStd, false},
    {SelSmoothed, SmoothBit::Signal, true},
    {SelSmoothedSE, SmoothBit::SignalSe, true},
    {SelDisturbance, SmoothBit::SignalErr, true},
    {SelDisturbanceSE, SmoothBit::SignalErrSe, true},
    {SelStdDisturbance, SmoothBit::SignalErrStd, true},
};
// For states the residual SE is the predicted state SE.
constexpr ChoiceMoment StateChoices[] = {
    {SelPredicted, KalmanBit::PredState, false},
    {SelPredictedSE, KalmanBit::PredStateSe, false},
    {SelResidual, KalmanBit::PredStateErr, false},
    {SelResidualSE, KalmanBit::PredStateSe, false},
    {SelFiltered, KalmanBit::CurrState, false},
    {SelFilteredSE, KalmanBit::CurrStateSe, false},
    {SelSmoothed, SmoothBit::State, true},
    {SelSmoothedSE, SmoothBit::StateSe, true},
    {SelDisturbance, SmoothBit::StateErr, true},
    {SelDisturbanceSE, SmoothBit::StateErrSe, true},
    {SelStdDisturbance, SmoothBit::StateErrStd, true},
};

vstring dialogCase(const char* text) {
    std::vector<char> buffer(std::strlen(text) + 1, '\0');
    vstring(text).copyToDialogCase(buffer.data());
    return vstring(buffer.data());
}

bool hasWildcard(const vstring& text) {
    return std::strchr(text.text(), '*') != nullptr || std::strchr(text.text(), '?') != nullptr;
}

void notValid() {
    raiseErrorArgs(err::EstimatesNotValid, vstring("Sspace"), vstring());
}

} // namespace

void resetSeriesSelection(SSelectTransfer& record) {
    record.flags.fill(0);
    record.flags[SelPredicted] = 1;
    record.names = dialogCase("*F");
}

void copySeriesSelection(SSelectTransfer& to, const SSelectTransfer& from) {
    to.flags = from.flags;
    to.names = from.names;
}

void parseSeriesSelection(SSelectTransfer& record, const vstring* options, const vstring* args) {
    if (errorPending()) return;
    if (args != nullptr) {
        record.names = *args;
        trimTextBlanks(record.names);
    }
    const vstring value(getOptionValue('T', options));
    if (value.empty()) return;
    record.flags[SelPredicted] = 0;
    for (int i = 0; i < SelChoiceCount; ++i)
        if (std::strcmp(value.text(), ChoiceWords[i]) == 0) {
            record.flags.fill(0);
            record.flags[std::size_t(i)] = 1;
            return;
        }
    vstring detail("for state space series type ");
    detail.append(value);
    raiseErrorArgs(err::InvalidArgument, vstring(), detail);
}

const char* seriesSelectionWord(const SSelectTransfer& record) {
    for (int i = 0; i < SelChoiceCount; ++i)
        if (record.flags[std::size_t(i)] != 0) return ChoiceWords[i];
    return "";
}

std::uint32_t decodeSeriesSelection(const SSelectTransfer& record, bool states, bool& smoothed) {
    smoothed = false;
    if (errorPending()) return 0;
    auto pick = [&](const auto& table) -> std::uint32_t {
        for (const ChoiceMoment& c : table)
            if (record.flags[std::size_t(c.choice)] != 0) {
                smoothed = c.smoother;
                return c.bit;
            }
        return 0;
    };
    const std::uint32_t bit = states ? pick(StateChoices) : pick(SignalChoices);
    if (bit == 0) {
        vstring detail("for state space series type ");
        detail.append(seriesSelectionWord(record));
        trimTextBlanks(detail);
        raiseErrorArgs(err::InvalidArgument, vstring(), detail);
    }
    return bit;
}

vstring expandOutputNames(const StateSpace& space, bool states, const vstring& pattern) {
    if (errorPending()) return vstring();
    const vstring& base = states ? space.stateNames : space.signalDependents;
    vstring upper;
    upper.assignUpper(pattern.text());
    const vstring result(applyNamePattern(base, upper));
    if (errorPending()) return vstring();
    if (blankSeparatedWords(result.text()).size() != blankSeparatedWords(base.text()).size()) {
        vstring detail("in ");
        detail.append(states ? "state " : "signal ");
        detail.append("series procedure");
        raiseErrorArgs(err::NameCountMismatch, vstring(), detail);
        return vstring();
    }
    return result;
}

int validateSeriesSelection(SSelectTransfer& record, StateSpace& space, bool states) {
    if (errorPending()) return 0;
    trimTextBlanks(record.names);
    if (!hasWildcard(record.names)) {
        expandOutputNames(space, states, record.names);
        if (pendingErrorCode() == err::NameCountMismatch) {
            setStatusLineText("Number of names does not match number of series to be saved");
            return 0;
        }
        return errorPending() ? 0 : 1;
    }
    if (states) return 1;
    if (space.duplicateSignalDependents != 0 || space.signalDependentIsExpression != 0) {
        raiseErrorArgs(err::WildcardNotAllowed, vstring(),
                       vstring("when there are expressions or duplicates in the signals"));
        setStatusLineText("Wildcards characters not allowed when there are expressions or "
                          "duplicates in the signals");
        return 0;
    }
    if (std::strcmp(record.names.text(), "*") == 0) {
        raiseErrorArgs(err::ProcedureWillOverwrite, vstring(), vstring("original signal series"));
        setStatusLineText("Procedure will overwrite original signal series");
        return 0;
    }
    return 1;
}

void addOutputSeries(series_list& group, int count, bool createUnnamed, bool uniqueNames,
                     const vstring& names, bool allowLags) {
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    const std::vector<std::string> words = blankSeparatedWords(names.text());
    for (int i = 0; i < count && !errorPending(); ++i) {
        if (createUnnamed) {
            series* s = series::makeUnnamed(wf->observationCount(), NA);
            if (errorPending() || s == nullptr) return;
            group.addMember(s, 0, 1, AtListEnd, 1, nullptr);
            continue;
        }
        vstring word;
        if (std::size_t(i) < words.size()) word.assignUpper(words[std::size_t(i)].c_str());
        if (uniqueNames) word = wf->newUniqueName(word, nullptr);
        group.addSeries(word, 1);
        if (pendingErrorCode() == err::DestinationSameAsSource) {
            clearError();
            raiseErrorArgs(err::DuplicateName, vstring(), vstring("in list of series"));
        }
    }
    for (int i = 0; i < group.count() && !errorPending() && !allowLags; ++i)
        if (group.memberLag(i) != 0) {
            vstring detail("in output series ");
            vstring name;
            name.assignUpper(group.memberLabel(i).text());
            detail.append(name);
            raiseErrorArgs(err::NotAllowed, vstring("Lags and leads"), detail);
        }
    if (!errorPending()) group.markMembersModified();
}

namespace {

void setMembersNA(series_list& group) {
    for (int j = 0; j < group.count(); ++j)
        if (auto* s = dynamic_cast<series*>(group.memberAt(j))) {
            double* values = s->values();
            const int total = s->observationCount();
            for (int t = 0; t < total; ++t) values[t] = NA;
        }
}

} // namespace

void fillGroupFromFilter(SSHandler& handler, std::uint32_t bit, series_list& group,
                         const sample& over, bool fillNA) {
    if (errorPending()) return;
    if (fillNA) setMembersNA(group);
    handler.filter->copyMomentToGroup(bit, group, over.first);
    group.markMembersModified();
}

void fillGroupFromSmoother(SSHandler& handler, std::uint32_t bit, series_list& group,
                           const sample& over, bool fillNA) {
    if (errorPending()) return;
    if (fillNA) setMembersNA(group);
    if (handler.smoother == nullptr)
        handler.smoother = std::make_unique<kalman_smoother>(*handler.filter);
    if (errorPending()) return;
    handler.smoother->smooth(bit);
    handler.smoother->copyMomentToGroup(bit, group, over.first);
    group.markMembersModified();
}

void runAtEstimates(StateSpace& space, const std::function<void(SSHandler&)>& work) {
    if (errorPending()) return;
    if (space.installEstimatedCoefs(true) != 0 && !errorPending()) {
        SSHandler handler(space, 0);
        if (!errorPending()) work(handler);
    }
    // The user's values go back whatever happened.
    GlobalErrorHolder held;
    space.restoreSavedCoefs();
}

void makeStateSignalSeries(StateSpace& space, bool states, const vstring* options,
                           const vstring* args) {
    if (errorPending()) return;
    if (space.estimated != 1) {
        notValid();
        return;
    }
    SSelectTransfer record;
    resetSeriesSelection(record);
    parseSeriesSelection(record, options, args);
    if (errorPending()) return;
    const bool fromCommand = options != nullptr && args != nullptr;
    if (!(fromCommand && (programRunning() || validateSeriesSelection(record, space, states)))) {
        clearError();
        for (;;) {
            const char* resource = states ? "SStateSelect" : "SSignalSelect";
            if (runModalDialog(new SSelectDialog(ui::NoWindow, resource, record), false) !=
                ui::IdOk) {
                clearStatusLine();
                return;
            }
            if (validateSeriesSelection(record, space, states) == 1) break;
            clearError();
        }
    }
    validateSeriesSelection(record, space, states);
    if (errorPending()) return;
    clearStatusLine();
    bool smoothed = false;
    const std::uint32_t bit = decodeSeriesSelection(record, states, smoothed);
    const vstring names = expandOutputNames(space, states, record.names);
    if (errorPending()) return;
    auto group = std::make_unique<series_list>(30);
    if (errorPending()) return;
    runAtEstimates(space, [&](SSHandler& handler) {
        addOutputSeries(*group, states ? space.stateCount : space.signalCount, false, false, names,
                        false);
        if (smoothed)
            fillGroupFromSmoother(handler, bit, *group, *handler.estSample, true);
        else
            fillGroupFromFilter(handler, bit, *group, *handler.estSample, true);
    });
    if (errorPending()) return;
    group->markMembersModified();
    refreshWorkfileWindow();
    const vstring groupName(options != nullptr ? getOptionValue('N', options) : vstring());
    if (!groupName.empty() && !group->rename(groupName, 1, 1)) {
        reportPendingError();
        if (!programRunning()) group.release()->show(0, 1);
        return;
    }
    if (!programRunning())
        group.release()->show(0, 1);
    else if (!groupName.empty())
        group.release(); // the workfile holds it under its name
}

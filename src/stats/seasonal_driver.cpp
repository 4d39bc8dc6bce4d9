// seasonal_driver.cpp - SEAS and X11 of a series (see seasonal_driver.h).
#include "stats/seasonal_driver.h"
#include "stats/view_object.h"
#include "stats/option_text.h"

#include "core/dates.h"
#include "core/dependency.h"
#include "core/labels.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <memory>
#include <string>
#include <vector>

namespace {

SeasonalMethods installed;

vstring dialogCase(const std::string& text) {
    std::string buffer(text.size() + 1, '\0');
    vstring(text.c_str()).copyToDialogCase(buffer.data());
    return vstring(buffer.c_str());
}

vstring upperNamed(const vstring& text) {
    vstring out(upperCased(text.text()).c_str());
    out.trim();
    return out;
}

// The call's state: what it made, to be removed again on failure.
struct SeasonalRun {
    series* source = nullptr;
    std::unique_ptr<sample> working;
    vstring adjustedName, factorName;
    bool x11 = false, additive = false, modeGiven = false;
    bool writeOnly = false, readOnly = false;
    SeasonalOptionsRecord record;
    series_list outputs{3};
    std::vector<std::string> made;

    bool check();
    void readOptions(const vstring* options, const vstring* arguments);
    bool askDialog();
    bool addOutput(const vstring& name);
    nobject* adjust();
    void recordHistory();
    void removeMade();
};

bool SeasonalRun::check() {
    if (errorPending()) return false;
    workfile* wf = currentWorkfile();
    const basedate* base = wf != nullptr ? wf->dateBase() : nullptr;
    const int frequency = base != nullptr ? base->frequency : FreqUndated;
    if (frequency != FreqQuarterly && frequency != FreqMonthly) {
        raiseError(err::SeasonalNeedsQuarterlyOrMonthly);
        return false;
    }
    const sample* active = activeSample();
    if (active == nullptr) {
        raiseError(err::NoWorkfile);
        return false;
    }
    if (active->gaps != 0) {
        raiseError(err::BreaksInSampleNotAllowed);
        return false;
    }
    working = std::make_unique<sample>(*active);
    working->excludeNAOfSeries(sampleMemberOf(*source, 0));
    if (errorPending()) return false;
    if (working->gaps != 0) {
        raiseError(err::BreaksInSampleNotAllowed);
        return false;
    }
    return true;
}

void SeasonalRun::readOptions(const vstring* options, const vstring* arguments) {
    const std::vector<std::string> words =
        arguments != nullptr ? blankTabWords(*arguments) : std::vector<std::string>();
    if (!words.empty()) {
        adjustedName = vstring(words[0].c_str());
    } else {
        adjustedName = vstring(std::string(source->nameText()).substr(0, 7).c_str());
        adjustedName.appendText("SA");
    }
    if (words.size() > 1) factorName = vstring(words[1].c_str());
    record.holidayNever = 1;
    record.tradingNever = 1;
    for (int i = 0; options != nullptr && i < CommandOptionCount; ++i) {
        if (options[i].empty()) continue;
        switch (options[i][0]) {
        case 'X': x11 = true; break;
        case 'M': additive = false; modeGiven = true; break;
        case 'A': additive = true; modeGiven = true; break;
        case 'S': record.slidingSpans = 1; break;
        case 'H': record.holidayAlways = 1; record.holidayNever = 0; break;
        case 'I': record.holidayIfSignificant = 1; record.holidayNever = 0; break;
        case 'T': record.tradingAlways = 1; record.tradingNever = 0; break;
        case 'Q': record.tradingIfSignificant = 1; record.tradingNever = 0; break;
        case 'W': writeOnly = true; break;
        case 'R': readOnly = true; break;
        default: break;
        }
    }
}

// False when the dialog did not end with OK (or could not be shown).
bool SeasonalRun::askDialog() {
    if (modeGiven || !isInteractiveMenuCall()) return true;
    if (installed.runSeasonalDialog == nullptr) {
        raiseError(err::NotYetImplemented);
        return false;
    }
    if (x11) record.x11Multiplicative = 1;
    else record.ratioToMovingAverage = 1;
    record.adjustedName = dialogCase(adjustedName.text());
    record.factorName = dialogCase(factorName.text());
    const int answer = installed.runSeasonalDialog(record, *working, x11 ? "SeasX11" : "SeasXM");
    if (errorPending() || answer != ui::IdOk) return false;
    x11 = record.x11Multiplicative != 0 || record.x11Additive != 0;
    additive = record.x11Additive != 0 || record.differenceFromMovingAverage != 0;
    adjustedName = upperNamed(record.adjustedName);
    factorName = upperNamed(record.factorName);
    return true;
}

bool SeasonalRun::addOutput(const vstring& rawName) {
    const vstring name = upperNamed(rawName);
    workfile* wf = currentWorkfile();
    const bool existed = wf->findObject(name.text(), 0, false) != nullptr;
    outputs.addSeries(name, 1);
    if (errorPending()) return false;
    if (!existed && wf->findObject(name.text(), 0, false) != nullptr) made.push_back(name.text());
    if (outputs.memberAt(outputs.count() - 1) == source) {
        raiseError(err::DestinationSameAsSource);
        return false;
    }
    return true;
}

nobject* SeasonalRun::adjust() {
    auto* adjusted = dynamic_cast<series*>(outputs.memberAt(0));
    auto* factors = outputs.count() > 1 ? dynamic_cast<series*>(outputs.memberAt(1)) : nullptr;
    if (adjusted == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    if (!x11) {
        if (installed.adjustByMovingAverage == nullptr) {
            raiseError(err::NotYetImplemented);
            return nullptr;
        }
        return installed.adjustByMovingAverage(*source, outputs, additive ? 1 : 0, *working);
    }
    if (installed.makeX11Adjuster == nullptr) {
        raiseError(err::NotYetImplemented);
        return nullptr;
    }
    std::unique_ptr<X11Adjuster> adjuster(installed.makeX11Adjuster(*source, *adjusted, factors));
    if (adjuster == nullptr || errorPending()) {
        raiseErrorIfNone(err::InternalError);
        return nullptr;
    }
    const int holiday = record.holidayAlways ? 1 : record.holidayIfSignificant ? 2 : 0;
    const int trading = record.tradingAlways ? 1 : record.tradingIfSignificant ? 2 : 0;
    adjuster->setOptions(additive ? 1 : 0, trading, holiday, record.slidingSpans ? 1 : 0);
    if (writeOnly || readOnly) adjuster->useTemporaryFolderItself();
    if (!readOnly && !errorPending()) adjuster->writeInputFiles();
    if (!writeOnly && !readOnly && !errorPending()) adjuster->runProgram();
    if (!writeOnly && !errorPending()) return adjuster->readResults();
    return nullptr;
}

void SeasonalRun::recordHistory() {
    if (errorPending()) return;
    std::string line = std::string(source->nameText()) + (x11 ? ".x11" : ".seas") +
                       (additive ? "(a) " : "(m) ") + outputs.memberAt(0)->nameText();
    if (outputs.count() > 1) line += std::string(" ") + outputs.memberAt(1)->nameText();
    const vstring text(lowerCased(line).c_str());
    for (int i = 0; i < outputs.count(); ++i) {
        nobject* out = outputs.memberAt(i);
        out->markModified();
        notifyDependents(*out, 1);
        appendLabelHistory(*out, text, working.get());
    }
}

void SeasonalRun::removeMade() {
    GlobalErrorHolder keep;
    workfile* wf = currentWorkfile();
    while (outputs.count() > 0)
        outputs.removeAt(outputs.count() - 1);
    for (const std::string& name : made)
        if (wf != nullptr) wf->deleteObject(name.c_str(), TypeSeries, false);
}

} // namespace

void installSeasonalMethods(const SeasonalMethods* methods) {
    installed = methods != nullptr ? *methods : SeasonalMethods{};
}

nobject* seasonalAdjustProc(series& source, const vstring* options, const vstring* arguments) {
    if (errorPending()) return nullptr;
    SeasonalRun run;
    run.source = &source;
    if (!run.check()) return nullptr;
    run.readOptions(options, arguments);
    if (!run.askDialog()) return nullptr;
    if (run.adjustedName.empty()) {
        raiseError(err::IllegalOrReservedName);
        return nullptr;
    }
    nobject* view = nullptr;
    if (run.addOutput(run.adjustedName) && (run.factorName.empty() || run.addOutput(run.factorName)))
        view = run.adjust();
    if (errorPending()) {
        if (view != nullptr) view->discard();
        run.removeMade();
        return nullptr;
    }
    run.recordHistory();
    return view;
}

void installSeasonalAdjustViewBuilder() {
    installViewBuilder(ViewKind::SeasonalAdjust, objectViewBuilder<series, seasonalAdjustProc>);
}

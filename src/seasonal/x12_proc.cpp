// x12_proc.cpp - the X12 procedure of a series and the seasonal layer's start-up.
#include "seasonal/x12_proc.h"

#include "seasonal/x12_adjuster.h"
#include "seasonal/x12_graphs.h"
#include "seasonal/x12_options.h"
#include "seasonal/x12_outlier_page.h"
#include "seasonal/x12_sheet.h"

#include "core/dependency.h"
#include "core/error_codes.h"
#include "core/labels.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_object.h"
#include "core/text_utils.h"
#include "ui/ui.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <memory>

namespace {

// The adjustment sample: the current sample without the series' NA ends.
std::unique_ptr<sample> adjustmentSampleOf(series& s) {
    const sample* active = activeSample();
    if (active == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    if (active->frequency != FreqQuarterly && active->frequency != FreqMonthly) {
        raiseError(err::SeasonalNeedsQuarterlyOrMonthly);
        return nullptr;
    }
    if (active->gaps != 0) {
        raiseError(err::BreaksInSampleNotAllowed);
        return nullptr;
    }
    auto made = std::make_unique<sample>(*active);
    made->excludeNAOfSeries(sampleMemberOf(s, 0));
    if (errorPending()) return nullptr;
    if (made->gaps != 0) {
        raiseError(err::BreaksInSampleNotAllowed);
        return nullptr;
    }
    return made;
}

void recordHistory(series& s, series_list& group, X12Options& options, const sample& adjusted) {
    if (group.count() == 0) return;
    std::string line = std::string(s.nameText()) + ".";
    const std::string words = options.optionText().text();
    line += words.empty() ? std::string("x12 ") : "x12(" + words + ") ";
    line += group.memberAt(0)->nameText();
    const vstring text(lowerCased(line).c_str());
    for (int i = 0; i < group.count(); ++i) {
        nobject* member = group.memberAt(i);
        notifyDependents(*member, 1);
        appendLabelHistory(*member, text, &adjusted);
    }
}

// The options sheet over the options; false when it did not end with OK
// (the silent stop of a cancelled dialog, or the error of a sheet that
// could not be shown).
bool askOptions(X12Options& o, const sample& adjusted) {
    X12DialogBuffer buffer{};
    o.toDialogBuffer(buffer);
    if (errorPending()) return false;
    X12OutlierSpan span;
    span.quarterly = adjusted.frequency == FreqQuarterly ? 1 : 0;
    span.firstYear = adjusted.dateOfObs(adjusted.first).year;
    span.lastYear = adjusted.dateOfObs(adjusted.last).year;
    span.firstPeriod = o.firstPeriod();
    span.lastPeriod = o.lastPeriod();
    X12OutlierPage outliers(span, o.x11Outliers, o.arimaOutliers);
    X12SheetContext context;
    context.monthly = span.quarterly == 0;
    context.outliers = &outliers;
    if (runX12Dialog(buffer, context) != ui::IdOk || errorPending()) {
        // Cancel ends the run without a message.
        raiseErrorIfNone(err::SilentStop);
        return false;
    }
    o.fromDialogBuffer(buffer);
    return !errorPending();
}

nobject* x12Builder(const ViewRequest& request) {
    auto* s = dynamic_cast<series*>(request.object);
    if (s == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    return runX12Proc(*s, request.options, request.arguments);
}

nobject* seasonalGraphBuilder(const ViewRequest& request) {
    auto* s = dynamic_cast<series*>(request.object);
    if (s == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    return makeSeasonalGraph(*s, request.options);
}

} // namespace

TextObject* runX12Proc(series& s, const vstring* options, const vstring* arguments) {
    if (errorPending()) return nullptr;
    std::unique_ptr<sample> adjusted = adjustmentSampleOf(s);
    X12Options& o = x12Options();
    if (adjusted != nullptr) o.setSample(adjusted.get());
    if (errorPending()) return nullptr;
    o.resetForRun();
    o.adjustedSeries = &s;
    const std::vector<std::string> words = blankSeparatedWords(arguments != nullptr ? arguments->text() : "");
    std::string base = words.empty() ? std::string(s.nameText()) : words[0];
    if (base.size() > X12MaxBaseNameLength) base.resize(X12MaxBaseNameLength);
    o.baseName = upperCased(base).c_str();

    struct Release {
        X12Options& options;
        ~Release() {
            options.releaseEstimationSample();
            options.adjustmentSample = nullptr;
        }
    } release{o};

    o.parseOptions(options);
    if (errorPending()) return nullptr;
    if (isInteractiveMenuCall() && o.optionsGiven == 0 && !askOptions(o, *adjusted)) return nullptr;
    o.validate();
    if (errorPending()) return nullptr;
    std::unique_ptr<series_list> group(o.makeOutputGroup(vstring(s.nameText())));
    if (errorPending()) return nullptr;
    X12Adjuster adjuster(&s, o, group.get());
    adjuster.writeSpecFile();
    adjuster.runProgram();
    if (errorPending()) return nullptr;
    std::unique_ptr<TextObject> text(adjuster.readResults());
    if (errorPending()) return text.release();
    if (group != nullptr) {
        recordHistory(s, *group, o, adjuster.adjustmentSample());
        adjuster.makeGraphs(group.get());
    }
    return text.release();
}

void installSeasonalServices() {
    installViewBuilder(ViewKind::X12, x12Builder);
    installViewBuilder(ViewKind::SeasonalGraph, seasonalGraphBuilder);
}

// equality_views.cpp - TESTBY and TESTBTW: the request, its dialog, the sets tested and the hand-over
// to the family of tests.
//
// A request starts from its defaults, takes at most twenty options, and
// shows its dialog when a typed line or a menu asks and the options are
// missing or do not validate; it fails with 80 when it stays unusable.
// The record keeps its numbers as text; each use evaluates a copy, and an
// evaluation that fails counts as NA and leaves no error. TESTBY
// categorises the classifiers by the rule of the classification views;
// TESTBTW takes the current sample, reduced to the observations where
// every member has a value when asked.
#include "stats/equality.h"

#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/string_array.h"
#include "core/text_utils.h"
#include "expr/scalar_expression.h"
#include "stats/mesh.h"
#include "stats/option_text.h"
#include "stats/series_sample.h"
#include "stats/view_object.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

ByStatTestOptions sharedRecord;

void setDefaults(ByStatTestOptions& r) {
    r = ByStatTestOptions();
    r.mean = 1;
    std::strcpy(r.maxBins, "5");
    std::strcpy(r.maxValues, "100");
    std::strcpy(r.minAverage, "2");
}

void choose(ByStatTestOptions& r, int which) {
    r.mean = which == 0;
    r.median = which == 1;
    r.variance = which == 2;
}

// Asks until the shared record validates; false with 999 when cancelled.
bool askWithDialog(const char* resource) {
    for (;;) {
        const int answer = runModalDialog(new ByStatTestDialog(sharedRecord, resource), false);
        if (answer != ui::IdOk || errorPending()) {
            if (!errorPending()) raiseError(err::SilentStop);
            clearStatusLine();
            return false;
        }
        if (validateByStatTestOptions(sharedRecord)) return true;
    }
}

// Steps 3 to 5 of both resolutions.
void resolveWithDialog(ByStatTestOptions& record, const vstring* options, const char* resource,
                       const char* view) {
    if (errorPending()) return;
    sharedRecord = record;
    if (isInteractiveMenuCall() && (options == nullptr || !validateByStatTestOptions(sharedRecord)))
        if (!askWithDialog(resource)) return;
    clearStatusLine();
    record = sharedRecord;
    if (!validateByStatTestOptions(record)) {
        raiseError(err::IncompleteCommandInBatch);
        addErrorDetailText(view);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The dialog

ByStatTestDialog::ByStatTestDialog(ByStatTestOptions& record, const char* resource)
    : RecordResourceDialog(ui::CommandWindowRef, resource,
                           std::strcmp(resource, "ByGroupTest") == 0 ? "Tests By Classification"
                                                                     : "Test Between Series",
                           record) {}

bool ByStatTestDialog::editEnabled(const ByStatTestOptions& r, int id) {
    switch (id) {
    case 1525: return r.limitValues != 0;
    case 1527: return r.limitAverage != 0;
    case 1528: return r.limitValues != 0 || r.limitAverage != 0;
    default: return true;
    }
}

int ByStatTestDialog::execute() {
    const int answer = ResourceDialog::execute();
    // The window layer keeps to the field sizes; the last byte stays zero.
    record_.classifiers[ByStatTestListSize] = '\0';
    record_.maxValues[ByStatTestNumberSize] = '\0';
    record_.minAverage[ByStatTestNumberSize] = '\0';
    record_.maxBins[ByStatTestNumberSize] = '\0';
    return answer;
}

// ---------------------------------------------------------------------------
// The request

bool validateByStatTestOptions(ByStatTestOptions& r) {
    bool usable = true;
    auto fail = [&](const char* message) {
        setStatusLineText(message);
        usable = false;
    };
    if (blankTrimmed(r.classifiers).empty()) fail("Please enter a list of series/groups");
    if (r.limitValues != 0 && evaluatedInteger(r.maxValues) < 1) {
        fail("Maximum number of distinct values must be positive integer");
        std::strcpy(r.maxValues, "100");
    }
    if (r.limitAverage != 0) {
        const double v = evaluatedNumber(r.minAverage);
        if (isNA(v) || !(v > 0)) {
            fail("Minimum average category count must be positive number");
            std::strcpy(r.minAverage, "2");
        }
    }
    if ((r.limitValues != 0 || r.limitAverage != 0) && evaluatedInteger(r.maxBins) < 1) {
        fail("Bin count must be a positive integer");
        std::strcpy(r.maxBins, "5");
    }
    return usable;
}

void parseByStatTestOptions(ByStatTestOptions& record, const vstring& arguments,
                            const vstring* options) {
    if (errorPending()) return;
    sharedRecord = ByStatTestOptions();
    setDefaults(record);
    record.limitValues = record.limitAverage = 1;
    if (!storeOptionText(record.classifiers, ByStatTestListSize + 1,
                         blankTrimmed(arguments.text()), "the classifier list"))
        return;
    for (int i = 0; options != nullptr && i < MaxOptions && !errorPending(); ++i) {
        const std::string text = blankTrimmed(options[i].text());
        const std::size_t eq = text.find('=');
        const std::string key = eq == std::string::npos ? text : blankTrimmed(text.substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : blankTrimmed(text.substr(eq + 1));
        if (!value.empty()) {
            if (key == "V" || key == "VAL") {
                if (evaluatedInteger(value.c_str()) > 0 &&
                    storeOptionText(record.maxValues, ByStatTestNumberSize + 1, value, "V"))
                    record.limitValues = 1;
                continue;
            }
            if (key == "A" || key == "AVG") {
                const double v = evaluatedNumber(value.c_str());
                if (!isNA(v) && v > 0 &&
                    storeOptionText(record.minAverage, ByStatTestNumberSize + 1, value, "A"))
                    record.limitAverage = 1;
                continue;
            }
            if (key == "B" || key == "BINS") {
                if (evaluatedInteger(value.c_str()) > 0)
                    storeOptionText(record.maxBins, ByStatTestNumberSize + 1, value, "B");
                continue;
            }
        }
        if (text == "K" || text == "KEEPNA") record.keepNA = 1;
        else if (text == "D" || text == "DROPNA") record.keepNA = 0;
        else if (text == "MEAN") choose(record, 0);
        else if (text == "MED" || text == "MEDIAN") choose(record, 1);
        else if (text == "VAR") choose(record, 2);
        else if (text == "NOV") record.limitValues = 0;
        else if (text == "NOA") record.limitAverage = 0;
    }
    resolveWithDialog(record, options, "ByGroupTest", "Classification test options may be invalid.");
}

void parseBetweenSeriesTestOptions(ByStatTestOptions& record, const vstring* options) {
    if (errorPending()) return;
    sharedRecord = ByStatTestOptions();
    setDefaults(record);
    std::strcpy(record.classifiers, "Go");
    for (int i = 0; options != nullptr && i < MaxOptions; ++i) {
        const std::string text = blankTrimmed(options[i].text());
        if (text == "MEAN") choose(record, 0);
        else if (text == "MED" || text == "MEDIAN") choose(record, 1);
        else if (text == "VAR") choose(record, 2);
        else if (text == "C") record.commonSample = 1;
    }
    resolveWithDialog(record, options, "BetweenSeriesTest", "Between series test options may be invalid.");
}

// ---------------------------------------------------------------------------
// The stacked form of a group

bool stackGroup(const var_list& group, const sample& s, StackedGroup& out) {
    if (errorPending()) return false;
    Vector counts;
    vstringArray names;
    Vector* stacked = group.stackValues(s, 0, &counts, &names);
    if (stacked == nullptr) return false;
    out.values.assign(stacked->elements(), stacked->elements() + stacked->length());
    delete stacked;
    out.counts.assign(static_cast<std::size_t>(group.count()), 0);
    out.names.assign(static_cast<std::size_t>(group.count()), vstring());
    for (int i = 0; i < group.count(); ++i) {
        out.counts[i] = static_cast<int>(counts.elements()[i]);
        out.names[i] = group.memberName(i);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The views

nobject* equalityTestByView(series& x, const vstring& arguments, const vstring* options) {
    if (errorPending()) return nullptr;
    ByStatTestOptions record;
    parseByStatTestOptions(record, arguments, options);
    if (errorPending()) return nullptr;

    series_list named(30);
    named.addNames(vstring(upperCased(record.classifiers).c_str()), 0, 1, 1, 0, 0);
    if (errorPending()) return nullptr;
    series_list group(named, true);
    if (errorPending()) return nullptr;

    std::optional<sample> sampled = seriesViewSample(x);
    if (!sampled) return nullptr;
    sample& used = *sampled;
    LabeledMesh mesh(&used);
    const int n = mesh.obsCount();
    CategorizationRequest request;
    std::vector<std::vector<double>> stores;
    const std::string description = addGroupClassifiers(group, n, request, stores);
    if (errorPending()) return nullptr;
    request.maxValues = evaluatedInteger(record.maxValues);
    request.maxValuesApplies = record.limitValues != 0;
    request.minAverage = evaluatedNumber(record.minAverage);
    request.minAverageApplies = record.limitAverage != 0;
    request.bins = evaluatedInteger(record.maxBins);
    request.keepNA = record.keepNA != 0;
    categorizeClassifiers(mesh, request);
    if (errorPending()) return nullptr;
    mesh.confirmCellCount(10000, 100000, "Categorization");
    if (errorPending()) return nullptr;
    const vstring text(description.c_str());
    if (record.median != 0) return mediansByTest(x, mesh, text, &used);
    if (record.variance != 0) return variancesByTest(x, mesh, text, &used);
    return meansByTest(x, mesh, text, &used);
}

nobject* equalityTestBetweenView(var_list& group, const vstring* options) {
    if (errorPending()) return nullptr;
    ByStatTestOptions record;
    parseBetweenSeriesTestOptions(record, options);
    if (errorPending()) return nullptr;
    const sample* current = viewSample(nullptr);
    if (current == nullptr) return nullptr;
    sample used(*current);
    if (record.commonSample != 0) used.excludeNA(sampleDataOf(group), nullptr, 0, 0, 9999);
    if (errorPending()) return nullptr;
    if (used.includedCount <= 0) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    if (record.median != 0) return mediansBetweenTest(group, used);
    if (record.variance != 0) return variancesBetweenTest(group, used);
    return meansBetweenTest(group, used);
}

namespace {

nobject* testByBuilder(const ViewRequest& request) {
    auto* x = requestedObject<series>(request);
    if (x == nullptr) return nullptr;
    const vstring empty;
    return equalityTestByView(*x, request.arguments != nullptr ? *request.arguments : empty,
                              request.options);
}

} // namespace

void installEqualityTestViewBuilders() {
    installViewBuilder(ViewKind::EqualityTestBy, testByBuilder);
    installViewBuilder(ViewKind::EqualityTestBetween, objectViewBuilder<var_list, equalityTestBetweenView>);
}

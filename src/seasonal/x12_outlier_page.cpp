// x12_outlier_page.cpp - adds, edits and removes the outliers of the X12 options' two lists.
#include "seasonal/x12_outlier_page.h"

#include "seasonal/x12_sheet.h"

#include "core/pending_error.h"
#include "core/shell_services.h"
#include "core/vstring.h"
#include "ui/ui.h"

X12OutlierPage::X12OutlierPage(const X12OutlierSpan& span, std::vector<std::string>& x11List,
                               std::vector<std::string>& arimaList)
    : span_(span), x11_(x11List), arima_(arimaList) {
    refill(true);
    refill(false);
}

void X12OutlierPage::refill(bool x11Step) {
    int& index = x11Step ? x11Selection_ : arimaSelection_;
    index = correctedOutlierSelection(index, static_cast<int>(list(x11Step).size()));
}

void X12OutlierPage::select(bool x11Step, int index) {
    if (index < 0) return;
    (x11Step ? x11Selection_ : arimaSelection_) = index;
}

void X12OutlierPage::add(bool x11Step) {
    X12OutlierDate record = newOutlierDate(span_);
    editOutlierEntry(x11Step, record, true, 0);
}

void X12OutlierPage::edit(bool x11Step) {
    const int index = selection(x11Step);
    if (list(x11Step).empty() || index < 0 || index >= static_cast<int>(list(x11Step).size())) return;
    X12OutlierDate record = parseOutlierEntry(list(x11Step)[static_cast<std::size_t>(index)], span_);
    if (errorPending()) return;
    editOutlierEntry(x11Step, record, false, index);
}

void X12OutlierPage::remove(bool x11Step) {
    std::vector<std::string>& entries = list(x11Step);
    const int index = selection(x11Step);
    if (entries.empty() || index < 0 || index >= static_cast<int>(entries.size())) return;
    const std::string& entry = entries[static_cast<std::size_t>(index)];
    const vstring question(("Remove " + entry + " from outlier list?").c_str());
    if (askQuestion("YNQuestion", question) != ui::IdYes) return;
    entries.erase(entries.begin() + index);
    refill(x11Step);
}

int X12OutlierPage::askOutlierDate(X12OutlierDate& record, bool x11Step) {
    // The X11 step adjusts additive outliers only.
    auto additiveOnly = [&record] {
        record.additive = 1;
        record.levelShift = record.temporaryChange = record.ramp = 0;
    };
    if (x11Step) additiveOnly();
    for (;;) {
        if (!dateDialog) return ui::IdCancel;
        const int answer = dateDialog(record, x11Step);
        if (answer != ui::IdOk) return answer;
        if (x11Step) additiveOnly();
        if (checkOutlierDates(record, span_)) return ui::IdOk;
        // Reported at once; the dialog comes back with what was chosen.
        reportError();
    }
}

void X12OutlierPage::editOutlierEntry(bool x11Step, X12OutlierDate& record, bool add, int index) {
    if (askOutlierDate(record, x11Step) != ui::IdOk) return;
    if (storeOutlierEntry(list(x11Step), outlierEntryText(record, span_), add, index)) refill(x11Step);
}

X12OutlierDateLayout x12OutlierDateLayout(const X12OutlierDate& record, bool x11Step,
                                          const X12OutlierSpan& span) {
    X12OutlierDateLayout layout;
    const char* period = span.quarterly != 0 ? "Quarter" : "Month";
    const bool twoDates = !x11Step && record.ramp != 0;
    if (x11Step) {
        layout.disabled = {x12id::DateLevelShift, x12id::DateTemporary, x12id::DateRamp};
    }
    if (twoDates) {
        layout.labels[x12id::FirstYearLabel] = "Begin Year";
        layout.labels[x12id::SecondYearLabel] = "End Year";
        layout.labels[x12id::SecondPeriodLabel] = period;
    } else {
        layout.labels[x12id::FirstYearLabel] = "Year";
        layout.hidden = {x12id::SecondYearLabel, x12id::SecondYear, x12id::SecondPeriodLabel,
                         x12id::SecondPeriod};
    }
    layout.labels[x12id::FirstPeriodLabel] = period;
    return layout;
}

std::vector<std::string> x12OutlierYears(const X12OutlierSpan& span) {
    std::vector<std::string> years;
    for (int y = span.firstYear; y <= span.lastYear; ++y) years.push_back(std::to_string(y));
    return years;
}

std::vector<std::string> x12OutlierPeriods(const X12OutlierSpan& span) {
    std::vector<std::string> periods;
    const int n = span.quarterly != 0 ? 4 : 12;
    for (int p = 1; p <= n; ++p) periods.push_back(std::to_string(p));
    return periods;
}

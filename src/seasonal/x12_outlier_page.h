// x12_outlier_page.h - the Outliers page of the "X12 Options" sheet, without its window.
//
// The page shows the options' two outlier lists (the X11 step's additive
// outliers and the ARIMA step's outliers of any kind), each with its own
// selection, and adds, edits and removes entries at once: Cancel on the
// sheet does not undo them. An outlier's kind and dates come from the date
// dialog ("X12OptOutlierDate"), which the window layer runs through
// `dateDialog`; dates outside the adjustment sample (1117) or a ramp ending
// before it starts (1118) are reported and the dialog comes back with the
// choices made. The date dialog's labels and hidden controls follow from
// its record (`x12OutlierDateLayout`).
#pragma once

#include "seasonal/x12_outliers.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class X12OutlierPage {
  public:
    X12OutlierPage(const X12OutlierSpan& span, std::vector<std::string>& x11List,
                   std::vector<std::string>& arimaList);

    // Shows the date dialog over the record (the X11 step offers additive
    // outliers only); answers 1 for OK. The record holds the user's choices.
    std::function<int(X12OutlierDate& record, bool x11Step)> dateDialog;

    std::vector<std::string>& list(bool x11Step) { return x11Step ? x11_ : arima_; }
    int selection(bool x11Step) const { return x11Step ? x11Selection_ : arimaSelection_; }
    // The list box's selection changed; -1 (no selection) keeps the index.
    void select(bool x11Step, int index);
    // Add, Edit and Remove of one list. Edit and Remove do nothing on an
    // empty list; Remove asks first ("YNQuestion").
    void add(bool x11Step);
    void edit(bool x11Step);
    void remove(bool x11Step);
    // The date dialog until its dates pass or it is cancelled; 1 for OK.
    int askOutlierDate(X12OutlierDate& record, bool x11Step);
    const X12OutlierSpan& span() const { return span_; }

  private:
    void editOutlierEntry(bool x11Step, X12OutlierDate& record, bool add, int index);
    // A refill of the list box: the selection inside the entries.
    void refill(bool x11Step);

    X12OutlierSpan span_;
    std::vector<std::string>& x11_;
    std::vector<std::string>& arima_;
    int x11Selection_ = 0;
    int arimaSelection_ = 0;
};

// What the date dialog shows for its record: the texts of the four labels,
// the controls hidden (the second date unless a ramp) and greyed (the
// other kinds in the X11 step).
struct X12OutlierDateLayout {
    std::map<int, std::string> labels;
    std::set<int> hidden;
    std::set<int> disabled;
};
X12OutlierDateLayout x12OutlierDateLayout(const X12OutlierDate& record, bool x11Step,
                                          const X12OutlierSpan& span);
// The year choices (first to last year of the sample) and the period
// choices (1 to 4 or 1 to 12) of the date dialog, as decimal texts.
std::vector<std::string> x12OutlierYears(const X12OutlierSpan& span);
std::vector<std::string> x12OutlierPeriods(const X12OutlierSpan& span);

// x12_outliers.h - the outlier lists of the X12 options: entries, their dates and their checks.
//
// `X12Options` keeps two lists of outlier entries in the notation of the
// program's regression variables: "ao", "ls" or "tc" and one date
// (ao1990.03), or "rp" and two dates (rp1990.03-1991.02); a date is the
// year, "." and the two-digit period. The outliers page of the options
// sheet edits them through the record of its date dialog (`X12OutlierDate`:
// the kind flags, then year and period indexes counted from the adjustment
// sample's first year and from period 1). This file is that page's model,
// free of any window: reading an entry into a record, writing a record as
// an entry, checking the dates against the adjustment sample (errors 1117
// and 1118), and storing an entry into a list without duplicates.
#pragma once

#include <string>
#include <vector>

// The date dialog's record, 32-bit integers in this order.
struct X12OutlierDate {
    int additive = 0;
    int levelShift = 0;
    int temporaryChange = 0;
    int ramp = 0;
    int firstYearIndex = 0;
    int secondYearIndex = 0;
    int firstPeriodIndex = 0;
    int secondPeriodIndex = 0;
};

// What the page knows of the adjustment sample.
struct X12OutlierSpan {
    int quarterly = 0;  // 1 for quarterly data, 0 for monthly
    int firstYear = 0;
    int lastYear = 0;
    int firstPeriod = 1;  // quarter or month of the first observation
    int lastPeriod = 1;
};

// A new record: an additive outlier at the sample's first year and period.
X12OutlierDate newOutlierDate(const X12OutlierSpan& span);
// An entry read into a record; error 500 ("unknown X12 outlier type") for
// an entry of another kind.
X12OutlierDate parseOutlierEntry(const std::string& entry, const X12OutlierSpan& span);
// The entry text of a record.
std::string outlierEntryText(const X12OutlierDate& record, const X12OutlierSpan& span);
// The dates checked against the sample: a level shift after its start,
// any other kind from its start, every date up to its end (error 1117); a
// ramp's second date not before its first (error 1118). False with the
// error pending.
bool checkOutlierDates(const X12OutlierDate& record, const X12OutlierSpan& span);
// Stores the entry: appended (add) or at the index (replace), unless an
// equal entry is in the list already; true when the list changed.
bool storeOutlierEntry(std::vector<std::string>& list, const std::string& entry, bool add, int index);
// A list box's selection after a refill: 0 when outside the entries.
int correctedOutlierSelection(int index, int count);

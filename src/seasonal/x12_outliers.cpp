// x12_outliers.cpp - outlier entries of the X12 options and the checks of their dates.
#include "seasonal/x12_outliers.h"

#include "core/error_codes.h"
#include "core/pending_error.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string dateText(int year, int period) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d.%02d", year, period);
    return buffer;
}

// Characters from..to (1-based, inclusive) as a decimal number; 0 when
// the entry is too short.
int numberAt(const std::string& entry, std::size_t from, std::size_t to) {
    if (from < 1 || to < from || to > entry.size()) return 0;
    return std::atoi(entry.substr(from - 1, to - from + 1).c_str());
}

} // namespace

X12OutlierDate newOutlierDate(const X12OutlierSpan& span) {
    X12OutlierDate record;
    record.additive = 1;
    record.firstPeriodIndex = record.secondPeriodIndex = span.firstPeriod - 1;
    return record;
}

X12OutlierDate parseOutlierEntry(const std::string& entry, const X12OutlierSpan& span) {
    X12OutlierDate record;
    record.firstPeriodIndex = record.secondPeriodIndex = span.firstPeriod - 1;
    const std::string kind = entry.substr(0, 2);
    if (kind == "ao") record.additive = 1;
    else if (kind == "ls") record.levelShift = 1;
    else if (kind == "tc") record.temporaryChange = 1;
    else if (kind == "rp") record.ramp = 1;
    else {
        raiseErrorTexts(err::InternalError, "unknown X12 outlier type", "");
        return record;
    }
    const std::size_t n = entry.size();
    const int lastPeriod = n >= 2 ? numberAt(entry, n - 1, n) : 0;
    record.firstYearIndex = numberAt(entry, 3, 6) - span.firstYear;
    if (record.ramp != 0) {
        record.firstPeriodIndex = numberAt(entry, 8, 9) - 1;
        record.secondYearIndex = numberAt(entry, 11, 14) - span.firstYear;
        record.secondPeriodIndex = lastPeriod - 1;
    } else {
        record.firstPeriodIndex = lastPeriod - 1;
    }
    return record;
}

std::string outlierEntryText(const X12OutlierDate& r, const X12OutlierSpan& span) {
    const std::string first = dateText(span.firstYear + r.firstYearIndex, r.firstPeriodIndex + 1);
    if (r.ramp != 0)
        return "rp" + first + "-" + dateText(span.firstYear + r.secondYearIndex, r.secondPeriodIndex + 1);
    const char* kind = r.levelShift != 0 ? "ls" : r.temporaryChange != 0 ? "tc" : "ao";
    return kind + first;
}

bool checkOutlierDates(const X12OutlierDate& r, const X12OutlierSpan& span) {
    const double d1 = (span.firstYear + r.firstYearIndex) + (r.firstPeriodIndex + 1) / 100.0;
    const double s = span.firstYear + span.firstPeriod / 100.0;
    const double e = span.lastYear + span.lastPeriod / 100.0;
    const bool afterStart = r.levelShift != 0 ? d1 > s : d1 >= s;
    if (!afterStart || d1 > e) {
        raiseError(err::OutlierOutsideSample);
        return false;
    }
    if (r.ramp != 0) {
        const double d2 = (span.firstYear + r.secondYearIndex) + (r.secondPeriodIndex + 1) / 100.0;
        if (d1 > d2) {
            raiseError(err::RampDatesReversed);
            return false;
        }
        if (d2 < s || d2 > e) {
            raiseError(err::OutlierOutsideSample);
            return false;
        }
    }
    return true;
}

bool storeOutlierEntry(std::vector<std::string>& list, const std::string& entry, bool add, int index) {
    for (const std::string& existing : list)
        if (existing == entry) return false;
    if (add) {
        list.push_back(entry);
        return true;
    }
    if (index < 0 || index >= static_cast<int>(list.size())) return false;
    list[static_cast<std::size_t>(index)] = entry;
    return true;
}

int correctedOutlierSelection(int index, int count) {
    return index < 0 || index >= count ? 0 : index;
}

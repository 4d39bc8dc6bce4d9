// x12_outliers_test.cpp - outlier entries: their text, their dates against the sample, the lists.
#include "seasonal/x12_outliers.h"

#include "core/error_codes.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A monthly sample from March 1990 to June 1999.
const X12OutlierSpan Monthly{0, 1990, 1999, 3, 6};

X12OutlierDate at(int kind, int year, int month, int year2 = 0, int month2 = 0) {
    X12OutlierDate r;
    (kind == 0 ? r.additive : kind == 1 ? r.levelShift : kind == 2 ? r.temporaryChange : r.ramp) = 1;
    r.firstYearIndex = year - Monthly.firstYear;
    r.firstPeriodIndex = month - 1;
    r.secondYearIndex = year2 - Monthly.firstYear;
    r.secondPeriodIndex = month2 - 1;
    return r;
}

TEST(X12Outliers, DatesMustLieInTheSample) {
    struct Case {
        const char* what;
        X12OutlierDate record;
        int error;
        const char* entry;
    } cases[] = {
        {"level shift at the first month", at(1, 1990, 3), err::OutlierOutsideSample, ""},
        {"level shift a month later", at(1, 1990, 4), 0, "ls1990.04"},
        {"additive outlier at the first month", at(0, 1990, 3), 0, "ao1990.03"},
        {"additive outlier before it", at(0, 1990, 2), err::OutlierOutsideSample, ""},
        {"temporary change at the last month", at(2, 1999, 6), 0, "tc1999.06"},
        {"additive outlier after it", at(0, 1999, 7), err::OutlierOutsideSample, ""},
        {"October", at(0, 1990, 10), 0, "ao1990.10"},
        {"ramp backwards", at(3, 1995, 6, 1995, 2), err::RampDatesReversed, ""},
        {"ramp forwards", at(3, 1995, 2, 1995, 6), 0, "rp1995.02-1995.06"},
        {"ramp past the end", at(3, 1999, 2, 1999, 8), err::OutlierOutsideSample, ""},
    };
    for (const Case& c : cases) {
        clearError();
        const bool ok = checkOutlierDates(c.record, Monthly);
        EXPECT_EQ(pendingErrorCode(), c.error) << c.what;
        EXPECT_EQ(ok, c.error == 0) << c.what;
        if (ok) {
            EXPECT_EQ(outlierEntryText(c.record, Monthly), c.entry) << c.what;
        }
    }
    clearError();
}

TEST(X12Outliers, EntriesReadBackIntoTheirRecords) {
    for (const char* entry : {"ao1990.10", "ls1995.03", "tc1999.06", "rp1995.02-1996.11"}) {
        const X12OutlierDate r = parseOutlierEntry(entry, Monthly);
        EXPECT_FALSE(errorPending()) << entry;
        EXPECT_EQ(outlierEntryText(r, Monthly), entry);
    }
    const X12OutlierDate october = parseOutlierEntry("ao1990.10", Monthly);
    EXPECT_EQ(october.firstYearIndex, 0);
    EXPECT_EQ(october.firstPeriodIndex, 9);
    parseOutlierEntry("xx1990.10", Monthly);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
    const X12OutlierDate fresh = newOutlierDate(Monthly);
    EXPECT_EQ(fresh.additive, 1);
    EXPECT_EQ(fresh.firstPeriodIndex, 2);
    EXPECT_EQ(fresh.secondPeriodIndex, 2);
}

TEST(X12Outliers, ListsKeepOneEntryOfEachText) {
    std::vector<std::string> list;
    EXPECT_TRUE(storeOutlierEntry(list, "ao1990.10", true, 0));
    EXPECT_FALSE(storeOutlierEntry(list, "ao1990.10", true, 0));
    EXPECT_TRUE(storeOutlierEntry(list, "ls1991.01", true, 0));
    // Editing an entry into the text of the other leaves both as they were.
    EXPECT_FALSE(storeOutlierEntry(list, "ls1991.01", false, 0));
    EXPECT_TRUE(storeOutlierEntry(list, "tc1992.05", false, 0));
    EXPECT_EQ(list, (std::vector<std::string>{"tc1992.05", "ls1991.01"}));
    // The selection of a removed last entry moves to the first.
    list.pop_back();
    EXPECT_EQ(correctedOutlierSelection(1, static_cast<int>(list.size())), 0);
    EXPECT_EQ(correctedOutlierSelection(-1, 1), 0);
    EXPECT_EQ(correctedOutlierSelection(0, 1), 0);
}

} // namespace

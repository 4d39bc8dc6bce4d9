// dates_test.cpp - frequencies, the calendar and the conversions of basedate.
//
// Expected values are worked out by hand from the calendar: for example
// 1 March 2000 is day 60 of a range starting 1 January 2000 (31 + 29), and
// 4 March 1996 and 3 January 2000 are Mondays.
#include "core/dates.h"

#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        dateSettings = DateSettings{};
    }
    void TearDown() override {
        clearError();
        dateSettings = DateSettings{};
    }

    static basedate makeBase(int code, const char* startText) {
        basedate base;
        vstring text(startText);
        EXPECT_TRUE(base.setFrequency(code, text, 0)) << startText;
        EXPECT_FALSE(errorPending()) << startText;
        clearError();
        return base;
    }
};

std::string str(const vstring& s) {
    return s.text();
}

// ---------------------------------------------------------------------------
// The frequency table

TEST_F(DatesTest, FrequencyLettersAndTable) {
    struct Case {
        const char* text;
        int code;
    } cases[] = {{"A", 0}, {"Q", 1}, {"M", 2},  {"W", 3},  {"D", 4}, {"5", 4},        {"7", 5},
                 {"U", 6}, {"S", 7}, {"q", 50}, {"X", 50}, {"", 50}, {"Quarterly", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(frequencyFromLetter(c.text), c.code) << c.text;

    struct Row {
        int code, periods, kind, rank;
        const char* name;
    } rows[] = {{0, 1, 0, 1, "Annual"}, {1, 4, 1, 3, "Quarterly"},  {2, 12, 1, 4, "Monthly"},
                {3, 5, 2, 5, "Weekly"}, {4, 5, 2, 6, "Daily5"},     {5, 7, 2, 7, "Daily7"},
                {6, 1, 0, 0, ""},       {7, 2, 1, 2, "Semiannual"}, {50, 0, 0, 0, ""}};
    for (const Row& r : rows) {
        EXPECT_EQ(frequencyPeriods(r.code), r.periods) << r.code;
        EXPECT_EQ(frequencyDateKind(r.code), r.kind) << r.code;
        EXPECT_EQ(frequencyRank(r.code), r.rank) << r.code;
        EXPECT_STREQ(frequencyName(r.code), r.name) << r.code;
    }
}

// ---------------------------------------------------------------------------
// The calendar

TEST_F(DatesTest, GregorianLeapYears) {
    struct Case {
        int year;
        bool leap;
    } cases[] = {{1900, false}, {2000, true},  {2100, false}, {2400, true},
                 {1996, true},  {1999, false}, {4, true},     {1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(2001, 4), 30);
    EXPECT_EQ(daysInMonth(2001, 13), 0);
}

TEST_F(DatesTest, DayNumbersAndWeekdays) {
    // 1 January 2000 is 30 years of 365 days and 7 leap days after 1970.
    EXPECT_EQ(civilDayNumber(1970, 1, 1), 0);
    EXPECT_EQ(civilDayNumber(2000, 1, 1), 30 * 365 + 7);
    EXPECT_EQ(civilDayNumber(2000, 3, 1) - civilDayNumber(2000, 2, 28), 2);
    EXPECT_EQ(civilDayNumber(1900, 3, 1) - civilDayNumber(1900, 2, 28), 1);
    EXPECT_EQ(civilDayNumber(1969, 12, 31), -1);

    struct Case {
        int year, month, day, weekday; // Monday 0
    } cases[] = {{1994, 2, 14, 0}, {2000, 1, 1, 5}, {1996, 3, 2, 5}, {1996, 3, 4, 0},
                 {1970, 1, 1, 3},  {1900, 1, 1, 0}, {2100, 3, 1, 0}};
    for (const Case& c : cases) {
        std::int64_t n = civilDayNumber(c.year, c.month, c.day);
        EXPECT_EQ(weekdayOfDayNumber(n), c.weekday) << c.year << "-" << c.month << "-" << c.day;
        CalendarDate back = civilDate(n);
        EXPECT_EQ(back.year, c.year);
        EXPECT_EQ(back.period, c.month);
        EXPECT_EQ(back.day, c.day);
    }
}

TEST_F(DatesTest, DaysFromStartAcrossYearAndCenturyBoundaries) {
    struct Case {
        const char* start;
        CalendarDate date;
        int days;
    } cases[] = {
        {"1/1/1999", {2000, 1, 1}, 365},    {"1/1/2000", {2001, 1, 1}, 366},
        {"1/1/2000", {2000, 3, 1}, 60},     {"1/1/1900", {1900, 3, 1}, 59},
        {"1/1/2100", {2101, 1, 1}, 365},    {"1/1/2000", {1999, 12, 31}, -1},
        {"3/1/2000", {1900, 3, 1}, -36525}, // 25 leap days, 1904 to 2000; none in 1900
    };
    for (const Case& c : cases) {
        basedate base = makeBase(FreqDaily7, c.start);
        EXPECT_EQ(base.daysFromStart(c.date), c.days) << c.start;
        CalendarDate back = base.dateOfDay(c.days);
        EXPECT_EQ(back.year, c.date.year);
        EXPECT_EQ(back.period, c.date.period);
        EXPECT_EQ(back.day, c.date.day);
    }
}

TEST_F(DatesTest, DaysFromStartRefusesMonthOutOfRange) {
    basedate base = makeBase(FreqDaily7, "1/1/2000");
    EXPECT_EQ(base.daysFromStart(CalendarDate{2000, 13, 1}), 0);
    EXPECT_EQ(pendingErrorCode(), err::IllegalDate);
    EXPECT_TRUE(pendingError.argument1.empty());
}

// ---------------------------------------------------------------------------
// Parsing date text into observation numbers

struct ParseCase {
    int code;
    const char* start;
    const char* text;
    int obs; // -9999: error 39 expected
};

constexpr int Illegal = -9999;

TEST_F(DatesTest, ParseDateByFrequency) {
    const ParseCase cases[] = {
        // annual; two-digit years pivot at 30
        {FreqAnnual, "1990", "1995", 5},
        {FreqAnnual, "1990", "95", 5},
        {FreqAnnual, "1990", "29", 39},
        {FreqAnnual, "1990", "30", -60},
        {FreqAnnual, "1990", "1990:1", Illegal},
        // quarterly; any single character separates year and period
        {FreqQuarterly, "1990:1", "1990Q3", 2},
        {FreqQuarterly, "1990:1", "1990.3", 2},
        {FreqQuarterly, "1990:1", "1990 3", 2},
        {FreqQuarterly, "1990:1", "  1990:3  ", 2},
        {FreqQuarterly, "1990:1", "1989:4", -1},
        {FreqQuarterly, "1990:1", "90:2", 1},
        {FreqQuarterly, "1990:1", "2000:4", 43},
        {FreqQuarterly, "1990:1", "1990:5", Illegal},
        {FreqQuarterly, "1990:1", "1990:0", Illegal},
        {FreqQuarterly, "1990:1", "1990", Illegal},
        {FreqQuarterly, "1990:1", "1990:1:1", Illegal},
        // monthly and semi-annual
        {FreqMonthly, "1994:1", "1994M12", 11},
        {FreqMonthly, "1994:1", "1995:01", 12},
        {FreqMonthly, "1994:1", "1993:12", -1},
        {FreqMonthly, "1994:1", "1994:13", Illegal},
        {FreqSemiannual, "1990:1", "1991S2", 3},
        {FreqSemiannual, "1990:1", "1990:3", Illegal},
        // undated labels are never widened
        {FreqUndated, "1", "29", 28},
        {FreqUndated, "1", "12", 11},
        // weekly from Monday 3 January 2000: a date between two weeks maps to the later
        {FreqWeekly, "1/3/2000", "1/3/2000", 0},
        {FreqWeekly, "1/3/2000", "1/4/2000", 1},
        {FreqWeekly, "1/3/2000", "1/10/2000", 1},
        {FreqWeekly, "1/3/2000", "1/11/2000", 2},
        {FreqWeekly, "1/3/2000", "12/28/1999", 0},
        {FreqWeekly, "1/3/2000", "12/27/1999", -1},
        // five-day from Monday 3 January 2000: weekends map to the Friday before
        {FreqDaily5, "1/3/2000", "1/7/2000", 4},
        {FreqDaily5, "1/3/2000", "1/8/2000", 4},
        {FreqDaily5, "1/3/2000", "1/9/2000", 4},
        {FreqDaily5, "1/3/2000", "1/10/2000", 5},
        {FreqDaily5, "1/3/2000", "1/1/2000", -1},
        {FreqDaily5, "1/3/2000", "1/2/2000", -1},
        {FreqDaily5, "1/3/2000", "12/31/1999", -1},
        {FreqDaily5, "1/3/2000", "12/30/1999", -2},
        {FreqDaily5, "1/3/2000", "12/24/1999", -6},
        // seven-day, leap days with the century rule
        {FreqDaily7, "1/1/2000", "3/1/2000", 60},
        {FreqDaily7, "1/1/2000", "1/1/2001", 366},
        {FreqDaily7, "1/1/2000", "2/29/2000", 59},
        {FreqDaily7, "1/1/2000", "2/29/00", 59},
        {FreqDaily7, "1/1/2000", "12/31/1999", -1},
        {FreqDaily7, "1/1/2000", "2/29/1996", -1402}, // 307 days to 1/1/1997, then 3 * 365
        {FreqDaily7, "1/1/2000", "2/29/1999", Illegal},
        {FreqDaily7, "1/1/2000", "2/29/1900", Illegal},
        {FreqDaily7, "1/1/2000", "2/29/2100", Illegal},
        {FreqDaily7, "1/1/2000", "2/30/2000", Illegal},
        {FreqDaily7, "1/1/2000", "4/31/2000", Illegal},
        {FreqDaily7, "1/1/2000", "13/1/2000", Illegal},
        {FreqDaily7, "1/1/2000", "0/1/2000", Illegal},
        {FreqDaily7, "1/1/2000", "1/2000", Illegal},
        {FreqDaily7, "1/1/2000", "2000", Illegal},
    };
    for (const ParseCase& c : cases) {
        basedate base = makeBase(c.code, c.start);
        int obs = base.parseDate(vstring(c.text));
        if (c.obs == Illegal) {
            EXPECT_EQ(pendingErrorCode(), err::IllegalDate) << c.text;
            EXPECT_EQ(obs, 0) << c.text;
            EXPECT_EQ(str(pendingError.argument1), c.text);
        } else {
            EXPECT_FALSE(errorPending()) << c.text;
            EXPECT_EQ(obs, c.obs) << c.code << " " << c.text;
        }
        clearError();
    }
}

TEST_F(DatesTest, ParseDateDayFirst) {
    dateSettings.dateFormat = 1;
    basedate base = makeBase(FreqDaily7, "1/1/2000");
    EXPECT_EQ(base.parseDate(vstring("29/2/2000")), 59);
    EXPECT_EQ(base.parseDate(vstring("1/3/2000")), 60);
    EXPECT_EQ(base.parseDate(vstring("2/29/2000")), 0);
    EXPECT_EQ(pendingErrorCode(), err::IllegalDate);
}

TEST_F(DatesTest, ParseDateRefusesNonDates) {
    struct Case {
        int code;
        const char* start;
        const char* text;
    } cases[] = {
        {FreqAnnual, "1990", ""},
        {FreqAnnual, "1990", "x"},
        {FreqAnnual, "1990", "-1990"},
        {FreqQuarterly, "1990:1", ":3"},
        {FreqAnnual, "1990", "99999999999"},        // too large for a year
        {FreqDaily7, "1/1/2000", "1/1/2000000000"}, // an observation beyond 32 bits
    };
    for (const auto& c : cases) {
        basedate base = makeBase(c.code, c.start);
        EXPECT_EQ(base.parseDate(vstring(c.text)), 0) << c.text;
        EXPECT_EQ(pendingErrorCode(), err::IllegalDate) << c.text;
        EXPECT_EQ(str(pendingError.argument1), c.text);
        clearError();
    }
}

TEST_F(DatesTest, ConversionsDoNothingWhileAnErrorIsPending) {
    basedate base = makeBase(FreqQuarterly, "1990:1");
    raiseError(err::RangeErrorInSmpl);
    EXPECT_EQ(base.parseDate(vstring("1990:3")), 0);
    EXPECT_EQ(str(base.formatObs(2)), "");
    EXPECT_EQ(base.obsMonth(2), 0);
    vstring text("1991:1");
    EXPECT_FALSE(base.setFrequency(FreqQuarterly, text, 0));
    EXPECT_EQ(pendingErrorCode(), err::RangeErrorInSmpl); // the first cause stays
}

// ---------------------------------------------------------------------------
// Completion of short dates in workfile ranges

TEST_F(DatesTest, CompletionOfRangeDates) {
    struct Case {
        int code;
        const char* text;
        char fill;
        int dayFirst;
        const char* rewritten;
        CalendarDate date;
    } cases[] = {
        {FreqQuarterly, "1990", 'S', 0, "1990:1", {1990, 1, 1}},
        {FreqQuarterly, "1990", 'E', 0, "1990:4", {1990, 4, 1}},
        {FreqQuarterly, " 1990 ", 'E', 0, "1990:4", {1990, 4, 1}},
        {FreqMonthly, "1990", 'E', 0, "1990:12", {1990, 12, 1}},
        {FreqSemiannual, "1990", 'E', 0, "1990:2", {1990, 2, 1}},
        {FreqDaily7, "1994", 'S', 0, "1:1:1994", {1994, 1, 1}},
        {FreqDaily7, "1994", 'E', 0, "12:31:1994", {1994, 12, 31}},
        {FreqDaily7, "1994", 'E', 1, "31:12:1994", {1994, 12, 31}},
        {FreqAnnual, "1990", 'S', 0, "1990", {1990, 1, 1}},
        {FreqQuarterly, "1990:2", 'S', 0, "1990:2", {1990, 2, 1}},
    };
    for (const auto& c : cases) {
        int kind = frequencyDateKind(c.code);
        basedate base = makeBase(c.code, kind == DateKindCalendar ? "1/1/1990"
                                         : kind == DateKindPeriod ? "1990:1"
                                                                  : "1990");
        vstring text(c.text);
        CalendarDate date;
        ASSERT_NE(base.readDate(text, date, c.dayFirst, c.fill), nullptr) << c.text;
        EXPECT_EQ(str(text), c.rewritten);
        EXPECT_EQ(date.year, c.date.year) << c.rewritten;
        EXPECT_EQ(date.period, c.date.period) << c.rewritten;
        EXPECT_EQ(date.day, c.date.day) << c.rewritten;
    }
}

// A lone year is no quarter in a SMPL text, but ends (or starts) a range.
TEST_F(DatesTest, ParseDateWithCompletion) {
    basedate base = makeBase(FreqQuarterly, "1990:1");
    vstring smpl("1991");
    EXPECT_EQ(base.parseDateWith(smpl, 0, 0), 0);
    EXPECT_EQ(pendingErrorCode(), err::IllegalDate);
    EXPECT_EQ(str(pendingError.argument1), "1991");
    clearError();
    vstring end("1991");
    EXPECT_EQ(base.parseDateWith(end, 0, 'E'), 7);
    EXPECT_EQ(str(end), "1991:4");
    vstring first("1991");
    EXPECT_EQ(base.parseDateWith(first, 0, 'S'), 4);
    EXPECT_EQ(str(first), "1991:1");
}

TEST_F(DatesTest, TwoNumbersOfACalendarDateAreNotCompleted) {
    basedate base = makeBase(FreqDaily7, "1/1/1990");
    vstring text("1/1994");
    CalendarDate date;
    EXPECT_EQ(base.readDate(text, date, 0, 'S'), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::IllegalDate);
    EXPECT_EQ(str(text), "1/1994");
}

TEST_F(DatesTest, SetFrequencyCompletesAStartAndFailsCleanly) {
    basedate base;
    vstring text("1990");
    ASSERT_TRUE(base.setFrequency(FreqQuarterly, text, 'S'));
    EXPECT_EQ(str(text), "1990:1");
    EXPECT_EQ(base.frequency, FreqQuarterly);
    EXPECT_EQ(base.periodsPerYear, 4);
    EXPECT_EQ(base.dateKind, DateKindPeriod);
    EXPECT_EQ(base.start.year, 1990);
    EXPECT_EQ(base.start.period, 1);

    vstring bad("1990:13");
    EXPECT_FALSE(base.setFrequency(FreqMonthly, bad, 0));
    EXPECT_EQ(pendingErrorCode(), err::IllegalDate);
    EXPECT_EQ(str(pendingError.argument1), "1990:13");
    clearError();

    basedate unset;
    vstring any("1990");
    EXPECT_FALSE(unset.setFrequency(8, any, 0));
    EXPECT_EQ(pendingErrorCode(), err::FrequencyMismatch);
    EXPECT_EQ(unset.frequency, FreqUnset);
}

TEST_F(DatesTest, FailedSetFrequencyLeavesTheBaseUnchanged) {
    basedate base = makeBase(FreqQuarterly, "1990:1");
    vstring text("2/30/2000");
    EXPECT_FALSE(base.setFrequency(FreqDaily7, text, 0));
    EXPECT_EQ(pendingErrorCode(), err::IllegalDate);
    EXPECT_EQ(base.frequency, FreqQuarterly);
    EXPECT_EQ(base.start.year, 1990);
    EXPECT_EQ(base.start.period, 1);
}

// ---------------------------------------------------------------------------
// The five-day start rule

TEST_F(DatesTest, FiveDayStartOnAWeekendMovesToMonday) {
    struct Case {
        const char* start;
        int dayFirst;
        const char* rewritten;
    } cases[] = {
        {"3/2/1996", 0, "3/04/1996"}, {"3/3/1996", 0, "3/04/1996"}, {"2/3/1996", 1, "4/03/1996"}};
    for (const auto& c : cases) {
        dateSettings.dateFormat = c.dayFirst;
        basedate base;
        vstring text(c.start);
        ASSERT_TRUE(base.setFrequency(FreqDaily5, text, 0)) << c.start;
        EXPECT_EQ(str(text), c.rewritten);
        EXPECT_EQ(base.start.year, 1996);
        EXPECT_EQ(base.start.period, 3);
        EXPECT_EQ(base.start.day, 4);
        EXPECT_EQ(base.weekdayOffset, 0);
    }
}

TEST_F(DatesTest, FiveDayStartMidweekKeepsItsWeekday) {
    struct Case {
        const char* start;
        int offset;
    } cases[] = {{"1/3/2000", 0},
                 {"1/4/2000", 1},
                 {"1/5/2000", 2},
                 {"1/6/2000", 3},
                 {"1/7/2000", 4},
                 // 6 January 2200 is a Monday; 400 Gregorian years are exactly
                 // 20871 weeks, so 1 January 5000 falls on the weekday of
                 // 1 January 2200, a Wednesday, long after the reference.
                 {"1/6/2200", 0},
                 {"1/1/5000", 2}}; // 6 January 2200 is a Monday
    for (const auto& c : cases) {
        basedate base = makeBase(FreqDaily5, c.start);
        EXPECT_EQ(base.weekdayOffset, c.offset) << c.start;
        EXPECT_EQ(base.start.period, 1) << c.start;
    }
}

TEST_F(DatesTest, FiveDayFromWednesday) {
    basedate base = makeBase(FreqDaily5, "1/5/2000"); // Wednesday
    struct Case {
        int obs;
        const char* text;
    } cases[] = {{0, "1/05/2000"}, {2, "1/07/2000"},  {3, "1/10/2000"},  {7, "1/14/2000"},
                 {8, "1/17/2000"}, {-1, "1/04/2000"}, {-2, "1/03/2000"}, {-3, "12/31/1999"}};
    for (const auto& c : cases) {
        EXPECT_EQ(str(base.formatObs(c.obs)), c.text) << c.obs;
        EXPECT_EQ(base.parseDate(vstring(c.text)), c.obs) << c.text;
    }
    EXPECT_EQ(base.parseDate(vstring("1/8/2000")), 2); // Saturday to Friday
    EXPECT_EQ(base.parseDate(vstring("1/9/2000")), 2);
    EXPECT_EQ(base.parseDate(vstring("1/1/2000")), -3);
}

// ---------------------------------------------------------------------------
// Observations to dates and date text

struct FormatCase {
    int code;
    const char* start;
    int obs;
    int style;
    char separator;
    int dayFirst;
    int freqLetter;
    const char* text;
};

TEST_F(DatesTest, FormatObsByFrequencyAndStyle) {
    const FormatCase cases[] = {
        {FreqAnnual, "1994", 0, 0, 0, 0, 0, "1994"},
        {FreqAnnual, "1994", 11, 1, 0, 0, 0, "05"},
        {FreqAnnual, "1994", -4, 0, 0, 0, 0, "1990"},
        {FreqAnnual, "1994", 0, 6, 0, 0, 0, ""},
        {FreqUndated, "1", 11, 0, 0, 0, 0, "12"},
        {FreqUndated, "1994", 0, 1, 0, 0, 0, "1994"}, // labels are never cut
        {FreqQuarterly, "1990:1", 2, 0, 0, 0, 0, "1990:3"},
        {FreqQuarterly, "1990:1", -1, 0, 0, 0, 0, "1989:4"},
        {FreqQuarterly, "1990:1", 43, 0, 0, 0, 0, "2000:4"},
        {FreqQuarterly, "1990:1", 2, 0, 0, 0, 1, "1990Q3"},
        {FreqQuarterly, "1990:1", 2, 0, '.', 0, 1, "1990.3"},
        {FreqQuarterly, "1990:1", 2, 1, 0, 0, 0, "90:3"},
        {FreqQuarterly, "1990:1", 2, 2, 0, 0, 0, "1990"},
        {FreqQuarterly, "1990:1", 2, 3, 0, 0, 0, "90"},
        {FreqQuarterly, "1990:1", 2, 6, 0, 0, 0, "3"},
        {FreqQuarterly, "1990:1", 2, 20, 0, 0, 0, "1990:3"},
        {FreqMonthly, "1994:1", 0, 0, 0, 0, 0, "1994:01"},
        {FreqMonthly, "1994:1", 0, 0, 0, 0, 1, "1994M01"},
        {FreqMonthly, "1994:1", 0, 1, 0, 0, 0, "94:01"},
        {FreqMonthly, "1994:1", 12, 0, 0, 0, 0, "1995:01"},
        {FreqMonthly, "1994:1", -1, 0, 0, 0, 0, "1993:12"},
        {FreqMonthly, "1994:1", 83, 1, 0, 0, 0, "00:12"},
        {FreqSemiannual, "1994:1", 1, 0, 0, 0, 0, "1994:2"},
        {FreqSemiannual, "1994:1", 1, 0, 0, 0, 1, "1994S2"},
        {FreqSemiannual, "1994:1", 2, 0, 0, 0, 0, "1995:1"},
        {FreqDaily7, "1/1/1994", 4, 0, 0, 0, 0, "1/05/1994"},
        {FreqDaily7, "1/1/1994", 4, 0, 0, 1, 0, "5/01/1994"},
        {FreqDaily7, "1/1/1994", 4, 0, ':', 0, 1, "1/05/1994"}, // always "/"
        {FreqDaily7, "1/1/1994", 4, 4, 0, 0, 0, "1/1994"},
        {FreqDaily7, "1/1/1994", 4, 5, 0, 0, 0, "1/94"},
        {FreqDaily7, "1/1/1994", 4, 20, 0, 0, 0, "1/05/94"},
        {FreqDaily7, "1/1/1994", 4, 6, 0, 0, 0, "1/05"},
        {FreqDaily7, "1/1/1994", 4, 2, 0, 0, 0, "1994"},
        {FreqDaily7, "1/1/1994", 365, 0, 0, 0, 0, "1/01/1995"},
        {FreqDaily7, "2/28/1900", 1, 0, 0, 0, 0, "3/01/1900"},
        {FreqDaily7, "2/28/2000", 1, 0, 0, 0, 0, "2/29/2000"},
        {FreqWeekly, "1/3/2000", 1, 0, 0, 0, 0, "1/10/2000"},
        {FreqWeekly, "1/3/2000", 52, 0, 0, 0, 0, "1/01/2001"},
        {FreqDaily5, "1/3/2000", 5, 0, 0, 0, 0, "1/10/2000"},
        {FreqDaily5, "1/3/2000", -1, 0, 0, 0, 0, "12/31/1999"},
    };
    for (const FormatCase& c : cases) {
        dateSettings.freqInDateFormat = c.freqLetter;
        basedate base = makeBase(c.code, c.start);
        EXPECT_EQ(str(base.formatObs(c.obs, c.style, c.separator, c.dayFirst)), c.text)
            << c.code << " " << c.start << " obs " << c.obs << " style " << c.style;
    }
}

TEST_F(DatesTest, ObsDateKeepsTheConvertedDate) {
    basedate base = makeBase(FreqQuarterly, "1990:1");
    const CalendarDate& d = base.obsDate(6);
    EXPECT_EQ(&d, &base.converted);
    EXPECT_EQ(base.converted.year, 1991);
    EXPECT_EQ(base.converted.period, 3);
    EXPECT_EQ(base.converted.day, 1);
    EXPECT_EQ(base.obsOfDate(base.converted), 6);
}

// Every observation of a long seven-day range written as text reads back as
// the same observation, across the leap days of 1996, 2000 and 2004.
TEST_F(DatesTest, SevenDayTextRoundTrip) {
    basedate base = makeBase(FreqDaily7, "1/1/1995");
    for (int obs = -400; obs < 3700; ++obs) {
        vstring text(base.formatObs(obs));
        ASSERT_EQ(base.parseDate(text), obs) << text.text();
    }
}

// ---------------------------------------------------------------------------
// Axis labels

struct AxisCase {
    int code;
    const char* start;
    int obs;
    int style;
    int mode;
    int dayFirst;
    const char* text;
};

TEST_F(DatesTest, FormatObsAsUnits) {
    const AxisCase cases[] = {
        // monthly, May 1994
        {FreqMonthly, "1994:1", 4, 0, 0, 0, "1994:05"},
        {FreqMonthly, "1994:1", 4, 0, 2, 0, "1994M05"},
        {FreqMonthly, "1994:1", 4, 2, 0, 0, "1994"},
        {FreqMonthly, "1994:1", 4, 3, 0, 0, "94"},
        {FreqMonthly, "1994:1", 4, 4, 0, 0, "1994:2"},
        {FreqMonthly, "1994:1", 4, 4, 2, 0, "1994Q2"},
        {FreqMonthly, "1994:1", 4, 5, 2, 0, "94Q2"},
        {FreqMonthly, "1994:1", 4, 6, 2, 0, "1994M05"},
        {FreqMonthly, "1994:1", 4, 8, 0, 0, "5/1/1994"},
        {FreqMonthly, "1994:1", 4, 8, 0, 1, "1/5/1994"},
        {FreqMonthly, "1994:1", 4, 0, '-', 0, "1994-05"},
        // quarterly, third quarter 1990
        {FreqQuarterly, "1990:1", 2, 0, 2, 0, "1990Q3"},
        {FreqQuarterly, "1990:1", 2, 0, 1, 0, "1990:3"},
        {FreqQuarterly, "1990:1", 2, 6, 2, 0, "1990M07"},
        {FreqQuarterly, "1990:1", 2, 8, 0, 0, "7/1/1990"},
        // semi-annual, second half 1994
        {FreqSemiannual, "1994:1", 1, 4, 2, 0, "1994Q3"},
        {FreqSemiannual, "1994:1", 1, 6, 2, 0, "1994M07"},
        {FreqSemiannual, "1994:1", 1, 0, 2, 0, "1994S02"},
        // annual and undated
        {FreqAnnual, "2003", 0, 1, 0, 0, "03"},
        {FreqAnnual, "2003", 0, 0, 0, 0, "2003"},
        {FreqAnnual, "2003", 0, 4, 2, 0, "2003Q1"},
        {FreqAnnual, "2003", 0, 8, 0, 0, "1/1/2003"},
        {FreqUndated, "1", 41, 1, 0, 0, "42"},
        // seven-day, 5 February 1994
        {FreqDaily7, "1/1/1994", 35, 0, 0, 0, "2/5/1994"},
        {FreqDaily7, "1/1/1994", 35, 0, 0, 1, "5/2/1994"},
        {FreqDaily7, "1/1/1994", 35, 1, 0, 0, "2/5/94"},
        {FreqDaily7, "1/1/1994", 35, 4, 2, 0, "1994Q1"},
        {FreqDaily7, "1/1/1994", 35, 6, 2, 0, "1994M02"},
        {FreqDaily7, "1/1/1994", 35, 6, 0, 0, "1994:02"},
        {FreqDaily7, "1/1/2005", 0, 3, 0, 0, "05"},
    };
    for (const AxisCase& c : cases) {
        basedate base = makeBase(c.code, c.start);
        EXPECT_EQ(str(base.formatObsAs(c.obs, c.style, c.mode, c.dayFirst)), c.text)
            << c.code << " obs " << c.obs << " style " << c.style << " mode " << c.mode;
    }
    dateSettings.freqInDateFormat = 1;
    basedate monthly = makeBase(FreqMonthly, "1994:1");
    EXPECT_EQ(str(monthly.formatObsAs(4, 4, 0, 0)), "1994Q2");
}

// ---------------------------------------------------------------------------
// Periods of an observation

TEST_F(DatesTest, PeriodsOfAnObservation) {
    struct Case {
        int code;
        const char* start;
        int obs;
        int month, quarter, daysInMonth, daysInYear;
    } cases[] = {
        {FreqAnnual, "2000", 0, 1, 1, 0, 366},       {FreqAnnual, "1900", 0, 1, 1, 0, 365},
        {FreqQuarterly, "1990:1", 2, 7, 3, 0, 365},  {FreqSemiannual, "1996:1", 1, 7, 3, 0, 366},
        {FreqMonthly, "2000:1", 1, 2, 2, 29, 366},   {FreqMonthly, "1900:1", 1, 2, 2, 28, 365},
        {FreqMonthly, "1994:1", 4, 5, 5, 31, 365},   {FreqDaily7, "1/1/1996", 31, 2, 2, 29, 366},
        {FreqWeekly, "1/3/2000", 5, 2, 2, 29, 366},  // 7 February 2000
        {FreqDaily5, "1/3/2000", 20, 1, 1, 31, 366}, // 31 January 2000
    };
    for (const auto& c : cases) {
        basedate base = makeBase(c.code, c.start);
        EXPECT_EQ(base.obsMonth(c.obs), c.month) << c.code << " " << c.start;
        EXPECT_EQ(base.obsQuarter(c.obs), c.quarter) << c.code << " " << c.start;
        EXPECT_EQ(base.daysInMonthOf(c.obs), c.daysInMonth) << c.code << " " << c.start;
        EXPECT_EQ(base.daysInYearOf(c.obs), c.daysInYear) << c.code << " " << c.start;
    }
}

TEST_F(DatesTest, IsDatePart) {
    basedate base = makeBase(FreqDaily7, "1/1/1994"); // obs 35 is 5 February 1994
    EXPECT_EQ(base.isDatePart(35, 1994, 0), 1);
    EXPECT_EQ(base.isDatePart(35, 2, 1), 1);
    EXPECT_EQ(base.isDatePart(35, 5, 2), 1);
    EXPECT_EQ(base.isDatePart(35, 3, 1), 0);
    EXPECT_EQ(base.isDatePart(35, 5, 3), 0);
    basedate quarterly = makeBase(FreqQuarterly, "1990:1");
    EXPECT_EQ(quarterly.isDatePart(6, 3, 1), 1); // 1991:3
    EXPECT_EQ(quarterly.isDatePart(6, 1991, 0), 1);
}

// ---------------------------------------------------------------------------
// Shifted bases and day numbers of other frequencies

TEST_F(DatesTest, ShiftedTo) {
    basedate quarterly = makeBase(FreqQuarterly, "1990:1");
    basedate q = basedate::shiftedTo(quarterly, 5);
    EXPECT_EQ(str(q.formatObs(0)), "1991:2");
    EXPECT_EQ(q.parseDate(vstring("1990:1")), -5);

    basedate wednesday = makeBase(FreqDaily5, "1/5/2000");
    struct Case {
        int n;
        const char* start;
        int offset;
    } cases[] = {
        {3, "1/10/2000", 0}, {1, "1/06/2000", 3}, {-1, "1/04/2000", 1}, {-3, "12/31/1999", 4}};
    for (const auto& c : cases) {
        basedate b = basedate::shiftedTo(wednesday, c.n);
        EXPECT_EQ(str(b.formatObs(0)), c.start) << c.n;
        EXPECT_EQ(b.weekdayOffset, c.offset) << c.n;
        // the shifted base numbers every day as the source does, less n
        EXPECT_EQ(b.parseDate(vstring("1/14/2000")), 7 - c.n) << c.n;
    }
}

TEST_F(DatesTest, DayNumberOfObs) {
    basedate days = makeBase(FreqDaily7, "1/1/2000");
    struct Case {
        int code;
        const char* start;
        int obs, atStart, day;
    } cases[] = {
        {FreqAnnual, "1999", 1, 1, 0},         {FreqAnnual, "1999", 1, 0, 365}, // 31 December 2000
        {FreqQuarterly, "2000:1", 1, 1, 91},   // 1 April: 31 + 29 + 31
        {FreqQuarterly, "2000:1", 1, 0, 181},  // 30 June
        {FreqMonthly, "2000:1", 1, 0, 59},     // 29 February
        {FreqSemiannual, "2000:1", 0, 0, 181}, // 30 June
        {FreqSemiannual, "2000:1", 1, 1, 182}, // 1 July
        {FreqWeekly, "1/3/2000", 1, 1, 9},     // Monday 10 January
        {FreqWeekly, "1/3/2000", 1, 0, 15},    // Sunday 16 January
        {FreqDaily5, "1/3/2000", 5, 0, 9},     // five-day: always the day itself
        {FreqDaily7, "12/31/1999", 10, 0, 9},
    };
    for (const auto& c : cases) {
        basedate source = makeBase(c.code, c.start);
        EXPECT_EQ(days.dayNumberOfObs(source, c.obs, c.atStart), c.day)
            << c.code << " obs " << c.obs << " atStart " << c.atStart;
        EXPECT_FALSE(errorPending());
    }

    basedate undated = makeBase(FreqUndated, "1");
    EXPECT_EQ(days.dayNumberOfObs(undated, 1, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::FrequencyMismatch);
    clearError();
    basedate monthly = makeBase(FreqMonthly, "2000:1");
    EXPECT_EQ(monthly.dayNumberOfObs(monthly, 1, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::FrequencyMismatch);
}

} // namespace

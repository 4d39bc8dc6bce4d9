// frequency_conversion_test.cpp - method words, periods and conversion between frequencies.
//
// Every expected value was worked by hand from the small columns below; the
// quadratic and cubic cases show their arithmetic in comments.
#include "core/dates.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "workfile/frequency_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

basedate makeBase(int frequency, const char* start) {
    basedate b;
    vstring text(start);
    EXPECT_TRUE(b.setFrequency(frequency, text, 'S')) << pendingErrorCode();
    return b;
}

// Converts values from the source base to n observations of the target.
std::vector<double> convert(const basedate& from, const std::vector<double>& values,
                            const basedate& to, int n, std::uint16_t command,
                            std::uint16_t stored = 0) {
    ConversionSource source;
    source.base = &from;
    source.values = values.data();
    source.count = static_cast<int>(values.size());
    source.storedWord = stored;
    source.name = vstring("X");
    std::vector<double> out(static_cast<std::size_t>(n), -999.0);
    convertSeriesValues(source, to, out.data(), n, command);
    return out;
}

void expectValues(const std::vector<double>& got, const std::vector<double>& want,
                  const std::string& label) {
    ASSERT_EQ(got.size(), want.size()) << label;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (isNA(want[i]))
            EXPECT_TRUE(isNA(got[i])) << label << " at " << i << ": " << got[i];
        else
            EXPECT_NEAR(got[i], want[i], 1e-12) << label << " at " << i;
    }
}

class FrequencyConversionTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// ---- option letters ----

TEST_F(FrequencyConversionTest, OptionLettersGiveTheMethodWord) {
    struct Case {
        const char* text;
        std::uint16_t word;
    };
    const Case cases[] = {
        {"S D", 0x202}, {"AN", 0x81},   {"NA", 0x81},   {"LC", 0x604},  {"N", 0x80}, {"A S", 0x002},
        {"QN", 0x380},  {"X R", 0x105}, {"M T", 0x406}, {"F I", 0x503}, {"", 0},
    };
    for (const Case& c : cases) {
        clearError();
        EXPECT_EQ(parseConversionOptions(vstring(c.text)), c.word) << c.text;
        EXPECT_FALSE(errorPending()) << c.text;
    }
}

TEST_F(FrequencyConversionTest, AnyOtherLetterIsError806WithTheWordReadSoFar) {
    struct Case {
        const char* text;
        std::uint16_t word;
    };
    // Lower case is refused; the NA flag read before the bad letter is dropped.
    const Case cases[] = {{"s d", 0}, {"an", 0}, {"S x", 0x002}, {"NS Z", 0x002}, {"A-", 0x001}};
    for (const Case& c : cases) {
        clearError();
        EXPECT_EQ(parseConversionOptions(vstring(c.text)), c.word) << c.text;
        EXPECT_EQ(pendingErrorCode(), err::InvalidConversionOption) << c.text;
        EXPECT_STREQ(pendingError.argument2.text(), c.text);
    }
}

TEST_F(FrequencyConversionTest, DefaultsComeFromTheSetting) {
    // Word 0 with the setting 0x305: maximum (5) and quadratic average (3).
    EXPECT_EQ(resolveHighToLow(0, 0x305).method, ConvertMaximum);
    EXPECT_EQ(resolveLowToHigh(0, 0x305).method, ConvertQuadraticAverage);
    // The setting's NA flag counts only for the default method.
    EXPECT_TRUE(resolveHighToLow(0, 0x181).propagateNA);
    EXPECT_FALSE(resolveHighToLow(0x002, 0x181).propagateNA);
    EXPECT_TRUE(resolveHighToLow(0x082, 0x101).propagateNA);
    // 8 and above in bits 0-3 select the default too; a setting of 0 or 1 means method 1.
    EXPECT_EQ(resolveHighToLow(0x009, 0x104).method, ConvertLast);
    EXPECT_EQ(resolveHighToLow(0, 0x100).method, ConvertAverage);
    EXPECT_EQ(resolveLowToHigh(0x800, 0x000).method, ConvertConstantAverage);
    EXPECT_EQ(resolveLowToHigh(0x600, 0x200).method, ConvertCubicLast);
}

// ---- comparing periods ----

TEST_F(FrequencyConversionTest, ComparePeriodsAtTheCoarserFrequency) {
    const basedate monthly = makeBase(FreqMonthly, "1990:1");
    const basedate quarterly = makeBase(FreqQuarterly, "1990:1");
    const basedate weekly = makeBase(FreqWeekly, "1/7/1994"); // a Friday
    const basedate daily = makeBase(FreqDaily7, "1/1/1994");  // a Saturday
    struct Case {
        const basedate* a;
        int obsA;
        const basedate* b;
        int obsB;
        int result;
    };
    const Case cases[] = {
        {&monthly, 1, &quarterly, 0, 0},  // February in the first quarter
        {&monthly, 3, &quarterly, 0, 1},  // April after it
        {&monthly, 2, &quarterly, 1, -1}, // March before the second quarter
        {&quarterly, 0, &monthly, 2, 0},  // the coarser one first: the same answer
        {&quarterly, 0, &monthly, 3, -1},
        {&daily, 0, &weekly, 0, 0}, // Saturday 1 January in the week to Friday 7 January
        {&daily, 6, &weekly, 0, 0}, // Friday 7 January
        {&daily, 7, &weekly, 0, 1}, // Saturday 8 January is the next week
        {&weekly, 1, &daily, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(comparePeriods(*c.a, c.obsA, *c.b, c.obsB), c.result)
            << c.a->frequency << ":" << c.obsA << " vs " << c.b->frequency << ":" << c.obsB;
}

// ---- high to low ----

TEST_F(FrequencyConversionTest, MonthlyToQuarterlyByEachMethod) {
    const basedate monthly = makeBase(FreqMonthly, "1990:1");
    const basedate quarterly = makeBase(FreqQuarterly, "1990:1");
    // April is missing.
    const std::vector<double> months = {1, 2, 3, NA, 5, 6, 7, 8, 9, 10, 11, 12};
    struct Case {
        const char* letters;
        std::vector<double> quarters;
    };
    const Case cases[] = {
        {"A", {2, 5.5, 8, 11}}, {"S", {6, 11, 24, 33}},  {"F", {1, 5, 7, 10}},
        {"L", {3, 6, 9, 12}},   {"X", {3, 6, 9, 12}},    {"M", {1, 5, 7, 10}},
        {"AN", {2, NA, 8, 11}}, {"SN", {6, NA, 24, 33}}, {"FN", {1, NA, 7, 10}},
        {"LN", {3, 6, 9, 12}},  {"XN", {3, NA, 9, 12}},  {"MN", {1, NA, 7, 10}},
    };
    for (const Case& c : cases) {
        const std::uint16_t word = parseConversionOptions(vstring(c.letters));
        expectValues(convert(monthly, months, quarterly, 4, word), c.quarters, c.letters);
    }
}

TEST_F(FrequencyConversionTest, TheSeriesWordServesWhenTheCommandGivesNoMethod) {
    const basedate monthly = makeBase(FreqMonthly, "1990:1");
    const basedate quarterly = makeBase(FreqQuarterly, "1990:1");
    const std::vector<double> months = {1, 2, 3, 4, 5, 6};
    // The series says sum; a command with only a low-to-high method leaves it.
    expectValues(convert(monthly, months, quarterly, 2, 0x100, 0x002), {6, 15}, "stored sum");
    expectValues(convert(monthly, months, quarterly, 2, 0x004, 0x002), {3, 6}, "command last");
}

TEST_F(FrequencyConversionTest, PeriodsThatTheSourceCoversInPart) {
    const basedate monthly = makeBase(FreqMonthly, "1990:2");
    const basedate quarterly = makeBase(FreqQuarterly, "1989:4");
    const std::vector<double> months = {2, 3, 4, 5, 6}; // February to June
    // Without the NA flag a quarter takes the months there are; with it a
    // quarter that reaches outside the data is NA. The quarters before
    // and after the data stay NA.
    expectValues(convert(monthly, months, quarterly, 4, 0x001), {NA, 2.5, 5, NA}, "average");
    expectValues(convert(monthly, months, quarterly, 4, 0x081), {NA, NA, 5, NA}, "average N");
}

TEST_F(FrequencyConversionTest, AFridayWeekTakesSaturdayToFriday) {
    const basedate daily = makeBase(FreqDaily7, "1/1/1994");    // Saturday
    const basedate weekly = makeBase(FreqWeekly, "12/31/1993"); // Friday
    std::vector<double> days;
    for (int d = 1; d <= 14; ++d)
        days.push_back(d); // 1 to 14 January
    // Week to 31 December: no data; to 7 January: 1..7; to 14 January: 8..14.
    expectValues(convert(daily, days, weekly, 3, 0x002), {NA, 28, 77}, "sum");
    expectValues(convert(daily, days, weekly, 3, 0x001), {NA, 4, 11}, "average");
    expectValues(convert(daily, days, weekly, 3, 0x003), {NA, 1, 8}, "first");
}

TEST_F(FrequencyConversionTest, WeeksAcrossAYearEndBelongToTheYearOfTheirDate) {
    // Mondays 20 and 27 December 1993, 3 and 10 January 1994. The week
    // dated 3 January holds 28 December to 3 January and counts for 1994.
    const basedate weekly = makeBase(FreqWeekly, "12/20/1993");
    const basedate annual = makeBase(FreqAnnual, "1993");
    const basedate monthly = makeBase(FreqMonthly, "1993:12");
    const std::vector<double> weeks = {1, 2, 3, 4};
    expectValues(convert(weekly, weeks, annual, 2, 0x002), {3, 7}, "annual sum");
    expectValues(convert(weekly, weeks, annual, 2, 0x082), {NA, NA}, "annual sum N");
    expectValues(convert(weekly, weeks, monthly, 3, 0x001), {1.5, 3.5, NA}, "monthly average");
}

TEST_F(FrequencyConversionTest, DailyToFiveDayTakesTheWeekdays) {
    const basedate daily = makeBase(FreqDaily7, "2/12/1994");   // Saturday
    const basedate fiveDay = makeBase(FreqDaily5, "2/14/1994"); // Monday
    const std::vector<double> days = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    expectValues(convert(daily, days, fiveDay, 6, 0x001), {3, 4, 5, 6, 7, 10}, "weekdays");
}

TEST_F(FrequencyConversionTest, MethodSevenIsError823) {
    const basedate monthly = makeBase(FreqMonthly, "1990:1");
    const basedate quarterly = makeBase(FreqQuarterly, "1990:1");
    const std::vector<double> months = {1, 2, 3};
    convert(monthly, months, quarterly, 1, 0x007);
    EXPECT_EQ(pendingErrorCode(), err::ConversionNotAllowed);
    EXPECT_STREQ(pendingError.argument2.text(), "for the series X");
    clearError();
    // The series' own word, and the low-to-high direction.
    convert(monthly, months, quarterly, 1, 0, 0x007);
    EXPECT_EQ(pendingErrorCode(), err::ConversionNotAllowed);
    clearError();
    convert(quarterly, {1.0}, monthly, 3, 0x700);
    EXPECT_EQ(pendingErrorCode(), err::ConversionNotAllowed);
    clearError();
    // Method 7 for the other direction does not matter.
    convert(quarterly, {1.0}, monthly, 3, 0x007);
    EXPECT_FALSE(errorPending());
}

// ---- low to high ----

TEST_F(FrequencyConversionTest, QuarterlyToMonthlyByEachMethod) {
    const basedate quarterly = makeBase(FreqQuarterly, "1990:1");
    const basedate monthly = makeBase(FreqMonthly, "1990:1");
    const std::vector<double> quarters = {3, 6, 12};
    // Quadratic sum: one window of the three quarters for all of them. The
    // fitted x + y t + z t^2 over positions 0..8 solves
    //   3x + 3y + 5z = 3, 3x + 12y + 50z = 6, 3x + 21y + 149z = 12,
    // so z = y = 1/18 and x = 23/27: f(t) = 23/27 + (t + t^2)/18.
    std::vector<double> quadratic;
    for (int t = 0; t < 9; ++t)
        quadratic.push_back(23.0 / 27 + (t + t * t) / 18.0);
    // Cubic match last: knots at months 2, 5, 8 with 3, 6, 12; the natural
    // spline has y2 = 0, 1/2, 0, so month 3 is 4 - 2/9, month 4 5 - 5/18,
    // month 6 8 - 5/18 and month 7 10 - 2/9.
    struct Case {
        const char* letters;
        std::vector<double> months;
    };
    const Case cases[] = {
        {"R", {3, 3, 3, 6, 6, 6, 12, 12, 12}},
        {"D", {1, 1, 1, 2, 2, 2, 4, 4, 4}},
        {"I", {NA, NA, 3, 4, 5, 6, 8, 10, 12}},
        {"T", quadratic},
        {"C", {NA, NA, 3, 4 - 2.0 / 9, 5 - 5.0 / 18, 6, 8 - 5.0 / 18, 10 - 2.0 / 9, 12}},
    };
    for (const Case& c : cases) {
        const std::uint16_t word = parseConversionOptions(vstring(c.letters));
        expectValues(convert(quarterly, quarters, monthly, 9, word), c.months, c.letters);
    }
}

TEST_F(FrequencyConversionTest, QuadraticMatchKeepsQuarterSumsAndAverages) {
    const basedate quarterly = makeBase(FreqQuarterly, "1990:1");
    const basedate monthly = makeBase(FreqMonthly, "1990:1");
    // Uneven data with a missing quarter: each quarter's window shifts away
    // from the NA, and every quarter with a value keeps it exactly.
    const std::vector<double> quarters = {5, -2, 7, 1, NA, 4, 9, 3};
    const std::vector<double> sums = convert(quarterly, quarters, monthly, 24, 0x400);
    const std::vector<double> averages = convert(quarterly, quarters, monthly, 24, 0x300);
    for (int k = 0; k < 8; ++k) {
        double sum = 0;
        double average = 0;
        for (int m = 0; m < 3; ++m) {
            sum += sums[3 * k + m];
            average += averages[3 * k + m] / 3;
        }
        if (isNA(quarters[k])) {
            EXPECT_TRUE(isNA(sum)) << k;
        } else {
            EXPECT_NEAR(sum, quarters[k], 1e-10) << k;
            EXPECT_NEAR(average, quarters[k], 1e-10) << k;
        }
    }
}

TEST_F(FrequencyConversionTest, AnnualToWeeklyAcrossAYearEnd) {
    // 1993 has 52 Mondays (4 January to 27 December), so has 1994 (3
    // January to 26 December); the week dated 3 January 1994 is 1994's.
    const basedate annual = makeBase(FreqAnnual, "1993");
    const basedate weekly = makeBase(FreqWeekly, "12/20/1993");
    const std::vector<double> years = {10, 20};
    expectValues(convert(annual, years, weekly, 4, 0x100), {10, 10, 20, 20}, "constant");
    expectValues(convert(annual, years, weekly, 4, 0x200),
                 {10.0 / 52, 10.0 / 52, 20.0 / 52, 20.0 / 52}, "constant sum");
}

TEST_F(FrequencyConversionTest, FiveDayToSevenDayLeavesWeekendsNA) {
    const basedate fiveDay = makeBase(FreqDaily5, "2/14/1994"); // Monday
    const basedate daily = makeBase(FreqDaily7, "2/13/1994");   // Sunday
    const std::vector<double> days = {1, 2, 3, 4, 5, 6};
    expectValues(convert(fiveDay, days, daily, 9, 0), {NA, 1, 2, 3, 4, 5, NA, NA, 6}, "days");
}

// ---- bad input ----

TEST_F(FrequencyConversionTest, NoOverlapAndAllNAGiveNAOnly) {
    const basedate quarterly1980 = makeBase(FreqQuarterly, "1980:1");
    const basedate monthly1990 = makeBase(FreqMonthly, "1990:1");
    const basedate monthly1980 = makeBase(FreqMonthly, "1980:1");
    const basedate quarterly1990 = makeBase(FreqQuarterly, "1990:1");
    const std::vector<double> allNA(12, NA);
    const std::vector<double> twelve(12, 7.0);
    const std::vector<double> noValues(12, NA);
    for (const char* letters : {"R", "D", "Q", "T", "I", "C"}) {
        const std::uint16_t word = parseConversionOptions(vstring(letters));
        expectValues(convert(quarterly1980, {1, 2, 3, 4}, monthly1990, 12, word), noValues,
                     std::string("no overlap ") + letters);
        expectValues(convert(quarterly1990, {NA, NA, NA, NA}, monthly1990, 12, word), noValues,
                     std::string("all NA ") + letters);
    }
    for (const char* letters : {"A", "S", "F", "L", "X", "M", "AN"}) {
        const std::uint16_t word = parseConversionOptions(vstring(letters));
        expectValues(convert(monthly1980, twelve, quarterly1990, 4, word), {NA, NA, NA, NA},
                     std::string("no overlap ") + letters);
        expectValues(convert(monthly1990, allNA, quarterly1990, 4, word), {NA, NA, NA, NA},
                     std::string("all NA ") + letters);
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(FrequencyConversionTest, UndatedSourceStartsAtItsNumberLessOne) {
    basedate undated = makeBase(FreqUndated, "3");
    const basedate quarterly = makeBase(FreqQuarterly, "1990:1");
    expectValues(convert(undated, {5, 6}, quarterly, 4, 0), {NA, NA, 5, 6}, "undated source");
    expectValues(convert(quarterly, {5, 6, 7}, undated, 2, 0), {5, 6}, "undated target");
}

} // namespace

// At one frequency each observation takes the value of its date: the
// overlap is copied, NA stands before and after it, whichever side starts
// first; also over the workfile's limit of observations.
TEST_F(FrequencyConversionTest, SameFrequencyAlignsByDate) {
    const basedate from = makeBase(FreqQuarterly, "1990:3");
    const std::vector<double> values{1, 2, 3};
    expectValues(convert(from, values, makeBase(FreqQuarterly, "1990:1"), 6, 0),
                 {NA, NA, 1, 2, 3, NA}, "later source");
    expectValues(convert(from, values, makeBase(FreqQuarterly, "1991:1"), 3, 0), {3, NA, NA},
                 "earlier source");
    expectValues(convert(from, values, makeBase(FreqQuarterly, "1992:1"), 2, 0), {NA, NA},
                 "no overlap");
    expectValues(convert(from, values, makeBase(FreqQuarterly, "1990:4"), 1, 0), {2}, "inside");

    constexpr int Limit = 4000000;
    std::vector<double> many(Limit);
    for (int i = 0; i < Limit; ++i)
        many[static_cast<std::size_t>(i)] = i;
    const std::vector<double> out =
        convert(makeBase(FreqAnnual, "1000"), many, makeBase(FreqAnnual, "1001"), Limit, 0);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[Limit - 2], Limit - 1.0);
    EXPECT_TRUE(isNA(out[Limit - 1]));
}

// dates.h - frequencies, the calendar and the date base of a workfile range.
//
// Every workfile numbers its observations 0, 1, 2, ... from a start date in
// one frequency. A `basedate` holds that frequency and start date and is the
// only road between observation numbers, calendar dates and date text: the
// ranges of workfiles, SMPL texts, spreadsheet row labels, graph axes and
// output headers all pass through it. `sample` derives from it, so the
// current sample of a workfile carries the workfile's date base.
//
// The calendar is the proleptic Gregorian one (a century year is a leap year
// only when divisible by 400). Day numbers count days from the start date
// (day 0), negative before it; weekdays are fixed by Monday 14 February 1994.
// Failures raise error 39 "Illegal date" (or 250 for a frequency mismatch)
// through the pending error; every conversion returns 0 or empty text while
// an error is pending.
#pragma once

#include "core/error_codes.h"
#include "core/vstring.h"

#include <cstdint>
#include <string>

// Frequency codes, as every table and file holds them. Undated data are
// code 6, not the last code: semi-annual data are 7.
enum FrequencyCode : int {
    FreqAnnual = 0,
    FreqQuarterly = 1,
    FreqMonthly = 2,
    FreqWeekly = 3,
    FreqDaily5 = 4,
    FreqDaily7 = 5,
    FreqUndated = 6,
    FreqSemiannual = 7,
    FreqUnset = 50,
};

// How a date of a frequency is written: one number (the year, or the label
// of undated data), a year and a period, or a calendar date.
enum DateKind : int {
    DateKindYear = 0,
    DateKindPeriod = 1,
    DateKindCalendar = 2,
};

// The frequency table. Weekly data carry 5 periods per year, a value that
// weekly arithmetic never uses. The rank orders frequencies from lowest
// (undated 0) to highest (daily seven-day 7). Codes outside the table
// (including 50) answer 0 periods, kind 0, rank 0 and no name.
bool isFrequencyCode(int code);
int frequencyPeriods(int code);
int frequencyDateKind(int code);
int frequencyRank(int code);
// "Annual", "Quarterly", ...; "" for undated data and unknown codes.
const char* frequencyName(int code);
// The code of the first character by its letter (A Q M W D 5 7 U S, upper
// case only); 50 for anything else.
int frequencyFromLetter(const char* text);
int frequencyFromLetter(const vstring& text);

// The settings that shape date text. They belong to the settings object,
// which sets them from "DateFormat" and "Freq in Date Format" when it loads;
// until then they hold the defaults.
struct DateSettings {
    int dateFormat = 0;       // 0: month before day; otherwise day before month
    int freqInDateFormat = 0; // 0: "1994:1"; otherwise "1994Q1", "1994M01", "1994S1"
    int yearPivot = 30;       // two-digit years below it are 20xx, the others 19xx
};
extern DateSettings dateSettings;

// The day-first flag that "DateFormat" asks for.
inline int dayFirstSetting() {
    return dateSettings.dateFormat != 0 ? 1 : 0;
}

// A date as the frequency writes it. Kind 0: the year (period and day 1);
// kind 1: year and period (quarter, month or half-year), day 1; kind 2:
// year, month and day.
struct CalendarDate {
    int year = 0;
    int period = 0;
    int day = 0;
};

// Calendar arithmetic on the proleptic Gregorian calendar.
bool isLeapYear(std::int64_t year);
int daysInMonth(std::int64_t year, int month); // month 1 to 12
// Days from 1 January 1970 (negative before); month must be 1 to 12.
std::int64_t civilDayNumber(std::int64_t year, int month, int day);
CalendarDate civilDate(std::int64_t dayNumber);
// Monday 0 to Sunday 6.
int weekdayOfDayNumber(std::int64_t dayNumber);

class basedate {
  public:
    basedate() = default;

    // Sets the frequency and reads startText into the start date, day
    // first as "DateFormat" says; completes a short date with fillChar
    // ('S' for a start, any other character for an end, 0 for none) and
    // may rewrite startText (completion, a five-day start moved off a
    // weekend). Returns false with error 39 (bad date) or 250 (unknown
    // code) pending, the base unchanged.
    bool setFrequency(int code, vstring& startText, char fillChar);

    // Reads date text into `date` in this base's frequency; returns &date,
    // or nullptr with error 39 pending. The text is up to three digit runs,
    // each followed by one separator of any kind ("1990:1", "1990Q1",
    // "1/05/1994"); blanks around it are ignored, and a text that does not
    // start with a digit is no date. With a fillChar, a lone year of a
    // period or calendar frequency is completed (to the first period or day
    // of the year for 'S', the last otherwise) and the text rewritten.
    CalendarDate* readDate(vstring& text, CalendarDate& date, int dayFirst, char fillChar) const;
    // The same without completion; the text is only read.
    CalendarDate* readDateText(const char* text, CalendarDate& date, int dayFirst) const;

    // Observation number of a date text; 0 with error 39 pending.
    int parseDate(const vstring& text) const;
    int parseDateText(const char* text) const;
    int parseDateWith(vstring& text, int dayFirst, char fillChar) const;

    int obsOfDate(const CalendarDate& date) const;
    // The date of an observation, kept in `converted` until the next call.
    const CalendarDate& obsDate(int obs);
    // The same without touching `converted`.
    CalendarDate dateOfObs(int obs) const;

    // Signed day number of a calendar date counted from the start date, and
    // its inverse. A month outside 1 to 12 raises error 39 and gives 0.
    int daysFromStart(const CalendarDate& date) const;
    CalendarDate dateOfDay(int n) const;

    // Date text of an observation, a temporary. style: 0 full date; 1, 3, 5
    // with a two-digit year; 2, 3 the year alone; 4, 5 calendar dates
    // without the day; 6 without the year; 20 is 1 for calendar data and 0
    // otherwise. separator 0 means ':' (or the frequency letter when "Freq
    // in Date Format" is set); calendar dates always use '/'.
    vstring& formatObs(int obs, int style, char separator, int dayFirst) const;
    // formatObs with style 0, separator 0 and "DateFormat".
    vstring& formatObs(int obs) const { return formatObs(obs, 0, 0, dayFirstSetting()); }
    // The text of formatObs as a string of its own: it reads no global
    // state but the date settings, so worker threads may call it at once.
    std::string formatObsText(int obs, int style, char separator, int dayFirst) const;
    // Axis label of an observation in the unit style / 2 (0 native, 1 year,
    // 2 quarter, 3 month, 4 day); odd styles cut the year to two digits.
    // separatorMode: 0 by "Freq in Date Format", 1 ':' unless '/', 2 the
    // unit's letter, anything else the separator itself.
    vstring& formatObsAs(int obs, int style, int separatorMode, int dayFirst) const;

    // 1 when part `part` (0 year, 1 period or month, 2 day) of the date of
    // obs equals value.
    int isDatePart(int obs, int value, int part) const;
    // The first month of the observation's period (1 without periods).
    int obsMonth(int obs) const;
    // The observation's period; semi-annual halves as quarters 1 and 3.
    int obsQuarter(int obs) const;
    // Length of the month of obs for frequencies ranked monthly or higher,
    // else 0; length of the year of obs.
    int daysInMonthOf(int obs) const;
    int daysInYearOf(int obs) const;

    // A copy of source whose observation 0 is observation n of source.
    static basedate shiftedTo(const basedate& source, int n);
    // On a seven-day base: the day number of the first (atStart 1) or last
    // (atStart 0) day of observation obs of source. Error 250 on a base that
    // is not seven-day or an undated source.
    int dayNumberOfObs(const basedate& source, int obs, int atStart) const;

    // A five-day start on a weekend moves to the following Monday (and the
    // text, when given, is rewritten); otherwise weekdayOffset becomes the
    // start's weekday. Also used when a stored date base is read.
    void applyFiveDayStart(vstring* startText);

    bool isDated() const { return frequency != FreqUndated; }

    // Fields in their stored order; only the first four are stored with a
    // sample, the weekday offset is recomputed when a stored base is read.
    int frequency = FreqUnset;
    int periodsPerYear = 0;
    int dateKind = DateKindYear;
    CalendarDate start;
    CalendarDate converted;
    int weekdayOffset = 0; // five-day data: weekday of the start, Monday 0 to Friday 4

  private:
    CalendarDate* readDateImpl(const char* text, CalendarDate& date, int dayFirst, char fillChar,
                               vstring* rewrite) const;
    int obsOfDateFromText(const CalendarDate& date, const char* text) const;
    std::int64_t startDayNumber() const;
    std::int64_t obsOfDayNumber(std::int64_t n) const;
    std::int64_t dayOfObs(std::int64_t obs) const;
    CalendarDate dateOfObs64(std::int64_t obs) const;
    std::string formatObsAsText(int obs, int style, int separatorMode, int dayFirst) const;
};

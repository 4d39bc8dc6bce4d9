// dates.cpp - frequencies, the calendar and the conversions of `basedate`.
//
// Day arithmetic runs on 64-bit day numbers counted from 1 January 1970 in
// the proleptic Gregorian calendar, so no intermediate value overflows for
// any 32-bit year; results that a caller receives as a 32-bit observation or
// day number are range-checked and raise error 39 when they do not fit.
// Floor division is used throughout, so dates before the start of a range
// convert by the same rules as dates after it.
#include "core/dates.h"

#include "core/pending_error.h"

#include <algorithm>
#include <climits>
#include <cstdio>

DateSettings dateSettings;

namespace {

struct FrequencyInfo {
    int periods;
    int kind;
    int rank;
    const char* name;
};

// Indexed by frequency code 0 to 7.
constexpr FrequencyInfo FrequencyTable[] = {
    {1, DateKindYear, 1, "Annual"},     {4, DateKindPeriod, 3, "Quarterly"},
    {12, DateKindPeriod, 4, "Monthly"}, {5, DateKindCalendar, 5, "Weekly"},
    {5, DateKindCalendar, 6, "Daily5"}, {7, DateKindCalendar, 7, "Daily7"},
    {1, DateKindYear, 0, ""},           {2, DateKindPeriod, 2, "Semiannual"},
};

constexpr int MonthlyRank = 4;

// 14 February 1994, a Monday: the reference of five-day weekdays.
constexpr int ReferenceYear = 1994, ReferenceMonth = 2, ReferenceDay = 14;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t floorMod(std::int64_t a, std::int64_t b) {
    return a - floorDiv(a, b) * b;
}

bool fitsInt(std::int64_t v) {
    return v >= INT_MIN && v <= INT_MAX;
}

bool isBlankCode(unsigned char c) {
    return c >= 1 && c <= 32;
}

void raiseIllegalDate(const char* text) {
    if (errorPending()) return;
    raiseErrorTexts(err::IllegalDate, text ? text : "", "");
}

vstring& tempText(const char* text) {
    vstring& out = nextTempString();
    out.assignText(text);
    return out;
}

// Writes the decimal text of a year, cut to its last two digits when asked.
// Years below 0 cannot be cut meaningfully and keep every digit.
int writeYear(char* out, int size, std::int64_t year, bool cut) {
    if (cut && year >= 0) return std::snprintf(out, size, "%02d", static_cast<int>(year % 100));
    return std::snprintf(out, size, "%lld", static_cast<long long>(year));
}

// A leading "0" for years 0 to 9, as axis labels want.
int writePaddedYear(char* out, int size, std::int64_t year) {
    if (year >= 0 && year < 10) return std::snprintf(out, size, "0%d", static_cast<int>(year));
    return std::snprintf(out, size, "%lld", static_cast<long long>(year));
}

char frequencyLetterOf(int code) {
    switch (code) {
    case FreqQuarterly:
        return 'Q';
    case FreqMonthly:
        return 'M';
    case FreqSemiannual:
        return 'S';
    default:
        return '/';
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Frequency table

bool isFrequencyCode(int code) {
    return code >= 0 && code <= 7;
}

int frequencyPeriods(int code) {
    return isFrequencyCode(code) ? FrequencyTable[code].periods : 0;
}

int frequencyDateKind(int code) {
    return isFrequencyCode(code) ? FrequencyTable[code].kind : DateKindYear;
}

int frequencyRank(int code) {
    return isFrequencyCode(code) ? FrequencyTable[code].rank : 0;
}

const char* frequencyName(int code) {
    return isFrequencyCode(code) ? FrequencyTable[code].name : "";
}

int frequencyFromLetter(const char* text) {
    if (text == nullptr) return FreqUnset;
    switch (text[0]) {
    case 'A':
        return FreqAnnual;
    case 'Q':
        return FreqQuarterly;
    case 'M':
        return FreqMonthly;
    case 'W':
        return FreqWeekly;
    case 'D':
    case '5':
        return FreqDaily5;
    case '7':
        return FreqDaily7;
    case 'U':
        return FreqUndated;
    case 'S':
        return FreqSemiannual;
    default:
        return FreqUnset;
    }
}

int frequencyFromLetter(const vstring& text) {
    return frequencyFromLetter(text.text());
}

// ---------------------------------------------------------------------------
// Calendar

bool isLeapYear(std::int64_t year) {
    return floorMod(year, 4) == 0 && (floorMod(year, 100) != 0 || floorMod(year, 400) == 0);
}

int daysInMonth(std::int64_t year, int month) {
    static constexpr int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && isLeapYear(year)) return 29;
    return Lengths[month - 1];
}

// Counts whole 400-year eras (146097 days each) and the days inside one, with
// the year taken to start on 1 March so that a leap day falls at its end.
std::int64_t civilDayNumber(std::int64_t year, int month, int day) {
    std::int64_t y = year + floorDiv(month - 1, 12);
    std::int64_t m = floorMod(month - 1, 12) + 1;
    if (m <= 2) --y;
    std::int64_t era = floorDiv(y, 400);
    std::int64_t yearOfEra = y - era * 400; // 0 to 399
    std::int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468; // 719468: 1 March 0000 to 1 January 1970
}

CalendarDate civilDate(std::int64_t dayNumber) {
    std::int64_t z = dayNumber + 719468;
    std::int64_t era = floorDiv(z, 146097);
    std::int64_t dayOfEra = z - era * 146097; // 0 to 146096
    std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t mp = (5 * dayOfYear + 2) / 153;
    std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    CalendarDate d;
    d.year = static_cast<int>(year);
    d.period = static_cast<int>(month);
    d.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    return d;
}

int weekdayOfDayNumber(std::int64_t dayNumber) {
    return static_cast<int>(floorMod(dayNumber + 3, 7)); // 1 January 1970 was a Thursday
}

// ---------------------------------------------------------------------------
// Reading date text

CalendarDate* basedate::readDateImpl(const char* text, CalendarDate& date, int dayFirst,
                                     char fillChar, vstring* rewrite) const {
    const char* shown = text ? text : "";
    const auto* p = reinterpret_cast<const unsigned char*>(shown);
    const unsigned char* end = p;
    while (*end != 0)
        ++end;
    while (p < end && isBlankCode(*p))
        ++p;
    while (end > p && isBlankCode(end[-1]))
        --end;
    const unsigned char* begin = p;

    // Up to three digit runs, each followed by one separator of any kind.
    std::int64_t numbers[3] = {0, 0, 0};
    int count = 0;
    bool firstHasDigits = false;
    bool tooLarge = false;
    while (count < 3 && p < end) {
        std::int64_t value = 0;
        bool digits = false;
        while (p < end && *p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            if (value > INT_MAX) {
                tooLarge = true;
                value = INT_MAX;
            }
            digits = true;
            ++p;
        }
        if (count == 0) firstHasDigits = digits;
        numbers[count++] = value;
        if (p < end) ++p;
    }

    const int kind = dateKind;
    const int needed = kind == DateKindYear ? 1 : kind == DateKindPeriod ? 2 : 3;
    const int periods = std::max(1, periodsPerYear);

    // A first number without digits is a sign or no number at all: never a
    // date, and never completed.
    if (fillChar != 0 && firstHasDigits && !tooLarge && count == 1 && count < needed) {
        char added[64];
        if (kind == DateKindPeriod) {
            numbers[1] = fillChar == 'S' ? 1 : periods;
            count = 2;
            // The year as written (blanks around it dropped), ":" and the period.
            std::snprintf(added, sizeof added, "%.*s:%d", static_cast<int>(end - begin),
                          reinterpret_cast<const char*>(begin), static_cast<int>(numbers[1]));
        } else {
            std::int64_t year = numbers[0];
            int month = fillChar == 'S' ? 1 : 12;
            int day = fillChar == 'S' ? 1 : 31;
            numbers[0] = dayFirst ? day : month;
            numbers[1] = dayFirst ? month : day;
            numbers[2] = year;
            count = 3;
            std::snprintf(added, sizeof added, "%d:%d:%lld", static_cast<int>(numbers[0]),
                          static_cast<int>(numbers[1]), static_cast<long long>(year));
        }
        if (rewrite) {
            vstring replacement(added);
            rewrite->assign(replacement);
            shown = rewrite->text();
        }
    }
    if (!firstHasDigits || tooLarge || count != needed) {
        raiseIllegalDate(shown);
        return nullptr;
    }

    CalendarDate d;
    if (kind == DateKindCalendar) {
        d.period = static_cast<int>(dayFirst ? numbers[1] : numbers[0]);
        d.day = static_cast<int>(dayFirst ? numbers[0] : numbers[1]);
        d.year = static_cast<int>(numbers[2]);
    } else {
        d.year = static_cast<int>(numbers[0]);
        d.period = kind == DateKindPeriod ? static_cast<int>(numbers[1]) : 1;
        d.day = 1;
    }

    if (frequency != FreqUndated && d.year < 100)
        d.year += d.year < dateSettings.yearPivot ? 2000 : 1900;

    bool valid = true;
    if (kind == DateKindPeriod) {
        valid = d.period >= 1 && d.period <= periods;
    } else if (kind == DateKindCalendar) {
        valid =
            d.period >= 1 && d.period <= 12 && d.day >= 1 && d.day <= daysInMonth(d.year, d.period);
    }
    if (!valid) {
        raiseIllegalDate(shown);
        return nullptr;
    }
    date = d;
    return &date;
}

CalendarDate* basedate::readDate(vstring& text, CalendarDate& date, int dayFirst,
                                 char fillChar) const {
    if (errorPending()) return nullptr;
    // The text may be rewritten while it is read: read from a copy.
    vstring original(text);
    return readDateImpl(original.text(), date, dayFirst, fillChar, &text);
}

CalendarDate* basedate::readDateText(const char* text, CalendarDate& date, int dayFirst) const {
    if (errorPending()) return nullptr;
    return readDateImpl(text, date, dayFirst, 0, nullptr);
}

// The observation of a date read from text; a date too far from the start
// for a 32-bit observation number names the text in its error.
int basedate::obsOfDateFromText(const CalendarDate& date, const char* text) const {
    int obs = obsOfDate(date);
    if (!errorPending()) return obs;
    if (pendingErrorCode() == err::IllegalDate && pendingError.argument1.empty())
        pendingError.argument1.assignText(text ? text : "");
    return 0;
}

int basedate::parseDateText(const char* text) const {
    if (errorPending()) return 0;
    CalendarDate d;
    if (!readDateImpl(text, d, dayFirstSetting(), 0, nullptr)) return 0;
    return obsOfDateFromText(d, text);
}

int basedate::parseDate(const vstring& text) const {
    return parseDateText(text.text());
}

int basedate::parseDateWith(vstring& text, int dayFirst, char fillChar) const {
    if (errorPending()) return 0;
    CalendarDate d;
    if (!readDate(text, d, dayFirst, fillChar)) return 0;
    return obsOfDateFromText(d, text.text());
}

// ---------------------------------------------------------------------------
// Setting the frequency

bool basedate::setFrequency(int code, vstring& startText, char fillChar) {
    if (errorPending()) return false;
    if (!isFrequencyCode(code)) {
        raiseError(err::FrequencyMismatch);
        return false;
    }
    basedate next = *this;
    next.frequency = code;
    next.periodsPerYear = FrequencyTable[code].periods;
    next.dateKind = FrequencyTable[code].kind;
    next.weekdayOffset = 0;
    vstring text(startText);
    CalendarDate d;
    if (!next.readDate(text, d, dayFirstSetting(), fillChar)) return false;
    next.start = d;
    if (code == FreqDaily5) next.applyFiveDayStart(&text);
    if (errorPending()) return false;
    *this = next;
    startText.assign(text);
    return true;
}

void basedate::applyFiveDayStart(vstring* startText) {
    weekdayOffset = 0;
    if (start.period < 1 || start.period > 12) {
        raiseIllegalDate(startText ? startText->text() : "");
        return;
    }
    std::int64_t reference =
        civilDayNumber(ReferenceYear, ReferenceMonth, ReferenceDay) - startDayNumber();
    int w = static_cast<int>(floorMod(reference, 7));
    if (w == 0) return;
    if (w == 1 || w == 2) { // a Sunday or a Saturday: move on to the Monday
        start = civilDate(startDayNumber() + w);
        if (startText) {
            char text[64];
            std::snprintf(text, sizeof text, "%s",
                          formatObsText(0, 0, 0, dayFirstSetting()).c_str());
            startText->assignText(text);
        }
        return;
    }
    weekdayOffset = 7 - w; // Friday 4, Thursday 3, Wednesday 2, Tuesday 1
}

// ---------------------------------------------------------------------------
// Conversions

std::int64_t basedate::startDayNumber() const {
    return civilDayNumber(start.year, start.period, start.day);
}

std::int64_t basedate::obsOfDayNumber(std::int64_t n) const {
    switch (frequency) {
    case FreqWeekly:
        return -floorDiv(-n, 7); // a date between two weeks maps to the later
    case FreqDaily5: {
        std::int64_t x = n + weekdayOffset;
        return 5 * floorDiv(x, 7) + std::min<std::int64_t>(floorMod(x, 7), 4) - weekdayOffset;
    }
    default:
        return n;
    }
}

std::int64_t basedate::dayOfObs(std::int64_t obs) const {
    switch (frequency) {
    case FreqWeekly:
        return 7 * obs;
    case FreqDaily5: {
        std::int64_t x = obs + weekdayOffset;
        return 7 * floorDiv(x, 5) + floorMod(x, 5) - weekdayOffset;
    }
    default:
        return obs;
    }
}

int basedate::obsOfDate(const CalendarDate& date) const {
    if (errorPending()) return 0;
    std::int64_t obs = 0;
    switch (dateKind) {
    case DateKindPeriod:
        obs = (static_cast<std::int64_t>(date.year) - start.year) * std::max(1, periodsPerYear) +
              date.period - start.period;
        break;
    case DateKindCalendar: {
        if (date.period < 1 || date.period > 12 || start.period < 1 || start.period > 12) {
            raiseError(err::IllegalDate);
            return 0;
        }
        std::int64_t n = civilDayNumber(date.year, date.period, date.day) - startDayNumber();
        obs = obsOfDayNumber(n);
        break;
    }
    default:
        obs = static_cast<std::int64_t>(date.year) - start.year;
        break;
    }
    if (!fitsInt(obs)) {
        raiseError(err::IllegalDate);
        return 0;
    }
    return static_cast<int>(obs);
}

CalendarDate basedate::dateOfObs64(std::int64_t obs) const {
    CalendarDate d;
    switch (dateKind) {
    case DateKindPeriod: {
        std::int64_t periods = std::max(1, periodsPerYear);
        std::int64_t k = start.period - 1 + obs;
        d.year = static_cast<int>(start.year + floorDiv(k, periods));
        d.period = static_cast<int>(floorMod(k, periods) + 1);
        d.day = 1;
        break;
    }
    case DateKindCalendar:
        d = civilDate(startDayNumber() + dayOfObs(obs));
        break;
    default:
        d.year = static_cast<int>(start.year + obs);
        d.period = 1;
        d.day = 1;
        break;
    }
    return d;
}

CalendarDate basedate::dateOfObs(int obs) const {
    if (errorPending()) return CalendarDate{};
    return dateOfObs64(obs);
}

const CalendarDate& basedate::obsDate(int obs) {
    converted = dateOfObs(obs);
    return converted;
}

int basedate::daysFromStart(const CalendarDate& date) const {
    if (errorPending()) return 0;
    if (date.period < 1 || date.period > 12 || start.period < 1 || start.period > 12) {
        raiseError(err::IllegalDate);
        return 0;
    }
    std::int64_t n = civilDayNumber(date.year, date.period, date.day) - startDayNumber();
    if (!fitsInt(n)) {
        raiseError(err::IllegalDate);
        return 0;
    }
    return static_cast<int>(n);
}

CalendarDate basedate::dateOfDay(int n) const {
    if (errorPending()) return CalendarDate{};
    return civilDate(startDayNumber() + n);
}

// ---------------------------------------------------------------------------
// Date text

std::string basedate::formatObsText(int obs, int style, char separator, int dayFirst) const {
    if (style == 20) style = dateKind == DateKindCalendar ? 1 : 0;
    if (style < 0 || style > 6) style = 0;
    CalendarDate d = dateOfObs64(obs);
    bool cut = (style == 1 || style == 3 || style == 5) && frequency != FreqUndated;
    char year[32];
    writeYear(year, sizeof year, d.year, cut);
    if (style == 2 || style == 3) return year;

    char out[96];
    switch (dateKind) {
    case DateKindPeriod: {
        char sep = separator;
        if (sep == 0) sep = dateSettings.freqInDateFormat ? frequencyLetterOf(frequency) : ':';
        const char* periodFormat = frequency == FreqMonthly ? "%02d" : "%d";
        char period[16];
        std::snprintf(period, sizeof period, periodFormat, d.period);
        if (style == 6) return period;
        std::snprintf(out, sizeof out, "%s%c%s", year, sep, period);
        return out;
    }
    case DateKindCalendar: {
        int first = dayFirst ? d.day : d.period;
        int second = dayFirst ? d.period : d.day;
        if (style == 4 || style == 5)
            std::snprintf(out, sizeof out, "%d/%s", d.period, year);
        else if (style == 6)
            std::snprintf(out, sizeof out, "%d/%02d", first, second);
        else
            std::snprintf(out, sizeof out, "%d/%02d/%s", first, second, year);
        return out;
    }
    default:
        return style == 6 ? std::string() : std::string(year);
    }
}

vstring& basedate::formatObs(int obs, int style, char separator, int dayFirst) const {
    if (errorPending()) return tempText("");
    return tempText(formatObsText(obs, style, separator, dayFirst).c_str());
}

vstring& basedate::formatObsAs(int obs, int style, int separatorMode, int dayFirst) const {
    if (errorPending()) return tempText("");
    return tempText(formatObsAsText(obs, style, separatorMode, dayFirst).c_str());
}

std::string basedate::formatObsAsText(int obs, int style, int separatorMode, int dayFirst) const {
    CalendarDate d = dateOfObs64(obs);
    char out[96];
    if (frequency == FreqUndated) {
        std::snprintf(out, sizeof out, "%d", d.year);
        return out;
    }
    std::int64_t year = d.year;
    if (style % 2 != 0) year = floorMod(year, 100);
    int unit = std::clamp(style / 2, 0, 4);

    char yearText[32];
    writePaddedYear(yearText, sizeof yearText, year);
    if (unit == 1 || (unit == 0 && dateKind == DateKindYear)) return yearText;

    // Periods of the frequency expressed in the unit; components the
    // frequency lacks are 1 (dateOfObs already gives period and day 1).
    char letter = '/';
    int period = d.period;
    if (unit == 0) {
        letter = frequencyLetterOf(frequency);
    } else if (unit == 2) {
        letter = 'Q';
        if (frequency == FreqMonthly || dateKind == DateKindCalendar)
            period = (d.period - 1) / 3 + 1;
        else if (frequency == FreqSemiannual)
            period = 2 * d.period - 1;
        else if (frequency != FreqQuarterly)
            period = 1;
    } else {
        letter = unit == 3 ? 'M' : '/';
        if (frequency == FreqQuarterly)
            period = 3 * d.period - 2;
        else if (frequency == FreqSemiannual)
            period = 6 * d.period - 5;
        else if (frequency != FreqMonthly && dateKind != DateKindCalendar)
            period = 1;
    }

    char sep;
    switch (separatorMode) {
    case 2:
        sep = letter;
        break;
    case 1:
        sep = letter == '/' ? '/' : ':';
        break;
    case 0:
        sep = (dateSettings.freqInDateFormat || letter == '/') ? letter : ':';
        break;
    default:
        sep = static_cast<char>(separatorMode);
        break;
    }

    if (unit == 4 || (unit == 0 && dateKind == DateKindCalendar)) {
        int day = dateKind == DateKindCalendar ? d.day : 1;
        int first = dayFirst ? day : period;
        int second = dayFirst ? period : day;
        std::snprintf(out, sizeof out, "%d%c%d%c%s", first, sep, second, sep, yearText);
        return out;
    }
    bool padPeriod = !(unit == 2 || (unit == 0 && frequency == FreqQuarterly));
    std::snprintf(out, sizeof out, padPeriod ? "%s%c%02d" : "%s%c%d", yearText, sep, period);
    return out;
}

// ---------------------------------------------------------------------------
// Periods of an observation

int basedate::isDatePart(int obs, int value, int part) const {
    if (errorPending()) return 0;
    CalendarDate d = dateOfObs64(obs);
    switch (part) {
    case 0:
        return d.year == value ? 1 : 0;
    case 1:
        return d.period == value ? 1 : 0;
    case 2:
        return d.day == value ? 1 : 0;
    default:
        return 0;
    }
}

int basedate::obsMonth(int obs) const {
    if (errorPending()) return 0;
    if (periodsPerYear <= 1) return 1;
    CalendarDate d = dateOfObs64(obs);
    if (frequencyRank(frequency) < MonthlyRank) return (d.period - 1) * 12 / periodsPerYear + 1;
    return d.period;
}

int basedate::obsQuarter(int obs) const {
    if (errorPending()) return 0;
    if (periodsPerYear <= 1) return 1;
    CalendarDate d = dateOfObs64(obs);
    if (frequency == FreqSemiannual) return (d.period - 1) * 4 / periodsPerYear + 1;
    return d.period;
}

int basedate::daysInMonthOf(int obs) const {
    if (errorPending()) return 0;
    if (frequencyRank(frequency) < MonthlyRank) return 0;
    CalendarDate d = dateOfObs64(obs);
    return daysInMonth(d.year, d.period);
}

int basedate::daysInYearOf(int obs) const {
    if (errorPending()) return 0;
    return isLeapYear(dateOfObs64(obs).year) ? 366 : 365;
}

// ---------------------------------------------------------------------------
// Shifted bases and day numbers of other frequencies

basedate basedate::shiftedTo(const basedate& source, int n) {
    basedate shifted = source;
    if (errorPending()) return shifted;
    shifted.start = source.dateOfObs64(n);
    if (source.frequency == FreqDaily5)
        shifted.weekdayOffset =
            static_cast<int>(floorMod(std::int64_t{source.weekdayOffset} + n, 5));
    return shifted;
}

int basedate::dayNumberOfObs(const basedate& source, int obs, int atStart) const {
    if (errorPending()) return 0;
    if (frequency != FreqDaily7 || !isFrequencyCode(source.frequency) ||
        source.frequency == FreqUndated) {
        raiseError(err::FrequencyMismatch);
        return 0;
    }
    if (source.frequency == FreqDaily5 || source.frequency == FreqDaily7) atStart = 1;
    CalendarDate d = source.dateOfObs64(atStart ? std::int64_t{obs} : std::int64_t{obs} + 1);
    switch (source.frequency) {
    case FreqAnnual:
        d.period = 1;
        d.day = 1;
        break;
    case FreqQuarterly:
        d.period = 3 * d.period - 2;
        d.day = 1;
        break;
    case FreqMonthly:
        d.day = 1;
        break;
    case FreqSemiannual:
        d.period = 6 * d.period - 5;
        d.day = 1;
        break;
    default:
        break;
    }
    if (start.period < 1 || start.period > 12) {
        raiseError(err::IllegalDate);
        return 0;
    }
    std::int64_t n = civilDayNumber(d.year, d.period, d.day) - startDayNumber() - (atStart ? 0 : 1);
    if (!fitsInt(n)) {
        raiseError(err::IllegalDate);
        return 0;
    }
    return static_cast<int>(n);
}

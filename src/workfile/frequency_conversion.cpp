// frequency_conversion.cpp - method words and converting a column of values between date bases.
//
// Everything here works on calendar days: an observation of a base is
// placed by the day it stands for (the first day of a period, the date of a
// week or a day), and `obsHolding` finds the observation of another base
// whose period holds a day. High to low walks the source once, each value
// going to the target period that holds the source observation's own day;
// low to high builds the table of the first target observation of each
// source period (table[k] to table[k + 1] - 1 is period k) and fills those
// positions by the method. Both are linear in the two lengths.
#include "workfile/frequency_conversion.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::int64_t floorDiv64(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t floorMod64(std::int64_t a, std::int64_t b) {
    return a - b * floorDiv64(a, b);
}

bool isCalendarBase(const basedate& b) {
    return b.frequency == FreqWeekly || b.frequency == FreqDaily5 || b.frequency == FreqDaily7;
}

std::int64_t startDay(const basedate& b) {
    return civilDayNumber(b.start.year, b.start.period, b.start.day);
}

// A day as its day number (days from 1 January 1970), or for period bases
// the year and month it lies in.
struct Day {
    std::int64_t number = 0;
    int year = 0;
    int month = 1;
};

Day dayOfNumber(std::int64_t n) {
    const CalendarDate d = civilDate(n);
    return Day{n, d.year, d.period};
}

// The day an observation stands for: the first day of a year, half-year,
// quarter or month, the date of a week or a day; with firstDay a week
// stands for its first day (six days before its date).
Day dayOfObs(const basedate& b, std::int64_t obs, bool firstDay) {
    const CalendarDate d = b.dateOfObs(static_cast<int>(obs));
    if (isCalendarBase(b)) {
        std::int64_t n = civilDayNumber(d.year, d.period, d.day);
        if (firstDay && b.frequency == FreqWeekly) n -= 6;
        return dayOfNumber(n);
    }
    Day day;
    day.year = d.year;
    if (b.frequency == FreqAnnual || b.periodsPerYear <= 0) {
        day.month = 1;
    } else {
        day.month = (d.period - 1) * (12 / b.periodsPerYear) + 1;
    }
    day.number = civilDayNumber(day.year, day.month, 1);
    return day;
}

// The observation of base whose period holds the day. A weekend day has
// no five-day observation: none is set, unless roundUp asks for the
// following Monday.
std::int64_t obsHolding(const basedate& b, const Day& day, bool roundUp, bool& none) {
    none = false;
    switch (b.frequency) {
    case FreqWeekly:
        return floorDiv64(day.number - startDay(b) + 6, 7);
    case FreqDaily7:
        return day.number - startDay(b);
    case FreqDaily5: {
        std::int64_t n = day.number - startDay(b);
        const int weekday = weekdayOfDayNumber(day.number);
        if (weekday >= 5) {
            if (!roundUp) {
                none = true;
                return 0;
            }
            n += 7 - weekday;
        }
        const std::int64_t x = n + b.weekdayOffset;
        return 5 * floorDiv64(x, 7) + floorMod64(x, 7) - b.weekdayOffset;
    }
    case FreqAnnual:
        return static_cast<std::int64_t>(day.year) - b.start.year;
    default: {
        const int periods = std::max(1, b.periodsPerYear);
        const int period = (day.month - 1) / (12 / periods) + 1;
        return (static_cast<std::int64_t>(day.year) - b.start.year) * periods + period -
               b.start.period;
    }
    }
}

int sign(std::int64_t x) {
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

void raiseNotAllowed(const vstring& name) {
    vstring text("for the series ");
    text.append(name);
    raiseErrorArgs(err::ConversionNotAllowed, vstring(), text);
}

// ---- high to low ----

struct PeriodValues {
    double sum = 0.0;
    double first = NA;
    double last = NA;
    double minimum = 1e300;
    double maximum = -1e300;
    int count = 0;

    void accept(double v) {
        if (count == 0) first = v;
        last = v;
        if (isNA(v) || isNA(minimum)) {
            minimum = NA;
            maximum = NA;
        } else {
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        }
        sum = (isNA(v) || isNA(sum)) ? NA : sum + v;
        ++count;
    }

    double result(int method) const {
        if (count == 0) return NA;
        switch (method) {
        case ConvertAverage:
            return isNA(sum) ? NA : sum / count;
        case ConvertSum:
            return sum;
        case ConvertFirst:
            return first;
        case ConvertLast:
            return last;
        case ConvertMaximum:
            return maximum;
        case ConvertMinimum:
            return minimum;
        default:
            return NA;
        }
    }
};

void highToLow(const ConversionSource& source, const basedate& target, double* out, int targetCount,
               const ConversionChoice& choice) {
    const basedate& from = *source.base;
    auto holdingTarget = [&](std::int64_t j, bool& none) {
        return obsHolding(target, dayOfObs(from, j, false), false, none);
    };
    std::int64_t current = -1;
    PeriodValues values;
    auto finish = [&] {
        if (current >= 0 && current < targetCount) out[current] = values.result(choice.method);
        values = PeriodValues{};
    };
    for (int j = 0; j < source.count && !errorPending(); ++j) {
        bool none = false;
        const std::int64_t t = holdingTarget(j, none);
        if (none || t < 0) continue;
        if (t >= targetCount) break;
        if (t != current) {
            finish();
            current = t;
        }
        const double v = source.values[j];
        if (isNA(v) && !choice.propagateNA) continue;
        values.accept(v);
    }
    finish();
    if (!choice.propagateNA || source.count == 0) return;
    // With the NA flag the days before and after the source range count as
    // missing: a target period that holds one of them is NA.
    for (const std::int64_t edge : {std::int64_t{-1}, std::int64_t{source.count}}) {
        bool none = false;
        const std::int64_t t = holdingTarget(edge, none);
        if (!none && t >= 0 && t < targetCount) out[t] = NA;
    }
}

// ---- low to high ----

struct LowToHighContext {
    const ConversionSource& source;
    double* out;
    int targetCount;
    std::vector<std::int64_t> table; // source count + 1 entries
    int first = 0;
    int last = -1;

    double value(std::int64_t k) const {
        return k >= 0 && k < source.count ? source.values[k] : NA;
    }
    void put(std::int64_t t, double v) const {
        if (t >= 0 && t < targetCount) out[t] = v;
    }
    std::int64_t length(int k) const { return table[k + 1] - table[k]; }
};

void fillConstantMatch(const LowToHighContext& c, bool sum) {
    for (int k = c.first; k <= c.last; ++k) {
        const std::int64_t n = c.length(k);
        const double v = c.value(k);
        const double each = (sum && !isNA(v) && n > 0) ? v / static_cast<double>(n) : v;
        for (std::int64_t t = c.table[k]; t < c.table[k + 1]; ++t)
            c.put(t, each);
    }
}

// Solves the 3 x 3 system by Gaussian elimination with partial pivoting;
// false when it is singular.
bool solve3(double a[3][3], double b[3], double x[3]) {
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-300) return false;
        if (pivot != col) {
            for (int j = 0; j < 3; ++j)
                std::swap(a[col][j], a[pivot][j]);
            std::swap(b[col], b[pivot]);
        }
        for (int r = col + 1; r < 3; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int j = col; j < 3; ++j)
                a[r][j] -= f * a[col][j];
            b[r] -= f * b[col];
        }
    }
    for (int r = 2; r >= 0; --r) {
        double s = b[r];
        for (int j = r + 1; j < 3; ++j)
            s -= a[r][j] * x[j];
        x[r] = s / a[r][r];
    }
    return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}

double sumOfPositions(double m) {
    return m * (m + 1) / 2;
}
double sumOfSquares(double m) {
    return m * (m + 1) * (2 * m + 1) / 6;
}

void fillQuadraticMatch(const LowToHighContext& c, bool sum) {
    const int n = c.source.count;
    if (n < 3) {
        // No window of three periods exists: each period keeps its value.
        fillConstantMatch(c, sum);
        return;
    }
    for (int k = c.first; k <= c.last; ++k) {
        if (isNA(c.value(k))) continue;
        int shift = 0;
        if (k == 0)
            shift = 1;
        else if (k == n - 1)
            shift = -1;
        else if (k < n - 2 && isNA(c.value(k - 1)))
            shift = 1;
        else if (k > 1 && isNA(c.value(k + 1)))
            shift = -1;
        const int p0 = k - 1 + shift;
        const std::int64_t start = c.table[p0];
        double a[3][3];
        double rhs[3];
        bool missing = false;
        for (int w = 0; w < 3; ++w) {
            const double lo = static_cast<double>(c.table[p0 + w] - start);
            const double hi = static_cast<double>(c.table[p0 + w + 1] - start - 1);
            const double count = hi - lo + 1;
            const double s1 = sumOfPositions(hi) - sumOfPositions(lo - 1);
            const double s2 = sumOfSquares(hi) - sumOfSquares(lo - 1);
            if (sum) {
                a[w][0] = count;
                a[w][1] = s1;
                a[w][2] = s2;
            } else {
                a[w][0] = 1.0;
                a[w][1] = s1 / count;
                a[w][2] = s2 / count;
            }
            rhs[w] = c.value(p0 + w);
            if (isNA(rhs[w])) missing = true;
        }
        double x[3];
        if (missing || !solve3(a, rhs, x)) continue;
        for (std::int64_t t = c.table[k]; t < c.table[k + 1]; ++t) {
            const double pos = static_cast<double>(t - start);
            c.put(t, x[0] + x[1] * pos + x[2] * pos * pos);
        }
    }
}

void fillLinearMatchLast(const LowToHighContext& c) {
    for (int k = c.first; k <= c.last; ++k) {
        const std::int64_t n = c.length(k);
        const double v = c.value(k);
        const double b = c.value(k - 1);
        for (std::int64_t i = 1; i <= n; ++i) {
            const std::int64_t t = c.table[k] + i - 1;
            if (i == n) {
                c.put(t, v);
            } else if (isNA(b) || isNA(v)) {
                c.put(t, NA);
            } else {
                const double r = static_cast<double>(i) / static_cast<double>(n);
                c.put(t, b * (1 - r) + r * v);
            }
        }
    }
}

void fillCubicMatchLast(const LowToHighContext& c) {
    const int n = c.source.count;
    int k = 0;
    while (k < n) {
        if (isNA(c.value(k))) {
            ++k;
            continue;
        }
        int end = k;
        while (end + 1 < n && !isNA(c.value(end + 1)))
            ++end;
        const int runStart = k;
        k = end + 1;
        const int m = end - runStart + 1;
        if (m < 2 || end < c.first || runStart > c.last) continue;
        std::vector<double> x(m), v(m), y2(m, 0.0), u(m, 0.0);
        for (int i = 0; i < m; ++i) {
            x[i] = static_cast<double>(c.table[runStart + i + 1] - 1);
            v[i] = c.value(runStart + i);
        }
        for (int i = 1; i < m - 1; ++i) {
            const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
            const double p = sig * y2[i - 1] + 2;
            y2[i] = (sig - 1) / p;
            u[i] = (6 *
                        ((v[i + 1] - v[i]) / (x[i + 1] - x[i]) -
                         (v[i] - v[i - 1]) / (x[i] - x[i - 1])) /
                        (x[i + 1] - x[i - 1]) -
                    sig * u[i - 1]) /
                   p;
        }
        y2[m - 1] = 0.0;
        for (int i = m - 2; i >= 0; --i)
            y2[i] = y2[i] * y2[i + 1] + u[i];
        c.put(static_cast<std::int64_t>(x[0]), v[0]);
        for (int i = 1; i < m; ++i) {
            const double h = x[i] - x[i - 1];
            for (std::int64_t t = static_cast<std::int64_t>(x[i - 1]) + 1;
                 t <= static_cast<std::int64_t>(x[i]); ++t) {
                const double A = (x[i] - static_cast<double>(t)) / h;
                const double B = (static_cast<double>(t) - x[i - 1]) / h;
                c.put(t, A * v[i - 1] + B * v[i] +
                             ((A * A * A - A) * y2[i - 1] + (B * B * B - B) * y2[i]) * h * h / 6);
            }
        }
    }
}

void daily5ToDaily7(const ConversionSource& source, const basedate& target, double* out,
                    int targetCount) {
    for (int t = 0; t < targetCount && !errorPending(); ++t) {
        const Day day = dayOfObs(target, t, false);
        bool none = false;
        const std::int64_t j = obsHolding(*source.base, day, false, none);
        if (!none && j >= 0 && j < source.count) out[t] = source.values[j];
    }
}

bool lowToHigh(const ConversionSource& source, const basedate& target, double* out, int targetCount,
               std::uint16_t commandWord) {
    const basedate& from = *source.base;
    if (from.frequency == FreqDaily5) {
        daily5ToDaily7(source, target, out, targetCount);
        return !errorPending();
    }
    LowToHighContext c{source, out, targetCount, {}, 0, -1};
    c.table.resize(static_cast<std::size_t>(source.count) + 1);
    for (int k = 0; k <= source.count && !errorPending(); ++k) {
        bool none = false;
        c.table[k] = obsHolding(target, dayOfObs(from, k, true), true, none);
    }
    if (errorPending()) return false;
    // No overlap: every value stays NA, whatever the method.
    if (source.count == 0 || c.table[0] > targetCount - 1 || c.table[source.count] <= 0)
        return true;
    while (c.first < source.count && c.table[c.first + 1] <= 0)
        ++c.first;
    c.last = source.count - 1;
    while (c.last >= 0 && c.table[c.last] > targetCount - 1)
        --c.last;

    const std::uint16_t word = ((commandWord >> 8) & 0xF) != 0 ? commandWord : source.storedWord;
    const ConversionChoice choice = resolveLowToHigh(word, conversionSetting());
    switch (choice.method) {
    case ConvertConstantAverage:
    case ConvertConstantSum:
        fillConstantMatch(c, choice.method == ConvertConstantSum);
        break;
    case ConvertQuadraticAverage:
    case ConvertQuadraticSum:
        fillQuadraticMatch(c, choice.method == ConvertQuadraticSum);
        break;
    case ConvertLinearLast:
        fillLinearMatchLast(c);
        break;
    case ConvertCubicLast:
        fillCubicMatchLast(c);
        break;
    default:
        raiseNotAllowed(source.name);
        return false;
    }
    return !errorPending();
}

// Same frequency: each target observation takes the source value of its
// date, NA outside the source range.
// Every target observation takes the source's value at its date, NA where
// the source has none: one copy of the overlap and NA around it.
void alignByDate(const ConversionSource& source, const basedate& target, double* out,
                 int targetCount) {
    const std::int64_t offset = source.base->obsOfDate(target.dateOfObs(0));
    const std::int64_t first = std::clamp<std::int64_t>(-offset, 0, targetCount);
    const std::int64_t last = std::clamp<std::int64_t>(source.count - offset, first, targetCount);
    std::fill(out, out + first, NA);
    if (last > first) std::copy(source.values + offset + first, source.values + offset + last, out + first);
    std::fill(out + last, out + targetCount, NA);
}

} // namespace

std::uint16_t parseConversionOptions(const vstring& text) {
    if (errorPending()) return 0;
    std::uint16_t word = 0;
    bool naFlag = false;
    for (const char* p = text.text(); *p != '\0'; ++p) {
        const char ch = *p;
        if (ch == ' ') continue;
        const char* high = std::strchr("ASFLXM", ch);
        const char* low = std::strchr("RDQTIC", ch);
        if (high != nullptr) {
            word = static_cast<std::uint16_t>((word & 0xF00) | ((high - "ASFLXM") + 1));
        } else if (low != nullptr) {
            word = static_cast<std::uint16_t>((word & 0x00F) | (((low - "RDQTIC") + 1) << 8));
        } else if (ch == 'N') {
            naFlag = true;
        } else {
            raiseErrorArgs(err::InvalidConversionOption, vstring(), text);
            return word;
        }
    }
    if (naFlag) word |= ConversionNAFlag;
    return word;
}

ConversionChoice resolveHighToLow(std::uint16_t word, int setting) {
    ConversionChoice choice;
    const int h = word & 0xF;
    if (h == 0 || h >= 8) {
        const int fromSetting = setting & 0xF;
        choice.method = fromSetting > 1 && fromSetting < 8 ? fromSetting : 1;
        choice.propagateNA = (setting & ConversionNAFlag) != 0;
    } else {
        choice.method = h;
        choice.propagateNA = (word & ConversionNAFlag) != 0;
    }
    return choice;
}

ConversionChoice resolveLowToHigh(std::uint16_t word, int setting) {
    ConversionChoice choice;
    const int u = (word >> 8) & 0xF;
    if (u == 0 || u > 7) {
        const int fromSetting = (setting >> 8) & 0xF;
        choice.method = fromSetting > 1 && fromSetting <= 7 ? fromSetting : 1;
    } else {
        choice.method = u;
    }
    choice.propagateNA = (word & ConversionNAFlag) != 0;
    return choice;
}

int conversionSetting() {
    return quarixIni != nullptr ? quarixIni->frequencyConversion : DefaultConversionSetting;
}

int comparePeriods(const basedate& a, int obsA, const basedate& b, int obsB) {
    if (errorPending()) return 0;
    if (frequencyRank(a.frequency) < frequencyRank(b.frequency))
        return -comparePeriods(b, obsB, a, obsA);
    if (!a.isDated() || !b.isDated()) return sign(static_cast<std::int64_t>(obsA) - obsB);
    // A is the finer base: place its observation's own day in B.
    bool none = false;
    const std::int64_t held = obsHolding(b, dayOfObs(a, obsA, false), false, none);
    if (none) {
        // A weekend day against five-day data: compare the days themselves.
        const Day day = dayOfObs(a, obsA, false);
        const Day other = dayOfObs(b, obsB, false);
        return sign(day.number - other.number);
    }
    return sign(held - obsB);
}

bool convertSeriesValues(const ConversionSource& source, const basedate& target, double* out,
                         int targetCount, std::uint16_t commandWord) {
    if (errorPending()) return false;
    if (source.base != nullptr && source.count > 0 && source.base->frequency == target.frequency) {
        alignByDate(source, target, out, targetCount);
        return !errorPending();
    }
    for (int t = 0; t < targetCount; ++t)
        out[t] = NA;
    if (source.base == nullptr || source.count <= 0) return true;
    const basedate& from = *source.base;
    if (!from.isDated() || !target.isDated()) {
        // Positions are kept; an undated source numbered from s starts at
        // target observation s - 1.
        const std::int64_t offset = !from.isDated() && target.isDated()
                                        ? static_cast<std::int64_t>(from.start.year) - 1
                                        : 0;
        for (int i = 0; i < source.count; ++i) {
            const std::int64_t t = offset + i;
            if (t >= 0 && t < targetCount) out[t] = source.values[i];
        }
        return true;
    }
    if (frequencyRank(from.frequency) > frequencyRank(target.frequency)) {
        const std::uint16_t word = (commandWord & 0xF) != 0 ? commandWord : source.storedWord;
        const ConversionChoice choice = resolveHighToLow(word, conversionSetting());
        if (choice.method == ConvertNotAllowed) {
            raiseNotAllowed(source.name);
            return false;
        }
        highToLow(source, target, out, targetCount, choice);
        return !errorPending();
    }
    return lowToHigh(source, target, out, targetCount, commandWord);
}

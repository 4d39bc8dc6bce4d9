// moving_average.cpp - the ratio-to and difference-from moving-average adjustment (see moving_average.h).
#include "seasonal/moving_average.h"

#include "seasonal/seas_dialog.h"
#include "seasonal/x11_adjuster.h"

#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "stats/seasonal_driver.h"
#include "table/dense_table.h"
#include "table/table_cells.h"
#include "workfile/series.h"
#include "workfile/series_group.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace seasonal {

namespace {

// Observations whose moving averages are formed together.
constexpr int AverageBlock = 2048;

} // namespace

bool movingAverageFactors(const double* x, int first, int last, int s, int firstPeriod,
                          bool additive, double* factors) {
    if (s < 2 || s % 2 != 0 || last - first + 1 < 2 * s || firstPeriod < 1 || firstPeriod > s) return false;
    const int e = s / 2;
    std::vector<double> sums(static_cast<std::size_t>(s), 0.0);
    std::vector<int> years(static_cast<std::size_t>(s), 0);
    const double periods = s;
    double m[AverageBlock];
    // The season of the first centre, first + e.
    int season = (firstPeriod - 1 + e) % s;
    for (int from = first + e; from <= last - e; from += AverageBlock) {
        const int n = std::min(AverageBlock, last - e - from + 1);
        const double* lo = x + from - e;
        const double* hi = x + from + e;
        for (int j = 0; j < n; ++j)
            m[j] = 0.5 * lo[j] + 0.5 * hi[j];
        for (int k = 1; k < s; ++k) {
            const double* in = lo + k;
            for (int j = 0; j < n; ++j)
                m[j] += in[j];
        }
        const double* centre = x + from;
        for (int j = 0; j < n; ++j) {
            const double term = additive ? centre[j] - m[j] / periods : periods * centre[j] / m[j];
            sums[static_cast<std::size_t>(season)] += term;
            ++years[static_cast<std::size_t>(season)];
            if (++season == s) season = 0;
        }
    }
    for (int p = 0; p < s; ++p)
        factors[p] = sums[static_cast<std::size_t>(p)] / years[static_cast<std::size_t>(p)];
    if (additive) {
        double total = 0;
        for (int p = 0; p < s; ++p)
            total += factors[p];
        const double mean = total / periods;
        for (int p = 0; p < s; ++p)
            factors[p] -= mean;
    } else {
        double product = 1;
        for (int p = 0; p < s; ++p)
            product *= factors[p];
        const double geometric = std::pow(product, 1.0 / periods);
        for (int p = 0; p < s; ++p)
            factors[p] /= geometric;
    }
    return true;
}

void applySeasonalFactors(const double* x, double* out, int first, int last, int s, int firstPeriod,
                          bool additive, const double* factors) {
    int period = firstPeriod - 1;
    int i = first;
    // Whole years from the first observation's period on: the inner loop
    // has no branch on the period.
    while (i <= last) {
        const int run = std::min(s - period, last - i + 1);
        const double* f = factors + period;
        if (additive) {
            for (int j = 0; j < run; ++j)
                out[i + j] = x[i + j] - f[j];
        } else {
            for (int j = 0; j < run; ++j)
                out[i + j] = x[i + j] / f[j];
        }
        i += run;
        period = 0;
    }
}

void fillSeasonalFactors(double* out, int count, int first, int s, int firstPeriod,
                         const double* factors) {
    if (count <= 0) return;
    // The period of observation 0.
    int period = ((firstPeriod - 1 - first) % s + s) % s;
    int i = 0;
    while (i < count) {
        const int run = std::min(s - period, count - i);
        for (int j = 0; j < run; ++j)
            out[i + j] = factors[period + j];
        i += run;
        period = 0;
    }
}

} // namespace seasonal

namespace {

DenseTable* factorTable(const series& source, const series& adjusted, bool additive,
                        const sample& working, const double* factors, int s) {
    auto table = std::make_unique<DenseTable>(3, s + 12, 100, 0);
    if (errorPending()) return nullptr;
    DenseTable& t = *table;
    t.setColumnWidth(0, 90);
    int row = 0;
    t.writeSampleHeader(working, row, false);
    auto text = [&](const std::string& value) {
        t.setCellTextAligned(0, row++, vstring(value.c_str()), 0);
    };
    text(additive ? "Difference from Moving Average" : "Ratio to Moving Average");
    text(std::string("Original Series: ") + source.nameText());
    text(std::string("Adjusted Series: ") + adjusted.nameText());
    t.setRowLine(row++);
    text("Scaling Factors:");
    t.setRowLine(row++);
    for (int k = 1; k <= s; ++k) {
        t.setCellNumberAligned(0, row, k, 5.0, 0);
        t.setCellNumberAligned(2, row, factors[k - 1], -9.0, cellflag::cellCentre);
        ++row;
    }
    t.setRowLine(row++);
    t.hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return table.release();
}

} // namespace

nobject* adjustByMovingAverage(series& source, series_list& outputs, int additive,
                               const sample& working) {
    if (errorPending()) return nullptr;
    const int s = working.periodsPerYear;
    if (s != 4 && s != 12) {
        raiseError(err::SeasonalNeedsQuarterlyOrMonthly);
        return nullptr;
    }
    if (working.includedCount < 4 * s) {
        raiseError(err::SeasonalNeedsFourYears);
        return nullptr;
    }
    auto* adjusted = outputs.count() > 0 ? dynamic_cast<series*>(outputs.memberAt(0)) : nullptr;
    auto* factorSeries = outputs.count() > 1 ? dynamic_cast<series*>(outputs.memberAt(1)) : nullptr;
    if (adjusted == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    const int first = working.first, last = working.last;
    const double* x = source.values();
    if (first < 0 || last >= source.observationCount() || last >= adjusted->observationCount()) {
        raiseError(err::InternalError);
        return nullptr;
    }
    if (additive == 0) {
        for (int i = first; i <= last; ++i)
            if (!(x[i] > 0)) {
                raiseError(err::MultiplicativeNeedsPositive);
                return nullptr;
            }
    }
    const int firstPeriod = working.obsQuarter(first);
    std::vector<double> factors(static_cast<std::size_t>(s));
    if (!seasonal::movingAverageFactors(x, first, last, s, firstPeriod, additive != 0, factors.data())) {
        raiseError(err::InternalError);
        return nullptr;
    }
    seasonal::applySeasonalFactors(x, adjusted->values(), first, last, s, firstPeriod, additive != 0,
                                   factors.data());
    adjusted->markModified();
    if (factorSeries != nullptr) {
        seasonal::fillSeasonalFactors(factorSeries->values(), factorSeries->observationCount(), first, s,
                                      firstPeriod, factors.data());
        factorSeries->markModified();
    }
    if (errorPending()) return nullptr;
    return factorTable(source, *adjusted, additive != 0, working, factors.data(), s);
}

namespace {

int runSeasDialogHook(SeasonalOptionsRecord& record, const sample& working, const char* resource) {
    return runSeasonalDialog(record, working, resource);
}

X11Adjuster* makeX11AdjusterHook(series& source, series& adjusted, series* factors) {
    return new X11ProgramAdjuster(&source, &adjusted, factors);
}

const SeasonalMethods seasonalMethods = {adjustByMovingAverage, makeX11AdjusterHook, runSeasDialogHook};

} // namespace

void installSeasonalMethodHooks() {
    installSeasonalMethods(&seasonalMethods);
}

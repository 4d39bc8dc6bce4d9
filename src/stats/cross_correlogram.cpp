// cross_correlogram.cpp - the cross correlogram of a group's first two members.
//
// For k = 0 .. L the view shows lag(k), the correlation of x(t) with
// y(t - k), and lead(k), that of x(t) with y(t + k), as numbers and as bars
// with two-standard-error bands. Means and the denominator
// sqrt(Sxx * Syy) come from the observations where both members are
// present; each product counts where its own two observations are present,
// and no sum is rescaled by its number of products. Lagged members are
// materialised first, so every member is read at lag 0; the captions keep
// the lag (Y(-1) gives Y(-1-i) and Y(-1+i)).
#include "stats/groupviews.h"
#include "stats/seriesviews.h"
#include "stats/correlogram_dialogs.h"
#include "stats/view_object.h"

#include "core/engine_clock.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "table/dense_table.h"
#include "table/table_cells.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int BarZero = 127;
constexpr int BarRightEdge = 253;

// A missing value draws the bar of 0.
void putBar(DenseTable& table, const graphCell& templ, int column, int row, double v) {
    putCorrelogramBar(table, templ, column, row, isNA(v) ? 0 : v);
}

const double* valuesOf(const series_list& group, int i) {
    const auto* s = dynamic_cast<const series*>(group.memberAt(i));
    return s != nullptr ? s->values() : nullptr;
}

int observationsOf(const series_list& group, int i) {
    const auto* s = dynamic_cast<const series*>(group.memberAt(i));
    return s != nullptr ? s->observationCount() : 0;
}

} // namespace

int defaultCrossCorrelogramLags(int n) {
    const int lags = 12 + 4 * ((n - 20) / 10);
    return lags > 36 ? 36 : lags;
}

vstring crossCorrelogramLabel(const vstring& name, int direction, bool isExpression) {
    const char* shift = direction > 0 ? "+i)" : "-i)";
    vstring out;
    if (isExpression) {
        out = name;
        out.appendText(direction > 0 ? "(+i)" : "(-i)");
        return out;
    }
    const DifferenceSpec spec = parseDifferenceSpec(name);
    out = spec.base.empty() ? name : spec.base;
    out.appendText("(");
    if (spec.lag != 0) out.appendText(std::to_string(spec.lag).c_str());
    out.appendText(shift);
    return out;
}

bool crossCorrelations(const double* x, const double* y, const std::int16_t* included, int first,
                       int last, int lags, std::vector<double>& lag, std::vector<double>& lead,
                       int& n) {
    n = 0;
    double sx = 0, sy = 0;
    for (int t = first; t <= last; ++t)
        if (included[t] != 0 && !isNA(x[t]) && !isNA(y[t])) {
            ++n;
            sx += x[t];
            sy += y[t];
        }
    if (n < 1) return false;
    const double mx = sx / n, my = sy / n;
    double sxx = 0, syy = 0;
    for (int t = first; t <= last; ++t)
        if (included[t] != 0 && !isNA(x[t]) && !isNA(y[t])) {
            sxx += (x[t] - mx) * (x[t] - mx);
            syy += (y[t] - my) * (y[t] - my);
        }
    const double d = std::sqrt(sxx * syy);
    lag.assign(static_cast<std::size_t>(lags + 1), NA);
    lead.assign(lag.size(), NA);
    auto presentX = [&](int t) { return included[t] != 0 && !isNA(x[t]); };
    auto presentY = [&](int t) { return included[t] != 0 && !isNA(y[t]); };
    for (int k = 0; k <= lags; ++k) {
        double sumLag = 0, sumLead = 0;
        for (int t = first + k; t <= last; ++t) {
            if (presentX(t) && presentY(t - k)) sumLag += (x[t] - mx) * (y[t - k] - my);
            if (presentX(t - k) && presentY(t)) sumLead += (x[t - k] - mx) * (y[t] - my);
        }
        if (d > 0) {
            lag[static_cast<std::size_t>(k)] = sumLag / d;
            lead[static_cast<std::size_t>(k)] = sumLead / d;
        }
    }
    return true;
}

Table* crossCorrelogramView(series_list& group, const sample* range) {
    if (errorPending()) return nullptr;
    if (group.count() < 2) {
        raiseErrorTexts(err::RequiresTwoSeries, "Cross Correlogram", "");
        return nullptr;
    }
    if (isInteractiveMenuCall()) {
        if (runModalDialog(new CorrelogramDialog(ui::NoWindow, group), false) != ui::IdOk)
            return nullptr;
        if (errorPending()) return nullptr;
    }
    int lags = group.displayOption(1);
    if (range == nullptr) range = activeSample();
    const series_list data(group, true);
    if (errorPending()) return nullptr;
    const double* x = valuesOf(data, 0);
    const double* y = valuesOf(data, 1);
    if (range == nullptr || range->flags() == nullptr || x == nullptr || y == nullptr) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    const int obs = std::min({range->obsCount, observationsOf(data, 0), observationsOf(data, 1)});
    int first = -1, last = -1, n = 0;
    const std::int16_t* included = range->flags();
    for (int t = 0; t < obs; ++t)
        if (included[t] != 0 && !isNA(x[t]) && !isNA(y[t])) {
            if (first < 0) first = t;
            last = t;
            ++n;
        }
    if (n < 1) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    if (lags == 0) lags = defaultCrossCorrelogramLags(n);
    const int m = std::max(lags, 1);
    lags = n - 2 < m ? n - 2 : m;
    if (lags <= 1) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    std::vector<double> lag, lead;
    crossCorrelations(x, y, included, first, last, lags, lag, lead, n);

    auto table = std::make_unique<ActiveDenseTable>(5, lags + 10, 70, 0);
    if (errorPending()) return nullptr;
    table->setColumnWidth(0, 220);
    table->setColumnWidth(1, 220);
    table->setColumnWidth(2, 30);
    int row = 0;
    const std::tm now = engineLocalTime(engineTimeSeconds());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "Date: %02d/%02d/%02d   Time: %02d:%02d", now.tm_mon + 1,
                  now.tm_mday, now.tm_year % 100, now.tm_hour, now.tm_min);
    table->setCellTextAlignedC(0, row++, stamp, 0);
    vstring line("Sample: ");
    line.append(sample::formatText(*range, 0, nullptr));
    table->writeWrappedText(row, line);
    ++row;
    table->setCellTextAligned(0, row++,
                              vstring(("Included observations: " + std::to_string(n)).c_str()), 0);
    table->setCellTextAlignedC(0, row++, "Correlations are asymptotically consistent approximations",
                               0);
    table->setRowLine(row++);

    const vstring xName = group.memberName(0), yName = group.memberName(1);
    const nobject* yObject = group.memberAt(1);
    const bool expression = yObject != nullptr && yObject->isUnnamedDependent() != 0;
    vstring lagCaption(xName), leadCaption(xName);
    lagCaption.appendText(",");
    lagCaption.append(crossCorrelogramLabel(yName, -1, expression));
    leadCaption.appendText(",");
    leadCaption.append(crossCorrelogramLabel(yName, +1, expression));
    table->setCellTextAligned(0, row, lagCaption, cellflag::cellCentre);
    table->setCellTextAligned(1, row, leadCaption, cellflag::cellCentre);
    table->setCellTextAlignedC(2, row, "i ", cellflag::cellRight);
    table->setCellTextAlignedC(3, row, " lag", cellflag::cellCentre);
    table->setCellTextAlignedC(4, row, " lead", cellflag::cellCentre);
    ++row;
    table->setRowLine(row++);

    const double band = 2 / std::sqrt(static_cast<double>(n));
    graphCell bar;
    bar.marks[3] = BarZero;
    bar.marks[4] = BarRightEdge;
    bar.marks[6] = static_cast<std::uint8_t>(correlogramBarPosition(-band));
    bar.marks[7] = static_cast<std::uint8_t>(correlogramBarPosition(band));
    for (int k = 0; k <= lags; ++k, ++row) {
        const std::size_t i = static_cast<std::size_t>(k);
        putBar(*table, bar, 0, row, lag[i]);
        putBar(*table, bar, 1, row, lead[i]);
        table->setCellNumberAligned(2, row, k, 3.0, cellflag::cellRight);
        table->setCellNumberAligned(3, row, lag[i], 7.4, cellflag::cellRight);
        table->setCellNumberAligned(4, row, lead[i], 7.4, cellflag::cellRight);
    }
    table->setRowLine(row++);
    table->hideRowsFrom(row);
    vstring title("Cross Correlogram of ");
    title.append(xName);
    title.appendText(" and ");
    title.append(yName);
    table->setTitle(title);
    if (errorPending()) return nullptr;
    return table.release();
}

void installCrossCorrelogramViewBuilder() {
    installViewBuilder(ViewKind::CrossCorrelogram, objectViewBuilder<series_list, crossCorrelogramView>);
}

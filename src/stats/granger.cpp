// granger.cpp - pairwise Granger causality tests of a group's members.
//
// For every pair of members (i < j) two F tests: does the lag block of the
// other member add to a regression of a member on a constant and its own
// L lags? Each member enters at lag 0, whatever lag it carries in the
// group; its caption keeps the lag. The regressions of a pair share one
// cross-product matrix of the columns
//   x_i, x_j, x_i(-1) .. x_i(-L), x_j(-1) .. x_j(-L), C
// over the pair's common sample; each regression factors the sub-matrix
// of its columns (dependent first) by the bordered Cholesky.
//
// Layout: title, date and time, the sample (wrapped), "Lags: L", a rule,
// the caption row, a rule; then per pair two test rows and a rule.
#include "stats/groupviews.h"
#include "stats/series_sample.h"
#include "stats/view_object.h"

#include "core/engine_clock.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double PivotTolerance = 1e-11;
constexpr double StatisticFormat = -8;
constexpr int Right = cellflag::cellRight;

// The sum of squared residuals of column cols[0] on the columns cols[1..]
// of the observations in x (column-major, n rows), the coefficients solved
// from the cross products s of all columns; NA when the sub-matrix is
// singular. A break leaves error 1 pending.
double regressionSSR(const TriangularMatrix& s, const std::vector<int>& cols,
                     const std::vector<const double*>& x, int n) {
    if (errorPending()) return 0;
    const int m = static_cast<int>(cols.size());
    TriangularMatrix sub(m);
    for (int c = 0; c < m; ++c)
        for (int r = c; r < m; ++r)
            *sub.cellAddress(c, r) = *s.cellAddress(cols[std::size_t(c)], cols[std::size_t(r)]);
    Vector b(m - 1);
    if (sub.choleskyFactor(1, PivotTolerance) < 0) sub.choleskySolve(b, nullptr);
    if (errorPending()) {
        if (pendingErrorCode() != err::UserBreak) clearError();
        return NA;
    }
    const double* coefficient = b.elements();
    const double* y = x[std::size_t(cols[0])];
    double ssr = 0;
    for (int t = 0; t < n; ++t) {
        double e = y[t];
        for (int k = 1; k < m; ++k)
            e -= coefficient[k - 1] * x[std::size_t(cols[std::size_t(k)])][t];
        ssr += e * e;
    }
    return ssr;
}

// The F statistic and its upper-tail probability; NA without a residual
// degree of freedom or when a regression failed.
void fTest(double restricted, double unrestricted, int lags, int n, double& f, double& p) {
    const int df = n - 2 * lags - 1;
    f = p = NA;
    if (df <= 0 || isNA(restricted) || isNA(unrestricted)) return;
    f = ((restricted - unrestricted) / lags) / (unrestricted / df);
    p = fDistUpperTail(f, lags, df);
}

int leadingInteger(const char* text) {
    long value = 0;
    while (*text == ' ') ++text;
    for (; std::isdigit(static_cast<unsigned char>(*text)) && value < 100000; ++text)
        value = value * 10 + (*text - '0');
    return static_cast<int>(value);
}

void writeHeader(Table& t, const sample& s, int lags, int& row) {
    t.setCellTextAligned(0, row++, vstring("Pairwise Granger Causality Tests"), 0);
    const std::tm now = engineLocalTime(engineTimeSeconds());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "Date: %02d/%02d/%02d   Time: %02d:%02d", now.tm_mon + 1,
                  now.tm_mday, now.tm_year % 100, now.tm_hour, now.tm_min);
    t.setCellTextAligned(0, row++, vstring(stamp), 0);
    vstring line("Sample: ");
    line.append(sample::formatText(s, 0, nullptr));
    t.writeWrappedText(row, line);
    ++row;
    t.setCellTextAligned(0, row++, vstring(("Lags: " + std::to_string(lags)).c_str()), 0);
    t.setRowLine(row++);
    t.setCellTextAligned(0, row, vstring("  Null Hypothesis:"), 0);
    t.setCellTextAligned(1, row, vstring("Obs"), Right);
    t.setCellTextAligned(2, row, vstring("F-Statistic"), Right);
    t.setCellTextAligned(3, row++, vstring("Probability"), Right);
    t.setRowLine(row++);
}

void writeTestRow(Table& t, int row, const vstring& cause, const vstring& effect, int n, double f,
                  double p) {
    vstring label("  ");
    label.append(cause);
    label.appendText(" does not Granger Cause ");
    label.append(effect);
    t.setCellTextAligned(0, row, label, 0);
    if (n > 0) t.setCellTextAligned(1, row, vstring(std::to_string(n).c_str()), Right);
    t.setCellNumberAligned(2, row, f, StatisticFormat, Right);
    t.setCellNumberAligned(3, row, p, StatisticFormat, Right);
}

// The data of one pair: the 2L + 3 columns over the common observations.
struct PairData {
    std::vector<double> block;
    std::vector<const double*> columns;
    int n = 0;
};

void collectPair(const series& a, const series& b, const sample& s, int lags, PairData& d) {
    const double* va = a.values();
    const double* vb = b.values();
    const int obs = std::min({s.obsCount, a.observationCount(), b.observationCount()});
    const std::int16_t* flags = s.flags();
    std::vector<int> rows;
    for (int t = lags; t < obs && flags != nullptr; ++t) {
        if (flags[t] == 0) continue;
        bool ok = true;
        for (int l = 0; l <= lags && ok; ++l)
            ok = !isNA(va[t - l]) && !isNA(vb[t - l]);
        if (ok) rows.push_back(t);
    }
    const int n = static_cast<int>(rows.size());
    const int k = 2 * lags + 3;
    d.n = n;
    d.block.assign(std::size_t(n) * std::size_t(k), 0.0);
    d.columns.assign(std::size_t(k), nullptr);
    for (int c = 0; c < k; ++c)
        d.columns[std::size_t(c)] = d.block.data() + std::size_t(c) * std::size_t(n);
    for (int r = 0; r < n; ++r) {
        const int t = rows[std::size_t(r)];
        auto at = [&](int c) -> double& {
            return d.block[std::size_t(c) * std::size_t(n) + std::size_t(r)];
        };
        at(0) = va[t];
        at(1) = vb[t];
        for (int l = 1; l <= lags; ++l) {
            at(1 + l) = va[t - l];
            at(1 + lags + l) = vb[t - l];
        }
        at(k - 1) = 1.0;
    }
}

void crossProducts(const PairData& d, TriangularMatrix& s) {
    const int k = static_cast<int>(d.columns.size());
    for (int c = 0; c < k; ++c)
        for (int r = c; r < k; ++r) {
            const double* x = d.columns[std::size_t(c)];
            const double* y = d.columns[std::size_t(r)];
            double sum = 0;
            for (int t = 0; t < d.n; ++t)
                sum += x[t] * y[t];
            *s.cellAddress(c, r) = sum;
        }
}

} // namespace

Table* grangerCausalityTable(series_list& group, const sample* range) {
    if (errorPending()) return nullptr;
    const int k = group.count();
    if (k < 2) {
        raiseErrorTexts(err::RequiresTwoSeries, "Granger Causality", "");
        return nullptr;
    }
    range = viewSample(range);
    if (range == nullptr) return nullptr;
    int lags = group.displayOption(3);
    if (lags < 1) lags = 2;
    if (isInteractiveMenuCall()) {
        vstring text(std::to_string(lags).c_str());
        const int answer = editOneLine("LagSpec", text, false);
        if (errorPending() || (answer != ui::IdOk && answer != ui::IdYes)) return nullptr;
        lags = leadingInteger(text.text());
        if (lags < 1) lags = 2;
    }
    if (lags > 255) lags = 255;
    group.setDisplayOption(3, lags);

    std::vector<const series*> members(std::size_t(k), nullptr);
    for (int i = 0; i < k; ++i) {
        members[std::size_t(i)] = dynamic_cast<const series*>(group.memberAt(i));
        if (members[std::size_t(i)] == nullptr) {
            raiseError(err::InternalError);
            return nullptr;
        }
    }
    const int rows = 3 * k * (k - 1) / 2 + 10;
    auto table = std::make_unique<ActiveDenseTable>(4, rows, 110, 0);
    if (errorPending()) return nullptr;
    table->setColumnWidth(0, 380);
    table->setColumnWidth(1, 60);
    int row = 0;
    writeHeader(*table, *range, lags, row);
    const int firstTestRow = row;

    const int order = 2 * lags + 3;
    // Column positions in the pair's cross-product matrix.
    std::vector<int> ownLagsI, ownLagsJ;
    for (int l = 1; l <= lags; ++l) {
        ownLagsI.push_back(1 + l);
        ownLagsJ.push_back(1 + lags + l);
    }
    auto list = [&](int dependent, const std::vector<int>& first, const std::vector<int>* second) {
        std::vector<int> cols{dependent};
        cols.insert(cols.end(), first.begin(), first.end());
        if (second != nullptr) cols.insert(cols.end(), second->begin(), second->end());
        cols.push_back(order - 1);
        return cols;
    };
    const std::vector<int> uI = list(0, ownLagsI, &ownLagsJ), rI = list(0, ownLagsI, nullptr);
    const std::vector<int> uJ = list(1, ownLagsI, &ownLagsJ), rJ = list(1, ownLagsJ, nullptr);

    PairData data;
    TriangularMatrix moments(order);
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j) {
            collectPair(*members[std::size_t(i)], *members[std::size_t(j)], *range, lags, data);
            if (data.n < 1) continue;
            crossProducts(data, moments);
            if (pumpMessages() != 0) {
                raiseErrorIfNone(err::UserBreak);
                clearStatusLine();
                return nullptr;
            }
            const vstring nameI = group.memberName(i), nameJ = group.memberName(j);
            double f = NA, p = NA;
            const double ssrU = regressionSSR(moments, uI, data.columns, data.n);
            const double ssrR = regressionSSR(moments, rI, data.columns, data.n);
            if (errorPending()) break;
            fTest(ssrR, ssrU, lags, data.n, f, p);
            writeTestRow(*table, row++, nameJ, nameI, data.n, f, p);
            if (pumpMessages() != 0) {
                raiseErrorIfNone(err::UserBreak);
                break;
            }
            vstring status("Testing ");
            status.append(nameI);
            status.appendText(" against ");
            status.append(nameJ);
            setStatusLine(status);
            const double ssrU2 = regressionSSR(moments, uJ, data.columns, data.n);
            const double ssrR2 = regressionSSR(moments, rJ, data.columns, data.n);
            if (errorPending()) break;
            fTest(ssrR2, ssrU2, lags, data.n, f, p);
            writeTestRow(*table, row++, nameI, nameJ, 0, f, p);
            table->setRowLine(row++);
        }
    clearStatusLine();
    if (errorPending()) return nullptr;
    if (row == firstTestRow) {
        // No pair has an observation at this lag count: no test to show.
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    table->hideRowsFrom(row);
    return table.release();
}

void installGrangerViewBuilder() {
    installViewBuilder(ViewKind::GrangerCausality, objectViewBuilder<series_list, grangerCausalityTable>);
}

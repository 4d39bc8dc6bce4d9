// johansen_summary.cpp - the Johansen test summary over the five trend models.
#include "coint/johansen_summary.h"

#include "coint/johansen.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "table/dense_table.h"
#include "var/lag_text.h"
#include "var/var.h"
#include "var/var_data.h"
#include "var/var_handler.h"

#include <cmath>
#include <string>

namespace {

// ln 2pi as the criteria use it.
const double logTwoPi = std::log(6.28318530718);

// Table columns 1 to 5 show the codes of models A, B, C, D, E.
constexpr int ModelOrder[5] = {3, 4, 0, 1, 2};

int parameterCount(int code, int k, int lags, int j) {
    const int base = k * k * lags + 2 * k * j;
    switch (code) {
    case 0: return base + k;
    case 1: return base + k + j;
    case 2: return base + 2 * k;
    case 3: return base;
    default: return base + j;
    }
}

void putText(DenseTable& t, int column, int row, const std::string& text, int flags = 0) {
    t.setCellTextAligned(column, row, vstring(text.c_str()), flags);
}

void writeModelHeader(DenseTable& t, int& row, const char* second, const char* third) {
    static const char* const trend[5] = {"None", "None", "Linear", "Linear", "Quadratic"};
    static const char* const intercept[5] = {"No Intercept", "Intercept", "Intercept",
                                             "Intercept", "Intercept"};
    static const char* const trendTerm[5] = {"No Trend", "No Trend", "No Trend", "Trend",
                                             "Trend"};
    putText(t, 0, row, "Data Trend:", 0x10);
    for (int c = 0; c < 5; ++c)
        putText(t, c + 1, row, trend[c], 0x14);
    ++row;
    putText(t, 0, row, second);
    for (int c = 0; c < 5; ++c)
        putText(t, c + 1, row, intercept[c]);
    ++row;
    putText(t, 0, row, third);
    for (int c = 0; c < 5; ++c)
        putText(t, c + 1, row, trendTerm[c]);
    ++row;
}

// The rows of one criterion, the smallest value (or tied values) starred.
void writeCriterion(DenseTable& t, int& row, const std::vector<double> (&values)[5], int k,
                    bool leadingBlank) {
    double smallest = NA;
    for (int code = 0; code < 5; ++code)
        for (double v : values[code])
            if (!isNA(v) && (isNA(smallest) || v < smallest)) smallest = v;
    for (int j = 0; j <= k; ++j) {
        putText(t, 0, row, std::to_string(j));
        for (int c = 0; c < 5; ++c) {
            const double v = values[ModelOrder[c]][std::size_t(j)];
            std::string text = formatNumber(v, -9);
            if (!isNA(v) && v == smallest) text = (leadingBlank ? " " : "") + text + "*";
            putText(t, c + 1, row, text);
        }
        ++row;
    }
}

} // namespace

bool computeJohansenSummary(VAR& v, JohansenSummaryValues& out) {
    if (errorPending()) return false;
    // The analysis works on a VEC without relations of the VAR's series.
    VAR scratch;
    scratch.varType = 1;
    scratch.cointRank = 0;
    scratch.endogenousText = v.endogenousText;
    scratch.exogenousText = v.exogenousText;
    scratch.sampleText = v.sampleText;
    scratch.lagText = v.lagText;
    for (int code = 0; code < 5; ++code) {
        if (pumpMessages() != 0) break;
        scratch.trendCase = code;
        v.trendCase = code;
        VarData data;
        if (!buildVarData(scratch, data, false)) return false;
        VARhandler handler(scratch, data);
        handler.equationCount = data.endogenous->count();
        handler.runJohansen(true);
        if (errorPending()) return false;
        const int k = handler.equationCount;
        const int T = data.estSample->includedCount;
        const int lags = int(data.lags.size());
        out.seriesCount = k;
        out.lagCount = lags;
        out.observationCount = T;
        std::vector<double>& ll = out.logLikelihood[code];
        std::vector<double>& aic = out.akaike[code];
        std::vector<double>& sc = out.schwarz[code];
        ll.assign(std::size_t(k) + 1, NA);
        aic.assign(std::size_t(k) + 1, NA);
        sc.assign(std::size_t(k) + 1, NA);
        const double logT = std::log(double(T));
        double h = handler.logDetS00 - k * logT;
        const double base = k * (1 + logTwoPi);
        for (int j = 0; j <= k; ++j) {
            if (j >= 1) h += std::log(1 - handler.eigenvalues[std::size_t(j - 1)]);
            ll[std::size_t(j)] = -(T / 2.0) * (k * logTwoPi + h + k);
            double l = handler.logDetS00 - k * logT;
            if (j >= 1) {
                l = handler.logDetByRank[std::size_t(j)];
                if (isNA(l)) {
                    raiseError(err::NearSingularMatrix);
                    return false;
                }
            }
            const int p = parameterCount(code, k, lags, j);
            aic[std::size_t(j)] = base + l + 2.0 * p / T;
            sc[std::size_t(j)] = base + l + p * logT / T;
        }
        out.traceRank[code] = -1;
        out.maxEigenRank[code] = -1;
        if (k <= 11) {
            for (int j = 0; j < k; ++j) {
                const int index = k - j - 1;
                const double trace = 2 * (ll[std::size_t(k)] - ll[std::size_t(j)]);
                const double maxEigen = 2 * (ll[std::size_t(j) + 1] - ll[std::size_t(j)]);
                if (out.traceRank[code] < 0 &&
                    trace < double(johansenCriticalValue(code, index, 5, 1)))
                    out.traceRank[code] = j;
                if (out.maxEigenRank[code] < 0 &&
                    maxEigen < double(johansenCriticalValue(code, index, 5, 0)))
                    out.maxEigenRank[code] = j;
            }
            if (out.traceRank[code] < 0) out.traceRank[code] = k;
            if (out.maxEigenRank[code] < 0) out.maxEigenRank[code] = k;
        }
        out.usedSample = std::move(data.estSample);
    }
    return !errorPending();
}

DenseTable* johansenLRTables(VAR& v) {
    if (errorPending()) return nullptr;
    v.reset();
    JohansenSummaryValues values;
    if (!computeJohansenSummary(v, values)) return nullptr;
    const int k = values.seriesCount;
    auto* table = new DenseTable(6, 3 * k * (k + 1) + 30, 110, 0);
    if (errorPending()) {
        delete table;
        return nullptr;
    }
    DenseTable& t = *table;
    t.setTitle(vstring("Johansen Cointegration Test Summary"));
    int row = 0;
    t.writeSampleHeader(*values.usedSample, row, false);
    vstring series(v.endogenousText);
    series.toOutputCase();
    putText(t, 0, row++, std::string("Series: ") + series.text());
    if (!v.exogenousText.empty()) {
        vstring exogenous(v.exogenousText);
        exogenous.toOutputCase();
        putText(t, 0, row++, std::string("Exogenous series: ") + exogenous.text());
        putText(t, 0, row++,
                "Warning: Rank Test critical values derived assuming no exogenous series");
    }
    putText(t, 0, row++, "Lags interval: " + formatLagIntervals(v.lagText));
    if (k > 11) {
        putText(t, 0, row++,
                "Warning: Rank test critical values not available for more than 11 endogenous "
                "series");
    } else {
        ++row;
        putText(t, 0, row++, " Selected (5% level) Number of Cointegrating Relations by Model");
        t.setRowLine(row++);
        writeModelHeader(t, row, "Test Type", "");
        putText(t, 0, row, "Trace");
        for (int c = 0; c < 5; ++c)
            putText(t, c + 1, row, std::to_string(values.traceRank[ModelOrder[c]]));
        ++row;
        putText(t, 0, row, "Max-Eig");
        for (int c = 0; c < 5; ++c)
            putText(t, c + 1, row, std::to_string(values.maxEigenRank[ModelOrder[c]]));
        ++row;
        t.setRowLine(row++);
    }
    ++row;
    putText(t, 0, row++, " Information Criteria by Rank and Model");
    t.setRowLine(row++);
    writeModelHeader(t, row, "Rank or", "No. of CEs");
    t.setRowLine(row++);
    putText(t, 1, row++, " Log Likelihood by Rank (rows) and Model (columns)");
    ++row;
    for (int j = 0; j <= k; ++j) {
        putText(t, 0, row, std::to_string(j));
        for (int c = 0; c < 5; ++c)
            t.setCellNumber(c + 1, row, values.logLikelihood[ModelOrder[c]][std::size_t(j)], -9);
        ++row;
    }
    t.setRowLine(row++);
    putText(t, 1, row++, " Akaike Information Criteria by Rank (rows) and Model (columns)");
    ++row;
    writeCriterion(t, row, values.akaike, k, true);
    t.setRowLine(row++);
    putText(t, 1, row++, " Schwarz Criteria by Rank (rows) and Model (columns)");
    ++row;
    writeCriterion(t, row, values.schwarz, k, false);
    t.setRowLine(row++);
    t.hideRowsFrom(row);
    return finishedTable(table);
}

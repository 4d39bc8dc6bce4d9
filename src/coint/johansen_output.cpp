// johansen_output.cpp - the "Johansen Cointegration Test" table and the SAVE= matrix.
//
// The table shows the test settings, the trace and maximum-eigenvalue rank
// tests with their 5% and 1% critical values and the rank they indicate,
// the unrestricted coefficients (the S11-normalized eigenvectors and
// S01 times them) and, for every rank below n, the normalized relations
// with their adjustment coefficients and standard errors. A statistic
// gets one star above its 5% value and two above its 1% value; the
// indicated rank counts a statistic equal to its value as a rejection.
#include "coint/johansen.h"

#include "core/engine_clock.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_object.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "var/lag_text.h"
#include "var/var.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

int rejectionStars(double statistic, float fivePercent, float onePercent) {
    if (statistic > double(onePercent)) return 2;
    if (statistic > double(fivePercent)) return 1;
    return 0;
}

namespace {

constexpr int Centred = 4;
constexpr int StdErrorFlags = 0x44;

vstring outputName(const std::string& name) {
    vstring text(name.c_str());
    text.toOutputCase();
    return text;
}

void putText(DenseTable& t, int column, int row, const std::string& text, int flags = 0) {
    t.setCellTextAligned(column, row, vstring(text.c_str()), flags);
}

// Two rows of centred headings over the first five columns; a null text
// leaves its cell empty.
using HeadingRow = std::array<const char*, 5>;
void putHeadingRows(DenseTable& t, int& row, const HeadingRow& top, const HeadingRow& bottom) {
    for (const HeadingRow* texts : {&top, &bottom}) {
        for (std::size_t c = 0; c < texts->size(); ++c)
            if ((*texts)[c] != nullptr) putText(t, int(c), row, (*texts)[c], Centred);
        ++row;
    }
}

std::string criticalText(float c) {
    std::string s(formatNumber(double(c), 6.2f));
    const std::size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? s : s.substr(a);
}

} // namespace

void Johansen::writeHeader(DenseTable& t, int& row) {
    const std::tm now = engineLocalTime(engineTimeSeconds());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "Date: %02d/%02d/%02d   Time: %02d:%02d", now.tm_mon + 1,
                  now.tm_mday, now.tm_year % 100, now.tm_hour, now.tm_min);
    putText(t, 0, row++, stamp);
    vstring header[5];
    testSample->makeOutputHeader(header);
    for (int i = 0; i < 5; ++i) {
        if (header[i].empty()) continue;
        t.writeWrappedText(row, header[i]);
        ++row;
    }
    putText(t, 0, row++, std::string("Trend assumption: ") + johansenTrendText(trendCase));
    putText(t, 0, row++, std::string("Series: ") + endogenousText.text());
    if (!exogenousText.empty()) {
        putText(t, 0, row++, std::string("Exogenous series: ") + exogenousText.text());
        putText(t, 0, row++, "Warning: Critical values assume no exogenous series");
    }
    if (seriesCount > 11)
        putText(t, 0, row++,
                "Warning: Critical values not available for more than 11 endogenous series");
    putText(t, 0, row++,
            "Lags interval (in first differences): " + formatLagIntervals(lagText));
}

void Johansen::writeRankTests(DenseTable& t, int& row, const std::vector<double>& z,
                              int statistic) {
    const int n = seriesCount;
    t.setLineCells(row++, 0, 4);
    putHeadingRows(t, row,
                   {"Hypothesized", nullptr, statistic == 1 ? "Trace" : "Max-Eigen", "5 Percent",
                    "1 Percent"},
                   {"No. of CE(s)", "Eigenvalue", "Statistic", "Critical Value", "Critical Value"});
    t.setLineCells(row++, 0, 4);
    for (int j = 0; j < n; ++j) {
        const int i = n - 1 - j;
        const double s = z[std::size_t(statistic == 1 ? 1 : 0) * (n + 1) + i];
        t.setCellNumber(1, row, eigenvalues[std::size_t(j)], -9);
        t.setCellNumber(2, row, s, -9);
        std::string label = j == 0 ? "None" : "At most " + std::to_string(j);
        if (i > 10) {
            t.setCellNumber(3, row, NA, -9);
            t.setCellNumber(4, row, NA, -9);
        } else {
            const float c5 = johansenCriticalValue(trendCase, i, 5, statistic);
            const float c1 = johansenCriticalValue(trendCase, i, 1, statistic);
            putText(t, 3, row, criticalText(c5), 2);
            putText(t, 4, row, criticalText(c1), 2);
            const int stars = rejectionStars(s, c5, c1);
            if (stars == 2) label += " **";
            else if (stars == 1) label += " *";
        }
        putText(t, 0, row++, label, Centred);
    }
    t.setLineCells(row++, 0, 4);
    if (n > 11) return;
    putText(t, 0, row++, " *(**) denotes rejection of the hypothesis at the 5%(1%) level");
    const int a = indicatedRank(z, 5, statistic);
    const int b = indicatedRank(z, 1, statistic);
    const std::string prefix =
        std::string(statistic == 1 ? " Trace" : " Max-eigenvalue") + " test indicates ";
    auto say = [&](int count, const char* levels) {
        if (count > 0)
            putText(t, 0, row++,
                    prefix + std::to_string(count) + " cointegrating equation(s) at " + levels);
        else
            putText(t, 0, row++, prefix + "no cointegration at " + levels);
    };
    if (a == b) {
        say(a, "both 5% and 1% levels");
    } else {
        say(a, "the 5% level");
        say(b, "the 1% level");
    }
}

void Johansen::writeUnrestrictedCoefs(DenseTable& t, int& row) {
    const int n = seriesCount, p = levelCount, w = std::max(n, 4);
    ++row;
    putText(t, 0, row++, " Unrestricted Cointegrating Coefficients (normalized by b'*S11*b=I): ");
    t.setLineCells(row++, 0, w);
    for (int j = 0; j < p; ++j)
        t.setCellTextAligned(j, row, outputName(levelColumns[std::size_t(j)].name), Centred);
    ++row;
    for (int m = 0; m < n; ++m) {
        for (int j = 0; j < p; ++j)
            t.setCellNumber(j, row, eigenvectors[std::size_t(m) * p + j], -9);
        ++row;
    }
    t.setLineCells(row++, 0, w);
    ++row;
    putText(t, 0, row++, " Unrestricted Adjustment Coefficients (alpha): ");
    t.setLineCells(row++, 0, w);
    for (int l = 0; l < n; ++l) {
        t.setCellTextAligned(0, row, outputName(diffColumns[std::size_t(l)].name), 0);
        for (int m = 0; m < n; ++m)
            t.setCellNumber(m + 1, row, s01Eigenvectors[std::size_t(m) * n + l], -9);
        ++row;
    }
    t.setLineCells(row++, 0, w);
    ++row;
}

void Johansen::writeNormalizedCoefs(DenseTable& t, int& row, const std::vector<double>& z) {
    const int n = seriesCount, p = levelCount, w = std::max(n, 4);
    const int kept = cointRank;
    for (int i = 1; i < n; ++i) {
        cointRank = i;
        regressorsPerEquation = int(shortRunColumns.size()) + i;
        if (!estimateNormalized(i)) break;
        putText(t, 0, row, std::to_string(i) + " Cointegrating Equation(s): ");
        putText(t, 2, row, "Log likelihood");
        t.setCellNumber(3, row++, z[std::size_t(2) * (n + 1) + (n - i)], -9);
        t.setLineCells(row++, 0, w);
        putText(t, 0, row++, "Normalized cointegrating coefficients (std.err. in parentheses)");
        for (int j = 0; j < p; ++j)
            t.setCellTextAligned(j, row, outputName(levelColumns[std::size_t(j)].name), Centred);
        ++row;
        for (int m = 0; m < i; ++m) {
            for (int j = 0; j < p; ++j)
                t.setCellNumber(j, row, beta[std::size_t(m) * p + j], -9);
            ++row;
            for (int j = i; j < p; ++j)
                t.setCellNumberAligned(j, row, betaSE[std::size_t(m) * p + j], -8, StdErrorFlags);
            ++row;
        }
        ++row;
        putText(t, 0, row++, "Adjustment coefficients (std.err. in parentheses)");
        for (int l = 0; l < n; ++l) {
            t.setCellTextAligned(0, row, outputName(diffColumns[std::size_t(l)].name), 0);
            for (int m = 0; m < i; ++m) {
                t.setCellNumber(m + 1, row, alpha[std::size_t(m) * n + l], -9);
                t.setCellNumberAligned(m + 1, row + 1, alphaSE[std::size_t(m) * n + l], -8,
                                       StdErrorFlags);
            }
            row += 2;
        }
        t.setLineCells(row++, 0, w);
        ++row;
    }
    cointRank = kept;
    regressorsPerEquation = int(shortRunColumns.size()) + kept;
}

void Johansen::writeRestrictionTests(DenseTable& t, int& row, const std::vector<double>& z,
                                     TextObject& text) {
    const int n = seriesCount, p = levelCount, w = std::max(n, 4);
    const double T = observationCount;
    row += 2;
    putText(t, 0, row++, "Restrictions: ");
    t.setLineCells(row++, 0, w);
    text.readPosition = 0;
    for (const vstring* line = text.nextLine(true); line != nullptr; line = text.nextLine(true)) {
        bool blank = true;
        for (const char* c = line->text(); *c != '\0'; ++c)
            if (*c != ' ' && *c != '\t') blank = false;
        if (!blank) t.setCellTextAligned(0, row++, *line, 0);
    }
    t.setLineCells(row++, 0, w);
    ++row;
    const int d = p > 0 ? restrictedBeta.rows / p : 0;
    struct Rank {
        int rank;
        RestrictedResult result;
        std::vector<double> beta, betaSE, alpha, alphaSE;
    };
    std::vector<Rank> ranks;
    FreeForm betaForm = restrictedBeta, alphaForm = restrictedAlpha;
    const int kept = cointRank;
    for (int m = d; m < n && !errorPending(); ++m) {
        if (m > d) extendRestrictions(betaForm, alphaForm, 1);
        cointRank = m;
        regressorsPerEquation = int(shortRunColumns.size()) + m;
        Rank one;
        one.rank = m;
        one.result = estimateRestricted(m, betaForm, alphaForm, maxIterations, convergence);
        if (errorPending()) break;
        one.beta = beta;
        one.betaSE = betaSE;
        one.alpha = alpha;
        one.alphaSE = alphaSE;
        ranks.push_back(one);
    }
    cointRank = kept;
    regressorsPerEquation = int(shortRunColumns.size()) + kept;
    if (errorPending()) return;

    putText(t, 0, row++, "Tests of cointegration restrictions:");
    t.setLineCells(row++, 0, w);
    putHeadingRows(t, row, {"Hypothesized", "Restricted", "LR", "Degrees of", nullptr},
                   {"No. of CE(s)", "Log-likehood", "Statistic", "Freedom", "Probability"});
    t.setLineCells(row++, 0, w);
    if (savedMatrix != nullptr)
        for (int i = 0; i <= n; ++i)
            *savedMatrix->cellAddress(3, i) = NA;
    bool notBinding = false, notConverged = false;
    for (std::size_t q = 0; q < ranks.size(); ++q) {
        const Rank& one = ranks[q];
        const double logL =
            isNA(one.result.logDet)
                ? NA
                : -T / 2 * (n * (1 + std::log(6.283185307179586)) + one.result.logDet);
        putText(t, 0, row, std::to_string(one.rank), Centred);
        t.setCellNumber(1, row, logL, -9);
        const int f = one.result.degrees;
        if (f <= 0) {
            for (int c = 2; c <= 4; ++c)
                t.setCellNumber(c, row, NA, 0);
            notBinding = true;
        } else if (!one.result.converged) {
            for (int c = 2; c <= 4; ++c)
                putText(t, c, row, "*", Centred);
            notConverged = true;
        } else {
            t.setCellNumber(2, row, one.result.lrStatistic, -9);
            putText(t, 3, row, std::to_string(f), Centred);
            t.setCellNumber(4, row, chisqUpperTail(one.result.lrStatistic, f), 9.6f);
        }
        if (savedMatrix != nullptr && int(q) <= n) *savedMatrix->cellAddress(3, int(q)) = logL;
        ++row;
    }
    t.setLineCells(row++, 0, w);
    if (notConverged) putText(t, 0, row++, "*  indicates convergence not achieved.");
    if (notBinding) putText(t, 0, row++, "NA indicates restriction not binding.");
    ++row;
    for (const Rank& one : ranks) {
        const int m = one.rank;
        std::string head = std::to_string(m) + " Cointegrating Equation(s): ";
        head += one.result.converged
                    ? "Convergence achieved after " + std::to_string(one.result.iterations) +
                          " iterations."
                    : "Maximum iterations (" + std::to_string(one.result.iterations) +
                          ") reached.";
        putText(t, 0, row++, head);
        t.setLineCells(row++, 0, w);
        putText(t, 0, row++,
                one.result.identified
                    ? "Restricted cointegrating coefficients (std.err. in parentheses)"
                    : "Restricted cointegrating coefficients (not all coefficients are identified)");
        for (int j = 0; j < p; ++j)
            t.setCellTextAligned(j, row, outputName(levelColumns[std::size_t(j)].name), Centred);
        ++row;
        for (int c = 0; c < m; ++c) {
            for (int j = 0; j < p; ++j)
                t.setCellNumber(j, row, one.beta[std::size_t(c) * p + j], -9);
            ++row;
            if (one.result.identified) {
                for (int j = 0; j < p; ++j)
                    t.setCellNumberAligned(j, row, one.betaSE[std::size_t(c) * p + j], -8,
                                           StdErrorFlags);
                ++row;
            }
        }
        ++row;
        putText(t, 0, row++, "Adjustment coefficients (std.err. in parentheses)");
        for (int l = 0; l < n; ++l) {
            t.setCellTextAligned(0, row, outputName(diffColumns[std::size_t(l)].name), 0);
            for (int c = 0; c < m; ++c) {
                t.setCellNumber(c + 1, row, one.alpha[std::size_t(c) * n + l], -9);
                t.setCellNumberAligned(c + 1, row + 1, one.alphaSE[std::size_t(c) * n + l], -8,
                                       StdErrorFlags);
            }
            row += 2;
        }
        t.setLineCells(row++, 0, w);
        ++row;
    }
    if (!ranks.empty()) {
        beta = ranks.back().beta;
    }
    (void)z;
}

bool Johansen::makeSaveMatrix(const std::vector<double>& z) {
    if (saveName.empty()) return true;
    const int n = seriesCount;
    auto* made = new Matrix(4, n + 1);
    if (errorPending()) {
        delete made;
        return false;
    }
    auto Z = [&](int i, int c) { return z[std::size_t(c) * (n + 1) + i]; };
    for (int j = 0; j < n; ++j) {
        *made->cellAddress(0, j) = eigenvalues[std::size_t(j)];
        *made->cellAddress(1, j) = Z(n - 1 - j, 0);
        *made->cellAddress(2, j) = Z(n - 1 - j, 1);
        *made->cellAddress(3, j) = Z(n - j, 2);
    }
    for (int c = 0; c < 3; ++c)
        *made->cellAddress(c, n) = NA;
    *made->cellAddress(3, n) = Z(0, 2);
    vstring name;
    name.assignUpper(saveName.text());
    if (!made->rename(name, 1, 1)) {
        delete made;
        return false;
    }
    if (!programRunning()) made->show(0, 1);
    savedMatrix = made;
    return !errorPending();
}

DenseTable* Johansen::writeOutput(TextObject* restrictions) {
    prepareData();
    solveEigenproblem();
    if (errorPending()) return nullptr;
    if (restrict != 0 && (restrictions == nullptr ||
                          !buildRestrictionMatrices(restrictedBeta, restrictedAlpha, *restrictions)))
        return nullptr;
    std::vector<double> z;
    computeStatistics(z);
    if (!makeSaveMatrix(z)) return nullptr;
    const int n = seriesCount;
    const int columns = std::max(6, int(levelColumns.size()));
    int textLines = 0;
    if (restrict != 0) {
        restrictions->readPosition = 0;
        while (restrictions->nextLine(false) != nullptr)
            ++textLines;
    }
    const int extra = restrict != 0 ? n * (4 * n + 10) + 30 + textLines : (n - 1) * (4 * n + 10);
    const int rows = 4 * (n + 1) + 30 + extra + 20;
    auto* table = new DenseTable(columns, rows, 130, 0);
    if (errorPending()) {
        delete table;
        return nullptr;
    }
    table->setTitle(vstring("Johansen Cointegration Test"));
    int row = 0;
    writeHeader(*table, row);
    ++row;
    putText(*table, 0, row++, "Unrestricted Cointegration Rank Test");
    writeRankTests(*table, row, z, 1);
    ++row;
    writeRankTests(*table, row, z, 0);
    if (restrict != 0) {
        writeRestrictionTests(*table, row, z, *restrictions);
    } else {
        writeUnrestrictedCoefs(*table, row);
        writeNormalizedCoefs(*table, row, z);
    }
    table->hideRowsFrom(row);
    return table;
}

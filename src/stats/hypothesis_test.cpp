// hypothesis_test.cpp - TESTSTAT: tests of a series' mean, variance and median against given values.
//
// The request is four texts (mean, known standard deviation, variance,
// median), kept as typed and evaluated afresh at every use: a text that
// does not evaluate counts as NA and leaves no error. The mean gets a t
// test (and a Z test with a known standard deviation), the variance the
// chi-square ratio with its smaller tail, the median the sign test (exact
// and normal), the Wilcoxon signed rank test with its tie correction and
// the van der Waerden scores test. Observations equal to the median leave
// the sign and rank tests but still count in N (the scores, the summary).
#include "stats/bystat.h"
#include "stats/matrixviews.h"
#include "stats/option_text.h"
#include "stats/series_sample.h"
#include "stats/view_object.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "expr/scalar_expression.h"
#include "numeric/discrete_distributions.h"
#include "numeric/distributions.h"
#include "table/dense_table.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/view_builders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

HypothesisTestOptions sharedRecord;
HypothesisTestDialogFunction hypothesisDialog = nullptr;

constexpr int Right = cellflag::cellRight;
constexpr int Underlined = cellflag::cellUnderline;

// The value of a field: NA for an empty text or one that fails.
double valueOf(const char* text) {
    if (text[0] == '\0') return NA;
    const double v = evalScalarExpression(upperCased(text).c_str());
    clearError();
    return v;
}

bool askWithDialog() {
    for (;;) {
        if (hypothesisDialog(sharedRecord) != 1 || errorPending()) {
            if (!errorPending()) raiseError(err::SilentStop);
            clearStatusLine();
            return false;
        }
        if (validateHypothesisTestOptions(sharedRecord)) return true;
    }
}

// The hypothesised value as the headings show it: the number, and the
// text in parentheses when it is not a plain number.
vstring hypothesisText(const char* text, double value) {
    vstring out(formatNumber(value, -9));
    const std::string t = blankTrimmed(text);
    if (!isNumberText(t.c_str())) {
        out.appendText(" (");
        out.appendText(upperCased(t.c_str()).c_str());
        out.appendText(")");
    }
    return out;
}

void textLine(Table& t, int& row, const char* lead, const vstring& value) {
    vstring line(lead);
    line.append(value);
    t.writeWrappedText(row, line);
    ++row;
}

void methodHeader(Table& t, int& row) {
    t.setCellTextAlignedC(0, row, "Method", Underlined);
    t.setCellTextAlignedC(2, row, "Value", Underlined | Right);
    t.setCellTextAlignedC(3, row, "Probability", Underlined | Right);
    ++row;
}

void resultRow(Table& t, int& row, const char* label, double value, double format, double p) {
    t.setCellTextAlignedC(0, row, label, 0);
    t.setCellNumberAligned(2, row, value, format, Right);
    t.setCellNumberAligned(3, row, p, 9.4, Right);
    ++row;
}

// Ranks of |x - m0| over the values that differ from m0, average ranks for
// ties, with the signs of the differences.
MedianTests medianTestsOf(const std::vector<double>& values, double m0) {
    MedianTests r;
    r.total = static_cast<int>(values.size());
    std::vector<double> d;
    d.reserve(values.size());
    for (double v : values)
        if (v - m0 != 0) d.push_back(v - m0);
    const int n = static_cast<int>(d.size());
    if (n == 0) return r;
    std::vector<int> order(d.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return std::fabs(d[std::size_t(a)]) < std::fabs(d[std::size_t(b)]); });
    double ties = 0, scores = 0, squares = 0;
    for (int i = 0; i < n;) {
        int j = i;
        const double a = std::fabs(d[std::size_t(order[std::size_t(i)])]);
        while (j + 1 < n && std::fabs(d[std::size_t(order[std::size_t(j + 1)])]) == a) ++j;
        const double t = j - i + 1;
        if (t > 1) ties += t * t * t - t;
        const double rank = (i + 1 + j + 1) / 2.0;
        for (int k = i; k <= j; ++k) {
            const double signedRank = d[std::size_t(order[std::size_t(k)])] < 0 ? -rank : rank;
            const double q = normalQuantile(0.5 + 0.5 * signedRank / (r.total + 1));
            scores += q;
            squares += q * q;
            if (signedRank > 0) {
                ++r.positive;
                r.positiveRanks += rank;
            } else {
                ++r.negative;
                r.negativeRanks += rank;
            }
        }
        i = j + 1;
    }
    r.differing = n;
    const int largest = std::max(r.positive, r.negative);
    r.signExact = largest;
    // Twice the upper tail; the distribution function of a very long run
    // may miss the symmetry by a few units of 1e-9, so the result is held
    // to 1.
    r.signExactProb =
        n / 2 >= largest ? 1.0 : std::min(1.0, 2 * (1 - binomialCdf(largest - 1, n, 0.5)));
    // |P/n - 1/2| - 1/(2n) as (|P - n/2| - 1/2) / n, which is exactly 0
    // when P and M differ by one.
    const double se = std::sqrt(0.25 / n);
    const double excess = (std::fabs(r.positive - 0.5 * n) - 0.5) / n;
    r.signNormalProb = zTestPValue(excess, se, r.signNormal, 0);
    const double w = std::min(r.negativeRanks, r.positiveRanks);
    const double m = n;
    const double e = m * (m + 1) / 4;
    const double var = (2 * m + 1) * e / 6 - ties / 48;
    r.wilcoxonProb = zTestPValue(std::fabs(w - e) - 0.5, std::sqrt(var), r.wilcoxon, 0);
    r.vanDerWaerdenProb = zTestPValue(scores, std::sqrt(squares), r.vanDerWaerden, 0);
    return r;
}

} // namespace

MedianTests medianTests(const std::vector<double>& values, double m0) {
    return medianTestsOf(values, m0);
}

double varianceRatioProbability(double ratio, int n) {
    if (isNA(ratio) || n < 2) return NA;
    const double f = chisqCdf(ratio, n - 1);
    if (isNA(f)) return NA;
    return std::min(f, 1 - f);
}

bool validateHypothesisTestOptions(HypothesisTestOptions& r) {
    bool usable = true;
    auto fail = [&](const char* message) {
        setStatusLineText(message);
        usable = false;
    };
    const double mean = valueOf(r.mean);
    const double variance = valueOf(r.variance);
    const double median = valueOf(r.median);
    if (isNA(mean) && !(variance > 0) && isNA(median)) fail("Please select a statistic");
    if (r.mean[0] != '\0' && isNA(mean)) {
        r.mean[0] = '\0';
        fail("Invalid input for mean hypothesis");
    } else if (r.stdDev[0] != '\0' && !(valueOf(r.stdDev) > 0)) {
        r.stdDev[0] = '\0';
        fail("Positive value required for standard deviation");
    }
    if (r.variance[0] != '\0' && !(valueOf(r.variance) > 0)) {
        r.variance[0] = '\0';
        fail("Invalid input for variance hypothesis");
    }
    if (r.median[0] != '\0' && isNA(valueOf(r.median))) {
        r.median[0] = '\0';
        fail("Invalid input for median hypothesis");
    }
    return usable;
}

void parseHypothesisTestOptions(HypothesisTestOptions& record, const vstring* options) {
    if (errorPending()) return;
    sharedRecord = HypothesisTestOptions();
    record = sharedRecord;
    if (options != nullptr) {
        for (int i = 0; i < MaxOptions && !errorPending(); ++i) {
            const std::string text(options[i].text());
            const std::size_t eq = text.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = blankTrimmed(text.substr(0, eq));
            const std::string value = blankTrimmed(text.substr(eq + 1));
            const double v = evalScalarExpression(upperCased(value.c_str()).c_str());
            // A value that fails ends the look at the options; it counts as NA.
            if (errorPending()) {
                if (pendingErrorCode() != err::UserBreak) clearError();
                break;
            }
            if (isNA(v)) continue;
            char* field = nullptr;
            if (key == "MEAN") field = record.mean;
            else if (key == "MED" || key == "MEDIAN") field = record.median;
            else if (key == "VAR" || key == "VARIANCE") field = record.variance;
            else if ((key == "STD" || key == "STDDEV") && v > 0) field = record.stdDev;
            if (field != nullptr) storeOptionText(field, HypothesisTextSize, value, key.c_str());
        }
        if (errorPending()) return;
    }
    sharedRecord = record;
    if (hypothesisDialog != nullptr && isInteractiveMenuCall() &&
        (options == nullptr || !validateHypothesisTestOptions(record)))
        if (!askWithDialog()) return;
    if (errorPending()) return;
    clearStatusLine();
    record = sharedRecord;
    if (!validateHypothesisTestOptions(record)) {
        raiseError(err::IncompleteCommandInBatch);
        addErrorDetailText("Hypothesis test options may be invalid.");
    }
}

void installHypothesisTestDialog(HypothesisTestDialogFunction dialog) {
    hypothesisDialog = dialog;
}

nobject* hypothesisTestView(const series& x, const vstring* options) {
    if (errorPending()) return nullptr;
    HypothesisTestOptions record;
    parseHypothesisTestOptions(record, options);
    if (errorPending()) return nullptr;
    std::optional<sample> sampled = seriesViewSample(x);
    if (!sampled) return nullptr;
    sample& used = *sampled;
    const double mu0 = valueOf(record.mean);
    const double sigma = valueOf(record.stdDev);
    const double var0 = valueOf(record.variance);
    const double m0 = valueOf(record.median);
    const bool meanGiven = !isNA(mu0), sigmaGiven = meanGiven && sigma > 0;
    const bool varianceGiven = var0 > 0, medianGiven = !isNA(m0);

    DescriptiveStats stats;
    initDescriptiveStats(stats);
    if (meanGiven || varianceGiven) columnHigherMoments(stats, x, &used, 0, 0, 1);
    if (medianGiven) columnOrderStats(stats, x, &used, 0, 0, 1);
    if (errorPending()) return nullptr;
    const int n = stats.count;

    MedianTests median;
    if (medianGiven) {
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(used.includedCount));
        const double* v = x.values();
        const int last = std::min(used.obsCount, x.observationCount());
        for (int t = 0; t < last; ++t)
            if (used.flags()[t] != 0) values.push_back(v[t]);
        median = medianTestsOf(values, m0);
        if (median.differing == 0) {
            raiseErrorTexts(err::InsufficientObservations, "", "that differ from median");
            return nullptr;
        }
    }

    const int rows = 6 + (meanGiven ? 10 : 0) + (sigmaGiven ? 5 : 0) + (varianceGiven ? 10 : 0) +
                     (medianGiven ? 20 : 0);
    auto table = std::make_unique<DenseTable>(4, rows, 140, 0);
    if (errorPending()) return nullptr;
    table->setColumnWidth(0, 180);
    table->setColumnWidth(2, 120);
    table->setColumnWidth(3, 120);
    int row = 0;
    vstring name(x.name());
    name.toOutputCase();
    vstring title("Hypothesis Testing for ");
    title.append(name.empty() ? vstring("Untitled") : name);
    table->writeWrappedText(row, title);
    ++row;
    writeDateSampleHeader(*table, used, row, false);

    const double s = stats.stdDev;
    if (meanGiven) {
        textLine(*table, row, "Test of Hypothesis: Mean = ", hypothesisText(record.mean, mu0));
        if (sigmaGiven)
            textLine(*table, row, "Assuming Std. Dev. = ", hypothesisText(record.stdDev, sigma));
        table->setRowLine(row++);
        textLine(*table, row, "Sample Mean = ", vstring(formatNumber(stats.mean, -9)));
        textLine(*table, row, "Sample Std. Dev. = ", vstring(formatNumber(s, -9)));
        ++row;
        methodHeader(*table, row);
        if (sigmaGiven) {
            double z = NA;
            const double se = n >= 1 ? sigma / std::sqrt(static_cast<double>(n)) : NA;
            const double p = zTestPValue(stats.mean - mu0, se, z, 0);
            resultRow(*table, row, "Z-statistic", z, -9, p);
        }
        double t = NA, p = NA;
        if (n > 1 && !isNA(s)) {
            p = tTestPValue(stats.mean - mu0, s / std::sqrt(static_cast<double>(n)), n - 1, t, 0);
        }
        resultRow(*table, row, "t-statistic", t, -9, p);
        table->setRowLine(row++);
    }
    if (varianceGiven) {
        textLine(*table, row, "Test of Hypothesis:  Variance = ",
                 hypothesisText(record.variance, var0));
        table->setRowLine(row++);
        textLine(*table, row, "Sample Variance = ",
                 vstring(formatNumber(isNA(s) ? NA : s * s, -9)));
        ++row;
        methodHeader(*table, row);
        const double ratio = isNA(s) ? NA : stats.sumSqDev / var0;
        resultRow(*table, row, "Variance Ratio", ratio, -9, varianceRatioProbability(ratio, n));
        table->setRowLine(row++);
    }
    if (medianGiven) {
        textLine(*table, row, "Test of Hypothesis:  Median = ", hypothesisText(record.median, m0));
        table->setRowLine(row++);
        textLine(*table, row, "Sample Median = ", vstring(formatNumber(stats.median, -9)));
        ++row;
        methodHeader(*table, row);
        resultRow(*table, row, "Sign (exact binomial)", median.signExact, 11, median.signExactProb);
        resultRow(*table, row, "Sign (normal approximation)", median.signNormal, -9,
                  median.signNormalProb);
        resultRow(*table, row, "Wilcoxon signed rank", median.wilcoxon, -9, median.wilcoxonProb);
        resultRow(*table, row, "van der Waerden (normal scores)", median.vanDerWaerden, -9,
                  median.vanDerWaerdenProb);
        ++row;
        table->setCellTextAlignedC(0, row++, "Median Test Summary", 0);
        table->setRowLine(row++);
        table->setCellTextAlignedC(0, row, "Category", 0);
        table->setCellTextAlignedC(1, row, "Count", Right);
        table->setCellTextAlignedC(2, row++, "Mean Rank", Right);
        table->setRowLine(row++);
        const std::string m0Text = vstring(formatNumber(m0, -9)).text();
        auto summary = [&](const char* lead, int count, double meanRank, bool withRank) {
            table->setCellTextAligned(0, row, vstring((lead + m0Text).c_str()), 0);
            table->setCellNumberAligned(1, row, count, 11, Right);
            if (withRank) table->setCellNumberAligned(2, row, meanRank, -11, Right);
            ++row;
        };
        summary("Obs > ", median.positive,
                median.positive > 0 ? median.positiveRanks / median.positive : NA, true);
        summary("Obs < ", median.negative,
                median.negative > 0 ? median.negativeRanks / median.negative : NA, true);
        summary("Obs = ", median.total - median.differing, NA, false);
        table->setRowLine(row++);
        table->setCellTextAlignedC(0, row, "Total", 0);
        table->setCellNumberAligned(1, row++, median.total, 12, Right);
        table->setRowLine(row++);
    }
    table->hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return table.release();
}

void installHypothesisTestViewBuilder() {
    installViewBuilder(ViewKind::HypothesisTest, objectViewBuilder<const series, hypothesisTestView>);
}

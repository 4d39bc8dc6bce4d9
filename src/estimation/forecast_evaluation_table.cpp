// forecast_evaluation_table.cpp - the "Forecast Evaluation" table: sums, statistics and rows.
#include "estimation/forecast_evaluation_table.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "table/dense_table.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int ColumnCount = 2;
constexpr int RowCount = 14;
constexpr int DefaultWidth = 100;
constexpr int LabelWidth = 280;
constexpr double ErrorFormat = -9;
constexpr double ProportionFormat = 9.6;
constexpr int RightAligned = 2;

vstring concat(const char* label, const char* value) {
    vstring out(label);
    out.append(vstring(value));
    return out;
}

} // namespace

ForecastEvaluationSums forecastEvaluationSums(const sample& over, const double* actual,
                                              const double* forecast, int count) {
    ForecastEvaluationSums sums;
    const int last = std::min(over.last, count - 1);
    for (int t = std::max(over.first, 0); t <= last; ++t) {
        if (!over.isIncluded(t)) continue;
        const double a = actual[t];
        const double f = forecast[t];
        if (isNA(a) || isNA(f)) continue;
        const double e = a - f;
        const double x[5] = {1.0, a, f, e, std::fabs(e)};
        int k = 0;
        for (int i = 0; i < 5; ++i)
            for (int j = i; j < 5; ++j)
                sums.products[k++] += x[i] * x[j];
        if (a != 0.0) sums.absolutePercent += std::fabs(e / a);
    }
    return sums;
}

DenseTable* makeForecastEvaluationTable(const sample& forecastSample, const sample& adjustedSample,
                                        const vstring& actualName, const double* actual,
                                        const vstring& forecastName, const double* forecast,
                                        int count) {
    if (errorPending() || actual == nullptr || forecast == nullptr) return nullptr;
    const ForecastEvaluationSums sums =
        forecastEvaluationSums(adjustedSample, actual, forecast, count);
    const double n = sums.n();
    // Sum index of x_k x_l, k <= l.
    auto at = [&sums](int k, int l) {
        const int index = k * 5 - k * (k - 1) / 2 + (l - k);
        return sums.products[index];
    };
    if (n == 0.0 || at(3, 3) == 0.0) return nullptr;
    const double meanA = at(0, 1) / n, meanF = at(0, 2) / n, meanAbs = at(0, 4) / n;
    const double meanAA = at(1, 1) / n, meanAF = at(1, 2) / n, meanFF = at(2, 2) / n;
    const double meanEE = at(3, 3) / n;

    auto* table = new DenseTable(ColumnCount, RowCount, DefaultWidth, 0);
    table->setColumnWidth(0, LabelWidth);
    table->setTitle(vstring("Forecast Evaluation"));
    int row = 0;
    table->setCellTextAligned(0, row++, concat("Forecast: ", forecastName.text()), 0);
    table->setCellTextAligned(0, row++, concat("Actual: ", actualName.text()), 0);
    table->setCellTextAligned(0, row++, concat("Forecast sample: ", forecastSample.text.text()), 0);
    int b = 2;
    if (forecastSample.includedCount != adjustedSample.includedCount) {
        table->setCellTextAligned(0, row++,
                                  concat("Adjusted sample: ", adjustedSample.text.text()), 0);
        b = 3;
    }
    table->setCellTextAligned(
        0, row++,
        concat("Included observations: ", std::to_string(static_cast<long long>(n)).c_str()), 0);
    table->setRowLine(b + 2);
    auto number = [table](int r, const char* label, double value, double format) {
        table->setCellTextAlignedC(0, r, label, 0);
        table->setCellNumberAligned(1, r, value, format, RightAligned);
    };
    const double rmse = std::sqrt(meanEE);
    number(b + 3, "Root Mean Squared Error", rmse, ErrorFormat);
    number(b + 4, "Mean Absolute Error     ", meanAbs, ErrorFormat);
    number(b + 5, "Mean Absolute Percentage Error", 100.0 * sums.absolutePercent / n, ErrorFormat);
    int lastRow = b + 5;
    if (n > 1) {
        const double sa = std::sqrt(std::max(0.0, meanAA - meanA * meanA));
        const double sf = std::sqrt(std::max(0.0, meanFF - meanF * meanF));
        number(b + 6, "Theil Inequality Coefficient",
               rmse / (std::sqrt(meanAA) + std::sqrt(meanFF)), ErrorFormat);
        number(b + 7, "      Bias Proportion       ", (meanA - meanF) * (meanA - meanF) / meanEE,
               ProportionFormat);
        number(b + 8, "      Variance Proportion", (sa - sf) * (sa - sf) / meanEE,
               ProportionFormat);
        number(b + 9, "      Covariance Proportion",
               2.0 * (sa * sf - meanAF + meanA * meanF) / meanEE, ProportionFormat);
        lastRow = b + 9;
    }
    table->setRowLine(lastRow + 1);
    // The rows after the closing rule stay unused.
    table->resize(ColumnCount, lastRow + 2);
    return finishedTable(table);
}

std::vector<std::string> forecastEvaluationLines(DenseTable& table) {
    std::vector<std::string> lines;
    vstring third;
    const bool adjusted = table.getCellText(0, 3, 0, third) &&
                          std::string(third.text()).rfind("Adjusted", 0) == 0;
    const int rows = adjusted ? 13 : 12;
    for (int r = 0; r < rows && r < table.rowCount; ++r) {
        vstring label, value;
        table.getCellText(0, r, 0, label);
        const bool hasValue = table.getCellText(1, r, 0, value);
        std::string text(label.text());
        if (text == "Mean Absolute Percentage Error") text = "Mean Abs. Percent Error";
        const std::size_t limit = hasValue ? 30 : 37;
        if (text.size() > limit) text = text.substr(0, limit - 3) + "...";
        if (hasValue) {
            std::string shown(value.text());
            const std::size_t start = shown.find_first_not_of(' ');
            shown = start == std::string::npos ? std::string() : shown.substr(start);
            text += " \t" + shown;
        }
        lines.push_back(text);
    }
    return lines;
}

// estimation_output.cpp - the estimation output table: header, coefficients, statistics, roots,
// lag distributions.
#include "estimation/estimation_output.h"

#include "core/engine_clock.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_lists.h"
#include "estimation/estimation_results.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "table/table_cells.h"

#include <algorithm>
#include <cstring>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double CoefficientDigits = -9;
constexpr double ProbabilityDigits = 6.4;
constexpr double RatioDigits = 9.6;
constexpr double CountDigits = 9;
using namespace cellalign;

const char* const StatisticLabels[] = {
    "R-squared",          "Mean dependent var",    "Adjusted R-squared", "S.D. dependent var",
    "S.E. of regression", "Akaike info criterion", "Sum squared resid",  "Schwarz criterion",
    "Log likelihood",     "F-statistic",           "Durbin-Watson stat", "Prob(F-statistic)",
    "J-statistic",
};
constexpr int SummaryLabelCount = 13;

bool isLimitedDependent(int family) {
    return family >= MethodCode::CensoredFamily && family <= MethodCode::BinaryFamily;
}

// Families whose coefficient tests are z-tests.
bool usesZStatistic(int family) {
    return family == MethodCode::Arch || isLimitedDependent(family);
}

bool sameWord(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// An option word of the equation equal to the word (without regard to case).
bool hasOption(const Equation& eq, const char* word) {
    for (const vstring& option : eq.options) {
        vstring trimmed(option);
        trimTextBlanks(trimmed);
        if (sameWord(trimmed.text(), word)) return true;
    }
    return false;
}

bool hasLagDistribution(const Equation& eq) {
    return eq.estimates != nullptr && eq.estimates->pdlResults != nullptr;
}

// The words that label the coefficient rows: the term names with the
// second-block names after "*" in front of their "@" part, or the
// coefficient names of an explicit equation. They end at a lone "@".
std::vector<std::string> labelWords(const Equation& eq) {
    const vstring* terms = eq.meanCoefficientNames.get();
    const vstring* extra = eq.varianceCoefficientNames.get();
    std::vector<std::string> out;
    if (terms == nullptr) {
        out = blankSeparatedWords(eq.coefficientNames.get());
    } else if (extra != nullptr) {
        const std::string all(terms->text());
        const std::size_t at = all.find(" @ ");
        std::string text = all.substr(0, at) + " * " + extra->text();
        if (at != std::string::npos) text += all.substr(at);
        const vstring joined(text.c_str());
        out = blankSeparatedWords(&joined);
    } else {
        out = blankSeparatedWords(terms);
    }
    const auto stop = std::find(out.begin(), out.end(), std::string("@"));
    out.erase(stop, out.end());
    return out;
}

bool isArmaWord(const std::string& word) {
    std::string upper(word);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* head : {"AR(", "MA(", "SAR(", "SMA("})
        if (upper.rfind(head, 0) == 0) return true;
    return false;
}

void wrapped(Table& table, int& row, const vstring& text) {
    table.writeWrappedText(row, text);
    ++row;
}

double standardError(const EqEstimates& estimates, int k) {
    const TriangularMatrix* cov = estimates.covariance;
    if (cov == nullptr || k < 0 || k >= cov->rowCount()) return NA;
    const double variance = *cov->cellAddress(k, k);
    if (isNA(variance) || !(variance >= 0)) return NA;
    return std::sqrt(variance);
}

const char* secondBlockTitle(int family) {
    switch (family) {
    case MethodCode::Arch:
        return "       Variance Equation";
    case MethodCode::CensoredFamily:
        return "         Error Distribution";
    case MethodCode::OrderedFamily:
        return "           Limit Points";
    case MethodCode::CountFamily:
        return "         Mixture Parameter";
    default:
        return nullptr;
    }
}

struct Layout {
    int columns = 5;
    int s = 2; // the standard-error column
    int statisticColumn() const { return columns - 2; }
    int lastColumn() const { return columns - 1; }
};

void writeCoefficientRow(Table& table, int& row, const Equation& eq, const Layout& at, int k,
                         const vstring& label, int labelFlags) {
    const EqEstimates& estimates = *eq.estimates;
    const double coefficient = k < estimates.length() ? estimates.elements()[k] : NA;
    const double se = standardError(estimates, k);
    double statistic = NA;
    double probability = NA;
    coefficientTest(eq, k, statistic, probability);
    table.setCellTextAligned(0, row, label, labelFlags);
    table.setCellNumberAligned(1, row, coefficient, CoefficientDigits, Right);
    table.setCellNumberAligned(at.s, row, se, CoefficientDigits, Right);
    table.setCellNumberAligned(at.statisticColumn(), row, statistic, CoefficientDigits, Right);
    table.setCellNumberAligned(at.lastColumn(), row, probability, ProbabilityDigits, Right);
    ++row;
}

void writeCoefficients(Table& table, int& row, const Equation& eq, const Layout& at) {
    const std::vector<std::string> labels = labelWords(eq);
    bool componentLabels = false;
    int k = 0;
    for (std::size_t w = 0; w < labels.size() && !errorPending(); ++w) {
        std::string label = labels[w];
        if (label == "*") {
            if (++w >= labels.size()) break;
            label = labels[w];
            if (const char* title = secondBlockTitle(eq.familyCode)) {
                if (k > 0) lineRow(table, row, true);
                table.setCellTextAlignedC(1, row++, title, Left);
                lineRow(table, row, true);
            }
            if (eq.familyCode == MethodCode::Arch && label.find(':') != std::string::npos)
                componentLabels = true;
        }
        vstring text(label.c_str());
        int flags = Centred;
        if (componentLabels) {
            if (label.size() > 4 && label[4] == ':') label.insert(5, " ");
            text = vstring(label.c_str());
            flags = Left;
        } else {
            text.toOutputCase();
        }
        writeCoefficientRow(table, row, eq, at, k++, text, flags);
    }
}

// One block of summary statistics in the two-column flow.
void writeStatistics(Table& table, int& row, const summary_stat& stats, const Layout& at) {
    bool second = false;
    auto put = [&](const char* label, double value, double digits) {
        if (isNA(value)) return;
        if (!second) {
            table.setCellTextAlignedC(0, row, label, Left);
            table.setCellNumberAligned(1, row, value, digits, Right);
        } else {
            std::string text = at.columns == 5 ? std::string("    ") + label : std::string(label);
            table.setCellTextAlignedC(at.s, row, text.c_str(), Left);
            table.setCellNumberAligned(at.lastColumn(), row, value, digits, Right);
            ++row;
        }
        second = !second;
    };
    for (int i = 0; i < SummaryLabelCount; ++i) {
        const bool ratio = i == Stat::R2 || i == Stat::AdjustedR2 || i == Stat::FProbability;
        put(StatisticLabels[i], stats.value(i), ratio ? RatioDigits : CoefficientDigits);
    }
    for (int j = 0; j < stats.extraCount(); ++j)
        put(stats.labels[static_cast<std::size_t>(j)].text(),
            stats.value(StandardStatisticCount + j), CoefficientDigits);
    if (second) ++row;
}

double auxiliaryElement(const Matrix* m, int i) {
    if (m == nullptr || i < 0 || i >= m->cellCount()) return NA;
    return m->cells()[i];
}

void writeCounts(Table& table, int& row, const Equation& eq) {
    const Matrix* counts = eq.estimates->auxiliaryMatrix;
    if (counts == nullptr) return;
    auto pair = [&](const char* first, double a, const char* second, double b, int bColumn) {
        table.setCellTextAlignedC(0, row, first, Left);
        table.setCellNumberAligned(1, row, a, CountDigits, Right);
        if (second != nullptr) {
            table.setCellTextAlignedC(2, row, second, Left);
            table.setCellNumberAligned(bColumn, row, b, CountDigits, Right);
        }
        ++row;
    };
    if (eq.familyCode == MethodCode::BinaryFamily) {
        const double n0 = auxiliaryElement(counts, 0);
        const double n1 = auxiliaryElement(counts, 1);
        lineRow(table, row, true);
        pair("Obs with Dep=0", n0, "     Total obs", n0 + n1, 4);
        pair("Obs with Dep=1", n1, nullptr, NA, 0);
    } else if (eq.familyCode == MethodCode::CensoredFamily) {
        const double left = auxiliaryElement(counts, 0);
        const double inside = auxiliaryElement(counts, 1);
        const double right = auxiliaryElement(counts, 2);
        pair("Left censored obs", left, "     Right censored obs", right, 4);
        pair("Uncensored obs", inside, "     Total obs", left + inside + right, 4);
    }
}

void writeBlock(Table& table, int& row, const Equation& eq, const summary_stat& stats,
                const Layout& at) {
    writeStatistics(table, row, stats, at);
    writeCounts(table, row, eq);
}

void blockTitle(Table& table, int& row, const char* title) {
    table.setCellTextAlignedC(0, row, title, Left);
    table.setRowFlags(row, rowflag::rowLabel);
    ++row;
    lineRow(table, row, true);
}

bool hasArmaRoots(int family) {
    return family == MethodCode::LeastSquares || family == MethodCode::TwoStage ||
           family == MethodCode::Gmm || family == MethodCode::Arch ||
           family == MethodCode::AuxiliaryRegression;
}

// The number of inverted AR and MA roots of the equation's ARMA terms: the
// sum of the degrees of the part's factors (the largest nonseasonal and the
// largest seasonal lag); -1 for a part whose terms the labels do not give.
std::pair<int, int> armaRootCounts(const Equation& eq) {
    int largest[4] = {0, 0, 0, 0}; // AR, SAR, MA, SMA
    bool any = false;
    for (const std::string& word : labelWords(eq)) {
        if (!isArmaWord(word)) continue;
        std::string upper(word);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const int kind = upper.rfind("AR(", 0) == 0    ? 0
                         : upper.rfind("SAR(", 0) == 0 ? 1
                         : upper.rfind("MA(", 0) == 0  ? 2
                                                       : 3;
        const int lag = std::atoi(upper.c_str() + upper.find('(') + 1);
        largest[kind] = std::max(largest[kind], lag);
        any = true;
    }
    if (!any) return {-1, -1};
    return {largest[0] + largest[1], largest[2] + largest[3]};
}

void writeRoots(Table& table, int& row, const Equation& eq, const Layout& at) {
    lineRow(table, row, true);
    const Matrix* roots = eq.estimates->auxiliaryMatrix;
    if (roots == nullptr || roots->columnCount() < 4) return;
    const int columns[4] = {1, at.s, at.s + 1, at.s + 2};
    const auto [arRoots, maRoots] = armaRootCounts(eq);
    for (int kind = 0; kind < 2 && !errorPending(); ++kind) {
        std::vector<std::pair<double, double>> list;
        // The roots are counted from the factor degrees: a root with a zero
        // real part (AR(2) with phi1 = 0) is a root like any other.
        const int count = kind == 0 ? arRoots : maRoots;
        for (int i = 0; i < roots->rowCount(); ++i) {
            const double re = *roots->cellAddress(2 * kind, i);
            const double im = *roots->cellAddress(2 * kind + 1, i);
            if (count >= 0 ? i >= count : re == 0 || isNA(re)) break;
            list.emplace_back(isNA(re) ? 0.0 : re, isNA(im) ? 0.0 : im);
        }
        if (list.empty()) continue;
        table.setCellTextAlignedC(0, row, kind == 0 ? "Inverted AR Roots" : "Inverted MA Roots",
                                  Left);
        double largest = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto [re, im] = list[i];
            largest = std::max(largest, std::hypot(re, im));
            table.setCellTextAligned(columns[i % 4], row, formatSignedNumber(re, im), Right);
            if (i % 4 == 3 || i + 1 == list.size()) ++row;
        }
        if (largest > 1) {
            table.setCellTextAlignedC(1, row++,
                                      kind == 0 ? "Estimated AR process is nonstationary"
                                                : "Estimated MA process is noninvertible",
                                      Left);
        }
    }
}

// The absolute value 4.2 without a leading zero, signed.
std::string signedPart(double x, const char* plus, const char* minus) {
    vstring text;
    assignNumber(text, std::fabs(x), 4.2f);
    std::string digits(text.text());
    const std::size_t first = digits.find_first_not_of(' ');
    digits = first == std::string::npos ? std::string() : digits.substr(first);
    if (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
    // An exact zero (a root on the imaginary axis) takes the plus sign.
    return (x >= 0 ? plus : minus) + digits;
}

// The lag distribution plot: the coefficients span 220 steps of a text bar
// from step 10.
constexpr double LagPlotSpan = 220;
constexpr double LagPlotStart = 10;
constexpr std::uint8_t LagPlotMarker = 245;
constexpr double LagDigits = -8;

std::uint8_t lagPlotPosition(double position) {
    if (isNA(position) || !std::isfinite(position)) return 255;
    return static_cast<std::uint8_t>(std::clamp(std::trunc(position), 0.0, 253.0));
}

// The PDL terms of the label text: for each "@" part, the names of its
// lagged values (the current or first lag first).
std::vector<std::vector<std::string>> pdlTermNames(const Equation& eq) {
    std::vector<std::vector<std::string>> terms;
    const vstring* text =
        eq.meanCoefficientNames != nullptr ? eq.meanCoefficientNames.get() : nullptr;
    for (const std::string& word : blankSeparatedWords(text)) {
        if (word == "@")
            terms.emplace_back();
        else if (!terms.empty())
            terms.back().push_back(word);
    }
    return terms;
}

// One block per PDL term: the implied coefficient of each lag with its
// standard error, t-statistic and a plot of the coefficients, then the sum
// of the lags. The coefficients follow the estimated ones in the
// estimates; the results array holds, per term, the lags' standard
// errors, the sum and the sum's standard error.
void writeLagDistributions(Table& table, int& row, const Equation& eq) {
    const EqEstimates& estimates = *eq.estimates;
    const Matrix* results = estimates.pdlResults;
    if (results == nullptr || table.columnCount < 6 || estimates.covariance == nullptr) return;
    const double* se = results->cells();
    const int seCount = results->cellCount();
    const double* values = estimates.elements();
    const int valueCount = estimates.length();
    int next = estimates.covariance->rowCount();
    int at = 0;
    auto tStatistic = [](double b, double s) {
        return isNA(s) || !(s > 0) || isNA(b) ? NA : b / s;
    };
    for (const std::vector<std::string>& names : pdlTermNames(eq)) {
        if (errorPending() || names.empty()) break;
        const int lags = static_cast<int>(names.size());
        if (at + lags + 2 > seCount || next + lags > valueCount) break;
        std::string series = names.front();
        if (const std::size_t paren = series.find('('); paren != std::string::npos)
            series.erase(paren);
        vstring title("      Lag Distribution of ");
        vstring name(series.c_str());
        name.toOutputCase();
        title.append(name);
        table.setCellTextAligned(0, row, title, Left);
        table.setCellTextAlignedC(2, row, "i", Right);
        table.setCellTextAlignedC(3, row, "Coefficient", Right);
        table.setCellTextAlignedC(4, row, "Std. Error", Right);
        table.setCellTextAlignedC(5, row, "T-Statistic", Right);
        ++row;
        lineRow(table, row, true);

        double low = values[next], high = values[next];
        for (int i = 0; i < lags; ++i) {
            low = std::min(low, values[next + i]);
            high = std::max(high, values[next + i]);
        }
        const bool flat = !(high > low);
        const double scale = flat ? 0 : LagPlotSpan / (high - low);
        auto position = [&](int i) {
            if (i < 0 || i >= lags) return std::uint8_t(255);
            if (flat) return lagPlotPosition(LagPlotStart + LagPlotSpan / 2);
            return lagPlotPosition(LagPlotStart + (values[next + i] - low) * scale);
        };
        auto* dense = dynamic_cast<DenseTable*>(&table);
        for (int i = 0; i < lags && !errorPending(); ++i) {
            const double b = values[next + i];
            const double s = se[at + i];
            if (dense != nullptr) {
                graphCell plot;
                plot.marks[0] = position(i);
                plot.marks[1] = position(i - 1);
                plot.marks[2] = position(i + 1);
                plot.marks[3] = flat ? 255 : lagPlotPosition(LagPlotStart - low * scale);
                plot.marks[4] = LagPlotMarker;
                DenseCell slot = emptyDenseCell();
                CellStrings none;
                plot.exportTo(slot, none);
                dense->putCell(0, row, slot);
            }
            table.setCellNumberAligned(2, row, i, CountDigits, Right);
            table.setCellNumberAligned(3, row, b, LagDigits, Right);
            table.setCellNumberAligned(4, row, s, LagDigits, Right);
            table.setCellNumberAligned(5, row, tStatistic(b, s), LagDigits, Right);
            ++row;
        }
        lineRow(table, row, true);
        const double sum = se[at + lags];
        const double sumSe = se[at + lags + 1];
        table.setCellTextAlignedC(1, row, "Sum of Lags", Left);
        table.setCellNumberAligned(3, row, sum, LagDigits, Right);
        table.setCellNumberAligned(4, row, sumSe, LagDigits, Right);
        table.setCellNumberAligned(5, row, tStatistic(sum, sumSe), LagDigits, Right);
        ++row;
        lineRow(table, row, true);
        at += lags + 2;
        next += lags;
    }
}

} // namespace

const char* summaryStatisticLabel(int index) {
    return index >= 0 && index < SummaryLabelCount ? StatisticLabels[index] : "";
}

vstring formatSignedNumber(double real, double imaginary) {
    const std::string re = signedPart(real, " ", "-");
    if (std::fabs(imaginary) > 0.0095) {
        const std::string text = "  " + re + signedPart(imaginary, "+", " -") + "i";
        return vstring(text.c_str());
    }
    return vstring(("      " + re).c_str());
}

void coefficientTest(const Equation& eq, int k, double& statistic, double& probability) {
    statistic = NA;
    probability = NA;
    if (eq.estimates == nullptr) return;
    const EqEstimates& estimates = *eq.estimates;
    const double coefficient = k >= 0 && k < estimates.length() ? estimates.elements()[k] : NA;
    const double se = standardError(estimates, k);
    // A standard error of 0 (an exact fit) leaves no t-statistic to show.
    if (isNA(coefficient) || isNA(se) || se == 0.0) return;
    if (usesZStatistic(eq.familyCode)) {
        probability = zTestPValue(coefficient, se, statistic, 0);
        return;
    }
    const summary_stat* stats = estimates.statistics;
    const double df = stats != nullptr
                          ? stats->value(Stat::Observations) - stats->value(Stat::CoefficientCount)
                          : NA;
    if (!isNA(df) && df > 0)
        probability = tTestPValue(coefficient, se, df, statistic, 0);
    else if (se > 0)
        statistic = coefficient / se;
}

int outputTableColumns(const Equation& equation) {
    return hasLagDistribution(equation) ? 6 : 5;
}

int outputTableRows(const Equation& equation, int extraRows) {
    const EqEstimates* e = equation.estimates;
    int rows = 30 + equation.specText.length() / 40 + std::max(extraRows, 0);
    if (e == nullptr) return rows;
    rows += e->length();
    if (e->auxiliaryMatrix != nullptr) rows += e->auxiliaryMatrix->rowCount();
    if (e->pdlResults != nullptr) rows += static_cast<int>(e->pdlResults->cellCount() * 1.2) + 12;
    if (equation.familyCode == MethodCode::Arch) rows += 2;
    return rows;
}

ExtendedRegTable::ExtendedRegTable(const Equation& equation, int extraRows)
    : DenseTable(outputTableColumns(equation), outputTableRows(equation, extraRows), 110, 0) {
    if (errorPending()) return;
    const int columns = outputTableColumns(equation);
    setColumnWidth(0, 190);
    setColumnWidth(1, 100);
    setColumnWidth(columns - 1, 90);
    if (columns == 6) {
        setColumnWidth(3, 90);
        setColumnWidth(2, 20);
    }
}

void writeOutputHeader(const Equation& eq, Table& table, int& row) {
    if (errorPending()) return;
    vstring dependent("Dependent Variable: ");
    if (eq.dependentText != nullptr && !eq.dependentText->empty()) {
        vstring name(*eq.dependentText);
        name.toOutputCase();
        dependent.append(name);
    } else {
        dependent.appendText("Implicit Equation");
        if (eq.familyCode == MethodCode::Gmm) dependent.appendText(" Estimated by GMM");
    }
    table.setCellTextAligned(0, row++, dependent, Left);

    vstring method("Method: ");
    method.appendText(methodDisplayName(eq.methodCode));
    if (eq.familyCode == MethodCode::Arch) {
        method.appendText(hasOption(eq, "B") ? " (BHHH)" : " (Marquardt)");
    } else if (isLimitedDependent(eq.familyCode)) {
        if (hasOption(eq, "B"))
            method.appendText(" (BHHH)");
        else if (hasOption(eq, "R"))
            method.appendText(" (Newton-Raphson)");
        else
            method.appendText(" (Quadratic hill climbing)");
    }
    table.setCellTextAligned(0, row++, method, Left);

    const std::int64_t stamp = eq.estimates != nullptr ? eq.estimates->estimationTime : 0;
    const std::tm when = engineLocalTime(stamp);
    char text[64];
    std::snprintf(text, sizeof text, "Date: %02d/%02d/%02d   Time: %02d:%02d", when.tm_mon + 1,
                  when.tm_mday, when.tm_year % 100, when.tm_hour, when.tm_min);
    table.setCellTextAlignedC(0, row++, text, Left);

    if (eq.estimates == nullptr) return;
    for (int i = 0; i < FirstEstimationMessage && !errorPending(); ++i)
        if (!eq.estimates->messages[i].empty()) wrapped(table, row, eq.estimates->messages[i]);
}

DenseTable* buildEstimationOutputTable(const Equation& eq, DenseTable* table, int& row) {
    if (errorPending()) return table;
    if (!eq.hasEstimates || eq.estimates == nullptr || eq.estimates->statistics == nullptr) {
        raiseError(err::EquationEstimatesNotValid);
        return table;
    }
    if (table == nullptr) {
        table = new ExtendedRegTable(eq, 0);
        if (errorPending()) {
            delete table;
            return nullptr;
        }
    }
    const EqEstimates& estimates = *eq.estimates;
    Layout at;
    at.columns = table->columnCount;
    at.s = at.columns == 6 ? 3 : 2;

    writeOutputHeader(eq, *table, row);
    for (int i = FirstEstimationMessage; i < estimates.messageCount && !errorPending(); ++i)
        if (!estimates.messages[i].empty()) wrapped(*table, row, estimates.messages[i]);

    const bool explicitSpec = isExplicitSpecification(eq.specText);
    if (eq.meanCoefficientNames == nullptr && eq.estimationSpec() != nullptr)
        wrapped(*table, row, *eq.estimationSpec());
    const bool instrumented =
        eq.familyCode == MethodCode::TwoStage || eq.familyCode == MethodCode::Gmm;
    if (instrumented && eq.instrumentText != nullptr) {
        vstring line("Instrument list: ");
        line.append(*eq.instrumentText);
        wrapped(*table, row, line);
        // ARMA terms: among the labels of a list, in the bracket term of an
        // explicit equation.
        const std::vector<std::string> labels = labelWords(eq);
        const bool arma = explicitSpec ? std::strchr(eq.specText.text(), '[') != nullptr
                                       : std::any_of(labels.begin(), labels.end(), isArmaWord);
        if (arma) {
            vstring note("Lagged dependent variable & regressors ");
            if (explicitSpec) note.appendText("not ");
            note.appendText("added to instrument list");
            table->setCellTextAligned(0, row++, note, Left);
        }
    }

    lineRow(*table, row, true);
    if (eq.meanCoefficientNames != nullptr && eq.varianceCoefficientNames == nullptr)
        table->setCellTextAlignedC(0, row, "Variable", Centred);
    table->setCellTextAlignedC(1, row, "Coefficient", Right);
    table->setCellTextAlignedC(at.s, row, "Std. Error", Right);
    table->setCellTextAlignedC(at.statisticColumn(), row,
                               usesZStatistic(eq.familyCode) ? "z-Statistic" : "t-Statistic",
                               Right);
    table->setCellTextAlignedC(at.lastColumn(), row, "Prob.  ", Right);
    ++row;
    lineRow(*table, row, true);
    writeCoefficients(*table, row, eq, at);

    lineRow(*table, row, true);
    const bool weighted = estimates.unweightedStatistics != nullptr;
    if (weighted) blockTitle(*table, row, "Weighted Statistics");
    writeBlock(*table, row, eq, *estimates.statistics, at);
    if (weighted) {
        lineRow(*table, row, true);
        blockTitle(*table, row, "Unweighted Statistics");
        writeBlock(*table, row, eq, *estimates.unweightedStatistics, at);
    }
    if (hasArmaRoots(eq.familyCode)) writeRoots(*table, row, eq, at);
    writeLagDistributions(*table, row, eq);

    table->hideRowsFrom(row);
    return finishedTable(table);
}

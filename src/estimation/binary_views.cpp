// binary_views.cpp - the views of binary and count equations: the frequencies of the dependent
// (DEPFREQ), the regressors by response (MEANS), the expectation-prediction table (PREDICT) and
// the Andrews and Hosmer-Lemeshow goodness-of-fit tests (TESTFIT).
//
// Each view builds a handler of its own for the equation's estimates,
// prepares the data as the estimation did (the same sample, the same
// categories), reads what it needs and releases the handler before it
// returns. The prediction table evaluates the fitted probabilities at the
// estimated coefficients.
#include "estimation/equation.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "estimation/binary_dialogs.h"
#include "estimation/eq_handler.h"
#include "estimation/estimation_output.h"
#include "estimation/estimation_results.h"
#include "estimation/limited_view_parts.h"
#include "estimation/limited_dependent.h"
#include "estimation/method_codes.h"
#include "expr/scalar_expression.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "ui/ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using limitedview::Centred;
using limitedview::Left;
using limitedview::Right;

// The handler of the equation's estimates with the limited dependent data prepared.
struct PreparedHandler : limitedview::EstimatesScope {
    explicit PreparedHandler(Equation& equation) : EstimatesScope(equation, true) {}
};

} // namespace

nobject* Equation::dependentFrequencyView() {
    if (errorPending()) return nullptr;
    if (familyCode != MethodCode::BinaryFamily && familyCode != MethodCode::CountFamily &&
        familyCode != MethodCode::OrderedFamily) {
        raiseError(err::NotAvailableForMethod);
        return nullptr;
    }
    PreparedHandler prepared(*this);
    if (prepared.handler == nullptr) return nullptr;
    const EqHandler& h = *prepared.handler;
    const int categories = h.categoryCount;
    int row = 0;
    auto* table = limitedview::newTitledTable(*this, 6, categories + 12, 120,
                                              {{0, 50}, {1, 110}, {3, 110}, {5, 20}},
                                              "Frequencies for dependent variable ", row);
    if (errorPending()) return finishedTable(table);
    table->setCellTextAlignedC(3, row++, "                     Cumulative", Right);
    const char* headings[] = {"Value", "Count", "Percent", "Count", "Percent"};
    for (int c = 0; c < 5; ++c)
        table->setCellTextAlignedC(c, row, headings[c], Right);
    ++row;
    lineRow(*table, row, true);
    const double n = h.obsCount;
    double cumulative = 0;
    for (int j = 0; j < categories && !errorPending(); ++j) {
        const double count = h.categoryCounts[static_cast<std::size_t>(j)];
        cumulative += count;
        table->setCellNumberAligned(0, row, h.categoryValues[static_cast<std::size_t>(j)], 9.0,
                                    Right);
        table->setCellNumberAligned(1, row, count, 9.0, Right);
        table->setCellNumberAligned(2, row, count * 100 / n, 7.2, Right);
        table->setCellNumberAligned(3, row, cumulative, 9.0, Right);
        table->setCellNumberAligned(4, row, cumulative * 100 / n, 7.2, Right);
        ++row;
    }
    lineRow(*table, row, true);
    table->hideRowsFrom(row);
    return finishedTable(table);
}

nobject* Equation::binaryRegressorStatsView() {
    if (errorPending()) return nullptr;
    if (familyCode != MethodCode::BinaryFamily) {
        raiseError(err::NotAvailableForMethod);
        return nullptr;
    }
    if (!hasEstimates || estimates == nullptr || estimates->auxiliaryMatrix == nullptr)
        return nullptr;
    PreparedHandler prepared(*this);
    if (prepared.handler == nullptr) return nullptr;
    std::unique_ptr<Matrix> stats(prepared.handler->categoryStatistics(0, 0));
    if (errorPending() || stats == nullptr) return nullptr;
    const int m = static_cast<int>(prepared.handler->variables.size());
    auto* table = new DenseTable(4, 2 * m + 20, 120, 0);
    if (errorPending()) return finishedTable(table);
    table->setColumnWidth(0, 200);
    limitedview::RegressorStatsLayout layout;
    layout.heads = {"Variable", "Dep=0", "Dep=1", "All"};
    layout.firstHeadLeft = true;
    layout.labels = limitedview::specificationWords(*this, false);
    if (static_cast<int>(layout.labels.size()) > m - 1)
        layout.labels.resize(static_cast<std::size_t>(std::max(m - 1, 0)));
    layout.columns = {0, 1, 2};
    layout.sdOffset = 3;
    limitedview::writeRegressorStats(*this, *table, *stats, layout);
    return finishedTable(table);
}

nobject* Equation::expectationPredictionView(const vstring* options) {
    if (!limitedview::estimatedOfFamily(*this, MethodCode::BinaryFamily)) return nullptr;
    // The cutoff: the first option when it lies strictly between 0 and 1;
    // otherwise, from a menu, the dialog asks until it has one, and outside
    // a menu 0.5 stands.
    double cutoff = 0.5;
    bool given = false;
    if (options != nullptr && !options[0].empty()) {
        const double v = evalScalarExpression(options[0].text());
        if (errorPending()) clearError();
        if (!isNA(v) && v > 0 && v < 1) {
            cutoff = v;
            given = true;
        }
    }
    if (!given && isInteractiveMenuCall()) {
        binaryPredictTransfer.cutoff = "0.5";
        for (;;) {
            if (runModalDialog(new BinaryPredictDialog(), false) != ui::IdOk) {
                raiseErrorIfNone(err::SilentStop);
                return nullptr;
            }
            const std::string text = upperCased(binaryPredictTransfer.cutoff.text());
            const double v = evalScalarExpression(text.c_str());
            if (errorPending()) clearError();
            if (!isNA(v) && v > 0 && v < 1) {
                cutoff = v;
                break;
            }
            setStatusLineText("Threshold must be between 0 and 1");
        }
        setStatusLineText("");
    }
    if (isNA(cutoff) || !(cutoff > 0) || !(cutoff < 1)) {
        raiseError(err::ProbabilityOutOfRange);
        return nullptr;
    }
    PreparedHandler prepared(*this);
    if (prepared.handler == nullptr) return nullptr;
    EqHandler& h = *prepared.handler;
    std::vector<double> residuals;
    if (!h.limitedResidualsAt(residuals, 0)) return nullptr;
    double count[2] = {0, 0}, above[2] = {0, 0}, expected[2] = {0, 0};
    const DataColumn& y = h.variables[0];
    for (const auto& [first, last] : h.sampleRuns)
        for (int t = first; t <= last; ++t) {
            const int g = y.raw(t) != 0.0 ? 1 : 0;
            const double p = h.familyValues[static_cast<std::size_t>(t)];
            count[g] += 1;
            if (p > cutoff) above[g] += 1;
            expected[g] += p;
        }
    const double n = count[0] + count[1];

    auto* table = new DenseTable(7, 35, 80, 0);
    if (errorPending()) return finishedTable(table);
    table->setColumnWidth(0, 150); // "Percent Gain**" whole in the window
    int row = 0;
    writeOutputHeader(*this, *table, row);
    if (meanCoefficientNames == nullptr && estimationSpec() != nullptr) {
        table->writeWrappedText(row, *estimationSpec());
        ++row;
    }
    vstring title("Prediction Evaluation (success cutoff C = ");
    title.append(numberToString(cutoff));
    title.appendChar(')');
    table->setCellTextAligned(0, row++, title, Left);
    lineRow(*table, row, true);
    auto percent = [](double part, double whole) { return whole < 1 ? NA : 100 * part / whole; };
    for (int panel = 0; panel < 2 && !errorPending(); ++panel) {
        const double* q1 = panel == 0 ? above : expected;
        const double q0[2] = {count[0] - q1[0], count[1] - q1[1]};
        double q = count[1] / n;
        if (panel == 0) q = q > cutoff ? 1 : 0;
        const double k1[2] = {count[0] * q, count[1] * q};
        const double k0[2] = {count[0] - k1[0], count[1] - k1[1]};
        const double countDigits = panel == 0 ? 9.0 : 9.2;
        table->setCellTextAlignedC(1, row, "           Estimated Equation", Left);
        table->setCellTextAlignedC(4, row++, "           Constant Probability", Left);
        const char* heads[] = {"Dep=0", "Dep=1", "Total"};
        for (int c = 0; c < 3; ++c) {
            table->setCellTextAlignedC(1 + c, row, heads[c], Right);
            table->setCellTextAlignedC(4 + c, row, heads[c], Right);
        }
        ++row;
        lineRow(*table, row, true);
        auto line = [&](const char* label, const double* a, const double* b, double digits,
                        bool total) {
            table->setCellTextAlignedC(0, row, label, Left);
            for (int side = 0; side < 2; ++side) {
                const double* v = side == 0 ? a : b;
                if (v == nullptr) continue;
                const int at = side == 0 ? 1 : 4;
                table->setCellNumberAligned(at, row, v[0], digits, Right);
                table->setCellNumberAligned(at + 1, row, v[1], digits, Right);
                table->setCellNumberAligned(at + 2, row, total ? v[0] + v[1] : v[2], digits, Right);
            }
            ++row;
        };
        line(panel == 0 ? "P(Dep=1)<=C" : "E(# of Dep=0)", q0, k0, countDigits, true);
        line(panel == 0 ? "P(Dep=1)>C" : "E(# of Dep=1)", q1, k1, countDigits, true);
        const double totals[3] = {count[0], count[1], n};
        line("Total", totals, totals, countDigits, false);
        const double correct[2] = {q0[0], q1[1]};
        const double constantCorrect[2] = {k0[0], k1[1]};
        line("Correct", correct, constantCorrect, countDigits, true);
        const double right[3] = {percent(q0[0], count[0]), percent(q1[1], count[1]),
                                 percent(q0[0] + q1[1], n)};
        const double constantRight[3] = {percent(k0[0], count[0]), percent(k1[1], count[1]),
                                         percent(k0[0] + k1[1], n)};
        line("% Correct", right, constantRight, 9.2, false);
        const double wrong[3] = {100 - right[0], 100 - right[1], 100 - right[2]};
        const double constantWrong[3] = {100 - constantRight[0], 100 - constantRight[1],
                                         100 - constantRight[2]};
        auto notNA = [](double v, double of) { return isNA(of) ? NA : v; };
        const double wrongShown[3] = {notNA(wrong[0], right[0]), notNA(wrong[1], right[1]),
                                      notNA(wrong[2], right[2])};
        const double constantWrongShown[3] = {notNA(constantWrong[0], constantRight[0]),
                                              notNA(constantWrong[1], constantRight[1]),
                                              notNA(constantWrong[2], constantRight[2])};
        line("% Incorrect", wrongShown, constantWrongShown, 9.2, false);
        auto difference = [](double a, double b) { return isNA(a) || isNA(b) ? NA : a - b; };
        const double gain[3] = {difference(right[0], constantRight[0]),
                                difference(right[1], constantRight[1]),
                                difference(right[2], constantRight[2])};
        line("Total Gain*", gain, nullptr, 9.2, false);
        auto ratio = [](double top, double bottom) {
            return isNA(bottom) || !(bottom > 0) ? NA : 100 * top / bottom;
        };
        const double percentGain[3] = {ratio(q0[0] - k0[0], k1[0]), ratio(q1[1] - k1[1], k0[1]),
                                       ratio(q0[0] + q1[1] - k0[0] - k1[1], k1[0] + k0[1])};
        line("Percent Gain**", percentGain, nullptr, 9.2, false);
        lineRow(*table, row, true);
    }
    table->setCellTextAlignedC(
        0, row++, "*Change in \"% Correct\" from default (constant probability) specification",
        Left);
    table->setCellTextAlignedC(
        0, row++, "**Percent of incorrect (default) prediction corrected by equation", Left);
    lineRow(*table, row, true);
    table->hideRowsFrom(row);
    return finishedTable(table);
}

namespace {

// The settings of the goodness-of-fit tests from the command's options.
struct GoodnessOfFitSpec {
    bool riskGrouping = true;
    std::string seriesText;
    bool quantileCells = true;
    bool randomizeTies = true;
    std::string quantileCount = "10";
    std::string maxCells = "100";
    // The options chose the grouping (S= or H).
    bool groupingGiven = false;

    BinaryChiSquareTransfer record() const {
        BinaryChiSquareTransfer r;
        r.riskGrouping = riskGrouping ? 1 : 0;
        r.seriesGrouping = riskGrouping ? 0 : 1;
        r.seriesText = seriesText.c_str();
        r.quantileCells = quantileCells ? 1 : 0;
        r.distinctCells = quantileCells ? 0 : 1;
        r.randomizeTies = randomizeTies ? 1 : 0;
        r.quantileCount = quantileCount.c_str();
        r.maxCells = maxCells.c_str();
        return r;
    }
    void take(const BinaryChiSquareTransfer& r) {
        riskGrouping = r.riskGrouping != 0 || r.seriesGrouping == 0;
        seriesText = r.seriesText.text();
        quantileCells = r.quantileCells != 0 || r.distinctCells == 0;
        randomizeTies = r.randomizeTies != 0;
        quantileCount = r.quantileCount.text();
        maxCells = r.maxCells.text();
    }

    void readOptions(const vstring* options) {
        for (int i = 0; options != nullptr && i < EquationOptionCount; ++i) {
            vstring word(options[i]);
            trimTextBlanks(word);
            if (word.empty()) continue;
            const std::string text(word.text());
            const std::size_t equals = text.find('=');
            if (equals != std::string::npos) {
                const std::string key = upperCased(text.substr(0, equals).c_str());
                const std::string value = text.substr(equals + 1);
                if (key == "S") {
                    riskGrouping = false;
                    seriesText = value;
                    groupingGiven = true;
                } else if (key == "L") {
                    const int v = evalIntegerExpression(vstring(upperCased(value.c_str()).c_str()));
                    if (errorPending()) clearError();
                    if (v > 0) maxCells = value;
                }
                continue;
            }
            const std::string upper = upperCased(text.c_str());
            if (upper == "H") {
                riskGrouping = true;
                groupingGiven = true;
            } else if (upper == "U") {
                randomizeTies = false;
            } else if (upper == "V") {
                quantileCells = false;
            } else {
                const int v = evalIntegerExpression(vstring(upper.c_str()));
                if (errorPending()) clearError();
                if (v > 0) quantileCount = text;
            }
        }
    }
};

// Whether the dialog's entries can be used; a quantile count that is no
// positive integer becomes "10" again, and the series text is upper-cased.
bool isValidGrouping(BinaryChiSquareTransfer& record) {
    if (record.quantileCells) {
        const std::string upper = upperCased(record.quantileCount.text());
        const int v = upper.empty() ? 0 : evalIntegerExpression(vstring(upper.c_str()));
        if (errorPending()) clearError();
        if (v < 1) {
            setStatusLineText("Invalid number of groups");
            record.quantileCount = "10";
            return false;
        }
    }
    if (record.seriesGrouping) {
        record.seriesText = upperCased(record.seriesText.text()).c_str();
        vstring trimmed(record.seriesText);
        trimTextBlanks(trimmed);
        if (trimmed.empty()) {
            setStatusLineText("Please enter valid series name");
            return false;
        }
    }
    return true;
}

std::string chiSquareLabel(int df) {
    return "Prob. Chi-Sq(" + std::to_string(df) + ")";
}

} // namespace

nobject* Equation::goodnessOfFitView(const vstring* options) {
    if (!limitedview::estimatedOfFamily(*this, MethodCode::BinaryFamily)) return nullptr;
    GoodnessOfFitSpec spec;
    spec.readOptions(options);
    if (!spec.groupingGiven && isInteractiveMenuCall()) {
        BinaryChiSquareTransfer record = spec.record();
        for (;;) {
            if (runModalDialog(new BinaryChiSquareDialog(record), false) != ui::IdOk) {
                raiseErrorIfNone(err::SilentStop);
                return nullptr;
            }
            record = binaryChiSquareTransfer;
            if (isValidGrouping(record)) break;
        }
        setStatusLineText("");
        spec.take(record);
    }
    int groups = evalIntegerExpression(vstring(upperCased(spec.quantileCount.c_str()).c_str()));
    if (errorPending()) clearError();
    const int limit = evalIntegerExpression(vstring(upperCased(spec.maxCells.c_str()).c_str()));
    if (errorPending()) clearError();
    if ((spec.quantileCells && groups < 1) || (!spec.riskGrouping && spec.seriesText.empty())) {
        raiseError(err::IncompleteCommandInBatch);
        return nullptr;
    }
    const std::string seriesName = upperCased(spec.seriesText.c_str());

    PreparedHandler prepared(*this);
    if (prepared.handler == nullptr) return nullptr;
    EqHandler& h = *prepared.handler;
    std::vector<double> generalized;
    if (!h.limitedResidualsAt(generalized, 2)) return nullptr;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    const int length = wf->observationCount();
    std::unique_ptr<series> z(series::makeUnnamed(length, NA));
    if (errorPending() || z == nullptr) return nullptr;
    if (spec.riskGrouping) {
        for (const auto& [first, last] : h.sampleRuns)
            for (int t = first; t <= last; ++t)
                z->values()[t] = h.familyValues[static_cast<std::size_t>(t)];
    } else {
        nobject* found = wf->findSeries(vstring(seriesName.c_str()), true, false);
        if (errorPending() || found == nullptr || found->typeCode() != TypeSeries) {
            clearError();
            raiseErrorArgs(err::NotASeriesForAdjustment, vstring(seriesName.c_str()), vstring());
            return nullptr;
        }
        const auto* s = static_cast<const series*>(found);
        for (const auto& [first, last] : h.sampleRuns)
            for (int t = first; t <= last && t < s->observationCount(); ++t)
                z->values()[t] = s->values()[t];
    }
    // The observations of the sample where the grouping value exists.
    sample over(*h.estimationSample);
    std::vector<int> rows;
    for (const auto& [first, last] : h.sampleRuns)
        for (int t = first; t <= last; ++t) {
            if (isNA(z->values()[t]))
                over.flags()[t] = 0;
            else
                rows.push_back(t);
        }
    over.recount();
    if (rows.empty()) {
        raiseError(err::SeriesHasTooFewObservations);
        return nullptr;
    }
    const bool adjusted = static_cast<int>(rows.size()) < h.obsCount;

    // The cell of each observation, numbered from 0.
    std::vector<int> cell(static_cast<std::size_t>(length), -1);
    std::vector<double> distinct;
    if (spec.quantileCells) {
        std::unique_ptr<series> numbers(series::makeUnnamed(length, NA));
        if (errorPending() || numbers == nullptr) return nullptr;
        groups = z->quantileGroups(*numbers, groups, &over, spec.randomizeTies ? 4 : 1, 0);
        if (errorPending()) return nullptr;
        for (int t : rows)
            cell[static_cast<std::size_t>(t)] = static_cast<int>(numbers->values()[t]) - 1;
    } else {
        for (int t : rows)
            distinct.push_back(z->values()[t]);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        groups = static_cast<int>(distinct.size());
        if (groups > limit) {
            raiseErrorArgs(err::CellsExceedLimit, intToString(groups),
                           vstring(spec.maxCells.c_str()));
            return nullptr;
        }
        for (int t : rows)
            cell[static_cast<std::size_t>(t)] = static_cast<int>(
                std::lower_bound(distinct.begin(), distinct.end(), z->values()[t]) -
                distinct.begin());
    }
    if (groups < 2) {
        raiseErrorArgs(err::TooFewCategories, vstring(), intToString(groups));
        return nullptr;
    }

    // The sums of each cell, the total after the last.
    const std::size_t cells = static_cast<std::size_t>(groups) + 1;
    std::vector<double> count(cells, 0), a0(cells, 0), a1(cells, 0), e0(cells, 0), e1(cells, 0),
        low(cells, NA), high(cells, NA);
    const DataColumn& y = h.variables[0];
    // The Andrews columns: (y - p) in the observation's cell, then the
    // generalized residual times each regressor.
    const int k = h.coefCount;
    const int m = groups + k;
    std::vector<double> cross(static_cast<std::size_t>(m) * m, 0.0),
        ones(static_cast<std::size_t>(m), 0.0);
    std::vector<double> column(static_cast<std::size_t>(m));
    for (int t : rows) {
        const std::size_t g = static_cast<std::size_t>(cell[static_cast<std::size_t>(t)]);
        if (g >= static_cast<std::size_t>(groups)) {
            raiseError(err::InternalError);
            return nullptr;
        }
        const double yt = y.raw(t);
        const double p = h.familyValues[static_cast<std::size_t>(t)];
        const double zt = z->values()[t];
        for (std::size_t at : {g, cells - 1}) {
            count[at] += 1;
            (yt != 0.0 ? a1 : a0)[at] += 1;
            e0[at] += 1 - p;
            e1[at] += p;
            if (isNA(low[at]) || zt < low[at]) low[at] = zt;
            if (isNA(high[at]) || zt > high[at]) high[at] = zt;
        }
        std::fill(column.begin(), column.end(), 0.0);
        column[g] = yt - p;
        for (int j = 0; j < k; ++j)
            column[static_cast<std::size_t>(groups + j)] =
                generalized[static_cast<std::size_t>(t)] *
                h.variables[static_cast<std::size_t>(j) + 1].raw(t);
        for (int c = 0; c < m; ++c) {
            const double vc = column[static_cast<std::size_t>(c)];
            if (vc == 0.0) continue;
            ones[static_cast<std::size_t>(c)] += vc;
            for (int r = 0; r < m; ++r)
                cross[static_cast<std::size_t>(c) * m + r] +=
                    vc * column[static_cast<std::size_t>(r)];
        }
    }
    const double andrews = limited::quadraticFormOfOnes(cross, ones, m, 1e-9);
    double hl = 0.0;
    int filled = 0;
    std::vector<double> hlCell(cells, NA);
    for (int g = 0; g < groups; ++g) {
        const std::size_t at = static_cast<std::size_t>(g);
        if (!(count[at] > 0)) continue;
        const double d = a1[at] - e1[at];
        hlCell[at] = d * d / (e0[at] * e1[at] / count[at]);
        hl += hlCell[at];
        ++filled;
    }
    if (isNA(hl) || !std::isfinite(hl)) hl = NA;

    const bool risk = spec.riskGrouping;
    auto* table = new DenseTable(risk ? 9 : 8, groups + 18, 80, 0);
    if (errorPending()) return finishedTable(table);
    table->setColumnWidth(0, 40);
    table->setColumnWidth(4, 100);
    table->setColumnWidth(6, 100);
    int row = 0;
    writeOutputHeader(*this, *table, row);
    std::string title = "Andrews ";
    if (risk) title += "and Hosmer-Lemeshow ";
    title += "Goodness-of-Fit Test";
    if (risk) title += "s";
    table->setCellTextAlignedC(0, row++, title.c_str(), Left);
    std::string grouping = "Grouping based upon ";
    grouping += risk ? "predicted risk" : seriesName;
    if (spec.quantileCells && spec.randomizeTies) grouping += " (randomize ties)";
    table->setCellTextAlignedC(0, row++, grouping.c_str(), Left);
    if (adjusted)
        table->setCellTextAlignedC(0, row++, "Sample adjusted for NAs in grouping series", Left);
    lineRow(*table, row, true);
    if (spec.quantileCells)
        table->setCellTextAlignedC(1, row, risk ? "  Quantile of Risk" : "       Quantile", Left);
    table->setCellTextAlignedC(4, row, "Dep=0", Left);
    table->setCellTextAlignedC(6, row, "Dep=1", Left);
    table->setCellTextAlignedC(7, row, "Total", Right);
    if (risk) table->setCellTextAlignedC(8, row, "H-L", Right);
    ++row;
    if (spec.quantileCells) {
        table->setCellTextAlignedC(1, row, "Low", Right);
        table->setCellTextAlignedC(2, row, "High", Right);
    } else {
        table->setCellTextAlignedC(1, row, " Value", Right);
    }
    const char* heads[] = {"Actual", "Expect", "Actual", "Expect", "Obs"};
    for (int c = 0; c < 5; ++c)
        table->setCellTextAlignedC(3 + c, row, heads[c], Right);
    if (risk) table->setCellTextAlignedC(8, row, "Value", Right);
    ++row;
    lineRow(*table, row, true);
    auto sums = [&](std::size_t at) {
        table->setCellNumberAligned(3, row, a0[at], 8.0, Right);
        table->setCellNumberAligned(4, row, e0[at], -8, Right);
        table->setCellNumberAligned(5, row, a1[at], 8.0, Right);
        table->setCellNumberAligned(6, row, e1[at], -8, Right);
        table->setCellNumberAligned(7, row, count[at], 8.0, Right);
    };
    int number = 0;
    for (int g = 0; g < groups && !errorPending(); ++g) {
        const std::size_t at = static_cast<std::size_t>(g);
        if (!(count[at] > 0)) continue;
        table->setCellNumberAligned(0, row, ++number, 3.0, Right);
        table->setCellNumberAligned(1, row, low[at], -7, Right);
        if (spec.quantileCells) table->setCellNumberAligned(2, row, high[at], -7, Right);
        sums(at);
        if (risk) table->setCellNumberAligned(8, row, hlCell[at], -8, Right);
        ++row;
    }
    lineRow(*table, row, true);
    table->setCellTextAlignedC(2, row, "Total", Right);
    sums(cells - 1);
    if (risk) table->setCellNumberAligned(8, row, hl, -8, Right);
    ++row;
    lineRow(*table, row, true);
    if (risk && !isNA(hl)) {
        const int df = filled - 2;
        table->setCellTextAlignedC(0, row, "H-L Statistic:", Left);
        table->setCellNumberAligned(3, row, hl, 8.4, Right);
        table->setCellTextAlignedC(6, row, chiSquareLabel(df).c_str(), Left);
        table->setCellNumberAligned(8, row, df > 0 ? chisqUpperTail(hl, df) : NA, 8.4, Right);
        ++row;
    }
    if (!isNA(andrews)) {
        table->setCellTextAlignedC(0, row, "Andrews Statistic:", Left);
        table->setCellNumberAligned(3, row, andrews, 8.4, Right);
        table->setCellTextAlignedC(risk ? 6 : 5, row, chiSquareLabel(groups).c_str(), Left);
        table->setCellNumberAligned(risk ? 8 : 7, row, chisqUpperTail(andrews, groups), 8.4, Right);
    }
    ++row;
    lineRow(*table, row, true);
    table->hideRowsFrom(row);
    return finishedTable(table);
}

BinaryPredictTransfer binaryPredictTransfer;

BinaryPredictDialog::BinaryPredictDialog() : ResourceDialog(ui::NoWindow, "EqBinaryPredict") {
    title = "Expectation-Prediction Evaluation";
}

int BinaryPredictDialog::execute() {
    return executeKeeping(binaryPredictTransfer, binaryPredictTransfer.cutoff,
                          BinaryPredictTransfer::TextLimit);
}

BinaryChiSquareTransfer binaryChiSquareTransfer;

namespace {

// The integer value of a count text, 0 when it has none.
int countOf(const vstring& text) {
    const std::string upper = upperCased(text.text());
    if (upper.empty()) return 0;
    const int v = evalIntegerExpression(vstring(upper.c_str()));
    if (errorPending()) clearError();
    return v;
}

void cutTo(vstring& text, int limit) {
    if (text.length() <= limit) return;
    vstring cut;
    cut.assignPart(text, 0, limit);
    text = cut;
}

} // namespace

BinaryChiSquareDialog::BinaryChiSquareDialog(const BinaryChiSquareTransfer& record)
    : ResourceDialog(ui::NoWindow, "EqBinaryChiSquare") {
    title = "Goodness-of-Fit Tests";
    binaryChiSquareTransfer = record;
    BinaryChiSquareTransfer& r = binaryChiSquareTransfer;
    if (countOf(r.quantileCount) < 1) r.quantileCount = "10";
    if (countOf(r.maxCells) < 1) r.maxCells = "100";
    if (r.riskGrouping)
        r.seriesText = "";
    else
        r.seriesText.toDialogCase();
}

int BinaryChiSquareDialog::execute() {
    const int result = executeKeeping(binaryChiSquareTransfer);
    BinaryChiSquareTransfer& r = binaryChiSquareTransfer;
    cutTo(r.seriesText, BinaryChiSquareTransfer::SeriesLimit);
    cutTo(r.quantileCount, BinaryChiSquareTransfer::CountLimit);
    cutTo(r.maxCells, BinaryChiSquareTransfer::CountLimit);
    return result;
}

// unit_root_output.cpp - the output tables of the unit root tests.
#include "stats/unitroot.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "estimation/equation.h"
#include "estimation/estimation_output.h"
#include "table/dense_table.h"
#include "workfile/series.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int Centre = cellflag::cellCentre;
constexpr int Right = cellflag::cellRight;
constexpr int Bottom = cellflag::cellBottomLine;

vstring text(const char* s) {
    return vstring(s);
}
vstring number(long v) {
    return vstring(std::to_string(v).c_str());
}

void put(Table& t, int c, int r, const char* s, int flags = 0) {
    t.setCellTextAligned(c, r, text(s), flags);
}
void put(Table& t, int c, int r, const vstring& s, int flags = 0) {
    t.setCellTextAligned(c, r, s, flags);
}
void value(Table& t, int c, int r, double v, double digits, int flags) {
    t.setCellNumberAligned(c, r, v, digits, flags);
}

const char* const LevelLabels[] = {"1% level", "5% level", "10% level"};

// The block of a test with one statistic, in column 4: its heading between
// rules, the statistic on the labelled row, the three critical values
// (their levels in column `levelColumn`) and the closing rule. The row
// after it.
int writeStatisticBlock(Table& t, int row, const char* heading, const char* label,
                        double statistic, const char* criticalLabel, int levelColumn,
                        const double (&critical)[3]) {
    t.setRowLine(row++);
    put(t, 4, row++, heading, Centre);
    t.setRowLine(row++);
    put(t, 0, row, label, Bottom);
    for (int c = 1; c <= 3; ++c)
        put(t, c, row, "", Bottom);
    value(t, 4, row++, statistic, -9, Centre | Bottom);
    put(t, 0, row, criticalLabel);
    for (int i = 0; i < 3; ++i) {
        put(t, levelColumn, row, LevelLabels[i], Centre);
        value(t, 4, row++, critical[i], -9, Right);
    }
    t.setRowLine(row++);
    return row;
}

} // namespace

vstring UnitRootTest::testName() const {
    return vstring(y->displayNameWith(0, differenceOrder, 0));
}

int UnitRootTest::writeTestHeader(Table& t, int row) const {
    vstring line("Null Hypothesis: ");
    line.append(testName());
    line.appendText(testType == unitroot::KPSS ? " is stationary" : " has a unit root");
    put(t, 0, row++, line);
    line = text("Exogenous: ");
    if (exogenous == 0) line.appendText("None");
    else {
        line.appendText("Constant");
        if (exogenous >= 2) line.appendText(", Linear Trend");
        if (exogenous >= 3) line.appendText(", Quadratic Trend");
    }
    put(t, 0, row++, line);
    if (testType == unitroot::ADF || testType == unitroot::DFGLS) {
        line = text("Lag Length: ");
        line.append(number(lag));
        if (infoCriterion != 0) {
            line.appendText(" (Automatic based on ");
            line.appendText(infoCriterionName(infoCriterion));
            line.appendText(", MAXLAG=");
            line.append(number(maxLag));
            line.appendText(")");
        } else {
            line.appendText(" (Fixed)");
        }
    } else if (spectralMethod >= 5 && spectralMethod <= 7) {
        static const char* const kinds[] = {"OLS", "OLS-detrended", "GLS-detrended"};
        const char* m = kinds[spectralMethod - 5];
        line = text("Lag length: ");
        line.append(number(static_cast<long>(std::trunc(isNA(bandwidth) ? 0 : bandwidth))));
        line.appendText(" (");
        if (bandwidthMethod != 0) {
            line.appendText("Spectral ");
            line.appendText(m);
            line.appendText(" AR based on ");
            line.appendText(infoCriterionName(infoCriterion));
            line.appendText(", MAXLAG=");
            line.append(number(maxLag));
            line.appendText(")");
        } else {
            line.appendText("Fixed Spectral ");
            line.appendText(m);
            line.appendText(" AR)");
        }
    } else {
        line = text("Bandwidth: ");
        vstring b(formatValue(bandwidth, "%9.3g"));
        b.trim();
        line.append(b);
        line.appendText(" (");
        if (bandwidthMethod == 0) line.appendText("Fixed");
        else if (bandwidthMethod == 1) line.appendText("Andrews");
        else if (bandwidthMethod == 2) line.appendText("Newey-West");
        line.appendText(" using ");
        line.appendText(spectralMethodName(spectralMethod));
        line.appendText(")");
    }
    put(t, 0, row++, line);
    return row;
}

int UnitRootTest::writeVarianceLines(Table& t, int row, int column) const {
    ++row; // stays empty
    if (isNA(longRunVariance)) return row;
    t.setRowLine(row++);
    if (!isNA(residualVariance)) {
        put(t, 0, row, "Residual variance (no correction)");
        value(t, column, row++, residualVariance, -9, Right);
    }
    vstring line("HAC corrected variance (");
    line.appendText(spectralMethodName(spectralMethod));
    line.appendText(")");
    put(t, 0, row, line);
    value(t, column, row++, longRunVariance, -9, Right);
    t.setRowLine(row++);
    return row;
}

int UnitRootTest::writeWarningLines(Table& t, int row, bool probabilities) const {
    if (sampleSizeWarning == 0) return row;
    vstring line(probabilities ? "Warning: Probabilities and critical values calculated for "
                               : "Warning: Test critical values calculated for ");
    line.append(number(sampleSizeWarning));
    line.appendText(" observations");
    put(t, 0, row++, line);
    line = text("                 and may not be accurate for a sample size of ");
    line.append(number(observations));
    put(t, 0, row++, line);
    return row;
}

namespace {

// The estimation output below the summary; the table is deleted and null
// answered when it fails.
Table* appendEstimation(Equation& eq, DenseTable* table, int row, const char* heading) {
    row += 2;
    put(*table, 0, row++, heading);
    DenseTable* done = buildEstimationOutputTable(eq, table, row);
    if (done == nullptr || errorPending()) {
        if (done != nullptr) delete done;
        return nullptr;
    }
    done->hideRowsFrom(row);
    return done;
}

} // namespace

Table* UnitRootTest::dickeyFullerTable(Equation& eq) {
    const bool adf = testType == unitroot::ADF;
    const char* P = adf ? "Augmented Dickey-Fuller " : "Phillips-Perron ";
    auto table = std::make_unique<ExtendedRegTable>(eq, 100);
    if (errorPending()) return nullptr;
    Table& t = *table;
    vstring title(P);
    title.appendText("Unit Root Test on ");
    title.append(testName());
    t.setTitle(title);
    int row = writeTestHeader(t, 0);
    t.setRowLine(row++);
    put(t, 3, row, adf ? "t-Statistic" : "Adj. t-Stat", Centre);
    put(t, 4, row++, "  Prob.*", Centre);
    t.setRowLine(row++);
    vstring label(P);
    label.appendText("test statistic");
    put(t, 0, row, label, Bottom);
    put(t, 1, row, "", Bottom);
    put(t, 2, row, "", Bottom);
    value(t, 3, row, statistic, -9, Centre | Bottom);
    value(t, 4, row++, pValue, 6.4, Centre | Bottom);
    put(t, 0, row, "Test critical values:");
    for (int i = 0; i < 3; ++i) {
        put(t, 1, row, LevelLabels[i], Centre);
        value(t, 3, row++, criticalValues[i], -9, Centre);
    }
    t.setRowLine(row++);
    // The sources: asymptotic p-values, finite-sample critical values.
    vstring note("*MacKinnon (1994) one-sided p-values");
    if (integratedCount > 1) {
        note.appendText(" for ");
        note.append(number(integratedCount));
        note.appendText(" unit root I(1) series");
    }
    note.appendText(".");
    put(t, 0, row++, note);
    put(t, 0, row++, " Critical values: MacKinnon (2010, Table 2).");
    row = writeWarningLines(t, row, true);
    if (!adf) row = writeVarianceLines(t, row, 4);
    vstring heading(P);
    heading.appendText("Test Equation");
    return appendEstimation(eq, table.release(), row, heading.text());
}

Table* UnitRootTest::kpssTable(Equation& eq) {
    auto table = std::make_unique<ExtendedRegTable>(eq, 30);
    if (errorPending()) return nullptr;
    Table& t = *table;
    vstring title("KPSS Unit Root Test on ");
    title.append(testName());
    t.setTitle(title);
    int row = writeTestHeader(t, 0);
    row = writeStatisticBlock(t, row, "LM-Stat.",
                              "Kwiatkowski-Phillips-Schmidt-Shin test statistic", statistic,
                              "Asymptotic critical values*:", 2, criticalValues);
    put(t, 0, row++, "*Kwiatkowski-Phillips-Schmidt-Shin (1992, Table 1) ");
    row = writeVarianceLines(t, row, 4);
    return appendEstimation(eq, table.release(), row, "KPSS Test Equation");
}

Table* UnitRootTest::dfglsTable(Equation& eq) {
    auto table = std::make_unique<ExtendedRegTable>(eq, 20);
    if (errorPending()) return nullptr;
    Table& t = *table;
    vstring title("DF-GLS Unit Root Test on ");
    title.append(testName());
    t.setTitle(title);
    int row = writeTestHeader(t, 0);
    row = writeStatisticBlock(t, row, "t-Statistic",
                              "Elliott-Rothenberg-Stock DF-GLS test statistic", statistic,
                              "Test critical values:", 1, criticalValues);
    put(t, 0, row++,
        exogenous == 1 ? "*MacKinnon (1996), as in MacKinnon (2010, Table 2)"
                       : "*Elliott-Rothenberg-Stock (1996, Table 1)");
    row = writeWarningLines(t, row, false);
    return appendEstimation(eq, table.release(), row,
                            "DF-GLS Test Equation on GLS Detrended Residuals");
}

namespace {

int writeSampleLines(Table& t, int row, sample& s) {
    vstring header[3];
    sample copy(s);
    if (errorPending()) return row;
    copy.makeOutputHeader(header);
    for (const vstring& line : header)
        if (!line.empty()) put(t, 0, row++, line);
    return row;
}

} // namespace

Table* UnitRootTest::ersTable() {
    auto table = std::make_unique<DenseTable>(5, 20, 110, 0);
    if (errorPending()) return nullptr;
    Table& t = *table;
    t.setColumnWidth(0, 160);
    vstring title("ERS Point-Optimal Unit Root Test on ");
    title.append(testName());
    t.setTitle(title);
    int row = writeTestHeader(t, 0);
    row = writeSampleLines(t, row, testSample);
    row = writeStatisticBlock(t, row, "P-Statistic",
                              "Elliott-Rothenberg-Stock test statistic", statistic2,
                              "Test critical values:", 1, criticalValues2);
    put(t, 0, row++, "*Elliott-Rothenberg-Stock (1996, Table 1) ");
    row = writeWarningLines(t, row, false);
    residualVariance = NA;
    row = writeVarianceLines(t, row, 4);
    if (errorPending()) return nullptr;
    return table.release();
}

Table* UnitRootTest::ngPerronTable() {
    auto table = std::make_unique<DenseTable>(6, 20, 90, 0);
    if (errorPending()) return nullptr;
    Table& t = *table;
    t.setColumnWidth(0, 230);
    t.setColumnWidth(1, 40);
    vstring title("Ng-Perron Modified Unit Root Tests on ");
    title.append(testName());
    t.setTitle(title);
    int row = writeTestHeader(t, 0);
    row = writeSampleLines(t, row, testSample);
    t.setRowLine(row++);
    static const char* const heads[] = {"   MZa", "   MZt", "   MSB", "   MPT"};
    for (int c = 0; c < 4; ++c)
        put(t, 2 + c, row, heads[c]);
    ++row;
    t.setRowLine(row++);
    put(t, 0, row, "Ng-Perron test statistics", Bottom);
    put(t, 1, row, "", Bottom);
    const double stats[] = {statistic2, mzt, msb, statistic};
    for (int c = 0; c < 4; ++c)
        value(t, 2 + c, row, stats[c], -8, Right | Bottom);
    ++row;
    static const char* const sizes[] = {"1%", "5%", "10%"};
    put(t, 0, row, "Asymptotic critical values*:");
    for (int i = 0; i < 3; ++i) {
        put(t, 1, row, sizes[i], Centre);
        const double v[] = {criticalValues2[i], mztCritical[i], msbCritical[i], criticalValues[i]};
        for (int c = 0; c < 4; ++c)
            value(t, 2 + c, row, v[c], -8, Right);
        ++row;
    }
    t.setRowLine(row++);
    put(t, 0, row++, "*Ng-Perron (2001, Table 1) ");
    residualVariance = NA;
    row = writeVarianceLines(t, row, 5);
    ++row;
    t.hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return table.release();
}

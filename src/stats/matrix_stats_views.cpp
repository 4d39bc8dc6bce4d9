// matrix_stats_views.cpp - the statistics by column and the covariance and correlation tables of
// matrices, vectors and coefficients.
//
// Layout of the statistics table:
//   row 0       "Date: mm/dd/yy   Time: hh:mm"     header rows
//   row 1       (empty, a rule)
//   row 2       the column labels C1, C2, ...      the rule row
//   rows 3 .. 17: Mean .. Observations, empty rows between blocks
// Rows from 18 on are hidden. Every statistic skips the NA values of its
// column. The table keeps nothing of the matrix; a symmetric matrix is read
// as its full square.
#include "stats/matrixviews.h"

#include "core/engine_clock.h"
#include "core/engine_services.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int StatsRows = 20;
constexpr int StatsColumnWidth = 120;
constexpr int StatsLabelWidth = 140;
constexpr double StatisticFormat = -9;
constexpr double ProbabilityFormat = 9.6;
constexpr double CountFormat = 9.0;
constexpr int HeadingRow = 2;
constexpr int Right = cellflag::cellRight;

// Labels of the statistics rows; null entries are empty rows.
const char* const RowLabels[] = {" Mean",         " Median",      " Maximum",     " Minimum",
                                 " Std. Dev.",    " Skewness",    " Kurtosis",    nullptr,
                                 " Jarque-Bera",  " Probability", nullptr,        " Sum",
                                 " Sum Sq. Dev.", nullptr,        " Observations"};

void writeHeader(Table& table) {
    const std::tm now = engineLocalTime(engineTimeSeconds());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "Date: %02d/%02d/%02d   Time: %02d:%02d", now.tm_mon + 1,
                  now.tm_mday, now.tm_year % 100, now.tm_hour, now.tm_min);
    table.setCellTextAligned(0, 0, vstring(stamp), 0);
    table.setRowFlags(0, 0x140);
    table.setRowFlags(1, 0x144);
    table.headerRows = HeadingRow;
    table.headerRuleRow = HeadingRow;
}

void writeColumn(Table& table, int column, const DescriptiveStats& d) {
    table.setCellTextAligned(column, HeadingRow, vstring(("C" + std::to_string(column)).c_str()),
                             Right);
    writeDescriptiveColumn(table, column, HeadingRow + 1, d);
}

// The matrix whose columns the statistics read: the source itself, or a
// full copy of a symmetric matrix, or of a row vector (whose elements are
// columns of one row each, while the column statistics read a vector as
// one column).
std::unique_ptr<Matrix> fullCopy(const BaseMatrix& m) {
    const auto* triangular = dynamic_cast<const TriangularMatrix*>(&m);
    const auto* vector = dynamic_cast<const Vector*>(&m);
    if (triangular == nullptr && (vector == nullptr || vector->isColumnVector())) return nullptr;
    const int columns = m.columnCount();
    const int rows = m.rowCount();
    auto full = std::make_unique<Matrix>(columns, rows);
    if (errorPending()) return nullptr;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            full->cells()[std::int64_t(c) * rows + r] = m.cellValueOrNA(c, r);
    return full;
}

nobject* columnStatsService(nobject& object) {
    auto* m = dynamic_cast<BaseMatrix*>(&object);
    if (m == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    return columnStatsView(*m);
}

nobject* covarianceTableService(nobject& object, int correlation) {
    auto* m = dynamic_cast<nvMatrix*>(&object);
    if (m == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    auto* table = new MatrixCovaTable(*m, correlation, currentWorkfile());
    if (errorPending()) {
        table->discard();
        return nullptr;
    }
    return table;
}

TriangularMatrix* columnMoments(const nvMatrix& source, int correlation) {
    if (errorPending()) return nullptr;
    return source.covarianceOrCorrelation(correlation, nullptr);
}

int sideOf(const nvMatrix& source) {
    return 1 + std::max(0, source.columnCount());
}

} // namespace

void writeDescriptiveLabels(Table& table, int first) {
    for (int i = 0; i < int(sizeof RowLabels / sizeof RowLabels[0]); ++i)
        if (RowLabels[i] != nullptr)
            table.setCellTextAligned(0, first + i, vstring(RowLabels[i]), 0);
}

void writeDescriptiveColumn(Table& table, int column, int first, const DescriptiveStats& d) {
    const double values[] = {d.mean,   d.median,   d.maximum, d.minimum,
                             d.stdDev, d.skewness, d.kurtosis};
    for (int i = 0; i < 7; ++i)
        table.setCellNumberAligned(column, first + i, values[i], StatisticFormat, Right);
    table.setCellNumberAligned(column, first + 8, d.jarqueBera, StatisticFormat, Right);
    table.setCellNumberAligned(column, first + 9, jarqueBeraProbability(d), ProbabilityFormat,
                               Right);
    table.setCellNumberAligned(column, first + 11, d.sum, StatisticFormat, Right);
    table.setCellNumberAligned(column, first + 12, d.sumSqDev, StatisticFormat, Right);
    table.setCellNumberAligned(column, first + 14, double(d.count), CountFormat, Right);
}

Table* columnStatsView(const BaseMatrix& m) {
    if (errorPending()) return nullptr;
    std::unique_ptr<Matrix> copy = fullCopy(m);
    if (errorPending()) return nullptr;
    const BaseMatrix& data = copy ? static_cast<const BaseMatrix&>(*copy) : m;
    const auto* columns = dynamic_cast<const Matrix*>(&data);
    if (columns == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    const int n = std::max(0, data.columnCount());
    const int rows = data.rowCount();
    auto table = std::make_unique<ActiveDenseTable>(n + 1, StatsRows, StatsColumnWidth, 1);
    if (errorPending()) return nullptr;
    table->setColumnWidth(0, StatsLabelWidth);
    table->setTitle(vstring(m.name()));
    writeHeader(*table);
    writeDescriptiveLabels(*table, HeadingRow + 1);
    for (int c = 0; rows > 0 && c < n && !errorPending(); ++c) {
        DescriptiveStats d;
        initDescriptiveStats(d);
        columnHigherMoments(d, *columns, nullptr, 0, c, 0);
        columnOrderStats(d, *columns, nullptr, 0, c, 0);
        if (errorPending()) break;
        writeColumn(*table, c + 1, d);
    }
    if (errorPending()) return nullptr;
    table->hideRowsFrom(18);
    return table.release();
}

MatrixCovaTable::MatrixCovaTable(nvMatrix& shown, int correlation, workfile* wf)
    : SquareMatrixSheet(columnMoments(shown, correlation), sideOf(shown), wf, StatsColumnWidth,
                        correlation) {
    if (errorPending()) return;
    sourceMatrix = &shown;
    headerRuleRow = 0;
}

bool MatrixCovaTable::headLabel(int i, vstring& label) const {
    if (sourceMatrix == nullptr) return false;
    label = sourceMatrix->columnLabel(i);
    return true;
}

void installMatrixViewServices() {
    matrixViewServices().columnStats = columnStatsService;
    matrixViewServices().covarianceTable = covarianceTableService;
}

// group_stats.cpp - the descriptive statistics table of a group's members.
//
// Layout, for a sample text that fits on one row (R = 2):
//   row 0       "Date: mm/dd/yy   Time: hh:mm"      header rows: shown in
//   row 1       "Sample: ..."                        text output, not on
//   row R       a rule                               the screen
//   row R + 1   the members' names
//   rows R + 2 .. R + 16: Mean .. Observations, empty rows between blocks
// Rows after R + 16 are hidden. The table keeps nothing of the group.
#include "stats/groupviews.h"
#include "stats/series_sample.h"

#include "core/engine_clock.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "stats/matrixviews.h"
#include "table/dense_table.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int HeaderRowFlags = 0x140;
constexpr int Right = cellflag::cellRight;

// The header rows from row 0; returns R, the rule row after them.
int writeHeader(Table& table, const sample& s) {
    int row = 0;
    const std::tm now = engineLocalTime(engineTimeSeconds());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "Date: %02d/%02d/%02d   Time: %02d:%02d", now.tm_mon + 1,
                  now.tm_mday, now.tm_year % 100, now.tm_hour, now.tm_min);
    table.setCellTextAligned(0, row, vstring(stamp), 0);
    table.setRowFlags(row++, HeaderRowFlags);
    vstring line("Sample: ");
    line.append(sample::formatText(s, 0, nullptr));
    const int first = row;
    table.writeWrappedText(row, line);
    for (int r = first; r <= row; ++r)
        table.setRowFlags(r, HeaderRowFlags);
    ++row;
    table.setRowFlags(row, HeaderRowFlags | rowflag::rowRule);
    table.headerRows = row + 1;
    return row;
}

void writeMember(Table& table, int column, int r, const vstring& name, const DescriptiveStats& d) {
    table.setCellTextAligned(column, r + 1, name, Right);
    writeDescriptiveColumn(table, column, r + 2, d);
}

} // namespace

Table* groupStatsTable(const var_list& list, const sample* s, int common) {
    if (errorPending() || list.count() == 0) return nullptr;
    s = viewSample(s);
    if (s == nullptr) return nullptr;
    sample used(*s);
    if (errorPending()) return nullptr;
    if (common) {
        excludeMissingMembers(used, list);
        if (errorPending()) return nullptr;
        if (used.includedCount <= 0) {
            raiseError(err::InsufficientObservations);
            return nullptr;
        }
    }
    const int members = list.count();
    auto table =
        std::make_unique<ActiveDenseTable>(members + 1, GroupStatsRows, GroupStatsColumnWidth, 1);
    if (errorPending()) return nullptr;
    table->setColumnWidth(0, GroupStatsLabelWidth);
    // The header rows end in their own rule (row R); the sheet style's
    // heading rule under row 0 would split the date from the sample.
    table->headerRuleRow = -1;
    const int r = writeHeader(*table, used);
    writeDescriptiveLabels(*table, r + 2);

    for (int i = 0; i < members && !errorPending(); ++i) {
        const auto* x = dynamic_cast<const series*>(list.memberAt(i));
        if (x == nullptr) {
            raiseError(err::InternalError);
            break;
        }
        DescriptiveStats d;
        initDescriptiveStats(d);
        columnHigherMoments(d, *x, &used, list.memberLag(i), 0, common);
        columnOrderStats(d, *x, &used, list.memberLag(i), 0, common);
        if (errorPending()) break;
        writeMember(*table, i + 1, r, list.memberName(i), d);
    }
    if (errorPending()) return nullptr;
    table->hideRowsFrom(r + 17);
    return table.release();
}

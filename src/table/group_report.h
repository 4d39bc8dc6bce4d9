// group_report.h - the group report: a group's series laid out for publication.
//
// One or two rows per member (for example the level and its percentage
// change), an optional heading row above a member, columns by period within
// the year and beside them a second set at a coarser frequency, several
// years per block of rows, automatic number formats per row. The settings
// live with the group (workfile/report_spec.h); the report is computed from
// the series whenever a cell is asked for. Level cells at the native
// frequency can be typed into and write the series.
#pragma once

#include "table/spreadsheet.h"
#include "workfile/report_spec.h"

#include <string>
#include <vector>

class GroupReport : public SpreadSheet {
  public:
    // A report over the group with the workfile's current sample (wf null:
    // the active workfile). Error 475 for a sample that is not annual,
    // semi-annual, quarterly or monthly.
    GroupReport(var_list* group, workfile* wf, int ownsGroup);

    cell* cellAt(int column, int row) override;
    int setCellTextC(int column, int row, const char* text) override;
    void setTitle(const vstring& text) override;
    vstring title() const override { return Table::title(); }
    bool dependsOnSample() const override { return true; }
    void listRows() override;
    void toggleTranspose() override {}
    // The font goes into the group's report settings too, and the label
    // column is measured again.
    void setFont(const TableFont* font) override;
    // Printed and frozen, the label column is measured for the print layout
    // (plain labels only); the window keeps the screen layout.
    void print(const vstring& title, int ask, TBaseWindow* window) override;
    viewObject* freezeCopy() override;

    // Lays the report out from the settings and the report's sample.
    void layout();
    // The value of a member row at a data column (NA for none).
    double cellValue(int column, int row);

    struct ColumnSet {
        int perYear = 0;  // columns per year c
        int perColumn = 1; // observations per column k
        int kind = ReportColumnsNone;
        int columns = 0;
        int first = 0;     // grid column of position 0
        int separators = 0;
    };
    ColumnSet sets[2];
    int periods = 1;
    int firstOffset = 0;
    int firstYear = 0;
    int lastYear = 0;
    int blockYears = 1;
    int blockCount = 1;
    int entryCount = 0;
    int mode = 0;
    int observationsPerRow = 1;
    int displayNames = 1;
    std::vector<int> entryMember;  // member index; -9 year row, -1 blank row
    std::vector<int> entryDigits;
    std::vector<std::uint32_t> entryFormat;
    vstring naText;

    // Lays out again and recomputes the grid, the formats and the widths.
    void rebuild();

  private:
    friend bool runGroupReportTableDialog(GroupReport& report);
    friend bool runGroupReportEntryDialog(GroupReport& report, int row);
    var_list& group() const;
    GrpReportSpec& spec() const;
    // The member a row shows (the next member's for a year or blank row).
    int memberOfRow(int row) const;
    void fitFormats();
    // Which set and position the grid column is; false for column 0, the
    // blank column between the sets and any column past them.
    bool columnPosition(int column, int& set, int& q) const;
    // The first observation a position of a set shows in the block, or
    // false for a separator or a year past the last.
    bool columnObservation(int set, int q, int block, int& obs, int& year, int& period) const;
    double memberValue(int member, std::uint32_t format, int set, int obs);
    std::string rowLabel(int e) const;
    // The label column: the spacing s plus ten units per digit width of the
    // longest label in the table font, and on the screen at least room for
    // that label in bold.
    void fitLabelColumn(bool screen);
    int labelSpacing = 0; // the spacing s of the last format fit
};

// The transfer record of the two option dialogs, "GRS_Table" (the whole
// report) and "GRS_Entry" (one member's rows). Lists are shown as list
// positions; row r's controls are those of row 0 plus 30.
struct GroupReportDialogRecord {
    int entryDialog = 0;
    int transform[2] = {0, 0};
    int conversion[2] = {0, 0};
    int fixedDecimals[2] = {0, 0};
    int fixedChars[2] = {0, 0};
    int autoFormat[2] = {1, 1};
    int tableDefault[2] = {0, 0};
    vstring decimals[2];
    vstring characters[2];
    // The whole report.
    int columnKind[2] = {0, 0};
    int allData = 1;
    int annualOnly = 0;
    vstring yearsPerRow;
    int firstLast = 1; // 0 " first", 1 " last"
    vstring observations;
    vstring naLabel;
    int useDisplayNames = 1;
    // One member.
    int member = 0;
    std::vector<std::string> memberNames;
    int headingAbove = 0;
    int switchMember = 0; // set when another member was chosen in the list
};
extern GroupReportDialogRecord groupReportDialogRecord;

// The list texts of the dialogs: the transformations of a row (with "Table
// default" first in the entry dialog and "No second row" last for a
// second row), the frequency conversions, the column kinds of a set.
std::vector<std::string> reportTransformItems(bool entryDialog, int row);
std::vector<std::string> reportConversionItems(bool entryDialog);
std::vector<std::string> reportColumnKindItems(int set);

// Runs "GRS_Table" over the report's settings; true after OK (the report
// is rebuilt then).
bool runGroupReportTableDialog(GroupReport& report);
// Runs "GRS_Entry" for the member of the row (rows below 1 count as row
// 1); choosing another member in the series list keeps the edits and
// opens the dialog for that member. True when anything was changed.
bool runGroupReportEntryDialog(GroupReport& report, int row);

// The group view "dtable": a new report over the group and the active
// workfile, or null with the error pending.
Table* makeGroupReportView(nobject& object);

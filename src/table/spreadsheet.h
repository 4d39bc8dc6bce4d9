// spreadsheet.h - spreadsheet views of series, groups and matrices, computed from the data on demand.
//
// A spreadsheet is a table that copies nothing: `cellAt` reads the object
// it shows each time and answers with one of the table's scratch cells, and
// an edit writes straight into the object (a series through its display
// transformation). The options of a sheet (only the rows of the sample,
// label rows, edit mode, transposed layout) live in display-option byte 0
// of the object shown, so they survive in the workfile:
//   0x01 sampleRowsOnly, 0x02 editMode, 0x04 label rows off, 0x08 transposed.
//
// `MatrixTable` shows a matrix or vector: row 0 the column heads "C1"...,
// rows 1 to 20 the label rows (the object's label lines, most hidden), then
// one row per matrix row headed "R1".... `SeriesSpreadSheet` is a matrix
// table over a series with dates down the side, either one column of
// values or several observations per row (the multi-column layout).
// `GroupSpreadSheet` shows one column per member (one row when transposed)
// and a spare column where a new series is typed; its observation rows
// are mapped through `rowMap`.
//
// Lifetime: a sheet belongs to the window that shows it and never outlives
// the object it shows; it owns the object only when `ownsSource` is set.
#pragma once

#include "table/table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class nvMatrix;
class sample;
class series;
class PanelList;
class var_list;
class workfile;

// ---- display transformations ----

enum DisplayTransform : int {
    TransformLevel = 0,
    TransformDifference = 1,
    TransformYearDifference = 2,
    TransformPercentChange = 3,
    TransformPercentChangeAnnual = 4,
    TransformYearPercentChange = 5,
};
constexpr int DisplayTransformCount = 6;

// The text of the Display Units list ("Level", ...); "" for a bad code.
const char* transformListText(int code);
// The prefix the title of a transformed sheet starts with ("" for levels).
const char* transformTitlePrefix(int code);
// The suffix of a label that carries a transformation as a flag word
// (64 " (dif)", 128 " (year dif)", 4 " (% ch.)", 8 " (year % ch.)",
// 16 " (% ch. a.r.)"); "" for any other word.
const char* transformSuffix(int flagWord);
// The lag of the transformation: 1, or the periods per year (at least 1).
int transformLag(int code, int periodsPerYear);

// The value shown at observation t of the n values x under the code: NA
// outside 0..n-1; x(t) itself when it is NA or the code is 0; NA when the
// lagged value is missing (or 0, for the percentage codes).
double transformedValue(const double* x, int n, int t, int code, int periodsPerYear);
double transformedValue(const series& x, int t, int code, int periodsPerYear);
// Fills target with the transformed values of source over all observations.
void transformSeries(series& target, const series& source, int code, int periodsPerYear);
// Writes v, given in transformed units, at observation t: the level of t
// becomes what shows v, and each later level up to the next missing value
// moves with it so that its transformed value stays as it was. Nothing when
// t is outside the series or before the k-th observation. The series is
// marked modified and its dependents told.
void setFromTransformed(series& x, double v, int t, int code, int periodsPerYear);

// ---- the sheets ----

// Option bits of display-option byte 0.
namespace sheetoption {
constexpr int sampleRowsOnly = 0x01;
constexpr int editMode = 0x02;
constexpr int labelsHidden = 0x04;
constexpr int transposed = 0x08;
} // namespace sheetoption

// Rows 1 to 20 of a matrix or series sheet are label rows.
constexpr int FirstLabelRow = 1;
constexpr int LabelRowCount = 20;
constexpr int FirstDataRow = FirstLabelRow + LabelRowCount;

class SpreadSheet : public Table {
  public:
    // A columns x rows sheet of the width over the source; the options come
    // from the source's display-option byte 0. wf may be null (the active
    // workfile's sample is used then).
    SpreadSheet(nobject* source, int columns, int rows, workfile* wf, int ownsSource, int width);
    ~SpreadSheet() override;

    vstring title() const override;
    bool dependsOnSample() const override { return sampleRowsOnly != 0; }

    // Resizes the grid; surviving columns keep their formats, new ones take
    // the last old entry.
    void resize(int columns, int rows, int width);
    // Column 0 takes the width plus room for a date of the sample's frequency.
    void setDateColumnWidth(int width);
    // Writes the four option fields back into the source's byte 0.
    void saveDisplayState();
    // The digits setting of column c (-9.0 at first).
    double columnFormat(int column) const;
    void setColumnFormat(int column, double digits);
    // Periods per year of the sheet's sample (at least 1).
    int periodsPerYear() const;
    // The label of observation t, as the sheet's row heads show it.
    vstring observationLabel(int t) const;
    // The sheet's rows for the observations the sample includes, or all
    // rows; both set changeState 1.
    virtual void listSampleRows() {}
    virtual void listAllRows() {}
    void listRows() override;
    void toggleTranspose() override;
    // The "InsDel" dialog over the label of observation max(t, 0); on OK the
    // date typed is read as an observation of the sheet's workfile (its
    // error reported), and one inside the range is inserted (the values from
    // it to the end move down one, the last is lost, NA at it) or deleted
    // (the values after it move up one, NA at the last) in every series of
    // the source, which is marked modified. True when the values changed.
    bool insertDeleteObsDialog(int t);

    workfile* sheetWorkfile = nullptr; // the workfile whose observations the rows are
    nobject* source = nullptr;
    matCell elementCell;
    std::vector<double> columnFormats; // columnCount + 7 entries; entry c + 1 is column c's
    int transposed = 0;
    int ownsSource = 0;
    int transform = TransformLevel;
    std::unique_ptr<sample> sheetSample; // the sample the rows follow

  protected:
    int observationCount() const;
};

class MatrixTable : public SpreadSheet {
  public:
    // A sheet of 1 + the matrix's columns by 21 + its rows.
    MatrixTable(nvMatrix* matrix, workfile* wf, int width);

    cell* cellAt(int column, int row) override;
    // Column 0 and row 0 are not edited; a data cell takes the number, a
    // label row the label line.
    int setCellTextC(int column, int row, const char* text) override;

    // The options popup with the edit, label and title switches.
    int optionsMenuIndex() const override { return 19; }

    // Shows the used label rows and one empty row for a new line.
    void showLabelRows();
    void hideLabelRows();
    // Shows or hides the label rows by labelsShown.
    void applyLabelRows();

  protected:
    // The label-row and head cells shared with the series sheet; null
    // when the position is no such cell.
    cell* labelRowCell(int column, int row);
    int labelLineCount() const;
};

class SeriesSpreadSheet : public MatrixTable {
  public:
    SeriesSpreadSheet(series* shown, workfile* wf);

    cell* cellAt(int column, int row) override;
    int setCellTextC(int column, int row, const char* text) override;
    void listSampleRows() override;
    void listAllRows() override;
    // Switches between the one-column and the multi-column layouts.
    void toggleTranspose() override;
    // The options popup with the sample, label, layout, observation, edit
    // and title switches.
    int optionsMenuIndex() const override { return 17; }

    void oneColumnLayout();
    void multiColumnLayout();
    // The observation of a data cell (may lie outside the series).
    int observationAt(int column, int row) const;

    int startOffset = 0;
    int headerBase = 1;
    int lastObs = 0;

  private:
    series& shownSeries() const;
};

class GroupSpreadSheet : public SpreadSheet {
  public:
    // orientation > 0 forces the untransposed layout; a non-zero
    // orientation makes the sheet own the group.
    GroupSpreadSheet(var_list* group, workfile* wf, int orientation);

    cell* cellAt(int column, int row) override;
    int setCellTextC(int column, int row, const char* text) override;
    void listSampleRows() override;
    void listAllRows() override;
    void toggleTranspose() override;
    // A paste that would make more than 50 new series asks first.
    bool confirmPaste(int column, int row, const char* text) override;
    // The options popup with the sample, orientation, observation, edit and
    // title switches.
    int optionsMenuIndex() const override { return 16; }

    // An edit at member position (1-based, the spare entry at n + 1) and
    // observation position (0 the header).
    int editCell(int memberPosition, int observationPosition, const char* text);
    // After an edit of member m: members that repeat it are marked modified.
    void afterEdit(int m);
    // Printing and text output leave out the spare entry: the layout is
    // narrowed for the duration and put back by `restoreSpareEntry`.
    void hideSpareEntry();
    void restoreSpareEntry();

    // Entry p >= 1 is the observation shown at position p.
    std::vector<std::int32_t> rowMap;

  protected:
    var_list& group() const;
    int memberCount() const;
    // The grid for the current orientation with the observation axis sized
    // for the count of positions.
    void layoutGrid(int observationPositions);

  private:
    int savedLayoutColumns_ = -1;
    int savedHiddenRow_ = -1;
    int savedRowFlags_ = 0;
};

// A group sheet over a given sample (views of results): its rows do not
// follow the workfile's sample.
class GroupDisplaySheet : public GroupSpreadSheet {
  public:
    GroupDisplaySheet(var_list* group, workfile* wf, int orientation, const sample& rows);
    bool dependsOnSample() const override { return false; }
    // The rows of the sample's included observations.
    void setRowsFromSample(const sample& rows);
};

// The spreadsheet of a pool list (table kind 8): one column per pool
// series, one row per cross-section and period. Row r >= 1 stands for
// position q = r - 1: cross-section q / periods at period position q mod
// periods, or, transposed (by period), cross-section q mod X at period
// position q / X, X being the number of cross-sections. Row heads read
// "ID-date"; an edit writes the member series of that cross-section.
class PanelSpreadSheet : public SpreadSheet {
  public:
    // The sheet takes the list over; the pool is shown, not owned.
    PanelSpreadSheet(nobject* pool, PanelList* list, workfile* wf, int byPeriod);
    ~PanelSpreadSheet() override;

    cell* cellAt(int column, int row) override;
    int setCellTextC(int column, int row, const char* text) override;
    void listSampleRows() override;
    void listAllRows() override;
    void toggleTranspose() override;

    const PanelList& panel() const { return *panel_; }
    int periodCount = 0;
    int shownPeriods = 0;
    // Entry p is the observation of period position p.
    std::vector<std::int32_t> rowMap;

  private:
    // Cross-section and observation of sheet row r >= 1; false outside.
    bool rowPlace(int row, int& crossSection, int& observation) const;
    void layoutGrid();

    std::unique_ptr<PanelList> panel_;
};

// A matrix with a text label for each column and row (covariances,
// results): the labels are blank-separated words, word c heading column c.
class LabeledMatrixTable : public SpreadSheet {
  public:
    LabeledMatrixTable(nvMatrix* matrix, workfile* wf, const vstring& columnLabelText,
                       const vstring& rowLabelText, const vstring& titleText, int ownsMatrix);
    cell* cellAt(int column, int row) override;

    vstring columnLabels;
    vstring rowLabels;
};

// A matrix of texts, stored column after column, with labels as above.
class VStringMatrixTable : public Table {
  public:
    VStringMatrixTable(const std::vector<std::string>& strings, int columns, int rows,
                       const vstring& columnLabelText, const vstring& rowLabelText,
                       const vstring& titleText, int owns);
    cell* cellAt(int column, int row) override;

    int ownsSource = 0;
    std::vector<std::string> texts; // (c, r) at c x rowCountOfTexts + r
    int textColumns = 0;
    int textRows = 0;
    vstring columnLabels;
    vstring rowLabels;
};

// The actual, fitted and residual view of an equation: one row per
// observation of the estimation sample (the others hidden) and a text plot
// of the residual with marks at plus and minus one standard error. The
// equation's standard error of the regression is handed in with it. With
// ownsSeries set the table takes the two series over and destroys them
// with itself (the equation's view makes them for the table alone).
class ResidTable : public SpreadSheet {
  public:
    ResidTable(const sample& estimationSample, series* residualSeries, series* actualSeries,
               nobject* shownEquation, double regressionStdError, workfile* wf, int ownsSeries = 0);
    ~ResidTable() override;
    cell* cellAt(int column, int row) override;
    // Nothing here is edited.
    int setCellTextC(int, int, const char*) override { return 0; }

    series* residuals = nullptr;
    series* actuals = nullptr;
    double plotOffset = 0;
    double plotScale = 0;
    nobject* equation = nullptr;
    int ownsData = 0;

  private:
    // The plot position of a residual, 255 for none.
    std::uint8_t plotMark(int t) const;
};

// The n-th (1-based) blank-separated word of the text; "" past the last.
vstring labelWord(const vstring& text, int n);

// The spreadsheet view of a series, group or matrix (view 0); null for any
// other object. The sheet does not own the object.
Table* makeSpreadsheetView(nobject& object);

// The record of the "InsDel" dialog (caption "Insert-Delete Observation"):
// radio 870 insert (preselected), radio 871 delete, edit 872 the
// observation (32 characters).
struct InsDelRecord {
    static constexpr int ObservationLimit = 32;
    int insert = 1;
    int remove = 0;
    vstring observation;
};
extern InsDelRecord insDelRecord;

// "SeriesTransform" ("Display Units"): one radio button a display
// transformation, 1610 + its code, in the order of the codes.
constexpr int FirstDisplayUnitsButton = 1610;
struct DisplayUnitsRecord {
    int transform = TransformLevel;
};
extern DisplayUnitsRecord displayUnitsRecord;
// The Display Units dialog over the code: OK stores the choice and answers
// 1, anything else leaves the code and answers 2.
int editDisplayUnits(int& code);

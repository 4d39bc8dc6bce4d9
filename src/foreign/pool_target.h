// pool_target.h - how a READ or WRITE of a pool maps file cells to the series of a pool list.
//
// A pool transfer moves the series of a pool list (panel_list.h): M words,
// C cross-sections, over the N observations of the transfer's sample. A
// file line holds one observation of one cross-section (or, with T, a file
// column does); lines run by cross-section (BYCROSS, the default: all N
// periods of the first cross-section, then the next) or by period (BYPER:
// all cross-sections of the first period, then the next).
//
// Positions. An object position of a pool is (observation, member,
// cross-section), the observation a workfile observation number. A WRITE
// walks the cells in file order through `positionOfIndex`; with dates
// (ID) each line starts with two header cells, members -2 and -1: the
// identifier and the date by cross-section, the date and the identifier by
// period; the names row is observation `first` - 1. `outputPosition` turns
// an object position into the file's (line, column) with -2 and -1 for
// the header columns and line -1 for the names row.
//
// A READ stages its values by file line, M columns of C x N lines, so the
// read loops store a number straight at (line, member) as they do for a
// group; `commitRead` sends each line to its cross-section and period.
// Nothing is written into the series until the read ends without an
// error, and a failed read removes the series it made. Pools never take
// names from a file.
#pragma once

#include "foreign/transfer_target.h"

class PanelList;

// Staged per member, per file line.
class PoolTarget : public StagedTarget {
  public:
    PoolTarget(PanelList& list, bool isWrite);
    ~PoolTarget() override;

    void prepareMembers(FileInfo& info) override;
    bool checkFileSpec(FileInfo& info, bool withMessages) override;
    void applyDefaults(FileInfo& info) override;
    bool setSample(const FileInfo& info) override;
    bool rowsAreObservations() const override { return true; }
    int columnCount() const override;
    int rowsPerSeries() const override;

    void fillBeforeRead() override;
    // (line, member) of the file into (observation, member, cross-section).
    void mapReadPosition(TransferPosition& position) const override;
    bool isValidPosition(TransferPosition position) const override;
    void storeCell(TransferPosition position, double value) override;
    void commitRead() override;
    void abandonRead() override;

    std::int64_t cellCountForFile(const FileInfo& info) const override;
    TransferPosition positionOfIndex(std::int64_t k, const FileInfo& info) const override;
    bool isWriteHeaderPosition(TransferPosition position, const FileInfo& info) const override;
    TransferPosition outputPosition(TransferPosition position, const FileInfo& info) const override;
    double cellValue(TransferPosition position) const override;
    void writeCell(ForeignFile& file, TransferPosition position) override;
    std::string headerLabel(TransferPosition position, const FileInfo& info, bool& isDate,
                            int& observation) const override;
    // The bulk writer: lines by observation, in output order.
    bool gathersColumns() const override { return true; }
    void gatherColumn(int column, int firstRow, int endRow, double* out) const override;
    int rowHeaderColumns(const FileInfo& info) const override;
    std::string rowHeaderText(int row, int h, const FileInfo& info) const override;
    int rowHeaderDateObservation(int row, int h, const FileInfo& info) const override;

  private:
    // Cross-section and sample position of a file line.
    void splitLine(int line, int& crossSection, int& position) const;
    int lineOf(int crossSection, int position) const;
    int samplePosition(int observation) const;

    PanelList& list_;
    bool isWrite_;
    bool byCrossSection_ = true;
    std::unique_ptr<sample> sample_;
    std::vector<int> observations_; // the sample's included observations
    std::vector<int> positionOf_;   // sample position of observation t, -1 when excluded
    int first_ = 0;
    int last_ = -1;
};

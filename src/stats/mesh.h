// mesh.h - the categorisation mesh: observations cross-classified into cells by classifiers.
//
// A `Mesh` gives every observation a cell number (-1 outside the table)
// in mixed radix over its dimensions, dimension 0 fastest. Category 0 of a
// dimension added from a classifier holds the NA values until
// `dropNACategory` removes it from every dimension. Beside the cells there
// is the margin layout: radix n(d) + 1 per dimension, position n(d) the
// total over d, the grand total last. `LabeledMesh` adds a name per
// dimension and a `CategoryLabel` per category; `categorizeClassifiers` is
// the rule the classification views use to build one from classifier
// series (distinct values, or nice bins past the limits).
//
// The statistics per cell, sub-table cell and margin cell are in
// mesh_stats.cpp, the two output layouts (`MeshLayoutFormat`) in
// mesh_layout.cpp. All counts are 32-bit: `addDimension` refuses a
// dimension that would take either cell total past 2147483647. No
// operation allocates per observation; removals renumber the cell array in
// place.
#pragma once

#include "core/vstring.h"
#include "numeric/sort_index.h"

#include <cstdint>
#include <string>
#include <vector>

class sample;
class series;
class Table;
class var_list;

struct CategoryLabel {
    int kind = 0;        // 0 value, 1 value in general number format, 2 interval
    double first = 0;    // the value, or the interval's lower bound
    double second = 0;   // the interval's upper bound; NA for value labels
    vstring text() const;
    bool isValue() const { return kind == 0; }
};

class Mesh {
  public:
    // n observations, all in cell 0.
    explicit Mesh(int n);
    // One observation per flag: cell 0 where the flag is 1, -1 elsewhere.
    Mesh(const std::int16_t* flags, int n);
    // One entry per observation of the workfile range; cell 0 where the
    // sample includes the observation.
    explicit Mesh(const sample* s);
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;

    int dimensionCount() const { return static_cast<int>(counts_.size()); }
    int categoryCount(int d) const { return counts_[d]; }
    int cellCount() const { return cellCount_; }
    int marginCellCount() const { return marginCellCount_; }
    int obsCount() const { return static_cast<int>(cells_.size()); }
    const int* cells() const { return cells_.data(); }
    bool naDropped() const { return naDropped_ != 0; }
    // Product of n(e) over e < d; of n(e) + 1 for the margin layout.
    int stride(int d) const;
    int marginStride(int d) const;

    int includedCount() const;
    void cellCounts(int* out) const;
    void categoryCounts(int* out, int d) const;

    // ---- adding and removing dimensions ----
    bool addDimension(int n);
    // One category per distinct value; values gets NA then the distinct
    // non-NA values ascending. The classifier has obsCount entries.
    void addClassifierValues(std::vector<double>& values, const double* classifier);
    void addClassifier(const double* classifier);
    // m ascending edges give m + 2 categories (NA, below the first edge, ...).
    void addBinnedClassifier(const double* classifier, const double* edges, int m);
    void addNiceBins(const double* classifier, int bins, double& start, int& multiplier,
                     int& exponent, int& count);
    void addEqualBins(const double* classifier, double start, double width, int count);
    void addQuantileClassifier(const double* classifier, int groups);
    void addCategoryDimension(const int* categories, int n);
    // The stacked form of a group: consecutive runs of the counts become
    // the categories 1, 2, ... (category 0, NA, stays empty). The counts
    // must add up to obsCount.
    void addGroupDimension(const std::vector<int>& counts);
    void removeDimension(int d);
    void removeCategory(int d, int k);
    void dropNACategory();

    // ---- sub-tables and the margin layout ----
    int subCellCount(const std::int16_t* selection) const;
    int subMarginCellCount(const std::int16_t* selection) const;
    int freeCellCount(const std::int16_t* a, const std::int16_t* b) const;
    int subCellOf(const std::int16_t* selection, int cell) const;
    void subCellMap(int* out, const std::int16_t* selection) const;
    int marginCellOf(int cell) const;
    int marginCellOfSubCell(const std::int16_t* selection, int subCell) const;
    int marginCellOfCell(const std::int16_t* selection, int cell) const;
    int projectMarginCell(const std::int16_t* selection, int marginCell) const;
    void marginCellMembers(std::int16_t* out, int marginCell) const;
    int meetMarginCells(int a, int b) const;

    Index includedIndex() const;
    Index cellIndex() const;
    Index subCellIndex(const std::int16_t* selection) const;

    void expandToMargins(double* margins, const double* perCell) const;
    void expandCountsToMargins(int* margins, const int* perCell) const;
    void collapseFromMargins(double* perCell, const double* margins) const;
    void collapseCountsFromMargins(int* perCell, const int* margins) const;
    void scatterSubCells(const std::int16_t* selection, double* margins, const double* perSubCell,
                         int n) const;
    void scatterSubCellCounts(const std::int16_t* selection, int* margins, const int* perSubCell,
                              int n) const;
    void gatherSubCells(const std::int16_t* selection, double* perSubCell, const double* margins,
                        int n) const;
    // Fills every total of a margin-layout vector whose cells are filled;
    // NA entries are skipped, a total of nothing but NA is NA.
    void marginSums(double* margins) const;
    void marginCountSums(int* margins) const;
    void subCellCounts(int* out, const std::int16_t* selection) const;
    void marginCounts(int* out) const;
    // One layer: the selected dimensions fixed at the position (radix
    // n(d) + 1), the others over their categories.
    void layerSliceCounts(int* out, int n, const int* margins, const std::int16_t* selection,
                          int position) const;
    void layerSlice(double* out, int n, const double* margins, const std::int16_t* selection,
                    int position) const;
    // Dimensions in both selections fixed at the position (radix n(d) + 1),
    // in a only at their total, in neither over their categories; in b only
    // at position 0. freeCellCount(a, b) entries.
    void mixedSliceCounts(int* out, const int* margins, const std::int16_t* a,
                          const std::int16_t* b, int position) const;

    // ---- independence ----
    void expectedCounts(double* out, const std::int16_t* selection) const;
    void independenceExpected(double* out, int* nonEmpty) const;
    void chiSquareIndependence(double& pearson, double& yates, int& df) const;
    void marginCellOrder(int* out) const;

    // The question before a very large table; false with the error pending
    // (56 in a running program, 999 when the user says No).
    bool confirmCellCount(int threshold, int secondThreshold, const char* caption) const;

  protected:
    std::vector<int> counts_;
    std::vector<int> cells_;
    std::int32_t cellCount_ = 1;
    std::int32_t marginCellCount_ = 1;
    std::int16_t naDropped_ = 0;

  private:
    void recomputeTotals();
    // Every included cell c becomes map(c) (-1 leaves the table).
    template <typename Map>
    void renumber(Map map);
    template <typename T>
    void layerSliceOf(T* out, int n, const T* margins, const std::int16_t* selection,
                      int position) const;
    // Fills every total of a margin-layout vector: each is start folded
    // with add over the total's categories.
    template <typename T, typename Add>
    void foldMargins(T* margins, T start, Add add) const;
};

// What the two layouts of a labelled mesh show (mesh_layout.cpp).
struct MeshLayoutFormat {
    int listLayout = 0;   // 0 two-way tables, else a list of cells
    int statCount = 1;    // statistics per cell
    vstring totalLabel;   // the label of a total position
    int trailingRows = 0; // rows left free after each table's body
    int gapRows = 2;      // blank rows between tables
    int layerTotals = 1;  // tables of totals over the layer dimensions too
    int totalRow = 1;     // a row group of totals over dimension 0
    int totalColumn = 1;  // a column of totals over dimension 1
    int listTotals = 0;   // list: a row per margin cell
    int sparseLabels = 1; // list: a label only on the first row of its run
};

class LabeledMesh : public Mesh {
  public:
    explicit LabeledMesh(int n) : Mesh(n) {}
    LabeledMesh(const std::int16_t* flags, int n) : Mesh(flags, n) {}
    explicit LabeledMesh(const sample* s) : Mesh(s) {}

    const CategoryLabel& label(int d, int k) const { return labels_[labelOffset(d) + k]; }
    const vstring& dimensionName(int d) const { return names_[d]; }

    void addClassifier(const double* classifier, const vstring& name);
    void addBinnedClassifier(const double* classifier, int bins, const vstring& name);
    // The group dimension, its categories labelled 1, 2, ...
    void addGroupDimension(const std::vector<int>& counts, const vstring& name);
    void removeDimension(int d);
    void removeCategory(int d, int k);
    void dropNACategory();
    void removeEmptyCategories();
    void removeCategoriesWithoutValues(const double* values);

    // ---- layouts (mesh_layout.cpp) ----
    int layoutRows(const MeshLayoutFormat& f) const;
    int layoutColumns(const MeshLayoutFormat& f) const;
    int layoutLayerEndRow(const MeshLayoutFormat& f, int layer) const;
    int listRows(const MeshLayoutFormat& f) const;
    int listColumns(const MeshLayoutFormat& f) const;
    int tableRows(const MeshLayoutFormat& f) const;
    int tableColumns(const MeshLayoutFormat& f) const;
    int layerEndRow(const MeshLayoutFormat& f, int layer) const;
    void writeLayoutFrame(const MeshLayoutFormat& f, Table& table, int a) const;
    void writeCellValues(const MeshLayoutFormat& f, Table& table, int a, const double* values,
                         int b, double format, const char* caption) const;
    void writeCellCounts(const MeshLayoutFormat& f, Table& table, int a, const int* counts, int b,
                         double format, const char* caption) const;
    void writeMarginValues(const MeshLayoutFormat& f, Table& table, int a, const double* values,
                           int b, double format, const char* caption) const;
    void writeMarginCounts(const MeshLayoutFormat& f, Table& table, int a, const int* counts,
                           int b, double format, const char* caption) const;

  private:
    int labelOffset(int d) const;
    bool usesList(const MeshLayoutFormat& f) const;
    void removeLabelsOf(int d);
    template <typename T>
    void writeValues(const MeshLayoutFormat& f, Table& table, int a, const T* values, int b,
                     double format, const char* caption, bool margins) const;
    void writeCaption(const MeshLayoutFormat& f, Table& table, int a, int b,
                      const char* caption) const;

    std::vector<vstring> names_;
    std::vector<CategoryLabel> labels_;
};

// The categorisation rule of the classification views.
struct CategorizationRequest {
    std::vector<const double*> classifiers;
    std::vector<vstring> names;
    int maxValues = 100;
    bool maxValuesApplies = true;
    double minAverage = 2;
    bool minAverageApplies = true;
    int bins = 5;
    bool keepNA = false;
};
void categorizeClassifiers(LabeledMesh& mesh, const CategorizationRequest& request);

// The values of a series over n observations: its own, or a copy padded
// with NA in the store when it is shorter.
const double* valuesOver(const series& x, int n, std::vector<double>& store);
// Adds every member of the group to the request as a classifier over n
// observations (the padded copies live in stores, which must outlive the
// request) and returns the members' names joined by " and "; an internal
// error and an empty text when a member is not a series.
std::string addGroupClassifiers(const var_list& group, int n, CategorizationRequest& request,
                                std::vector<std::vector<double>>& stores);

// Dimension selections: the first k flags set, and the next combination
// with as many ones (0, the array cleared, when there is none).
void setFirstFlags(std::int16_t* flags, int n, int k);
int nextFlagCombination(std::int16_t* flags, int n);

// ---- statistics by cell (mesh_stats.cpp) ----
// The values have the mesh's obsCount entries; NA values are skipped.
// Per cell: cellCount entries; per sub-cell: subCellCount(selection);
// margin layout: marginCellCount. A statistic without values is NA.
void countByCell(const double* x, const Mesh& mesh, int* out);
void countBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection, int* out);
void countByMargin(const double* x, const Mesh& mesh, int* out);
void countNAByCell(const double* x, const Mesh& mesh, int* out);
void countNABySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection, int* out);
void countNAByMargin(const double* x, const Mesh& mesh, int* out);
void countByCategory(const double* x, const Mesh& mesh, int d, int* out);
void sumByCell(const double* x, const Mesh& mesh, double* out);
void sumBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out);
void sumByMargin(const double* x, const Mesh& mesh, double* out);
void meanByCell(const double* x, const Mesh& mesh, double* out);
void meanBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out);
void meanByMargin(const double* x, const Mesh& mesh, double* out);
void varianceByCell(const double* x, const Mesh& mesh, double* out, int divisorFlag, int rootFlag);
void varianceBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection,
                       double* out, int divisorFlag, int rootFlag);
void varianceByMargin(const double* x, const Mesh& mesh, double* out, int divisorFlag,
                      int rootFlag);
void minByCell(const double* x, const Mesh& mesh, double* out);
void minBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out);
void minByMargin(const double* x, const Mesh& mesh, double* out);
void maxByCell(const double* x, const Mesh& mesh, double* out);
void maxBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out);
void maxByMargin(const double* x, const Mesh& mesh, double* out);
void medianByCell(const double* x, const Mesh& mesh, double* out);
void medianBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection,
                     double* out);
void medianByMargin(const double* x, const Mesh& mesh, double* out);
void quantileByCell(const double* x, const Mesh& mesh, double* out, double p, int method);
void quantileBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection,
                       double* out, double p, int method);
void quantileByMargin(const double* x, const Mesh& mesh, double* out, double p, int method);
// Skewness and kurtosis (not reduced by 3) with the n - 1 moments.
void skewKurtByCell(const double* x, double* skew, double* kurt, const Mesh& mesh);
void skewKurtBySubCell(const double* x, double* skew, double* kurt, const Mesh& mesh,
                       const std::int16_t* selection);
void skewKurtByMargin(const double* x, double* skew, double* kurt, const Mesh& mesh);

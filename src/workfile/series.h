// series.h - the series: one double per observation of the workfile range.
//
// A `series` (type code 44, "SERIES") is a column `Vector` whose length is
// the active workfile's observation count; NA marks a missing observation.
// Series come from declarations, assignments, files and databases; a series
// may instead be defined by a formula (an unnamed formula series, kept in the
// workfile's list of formula series while expressions hold it) or linked to a
// database object. The workfile's constant series "&&Const" holds 1.0 and
// shows as "C".
//
// Every statistic runs over a sample (the workfile's current one unless a
// sample is given) and a lag k: it uses the included observations t whose
// value at t + k lies inside the range and is not NA. The kernels walk the
// runs of included observations, so a sample without gaps costs one pass
// over one contiguous block. Copies over a sample copy run by run, leaving
// the observations outside the sample as they were. When the workfile range
// changes, `adjustToRange` moves every value to the observation of its date
// in the new range and pads with NA.
//
// A formula series computes its values through its dependency record
// (workfile/formula_series.h). What a series asks of modules that are not
// here yet (database store and fetch, views) raises error 400.
#pragma once

#include "core/sample.h"
#include "numeric/matrix.h"

#include <cstdint>

// Gives the workfile its series services (making, filling and formula
// series); the engine's start-up calls it.
void installSeriesServices();

class sample;
class basedate;
class TBaseWindow;

// The name of the workfile's constant series.
inline constexpr const char* ConstantSeriesName = "&&Const";

// The SETCONVERT procedure code (SeriesView::SetConvertProc).
constexpr int SetConvertProcCode = 106;

// Record class of a series' data record in a workfile.
constexpr int SeriesRecordClass = 11;

class series;
// Drops the sorted values that medians and quantiles keep of the series
// (series_stats.cpp); its destructor and range changes call it.
void forgetKeptSortedValues(const series& s);

class series : public Vector {
  public:
    // A named series of the active workfile's length, NA everywhere (1.0 for
    // "&&Const"), named through rename with the two flags.
    series(const vstring& name, int check, int listed);
    // One observation when single is set (a scratch value while reading),
    // otherwise the workfile's length filled with NA.
    explicit series(bool single);
    // A copy of the whole series with its conversion method word.
    series(const series& source);
    // NA everywhere, then value t = source value t + shift where t + shift
    // lies in the range (shift -1 gives the series lagged once).
    series(const series& source, int shift);
    // A formula series: NA, counted with count 0, the formula attached as
    // its dependency record of the given kind.
    series(int kind, const vstring& formula);
    // An unnamed series of n observations, every value `value`.
    static series* makeUnnamed(int n, double value);
    // An unnamed series of n observations whose values are unset, for a
    // maker that writes every one of them at once (a load from a file).
    static series* makeUnnamedUnfilled(int n);
    // Leaves the workfile's formula list and every dependency link.
    ~series() override;

    int typeCode() const override { return TypeSeries; }
    vstring& name() const override;
    // Renames without the placeholder type test; a series that now has a
    // name stops being reference-counted, and a placeholder of the new name
    // hands its dependents over to the series and goes.
    int rename(const vstring& newName, int check, int listed) override;
    int viewMenuIndex() const override { return 1; }
    int procMenuIndex() const override { return 2; }
    int isUnnamedDependent() const override;

    // The range change the workfile is carrying out (rangeChangeInProgress):
    // every value moves to the observation of its date in the new range, the
    // rest become NA; 1 unless an error is pending.
    int adjustToRange() override;
    // An unnamed formula series instead becomes NA over the new length and
    // is evaluated again by its dependency record.
    int refitFormulaToRange();

    // The statistics of the matrix language; the option is the lag. They run
    // over the workfile's current sample.
    double maxValue(int lag) const override;
    double minValue(int lag) const override;
    double mean(int lag) const override;
    double median(int lag) const override;
    double countNonNA(int lag) const override;
    double sum(int lag) const override;
    double sumOfSquares(int lag) const override;
    double variance(int lag) const override;
    // Error 41 without a sample, 605 unless 0 <= p <= 1; methods 0 to 4.
    double quantile(double p, int lag, int method) const override;

    // The same over an explicit sample; NA while an error is pending.
    double maxValueOver(const sample& s, int lag) const;
    double minValueOver(const sample& s, int lag) const;
    double sumOver(const sample& s, int lag) const;
    double meanOver(const sample& s, int lag) const;
    double varianceOver(const sample& s, int lag) const;
    double sumOfSquaresOver(const sample& s, int lag) const;
    double countNonNAOver(const sample& s, int lag) const;
    double medianOver(const sample& s, int lag) const;
    double quantileOver(const sample& s, double p, int method, int lag) const;

    // ---- orderings over a sample (series_ordering.cpp) ----
    // The Vector orderings over the observations the sample includes and
    // at which this series is not NA; results go to those observations only,
    // the others of the destination keep their values. The two sorts use
    // the sample as it is, NA observations included. A null sample is error
    // 41; ranks, dense ranks and quantile groups want a series destination,
    // the others a Vector (error 227).
    void sortAlong(const Vector& key, const sample* s, int descending) override;
    void sortValues(const sample* s, int descending) override;
    int ranks(nobject& destination, const sample* s, int tieMethod, int descending) override;
    int distinctRanks(nobject& destination, const sample* s, int descending) override;
    int quantileGroups(nobject& destination, int groups, const sample* s, int tieMethod,
                       int descending) override;
    void plottingPositions(nobject& destination, const sample* s, int method,
                           int descending) override;
    void distinctValues(nobject& destination, const sample* s, int descending) override;
    void scores(nobject& destination, const sample* s, int method, int distribution,
                int descending) override;
    void quantileGrid(nobject& destination, int points, const sample* s, int method,
                      int descending) override;

    // The values over the current sample as a new column Vector (NA kept).
    Vector* toVector() const override;
    // The values at t + lag over the sample, in observation order; NA values
    // left out unless keepNA is set. Null with an error pending.
    Vector* valuesInSample(const sample& s, int keepNA, int lag) const;

    vstring& displayName() const override { return displayNameWith(0, 0, 0); }
    // The name with a lag and difference order: an unnamed formula series
    // (unless raw) writes its formula, the constant series "C".
    vstring& displayNameWith(int lag, int difference, int raw) const;
    // The formula text with every variable lagged and the whole differenced.
    vstring& formulaTextWith(int lag, int difference) const;
    // The formula text of a formula series (as its record now holds it,
    // after compiling and renames); "" for any other series.
    const vstring& formulaText() const;

    // Kind 0 makes the plain record of core/dependency.h; any other kind the
    // formula or link record of workfile/formula_series.h, built at once.
    // A record whose building raised an error is destroyed (null returned).
    dependencySpec* makeDependencySpec(const vstring& text, int kind) override;
    // True when the series' record is a database link (kind 1).
    int isLinked() const override;
    // A formula series with sources: what its formula's operands collect;
    // any other series adds itself and answers 1.
    int collectDependencies(objectList& list, int flag, int includePlaceholders) override;

    // 11, or 10 while single-precision series records are being saved.
    int dataRecordClass() const override;
    // The value of row r; the column is ignored.
    double* cellAddress(int column, int row) const override;
    // Series are assigned from a series (the whole length) or from a
    // one-dimensional matrix or vector (over the current sample).
    BaseMatrix* assignOverSample(const nobject& source) override;
    // A new series with every value, the conversion method and the label
    // (history included), stored under the name with the replace question
    // on a clash; an empty name hands the unnamed copy back.
    nobject* copy(const vstring& newName) override;
    // FILL: values separated by commas; options separated by commas and
    // matched by their first letter: L (loop), B (refused, 285), S or S=name
    // (only observations of that sample), O=date (start there).
    int fillFromText(const vstring& values, const vstring& options) override;

    // Copies the source's values at t + lag into this series at every
    // included observation t of the sample; the other values are left as
    // they were. A contiguous run is one block copy.
    void copyOver(const series& source, const sample& s, int lag = 0);

    // Covariance (or correlation) with another series over the sample (the
    // current one when null), observations with an NA in either dropped;
    // population moments. NA when no observation is left.
    double covarianceWith(const nobject& other, int lag, int otherLag, const sample* s,
                          int correlation) const;
    // The inner product over the current sample, observations with an NA
    // in either series dropped; error 247 when other is not a series.
    double dot(const nobject& other) const;

    // The database link: refills a series linked to a database object.
    int refreshFromDatabase(vstring& linkText);
    // The GENR copy under a new name (asks "Genr NAME = SOURCE" first);
    // null when refused or on error.
    series* makeCopyAs(const vstring& newName, const vstring& newDisplayName, TBaseWindow* window);

    // The values, n of them.
    int observationCount() const { return rowCount(); }
    double* values() const { return cells(); }
    // The frequency-conversion method word (kept in the object header).
    std::uint16_t conversionMethod() const;
    void setConversionMethod(std::uint16_t word);
    // SETCONVERT: the word of the option letters (frequency_conversion.h);
    // on error 806 the series keeps its word.
    void setConversionFromText(const vstring& text);
    // The series' conversion dialog ("FreqConversion"); on OK the word is
    // replaced by the dialog's (conversion_dialog.h).
    void editConversion();

    // The series' words of views and procedures, its views by number and
    // its words with options (series_views.h, series_views.cpp). A negative
    // view number or code means the current view; makeView's report flag
    // says whether the error of a failed view is reported or cleared.
    const NobAttr& viewProcTable() const override;
    nobject* makeView(int n, int report) override;
    int runProc(int& code, const vstring* options, const vstring& arguments) override;
    // The series window (windowServices().makeSeriesWindow); null without one.
    TBaseWindow* makeWindow(TBaseWindow* parent) override;
    // The extraction copy into the active (new) workfile (extract_copies.h):
    // nothing for an unnamed dependent, the constant series or a name the
    // new workfile holds; RESID fills the new workfile's RESID.
    nobject* extractCopy(sample& range, int includedOnly) override;
    bool isConstantSeries() const;

  private:
    struct SizedTag {};
    series(SizedTag, int n, double value);
    struct UnfilledTag {};
    series(UnfilledTag, int n);
    // Gives the series n values, all NA (1.0 for the constant series).
    void makeValues(int n, double value);
    void initDisplayOption();

    vstring formula_;
};

// The observation count of the active workfile (0 without one).
int activeObservationCount();
// The date base of the active workfile, null without one.
const basedate* activeDateBase();

// ---- vector operations over a sample ----

// 1 when every included value at t + shift (inside the range) is a whole
// number; otherwise 0 and firstBad the first offending observation. NA never
// fails.
int allIntegerOver(const Vector& v, const sample& s, int shift, int& firstBad, int checkNA);
// 1 when every included value lies within tolerance of the minimum or
// equals the maximum; otherwise 0 and the first offending observation.
int isTwoValuedOver(const Vector& v, const sample& s, int shift, int& firstBad, double tolerance,
                    int checkNA);
// (value - mean) / standard deviation (or value - mean when useScale is 0)
// into the target at each included observation; NA everywhere in the sample
// when the deviation is NA or not positive.
void standardizeInto(const Vector& v, Vector& target, const sample& s, int shift, int useMean,
                     int useScale, int skipNA);
// The sum of products over the included observations where neither is NA;
// error 247 when other is not a series.
double dotOver(const Vector& v, const nobject& other, const sample& s);

// ---- terms with lags and differences ----

struct DifferenceSpec {
    vstring base;
    int lag = 0;
    int difference = 0;
    int seasonal = 0;
};
// D(X(-1),2,12) gives X, -1, 2, 12; X(-2) gives X, -2, 0, 0.
DifferenceSpec parseDifferenceSpec(const vstring& term);
vstring& differenceBaseTerm(const vstring& term);
// The term with the orders added: D(X,2) with lag -1 gives D(X(-1),2);
// @TREND(1990:1) with lag -1 in quarterly data @TREND(89:4).
vstring& lagDiffTermText(const vstring& term, int lag, int difference, int seasonal);

// The trend series "@TREND(date of observation 0)" holding 0, 1, 2, ...;
// null when it cannot be named.
series* makeTrendSeries();

// The sample object of that name in the active workfile; null (error 6
// pending) when there is none.
const sample* findSampleObject(const vstring& name);

// formula_series.h - the dependency record of a formula series or a database-linked series.
//
// A series may stand for an expression (a formula series such as LOG(X),
// made on demand when a list or a group names an expression) or for an
// object in a database (a link "db::x"). Both keep their definition in a
// `seriesDependencySpec`: the series' dependency record (core/dependency.h)
// with a kind, the compiled formula and the range of observations the
// formula can be computed for.
//
// The record recomputes the series when a source changes (all of it) or
// when one observation of a source changes (only the observations that read
// it), rewrites its formula when a source is renamed, turns inactive and NA
// when a source is deleted, and builds itself again when a series of the
// deleted name comes back. The computable range runs from the largest lag
// to the observation count less the largest lead: a formula reading X(-2)
// and X(+1) over 100 observations computes observations 2 to 98 only; the
// observations outside it stay NA.
//
// The compiled formula belongs to the expression layer, which sits above
// the workfile: the record holds it through the `FormulaCode` interface,
// and the expression layer installs the compiler in `formulaCodeServices`.
// Without it building a formula raises error 400. Database links go through
// their checks and then raise 400 too, as there are no databases yet.
#pragma once

#include "core/dependency.h"
#include "core/vstring.h"

class series;

// The kinds of a series' dependency record.
namespace FormulaKind {
constexpr int None = 0;
constexpr int Link = 1;
constexpr int Formula = 2;
// Decided when built: a link for a plain name or "db::name", a formula otherwise.
constexpr int Automatic = 3;
// As 3, and names of a formula that the workfile lacks become automatic series too.
constexpr int AutomaticPropagating = 4;
} // namespace FormulaKind

// The first observation of a link (nothing is computed for it).
constexpr int LinkFirstObservation = 4000000;

// A compiled formula as the record sees it: the series operands (the
// operand table the record links to), their lags, the normalised text, and
// its evaluation. Implemented by the expression layer.
class FormulaCode : public DependencyOperands {
  public:
    // The normalised text of the compiled formula.
    virtual vstring text() const = 0;
    virtual void setText(const vstring& text) = 0;
    // The most negative lag of the series read (0 or below) and the largest
    // lead (0 or above).
    virtual int smallestLag() const = 0;
    virtual int largestLead() const = 0;
    // Writes the value of every observation first..last into values[t]
    // (the data bound afresh first). An observation whose evaluation fails
    // gets NA; no error is left pending.
    virtual void evaluateRange(double* values, int first, int last) = 0;
    // The value at one observation, an error of its own cleared.
    virtual double evaluateOne(int obs) = 0;
    // True when the formula holds statistics of whole series (@MEAN(X)):
    // a change of any one value of a source then changes every value.
    virtual bool readsWholeSeries() const = 0;
    // The series operands collect their dependencies, and with flag 0 the
    // coefficient vectors too; 1 when anything was added.
    virtual int collectDependencies(objectList& list, int flag, int includePlaceholders) const = 0;
};

struct FormulaCodeServices {
    // Compiles the text for a formula series; with propagate set, names
    // the workfile lacks are made automatic series themselves. Null with the
    // error pending when it does not compile.
    FormulaCode* (*compile)(const vstring& text, int propagate) = nullptr;
};
FormulaCodeServices& formulaCodeServices();

class seriesDependencySpec : public dependencySpec {
  public:
    seriesDependencySpec(series& owner, const vstring& text, int kind);
    ~seriesDependencySpec() override;

    int relink() override;
    void sourceChanged(ModificationStamp stamp, int refreshNow) override;
    int sourceValueChanged(nobject& source, int observation, int refresh) override;
    int sourceRenamed(nobject& source) override;
    int sourceDeleted(nobject& source) override;
    int placeholderResolved(phantomDep& placeholder, nobject& object) override;
    bool isEmpty() const override;

    // Decides between formula and link, compiles or resolves, and computes
    // the values. Nothing while an error is pending; an error stays pending.
    void build();
    // After the workfile's range changed: the computable range is taken
    // again and the values computed over it.
    void refitToRange();

    FormulaCode* formula = nullptr; // owned; null for a link
    std::int32_t first = -1;
    std::int32_t last = -1;
    std::int32_t kind = FormulaKind::None;

  private:
    series& target() const;
    void takeRange();
    bool propagate_ = false;
};

// The series' record when it is a formula or link record; null otherwise.
seriesDependencySpec* seriesRecordOf(const nobject& object);

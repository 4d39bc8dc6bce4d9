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
// the workfile: the record holds it through the `FormulaCode` interface
// (core/dependency.h), and the expression layer installs the compiler as
// `expressionServices().compileFormula` (core/engine_services.h).
// Without it building a formula raises error 400. A link is filled from
// its database when it is built (database_link.cpp).
#pragma once

#include "core/dependency.h"
#include "core/vstring.h"

#include <string>
#include <vector>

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

class seriesDependencySpec : public dependencySpec {
  public:
    seriesDependencySpec(series& owner, const vstring& text, int kind);
    ~seriesDependencySpec() override;

    DEPENDENCY_SPEC_HANDLERS
    bool isEmpty() const override;

    // Decides between formula and link, compiles or resolves, and computes
    // the values. Nothing while an error is pending; an error stays pending.
    void build();
    // A link to a database object: made as one (kind 1), or automatic and
    // decided as one when built.
    bool isLink() const {
        return kind == FormulaKind::Link ||
               (kind == FormulaKind::Automatic && formula == nullptr && first == LinkFirstObservation);
    }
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
    // A link: fills the series from the database named, or from the one
    // the default database and the registry's search find
    // (database_link.cpp); 182 when none holds the object.
    void resolveLink(const vstring& objectName, const vstring& database);
    bool propagate_ = false;
};

// The series' record when it is a formula or link record; null otherwise.
seriesDependencySpec* seriesRecordOf(const nobject& object);

// After a database was deleted, renamed or replaced by a copy: every link
// of an open workfile whose database part is one of the names (upper-case
// base names or aliases) is forgotten, so that the next reference reads the
// database as it is now. A link nothing depends on is destroyed; one that a
// group or formula uses is filled again from its database, or, when that
// cannot be had, filled with NA and made inactive, which no new reference
// shares. Leaves no error.
void forgetDatabaseLinks(const std::vector<std::string>& databaseNames);

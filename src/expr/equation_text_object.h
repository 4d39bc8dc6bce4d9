// equation_text_object.h - RPNModel: a text object whose lines are equations, compiled into an
// RPNArray.
//
// RPNModel is the common base of every object whose specification is lines
// of equations (models, systems, likelihood and state space objects). It
// keeps the specification as the text of a `TextObject` and compiles it on
// demand into the `RPNArray` it owns (`equations`), never changing the text.
//
// The lines of the text:
//   ":" NAME [+VAR | -VAR | @ CLAUSE]  merges the equations of another
//       object by reference (models only; in any other object error 14).
//       "+VAR" becomes the clause "VARIABLE=VAR", "-VAR" "VARMINUS=VAR";
//       an equation's single line takes the clause as its " @ " tail.
//   "PARAM ..." or "@PARAM ..." declares parameters (likelihood and state
//       space objects; `declaresParameters`).
//   comment lines (an apostrophe first) and the declaration words that
//       `isSpecificationLine` knows are no equations;
//   every other nonempty line is one equation, upper-cased and compiled.
//
// For subclasses: override `typeCode` (a model answers TypeModel, which is
// what allows merge lines), `save` when the object writes a record of its
// own (the protected `saveModelText` writes the text record under any
// class), and `variablesAsGroup` when the object names its dependent
// variables otherwise. What the owners do with "VARIABLE=" and "VARMINUS="
// clauses is theirs; `applyParamLines` sets the values PARAM lines give.
// The record of a plain RPNModel is the text object's record (reserved word, length, the two flag words, the
// text and its NUL) under record class 43.
//
// The expanded model, when made, is a second RPNModel holding one line per
// compiled equation (its normalised text and " @ " tail); while it exists
// the variable queries answer from it, so that merged lines are seen as the
// equations they stand for.
#pragma once

#include "core/text_object.h"
#include "expr/equation_array.h"

#include <memory>

class diskBuffer;
class series_list;
class workIOFile;

namespace ModelCompileFlag {
// The flags of the variable queries (CompileFlag of expression_compiler.h):
// target then "=", implicit equations allowed, full name resolution, and
// for the group of targets the target may be created and only the left side
// is read; for the variable list a coefficient list is made.
constexpr int TargetsOnly = 0x9105;
constexpr int VariableList = 0x9006;
} // namespace ModelCompileFlag

class RPNModel : public TextObject {
  public:
    // An empty text of the given initial size, no equations and no
    // expanded model.
    explicit RPNModel(int initialSize = 0);
    // Reads a record of class 43 (the text record of text_object.h).
    RPNModel(diskBuffer& record, int fileVersion);
    ~RPNModel() override;

    // Writes the record of class 43.
    int save(workIOFile& file) override;

    // Clears the target list (the object's own `equations` when null) and
    // compiles the lines into it with the flags. Error 84 when there is no
    // text, or when no error is pending and no equation was compiled.
    void compileEquations(int flags, RPNArray* target = nullptr);

    // APPEND: the line joins the specification (through the editor when a
    // window shows it), and the object is marked changed and modified.
    void appendSpecLine(const vstring& line);

    // A new group of the dependent (target) series of the specification
    // (compiled with ModelCompileFlag::TargetsOnly); the expanded model's
    // answer when there is one. Error 416 for an empty group; null on any
    // error.
    virtual series_list* variablesAsGroup();
    // The same question through the equation list's target list (compiled
    // with ModelCompileFlag::VariableList), the option passed on.
    series_list* makeVariableGroup(int option);

    // True when some line's first word, upper-cased, is "PARAM" or "@PARAM".
    bool declaresParameters();
    // Runs every line whose first word is "PARAM" or "@PARAM" through the
    // PARAM command, in order, stopping at the first error (88 for a
    // malformed pair, 119 for an index out of range): the coefficients the
    // lines name take the values written there. Not available (400) where
    // the command language is not installed.
    void applyParamLines();

    // Replaces the expanded model by a new one built from the compiled
    // equations (compile first); nothing while an error is pending.
    void makeExpandedModel();
    void dropExpandedModel();
    RPNModel* expandedModel() const { return expanded_.get(); }

    // Whether ":" merge lines are allowed: models only.
    bool isModel() const { return typeCode() == TypeModel; }

    // The compiled equations of the last compile.
    RPNArray equations;

  protected:
    // The text object's record under the record class.
    int saveModelText(workIOFile& file, int recordClass);

  private:
    // The line walk of compileEquations over one text object (this one or
    // the text of a merged object) into the list.
    void compileLines(TextObject& text, int flags, RPNArray& into, int depth);
    // The text of the object a merge line (without its ":") names, its
    // clause applied; null with the error pending. The caller owns it.
    TextObject* mergedText(const vstring& line);

    std::unique_ptr<RPNModel> expanded_;
};

// Installs the reader of record class 43 in the object factory.
void installModelTextReader();

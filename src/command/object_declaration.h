// object_declaration.h - the type words of declarations and the New Object dialog.
//
// A declaration is a type word followed by a name and, optionally, a
// procedure with its arguments (EQUATION EQ1.LS Y C X, SAMPLE S1 1990
// 2000), or NEW with the type word as its first argument. The type word is
// looked up in `objectTypeWords`: any leading abbreviation selects the first
// entry, in table order, that begins with it (S is Sample, SE Series, GRO
// Group). NEW without a type word asks for type and name in the New Object
// dialog; with no workfile open it makes a workfile instead.
#pragma once

#include "core/session.h"
#include "core/vstring.h"

#include <cstdint>

// The declaration types, in the order of the type-word table.
namespace ObjectType {
enum : int {
    Equation = 0,
    Graph,
    Group,
    LogL,
    MatrixVectorCoef,
    Model,
    Pool,
    Sample,
    Series,
    Sspace,
    System,
    Table,
    Text,
    Var,
    Workfile,
    Program,
    Count
};
} // namespace ObjectType

// The table words in index order ("Equation" ... "Program").
extern const char* const objectTypeWords[ObjectType::Count];
// The type index of an upper-case type word: the first entry whose
// upper-cased word begins with it, else MATRIX, VECTOR, COEF, SYM and
// ROWVECTOR for the matrix entry and STATESPACE for Sspace; -1 for any
// other word and for an empty one.
int objectTypeIndex(const vstring& typeWord);

// The New Object dialog's fields (resource "NewOb", caption "New Object").
struct NewObDialogRecord {
    static constexpr int NameBytes = 25; // edit 333 "&Name for object": 24 characters
    // combo box 332 "&Type of object": the index of the first fourteen
    // table words ("Equation" to "VAR"; Workfile and Program are not offered)
    std::int32_t typeIndex = 0;
    vstring name;
};
extern NewObDialogRecord newObDialogRecord;

// The New Object dialog. It starts with the name "Untitled" and the type
// chosen last in this run (Equation at first); the type follows every
// selection of the combo box, also in a dialog that is then cancelled.
class NewObDialog : public ModalDialog {
  public:
    NewObDialog();
    int execute() override;

    static const char* caption() { return "New Object"; }
    // The number of types the combo box offers.
    static constexpr int OfferedTypes = 14;
    // A selection change of the combo box (-1: nothing selected).
    void typeChanged(int selection);
    // The type index remembered for the next dialog.
    static int rememberedType();
    static void setRememberedType(int index);
    // The New Object dialog that is up, null when none.
    static NewObDialog* active();

  private:
    NewObDialog* outer_ = nullptr;
};

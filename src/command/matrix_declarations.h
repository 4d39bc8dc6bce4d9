// matrix_declarations.h - MATRIX, SYM, VECTOR, ROWVECTOR and COEF declarations with their sizes,
// and the New Matrix dialog that asks for a kind and a size.
//
// An expression line that declares a named matrix with sizes (matrix(3,4) m)
// is the evaluator's. This is the command form: the line runner sends a type
// word alone, or with one option list, as "NEW MATRIX(3,4)", and a
// declaration without usable sizes asks for them in the New Matrix dialog
// (in a running program that is error 80 instead). The object is made of the
// kind and size given, named and entered in the workfile when a name
// follows, otherwise shown in its window.
#pragma once

#include "core/session.h"
#include "core/vstring.h"

#include <cstdint>

class CommandInterpreter;

// The New Matrix dialog's fields, in the order of its controls.
struct MatrixDialogRecord {
    static constexpr int SizeBytes = 6; // each edit holds at most 5 characters
    std::int32_t matrix = 0;            // radio 770 "&Matrix"
    std::int32_t symmetric = 0;         // radio 772 "&Symmetric Matrix"
    std::int32_t vector = 0;            // radio 771 "&Vector"
    std::int32_t coefficient = 0;       // radio 773 "&Coefficient Vector"
    vstring columns;                    // edit 774 "Co&lumns:"
    vstring rows;                       // edit 775 "&Rows:"
};
extern MatrixDialogRecord matrixDialogRecord;

// Kinds of a declaration.
namespace MatrixKind {
constexpr int Full = 0;
constexpr int Symmetric = 1;
constexpr int Vector = 2;
constexpr int Coefficient = 3;
} // namespace MatrixKind

// The dialog on the resource "NewMatrix": the kind's radio button set and
// both sizes "1".
class MatrixDialog : public ModalDialog {
  public:
    explicit MatrixDialog(int kind);
    ~MatrixDialog() override = default;
    int execute() override;
    // The dialog that is up, null when none.
    static MatrixDialog* active();

  private:
    MatrixDialog* outer_ = nullptr;
};

// The kind a type word declares: 1 for SYM..., 2 for VECTOR and ROWVECTOR, 3
// for COEF..., else 0; -1 for a word that declares no matrix.
int matrixKindOfWord(const vstring& typeWord);

// The declaration: rows from the first option and columns from the second
// (MATRIX(3,4)); when both are 0, from the option list of the next token of
// the arguments (MATRIX (3,4)); the dialog when the sizes do not do. The
// name, when given, names the object in the workfile (error 20 without one).
void declareMatrix(CommandInterpreter& ci, const vstring& typeWord, const vstring& objectName);

// NEW followed by a matrix type word: runs the declaration and answers true;
// false for any other NEW line.
bool declareMatrixFromNew(CommandInterpreter& ci);

// matrix_declarations.cpp - the command form of the matrix declarations and the New Matrix dialog.
//
// The kind comes from the type word, the sizes from its options (rows
// first). A declaration whose sizes are not positive (a matrix needs both)
// asks for kind and sizes in the dialog; Cancel ends the declaration without
// an error. The object made is named and entered in the workfile when the
// line names it, and shown in its window otherwise; a failure to make or to
// name it leaves nothing behind.
#include "command/matrix_declarations.h"

#include "command/command_interpreter.h"
#include "command/option_words.h"
#include "command/options.h"
#include "command/record_dialog.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "workfile/workfile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

MatrixDialogRecord matrixDialogRecord;

namespace {

MatrixDialog* activeMatrixDialog = nullptr;

bool startsWith(const vstring& word, const char* prefix) {
    return std::strncmp(word.text(), prefix, std::strlen(prefix)) == 0;
}

// A size typed into the dialog: below 2, or not a number, counts as 1.
int dialogSize(const vstring& field) {
    return std::max(1, optionNumber(field));
}

// Takes the next blank-separated token off the front of text.
vstring takeToken(vstring& text) {
    text.trim();
    const char* p = text.text();
    int depth = 0;
    int i = 0;
    for (; p[i] != '\0'; ++i) {
        if (p[i] == '(') ++depth;
        if (p[i] == ')') --depth;
        if (depth <= 0 && p[i] == ' ') break;
    }
    vstring token;
    token.assignPart(text, 0, i);
    vstring rest;
    if (p[i] != '\0') rest.assignPart(text, i + 1, text.length() - i - 1);
    rest.trim();
    text = rest;
    return token;
}

// The sizes of a parenthesised list "(rows, columns)".
void sizesOfList(const vstring& token, int& rows, int& columns) {
    vstring word(token);
    vstring options[2];
    splitOptions(word, options, 2);
    if (errorPending()) return;
    rows = optionNumber(options[0]);
    columns = optionNumber(options[1]);
}

} // namespace

MatrixDialog::MatrixDialog(int kind) {
    matrixDialogRecord = MatrixDialogRecord{};
    matrixDialogRecord.matrix = kind == MatrixKind::Full;
    matrixDialogRecord.symmetric = kind == MatrixKind::Symmetric;
    matrixDialogRecord.vector = kind == MatrixKind::Vector;
    matrixDialogRecord.coefficient = kind == MatrixKind::Coefficient;
    matrixDialogRecord.columns = "1";
    matrixDialogRecord.rows = "1";
}

int MatrixDialog::execute() {
    return runRecordDialog("NewMatrix", matrixDialogRecord, this, activeMatrixDialog, outer_);
}

MatrixDialog* MatrixDialog::active() {
    return activeMatrixDialog;
}

int matrixKindOfWord(const vstring& typeWord) {
    const char* w = typeWord.text();
    if (std::strcmp(w, "MATRIX") == 0) return MatrixKind::Full;
    if (std::strcmp(w, "SYM") == 0 || std::strcmp(w, "SYMMETRICMATRIX") == 0)
        return MatrixKind::Symmetric;
    if (std::strcmp(w, "VECTOR") == 0 || std::strcmp(w, "ROWVECTOR") == 0)
        return MatrixKind::Vector;
    if (std::strcmp(w, "COEF") == 0 || std::strcmp(w, "COEFFICIENT") == 0)
        return MatrixKind::Coefficient;
    return -1;
}

void declareMatrix(CommandInterpreter& ci, const vstring& typeWord, const vstring& objectName) {
    if (errorPending() || requireWorkfile() != 0) return;
    int kind = MatrixKind::Full;
    if (startsWith(typeWord, "SYM")) kind = MatrixKind::Symmetric;
    if (std::strcmp(typeWord.text(), "VECTOR") == 0 ||
        std::strcmp(typeWord.text(), "ROWVECTOR") == 0)
        kind = MatrixKind::Vector;
    if (startsWith(typeWord, "COEF")) kind = MatrixKind::Coefficient;

    int rows = optionNumber(ci.options[0]);
    int columns = optionNumber(ci.options[1]);
    vstring name(objectName);
    if (rows == 0 && columns == 0 && name.text()[0] == '(') {
        const vstring list = takeToken(name);
        sizesOfList(list, rows, columns);
        if (errorPending()) return;
    }
    name.trim();
    if (rows <= 0 || (kind == MatrixKind::Full && columns <= 0)) {
        if (ci.programRunning()) {
            raiseError(err::IncompleteCommandInBatch);
            return;
        }
        if (runModalDialog(new MatrixDialog(kind), false) != ui::IdOk) return;
        columns = dialogSize(matrixDialogRecord.columns);
        rows = dialogSize(matrixDialogRecord.rows);
        kind = matrixDialogRecord.matrix      ? MatrixKind::Full
               : matrixDialogRecord.symmetric ? MatrixKind::Symmetric
               : matrixDialogRecord.vector    ? MatrixKind::Vector
                                              : MatrixKind::Coefficient;
    } else if (std::strcmp(typeWord.text(), "ROWVECTOR") == 0) {
        columns = rows;
        rows = 1;
    }

    const int length = std::max(rows, columns);
    nobject* made = nullptr;
    switch (kind) {
    case MatrixKind::Full:
        made = new Matrix(columns, rows);
        break;
    case MatrixKind::Symmetric:
        made = new TriangularMatrix(length);
        break;
    case MatrixKind::Vector:
        made = new Vector(length, 0, rows >= columns ? 1 : 0);
        break;
    default:
        made = new coefficient(length);
        break;
    }
    if (errorPending()) {
        delete made;
        return;
    }
    if (!name.empty()) {
        if (!made->rename(name, 1, 1) || errorPending()) made->discard();
        return;
    }
    made->show(0, 1);
    if (errorPending() && !made->isNamed()) made->discard();
}

bool declareMatrixFromNew(CommandInterpreter& ci) {
    if (std::strcmp(ci.word.text(), "NEW") != 0) return false;
    vstring rest(ci.args.text());
    vstring token = takeToken(rest);
    vstring word(token);
    vstring options[MaxOptions];
    splitOptions(word, options, MaxOptions);
    if (errorPending()) return true;
    if (matrixKindOfWord(word) < 0) return false;
    for (int i = 0; i < MaxOptions; ++i)
        ci.options[i] = options[i];
    declareMatrix(ci, word, rest);
    return true;
}

// matrix_declarations_test.cpp - the command form of the matrix declarations: sizes from the
// options, and the New Matrix dialog when they do not do.
#include "expression_line_fixture.h"

#include "command/matrix_declarations.h"
#include "numeric/matrix.h"

namespace {

class MatrixDeclarationsTest : public ExpressionLineTest {
  protected:
    void command(const char* line) {
        vstring text(line);
        commandInterpreter.execute(text);
    }
    const BaseMatrix* find(const char* name) {
        return dynamic_cast<const BaseMatrix*>(currentWorkfile()->findObject(name, 0, false));
    }
};

TEST_F(MatrixDeclarationsTest, SizesFromTheOptions) {
    makeWorkfile();
    const struct {
        const char* line;
        const char* name;
        int type;
        int rows;
        int columns;
    } cases[] = {
        {"NEW MATRIX(3,4) M1", "M1", TypeMatrix, 3, 4},
        {"NEW MATRIX (2,5) M2", "M2", TypeMatrix, 2, 5},
        {"NEW VECTOR(5) V1", "V1", TypeVector, 5, 1},
        {"NEW ROWVECTOR(5) R1", "R1", TypeVector, 1, 5},
        {"NEW SYM(4) S1", "S1", TypeSym, 4, 4},
        {"NEW SYMMETRICMATRIX(2) S2", "S2", TypeSym, 2, 2},
        {"NEW COEF(10) C1", "C1", TypeCoef, 10, 1},
        {"NEW COEFFICIENT(3) C2", "C2", TypeCoef, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        command(c.line);
        const BaseMatrix* m = find(c.name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->typeCode(), c.type);
        EXPECT_EQ(m->rowCount(), c.rows);
        EXPECT_EQ(m->columnCount(), c.columns);
    }
}

// MATRIX(3) has no columns: the dialog asks, with the matrix kind set and
// both sizes 1. OK takes what the fields hold; Cancel makes nothing.
TEST_F(MatrixDeclarationsTest, TheDialogWhenASizeIsMissing) {
    makeWorkfile();
    ui_.queueAnswer(ui::IdCancel);
    command("NEW MATRIX(3) M3");
    EXPECT_EQ(find("M3"), nullptr);
    EXPECT_EQ(matrixDialogRecord.matrix, 1);
    EXPECT_EQ(matrixDialogRecord.vector, 0);
    EXPECT_EQ(std::string(matrixDialogRecord.rows.text()), "1");

    ui_.queueAnswer(ui::IdOk);
    command("NEW MATRIX(3) M3");
    const BaseMatrix* m = find("M3");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->columnCount(), 1);

    // The kind of the type word is preselected.
    ui_.queueAnswer(ui::IdOk);
    command("NEW SYM(0) S3");
    ASSERT_NE(find("S3"), nullptr);
    EXPECT_EQ(find("S3")->typeCode(), TypeSym);
    EXPECT_EQ(matrixDialogRecord.symmetric, 1);
}

} // namespace

// pcomp_dialog_test.cpp - the principal components form, opened by a typed PCOMP without
// options.
//
// The names typed after the word fill the component field; the form opens
// with Correlation selected and the other fields empty; what it holds after
// OK is what the run uses. A screenshot goes to the build folder
// (pcomp_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace desktoptest {
namespace {

class PcompDialogTest : public DesktopTest {};

TEST_F(PcompDialogTest, TypedNamesFillTheComponentField) {
    typeLine("create u 12");
    typeLine("series x = @sin(@trend)");
    typeLine("series y = @cos(@trend) + x / 3");
    typeLine("group g x y");
    QuestionAnswerer answers;
    QString names, eigenvalues;
    bool correlation = false, covariance = true, dof = true;
    answers.answerForm(
        [&](QDialog& d) {
            auto* field = control<QLineEdit>(d, 3604);
            auto* lambda = control<QLineEdit>(d, 3605);
            ASSERT_NE(field, nullptr);
            ASSERT_NE(lambda, nullptr);
            names = field->text();
            eigenvalues = lambda->text();
            correlation = control<QRadioButton>(d, 3601)->isChecked();
            covariance = control<QRadioButton>(d, 3602)->isChecked();
            dof = control<QCheckBox>(d, 3603)->isChecked();
            lambda->setText("lam");
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/pcomp_dialog.png")));
        },
        ui::IdOk);
    typeLine("g.pcomp pc1 pc2");
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.formsSeen(), QStringList({"PCompDialog: Principal Components"}));
    EXPECT_EQ(names.toUpper(), "PC1 PC2");
    EXPECT_EQ(eigenvalues, "");
    EXPECT_TRUE(correlation);
    EXPECT_FALSE(covariance);
    EXPECT_FALSE(dof);
    workfile* wf = currentWorkfile();
    ASSERT_NE(wf, nullptr);
    EXPECT_NE(wf->findObject("LAM", 0, false), nullptr);
    EXPECT_NE(wf->findObject("PC2", 0, false), nullptr);
}

} // namespace
} // namespace desktoptest

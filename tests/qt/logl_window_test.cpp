// logl_window_test.cpp - the likelihood object's window and its "MLAdvEst" dialog on real
// widgets.
//
// A new object's window has the likelihood strip and the popups of an
// object without estimates; Estimate opens the dialog with the workfile's
// sample, the default iteration limit, Marquardt and Accuracy; an invalid
// limit brings it back with the default, and OK with 2*50 estimates with
// M=100; the popups then are those of an estimated object and Stats shows
// the output. Cancel leaves the options alone. Screenshots go to the build
// folder (logl_dialog.png, logl_window_new.png, logl_popup_80.png,
// logl_popup_81.png, logl_window_estimated.png, logl_popup_78.png,
// logl_popup_79.png).
#include "tests/qt/desktop_fixture.h"

#include "core/nobject.h"
#include "numeric/matrix.h"
#include "ui/qt/button_strip.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace desktoptest {
namespace {

class LoglWindowTest : public DesktopTest {
  protected:
    static QStringList captions(ui::qt::DocumentWindow* window) {
        QStringList out;
        for (const ui::StripButton& b : window->buttonStrip()->buttons())
            out << QString::fromStdString(b.caption);
        return out;
    }
    // Waits for the popup menu, keeps its item texts and a picture of it,
    // and closes it.
    void readPopup(const QString& picture) {
        popupItems_.clear();
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, picture] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || menu->objectName() != "popupMenu") return;
            timer->stop();
            timer->deleteLater();
            for (QAction* action : menu->actions())
                popupItems_ << action->text();
            menu->grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + picture);
            menu->close();
        });
        timer->start(5);
    }
    void popups(ui::qt::DocumentWindow* window, int viewIndex, int procIndex) {
        readPopup(QString("logl_popup_%1.png").arg(viewIndex));
        clickButton(window, 471);
        views_ = popupItems_;
        readPopup(QString("logl_popup_%1.png").arg(procIndex));
        clickButton(window, 1226);
        procs_ = popupItems_;
    }
    QStringList popupItems_, views_, procs_;
};

TEST_F(LoglWindowTest, EstimateThroughTheDialogSwitchesThePopups) {
    typeLine("create lw a 1951 1970");
    typeLine("series x = @trend + 1");
    typeLine("series y = 1 + 0.5*x + sin(1.7*x)");
    typeLine("logl ll1");
    typeLine("ll1.append @logl ll");
    typeLine("ll1.append res = y - c(1) - c(2)*x");
    typeLine("ll1.append ll = -0.5*(log(6.283185307179586*c(3)) + res^2/c(3))");
    typeLine("param c(1) 0 c(2) 0 c(3) 1");
    typeLine("show ll1.spec");
    ui::qt::DocumentWindow* window = windowTitled("Logl: LL1");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(captions(window), QStringList({"View", "Procs", "Objects", "Print", "Name", "Freeze",
                                             "MergeText", "Estimate", "Stats", "Spec"}));
    window->grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + "logl_window_new.png");
    popups(window, 80, 81);
    EXPECT_TRUE(views_.contains("Check &Derivatives"));
    EXPECT_FALSE(views_.contains("&Estimation Output"));
    EXPECT_EQ(procs_, QStringList({"&Estimate..."}));

    nobject* logl = currentWorkfile()->findObject("LL1", 0, false);
    ASSERT_NE(logl, nullptr);
    QuestionAnswerer answers;
    QString sample, iterations;
    bool marquardt = false, accuracy = false, display = true;
    // First OK with no iterations: the dialog comes back with the default.
    answers.answerForm(
        [&](QDialog& d) {
            auto* field = control<QLineEdit>(d, 1713);
            ASSERT_NE(field, nullptr);
            sample = control<QLineEdit>(d, 1715)->text();
            iterations = field->text();
            marquardt = control<QRadioButton>(d, 1711)->isChecked();
            accuracy = control<QRadioButton>(d, 618)->isChecked();
            display = control<QCheckBox>(d, 1714)->isChecked();
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") +
                                                "logl_dialog.png"));
            field->setText("0");
        },
        ui::IdOk);
    QString again;
    answers.answerForm(
        [&](QDialog& d) {
            auto* field = control<QLineEdit>(d, 1713);
            again = field->text();
            field->setText("2*50");
            control<QLineEdit>(d, 1712)->setText("1e-12");
        },
        ui::IdOk);
    clickButton(window, 204);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(sample, "1951 1970");
    EXPECT_EQ(iterations, again);
    EXPECT_FALSE(iterations.isEmpty());
    EXPECT_TRUE(marquardt);
    EXPECT_TRUE(accuracy);
    EXPECT_FALSE(display);
    EXPECT_EQ(logl->viewMenuIndex(), 78);
    EXPECT_TRUE(window->pane()->toPlainText().contains("Method: Maximum Likelihood (Marquardt)"));
    window->grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + "logl_window_estimated.png");
    popups(window, 78, 79);
    EXPECT_TRUE(views_.contains("&Estimation Output"));
    EXPECT_TRUE(views_.contains("&Wald Coefficient Tests..."));
    EXPECT_EQ(procs_, QStringList({"&Estimate...", "Make &Gradient Group", "Make &Model",
                                   "&Update Coefs from LogL"}));

    // Spec then Stats.
    clickButton(window, 1000);
    EXPECT_TRUE(window->pane()->toPlainText().contains("@LOGL LL"));
    clickButton(window, 1001);
    EXPECT_TRUE(window->pane()->toPlainText().contains("Log likelihood"));

    // The dialog opens with the options of that estimation (M=100); Cancel
    // after changing fields changes nothing, as the next opening shows.
    QString limit;
    QuestionAnswerer cancel;
    cancel.answerForm(
        [&](QDialog& d) {
            auto* field = control<QLineEdit>(d, 1713);
            limit = field->text();
            field->setText("7");
            control<QRadioButton>(d, 1710)->setChecked(true);
        },
        ui::IdCancel);
    clickButton(window, 204);
    EXPECT_EQ(cancel.pending(), 0);
    EXPECT_EQ(limit, "100");
    EXPECT_EQ(logl->viewMenuIndex(), 78);
    QString limitAfterCancel;
    bool marquardtAfterCancel = false;
    QuestionAnswerer look;
    look.answerForm(
        [&](QDialog& d) {
            limitAfterCancel = control<QLineEdit>(d, 1713)->text();
            marquardtAfterCancel = control<QRadioButton>(d, 1711)->isChecked();
        },
        ui::IdCancel);
    clickButton(window, 204);
    EXPECT_EQ(limitAfterCancel, "100");
    EXPECT_TRUE(marquardtAfterCancel);
    closeEverything();
}

// MergeText appends a file's statements to the specification, drops the
// estimates and shows the specification; the next estimation reads them.
TEST_F(LoglWindowTest, MergeTextAppendsTheFileAndDropsTheEstimates) {
    typeLine("create lw a 1951 1970");
    typeLine("series x = @trend + 1");
    typeLine("series y = 1 + 0.5*x + sin(1.7*x)");
    typeLine("logl ll1");
    typeLine("ll1.append @logl ll");
    typeLine("ll1.append res = y - c(1) - c(2)*x");
    typeLine("param c(1) 0 c(2) 0 c(3) 1");
    typeLine("show ll1.spec");
    ui::qt::DocumentWindow* window = windowTitled("Logl: LL1");
    ASSERT_NE(window, nullptr);
    nobject* logl = currentWorkfile()->findObject("LL1", 0, false);
    ASSERT_NE(logl, nullptr);

    const std::filesystem::path part =
        std::filesystem::temp_directory_path() / ("logl_merge_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(part, std::ios::binary);
        out << "' the normal likelihood\r\nll = -0.5*(log(6.283185307179586*c(3)) + res^2/c(3))\r\n";
    }
    const QStringList warnings = withFileChosen(QString::fromStdString(part.string()), [&] {
        frame().handlers().windowCommand(window->id(), 225);
    });
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("; ").toStdString();
    const QString shown = window->pane()->toPlainText();
    EXPECT_TRUE(shown.contains("RES = Y - C(1) - C(2)*X") || shown.contains("res = y - c(1) - c(2)*x"))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("ll = -0.5*(log(6.283185307179586*c(3)) + res^2/c(3))")) << shown.toStdString();
    EXPECT_EQ(logl->viewMenuIndex(), 80); // the menus of an object without estimates

    typeLine("ll1.ml(c=1e-12)");
    EXPECT_EQ(logl->viewMenuIndex(), 78);
    // The closed-form maximum likelihood estimates of the regression.
    typeLine("vector b = ll1.@coefs");
    auto* b = dynamic_cast<Vector*>(currentWorkfile()->findObject("B", 0, false));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->length(), 3);
    EXPECT_NEAR(b->elements()[0], 1.027356272226, 1e-6);
    EXPECT_NEAR(b->elements()[2], 0.502431440366, 1e-6);

    // A merge into an estimated object drops its estimates as well.
    withFileChosen(QString::fromStdString(part.string()),
                   [&] { frame().handlers().windowCommand(window->id(), 225); });
    EXPECT_EQ(logl->viewMenuIndex(), 80);
    std::filesystem::remove(part);
    closeEverything();
}

} // namespace
} // namespace desktoptest

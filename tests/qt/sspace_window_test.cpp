// sspace_window_test.cpp - the state space object's window on real widgets.
//
// A new object's window has the state space strip and the popups of an
// object without estimates (57 and 58); Estimate on a specification without
// coefficients shows the output with the Kalman filter method, and the
// popups become those of an estimated object (54 and 55). Screenshots go to
// the build folder (sspace_window_new.png, sspace_popup_57.png,
// sspace_popup_58.png, sspace_window_estimated.png, sspace_popup_54.png,
// sspace_popup_55.png).
#include "tests/qt/desktop_fixture.h"

#include "core/nobject.h"
#include "ui/qt/button_strip.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace desktoptest {
namespace {

class SspaceWindowTest : public DesktopTest {
  protected:
    ui::qt::DocumentWindow* windowTitled(const QString& start) {
        for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
            if (window->windowTitle().startsWith(start))
                return dynamic_cast<ui::qt::DocumentWindow*>(window);
        return nullptr;
    }
    static QStringList captions(ui::qt::DocumentWindow* window) {
        QStringList out;
        for (const ui::StripButton& b : window->buttonStrip()->buttons())
            out << QString::fromStdString(b.caption);
        return out;
    }
    static void clickButton(ui::qt::DocumentWindow* window, int id) {
        ui::qt::ButtonStrip* strip = window->buttonStrip();
        for (const ui::StripButton& b : strip->buttons()) {
            if (b.id != id) continue;
            const QPoint middle((b.place.left + b.place.right) / 2,
                                (b.place.top + b.place.bottom) / 2);
            QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, middle);
            QApplication::processEvents();
            return;
        }
        ADD_FAILURE() << "no button " << id;
    }
    // Waits for the popup menu, keeps its item texts (a submenu's caption
    // followed by its items) and a picture of it, and closes it. When choose is
    // given, that item is triggered instead of closing.
    void readPopup(const QString& picture, const QString& choose = QString()) {
        popupItems_.clear();
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, picture, choose] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || menu->objectName() != "popupMenu") return;
            timer->stop();
            timer->deleteLater();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                popupItems_ << action->text();
                if (!choose.isEmpty() && action->text() == choose) chosen = action;
                // The items of a submenu follow its caption.
                if (action->menu() != nullptr)
                    for (QAction* inner : action->menu()->actions()) popupItems_ << inner->text();
            }
            menu->grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + picture);
            if (chosen != nullptr)
                chosen->trigger();
            menu->close();
        });
        timer->start(5);
    }
    void popups(ui::qt::DocumentWindow* window, int viewIndex, int procIndex) {
        readPopup(QString("sspace_popup_%1.png").arg(viewIndex));
        clickButton(window, 471);
        views_ = popupItems_;
        readPopup(QString("sspace_popup_%1.png").arg(procIndex));
        clickButton(window, 1226);
        procs_ = popupItems_;
    }
    QStringList popupItems_, views_, procs_;
};

TEST_F(SspaceWindowTest, EstimateSwitchesThePopups) {
    typeLine("create sw a 1951 1970");
    typeLine("series y = sin(1.7*@trend)");
    typeLine("sspace ss1");
    typeLine("ss1.append @signal y = sv1 + [var = 1]");
    typeLine("ss1.append @state sv1 = 0.5*sv1(-1) + [var = 1]");
    typeLine("show ss1.spec");
    ui::qt::DocumentWindow* window = windowTitled("Sspace: SS1");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(captions(window), QStringList({"View", "Procs", "Objects", "Print", "Name", "Freeze",
                                             "Spec", "Estimate", "Stats", "Forecast"}));
    window->grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + "sspace_window_new.png");
    popups(window, 57, 58);
    EXPECT_TRUE(views_.contains("&Text screen"));
    EXPECT_TRUE(views_.contains("&Initial State Vector"));
    EXPECT_FALSE(views_.contains("&Final State Vector"));
    EXPECT_FALSE(views_.contains("&Estimation Output"));
    EXPECT_EQ(procs_, QStringList({"&Define State Space...", "&Estimate ..."}));

    nobject* object = currentWorkfile()->findObject("SS1", 0, false);
    ASSERT_NE(object, nullptr);
    // No coefficients: the dialog is answered with OK and the filter runs.
    QuestionAnswerer answers;
    answers.answerForm([](QDialog&) {}, ui::IdOk);
    clickButton(window, 204);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(object->viewMenuIndex(), 54);
    EXPECT_TRUE(window->pane()->toPlainText().contains("Method: Kalman filter"))
        << window->pane()->toPlainText().toStdString();
    window->grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") +
                                  "sspace_window_estimated.png");
    popups(window, 54, 55);
    EXPECT_TRUE(views_.contains("&Estimation Output"));
    EXPECT_TRUE(views_.contains("&Wald Coefficient Tests..."));
    EXPECT_EQ(procs_.front(), "&Define State Space...");
    EXPECT_TRUE(procs_.contains("&Update Coefs from SSpace"));

    closeEverything();
}

// MergeText (window command 225) appends a file's lines to the
// specification of an estimated object: the estimates go and the window
// shows the specification with the new lines.
TEST_F(SspaceWindowTest, MergeTextAppendsTheFileAndDropsTheEstimates) {
    typeLine("create sw a 1951 1970");
    typeLine("series y = sin(1.7*@trend)");
    typeLine("sspace ss1");
    typeLine("ss1.append @signal y = sv1 + [var = 1]");
    typeLine("ss1.append @state sv1 = 0.5*sv1(-1) + [var = 1]");
    typeLine("show ss1.spec");
    ui::qt::DocumentWindow* window = windowTitled("Sspace: SS1");
    ASSERT_NE(window, nullptr);
    nobject* object = currentWorkfile()->findObject("SS1", 0, false);
    ASSERT_NE(object, nullptr);
    typeLine("ss1.ml");
    EXPECT_EQ(object->viewMenuIndex(), 54);

    const std::filesystem::path part = std::filesystem::temp_directory_path() /
                                       ("sspace_merge_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(part, std::ios::binary);
        out << "' a second state\r\n@state sv2 = sv2(-1) + [var = 1]\r\n";
    }
    const QStringList warnings = withFileChosen(QString::fromStdString(part.string()), [&] {
        frame().handlers().windowCommand(window->id(), 225);
    });
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("; ").toStdString();
    EXPECT_EQ(object->viewMenuIndex(), 57); // the menus of an object without estimates
    const QString shown = window->pane()->toPlainText();
    EXPECT_TRUE(shown.contains("@state sv2 = sv2(-1) + [var = 1]")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("@SIGNAL Y = SV1 + [VAR = 1]")) << shown.toStdString();
    std::filesystem::remove(part);
    closeEverything();
}

} // namespace
} // namespace desktoptest

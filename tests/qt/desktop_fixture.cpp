// desktop_fixture.cpp - the shared desktop session and the dialog answerer.
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "core/shell_services.h"
#include "shell/base_window.h"
#include "ui/qt/button_strip.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QMessageBox>
#include <QFileDialog>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace desktoptest {

namespace {
DesktopSession* theSession = nullptr;
} // namespace

DesktopSession& session() {
    if (theSession == nullptr) {
        theSession = new DesktopSession("quarix");
        EXPECT_TRUE(theSession->started()) << theSession->problem();
        theSession->frame().resize(1024, 740);
        theSession->frame().show();
        QApplication::processEvents();
    }
    return *theSession;
}

void endSession() {
    delete theSession;
    theSession = nullptr;
}

QuestionAnswerer::QuestionAnswerer() : timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, [this] { poll(); });
    timer_->start(5);
}

QuestionAnswerer::~QuestionAnswerer() {
    delete timer_;
}

void QuestionAnswerer::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr || answers_.empty()) return;
    const Answer answer = answers_.front();
    if ((dialog->objectName() == "dialogForm" || dialog->objectName() == "dialogSheet") &&
        answer.form) {
        answers_.pop_front();
        forms_ << dialog->property("resource").toString() + ": " + dialog->windowTitle();
        if (answer.fill) answer.fill(*dialog);
        if (!dialog->isVisible()) return; // what the fill did closed it
        if (auto* button = dialog->findChild<QPushButton*>(QString("button%1").arg(answer.button)))
            button->click();
        else
            dialog->reject();
        return;
    }
    if (dialog->objectName() == "question" && !answer.edit) {
        answers_.pop_front();
        if (auto* label = dialog->findChild<QLabel*>("questionText")) asked_ << label->text();
        auto* button = dialog->findChild<QPushButton*>(QString("button%1").arg(answer.button));
        if (button != nullptr)
            button->click();
        else
            dialog->reject();
        return;
    }
    if (dialog->objectName() == "editLine" && answer.edit) {
        answers_.pop_front();
        if (auto* field = dialog->findChild<QLineEdit*>("editField")) {
            field->clear();
            QTest::keyClicks(field, answer.text);
        }
        dialog->accept();
    }
}

void DesktopTest::SetUp() {
    session();
    closeEverything();
    editor().clear();
    clearStatusLine();
}

void DesktopTest::TearDown() {
    closeEverything();
    clearError();
    editor().clear();
    clearStatusLine();
}

void DesktopTest::closeEverything() {
    for (bool closed = true; closed;) {
        closed = false;
        for (int i = openWindowCount() - 1; i >= 0 && !closed; --i) {
            TBaseWindow* window = openWindowAt(i);
            if (window == nullptr || window->isCommandWindow()) continue;
            window->closeWindow();
            closed = true;
        }
    }
    WorkfileList::closeAll();
    clearError();
    QApplication::processEvents();
}

ui::qt::DocumentWindow* DesktopTest::windowTitled(const QString& start) {
    for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
        if (window->windowTitle().startsWith(start)) return dynamic_cast<ui::qt::DocumentWindow*>(window);
    return nullptr;
}

void DesktopTest::clickButton(ui::qt::DocumentWindow* window, int id) {
    ui::qt::ButtonStrip* strip = window->buttonStrip();
    for (const ui::StripButton& b : strip->buttons()) {
        if (b.id != id) continue;
        const QPoint middle((b.place.left + b.place.right) / 2, (b.place.top + b.place.bottom) / 2);
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, middle);
        QApplication::processEvents();
        return;
    }
    ADD_FAILURE() << "no button " << id;
}

void DesktopTest::typeLine(const QString& line) {
    editor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor(), line);
    QTest::keyClick(&editor(), Qt::Key_Return);
    QApplication::processEvents();
}

QStringList DesktopTest::withFileChosen(const QString& path, const std::function<void()>& action) {
    QStringList warnings;
    QTimer driver;
    // The driver keeps answering until the dialog has gone: an accept that
    // arrives while the dialog is still being shown is lost. The accept is
    // queued, so that a warning's own event loop does not run inside this
    // timer's slot, where the timer could not fire to answer it.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            warnings << box->text();
            box->done(QMessageBox::Ok);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr || !dialog->isVisible()) return;
        if (!warnings.isEmpty()) {
            static_cast<QDialog*>(dialog)->reject();
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name == nullptr) return;
        name->setText(path);
        QMetaObject::invokeMethod(
            dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); }, Qt::QueuedConnection);
    });
    driver.start(20);
    action();
    driver.stop();
    QApplication::processEvents();
    return warnings;
}

QStringList DesktopTest::documentTitles() {
    QStringList titles;
    for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
        if (window->isVisible()) titles << window->windowTitle();
    return titles;
}

QString DesktopTest::statusMessage() {
    return frame().statusStrip()->message();
}

namespace {

void addMenuRows(const QMenu& menu, const QString& prefix, QStringList& rows) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            rows << prefix + "-";
            continue;
        }
        if (action->menu() != nullptr) {
            addMenuRows(*action->menu(), prefix + action->text() + " > ", rows);
            continue;
        }
        const QVariant id = action->property("menuId");
        rows << prefix + action->text() + (id.isValid() ? " " + QString::number(id.toInt()) : QString());
    }
}

} // namespace

void DesktopTest::cancelEstimationDialog(QuestionAnswerer& answers, QString& specification) {
    answers.answerForm(
        [&specification](QDialog& d) {
            if (auto* e = control<QLineEdit>(d, 604)) specification = e->text();
            if (auto* e = control<QPlainTextEdit>(d, 604)) specification = e->toPlainText();
        },
        ui::IdCancel);
}

QStringList DesktopTest::menuRows(const QMenu& menu) {
    QStringList rows;
    addMenuRows(menu, QString(), rows);
    return rows;
}

QStringList DesktopTest::withPopup(const std::function<void()>& action, const QStringList& choose) {
    QStringList rows;
    bool seen = false;
    QMenu* level = nullptr; // the menu of the next step, once it shows
    qsizetype step = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!seen) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || menu->objectName() != "popupMenu") return;
            seen = true;
            rows = menuRows(*menu);
            level = menu;
            if (choose.isEmpty()) {
                timer.stop();
                menu->close();
                return;
            }
        }
        // A submenu opens a moment after the key that opens it.
        if (level == nullptr || !level->isVisible()) return;
        QAction* wanted = nullptr;
        for (QAction* item : level->actions())
            if (!item->isSeparator() && item->text() == choose[step]) wanted = item;
        if (wanted == nullptr) {
            ADD_FAILURE() << "no item " << choose[step].toStdString();
            timer.stop();
            for (QWidget* open = QApplication::activePopupWidget(); open != nullptr;
                 open = QApplication::activePopupWidget())
                open->close();
            return;
        }
        level->setActiveAction(wanted);
        if (++step < choose.size()) {
            QTest::keyClick(level, Qt::Key_Right);
            level = wanted->menu();
            return;
        }
        timer.stop();
        QTest::keyClick(level, Qt::Key_Return);
    });
    timer.start(5);
    action();
    timer.stop();
    QApplication::processEvents();
    EXPECT_TRUE(seen) << "no popup menu came up";
    return rows;
}

} // namespace desktoptest

// desktop_fixture.h - the desktop program on real widgets, for the GUI tests.
//
// One DesktopSession (engine, frame, Qt window layer) serves the whole test
// binary; qt_test_main.cpp runs it on Qt's offscreen platform with a fresh
// QUARIX_HOME. Each case starts with an empty command band and no document
// window, and closes every window and workfile after itself. The
// QuestionAnswerer answers the modal dialogs the engine opens, as a user
// would: it waits for the dialog, reads its text and presses the button
// (or types into the edit field and presses OK).
#pragma once

#include "app/desktop.h"
#include "ui/qt/command_editor.h"
#include "ui/qt/frame_window.h"
#include "ui/qt/qt_ui.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

#include <QDialog>

class QMenu;

namespace desktoptest {

DesktopSession& session();
// Deletes the session (at the end of the run, before the application goes).
void endSession();

class QuestionAnswerer {
  public:
    QuestionAnswerer();
    ~QuestionAnswerer();
    // The next question gets the button; the next edit dialog the text and OK.
    void pressButton(int id) { answers_.push_back({id, QString(), false}); }
    void typeAndConfirm(const QString& text) { answers_.push_back({0, text, true}); }
    // The next dialog form or property sheet (ui/qt/dialog_form.h): fill edits it, then the
    // button (1 OK, 2 Cancel) is pressed. Its resource and caption are kept
    // in formsSeen() as "Resource: Caption". No button is pressed when the
    // fill closed the dialog itself.
    void answerForm(std::function<void(QDialog&)> fill, int button) {
        answers_.push_back({button, QString(), false, std::move(fill), true});
    }
    const QStringList& formsSeen() const { return forms_; }
    // The texts of the questions answered so far.
    const QStringList& asked() const { return asked_; }
    int pending() const { return static_cast<int>(answers_.size()); }

  private:
    struct Answer {
        int button;
        QString text;
        bool edit;
        std::function<void(QDialog&)> fill = {};
        bool form = false;
    };
    void poll();
    std::deque<Answer> answers_;
    QStringList asked_;
    QStringList forms_;
    class QTimer* timer_;
};

class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    ui::qt::QtFrame& frame() { return session().frame(); }
    ui::qt::CommandEditor& editor() { return *frame().commandEditor(); }
    // Types the line at the end of the command band and presses Enter.
    void typeLine(const QString& line);
    // The captions of the document windows, in the order the MDI area has them.
    QStringList documentTitles();
    // The first document window whose caption begins with the text; null
    // when there is none.
    ui::qt::DocumentWindow* windowTitled(const QString& start);
    // A click into the middle of the window's strip button of that id.
    static void clickButton(ui::qt::DocumentWindow* window, int id);
    QString statusMessage();
    // A control of a dialog form by its id.
    template <class Widget> static Widget* control(QDialog& dialog, int id) {
        return dialog.findChild<Widget*>(QString("control%1").arg(id));
    }
    // Runs the action while answering every file dialog it opens with the
    // path typed into the file name field, as a user does, and OK. A warning
    // the dialog raises instead of closing is closed, the dialog is then
    // cancelled, and the warnings' texts come back.
    static QStringList withFileChosen(const QString& path, const std::function<void()>& action);
    // Closes every window and workfile without questions.
    static void closeEverything();
    // The next dialog form is the estimation dialog: its specification
    // (control 604) is kept in the text given and the dialog cancelled.
    static void cancelEstimationDialog(QuestionAnswerer& answers, QString& specification);
    // The rows of a menu, submenus opened: each item as its path of
    // captions from the outside in joined by " > ", then a blank and its
    // menu id when it has one ("&Graph > &Line 1001"); a separator as its
    // path and "-" ("&Graph > &Scatter > -").
    static QStringList menuRows(const QMenu& menu);
    // Runs the action, which pops up a menu, and gives back the menu's rows;
    // the item at the path of captions (outside in) is chosen with the
    // keyboard, none when the path is empty.
    static QStringList withPopup(const std::function<void()>& action, const QStringList& choose);
};

} // namespace desktoptest

// GoogleTest prints Qt strings as text.
#include <ostream>
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *out << '}';
}

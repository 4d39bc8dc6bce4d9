// object_window_test.cpp - object windows with their class's button strip, View, Procs and Objects popups.
//
// A series or equation window shows the strip of its class; its View and
// Procs buttons pop up the views and procedures of the class's keyword
// table, as do the frame's View and Procs menus, and a chosen entry runs
// as the same word typed for the object would.
#include "tests/qt/desktop_fixture.h"

#include "ui/qt/button_strip.h"
#include "workfile/workfile_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "table/table.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace desktoptest {
namespace {

class ObjectWindowMenuTest : public DesktopTest {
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
    // Waits for the popup menu, keeps its item texts and chooses the one
    // with the text (none when empty).
    void choosePopupItem(const QString& text) {
        popupItems_.clear();
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || menu->objectName() != "popupMenu") return;
            timer->stop();
            timer->deleteLater();
            QAction* wanted = nullptr;
            for (QAction* action : menu->actions()) {
                popupItems_ << action->text();
                if (action->text() == text) wanted = action;
            }
            if (wanted == nullptr) {
                menu->close();
                return;
            }
            menu->setActiveAction(wanted);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        timer->start(5);
    }
    QStringList popupItems_;

    // As choosePopupItem, for an item of the popup's submenu: the popup's
    // own texts go to popupItems_, the submenu's to submenuItems_.
    void chooseSubmenuItem(const QString& submenu, const QString& text) {
        popupItems_.clear();
        submenuItems_.clear();
        auto* timer = new QTimer;
        auto opened = std::make_shared<bool>(false);
        QObject::connect(timer, &QTimer::timeout, [this, timer, submenu, text, opened] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            if (!*opened) {
                if (menu->objectName() != "popupMenu") return;
                QAction* outer = nullptr;
                for (QAction* action : menu->actions()) {
                    if (!action->isSeparator()) popupItems_ << action->text();
                    if (action->menu() != nullptr && action->text() == submenu) outer = action;
                }
                if (outer == nullptr) {
                    timer->stop();
                    timer->deleteLater();
                    menu->close();
                    return;
                }
                *opened = true;
                menu->setActiveAction(outer);
                QTest::keyClick(menu, Qt::Key_Right);
                return;
            }
            if (menu->objectName() == "popupMenu") return; // the submenu is not up yet
            timer->stop();
            timer->deleteLater();
            QAction* wanted = nullptr;
            for (QAction* action : menu->actions()) {
                submenuItems_ << action->text();
                if (action->text() == text) wanted = action;
            }
            if (wanted == nullptr) {
                QTest::keyClick(menu, Qt::Key_Escape);
                if (auto* top = qobject_cast<QMenu*>(QApplication::activePopupWidget())) top->close();
                return;
            }
            menu->setActiveAction(wanted);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        timer->start(5);
    }
    QStringList submenuItems_;
};

TEST_F(ObjectWindowMenuTest, SeriesWindowShowsItsClassStripAndViewPopup) {
    typeLine("create u 8");
    typeLine("series x = @trend");
    typeLine("show x");
    ui::qt::DocumentWindow* window = windowTitled("Series: X");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(captions(window), QStringList({"View", "Procs", "Objects", "Print", "Name", "Freeze",
                                             "Sample", "Genr", "Sheet", "Stats", "Ident", "Line",
                                             "Bar"}));
    // The strip replaces the plain view buttons.
    EXPECT_EQ(window->findChild<QObject*>("view80"), nullptr);

    choosePopupItem("&Stats");
    clickButton(window, 471);
    EXPECT_EQ(popupItems_.mid(0, 5),
              QStringList({"&Spreadsheet", "&Line", "&Bar", "&Histogram", "&Stats"}));
    EXPECT_EQ(popupItems_.last(), "&Label");
    EXPECT_FALSE(popupItems_.contains("&Sheet")); // one item a view: the first word names it
    EXPECT_TRUE(window->pane()->toPlainText().contains("Mean")) << statusMessage().toStdString();

    // Procs pops up the procedures only.
    choosePopupItem(QString());
    clickButton(window, 1226);
    EXPECT_TRUE(popupItems_.contains("&Smooth"));
    EXPECT_TRUE(popupItems_.contains("&Hpf"));
    EXPECT_FALSE(popupItems_.contains("&Line"));
}

TEST_F(ObjectWindowMenuTest, FrameViewMenuListsTheCurrentWindowsViews) {
    typeLine("create u 8");
    typeLine("series y = 2 * @trend");
    typeLine("show y");
    ui::qt::DocumentWindow* window = windowTitled("Series: Y");
    ASSERT_NE(window, nullptr);
    frame().prepareObjectMenu(0);
    QMenu* view = frame().findChild<QMenu*>("menu:View");
    ASSERT_NE(view, nullptr);
    QStringList texts;
    for (QAction* action : view->actions())
        texts << action->text();
    EXPECT_EQ(texts.mid(0, 2), QStringList({"&Spreadsheet", "&Line"}));
    // The Label entry shows the label view, as Y.LABEL would.
    QAction* label = nullptr;
    for (QAction* action : view->actions())
        if (action->text() == "&Label") label = action;
    ASSERT_NE(label, nullptr);
    label->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->pane()->toPlainText().contains("Display Name:"));

    // The command window has no views.
    closeEverything();
    frame().prepareObjectMenu(1);
    QMenu* procs = frame().findChild<QMenu*>("menu:Procs");
    ASSERT_EQ(procs->actions().size(), 1);
    EXPECT_EQ(procs->actions()[0]->text(), "None available for this window");
    EXPECT_FALSE(procs->actions()[0]->isEnabled());
}

// The View popup switches the window's view: the label view in the same
// window, and the table's own view back.
TEST_F(ObjectWindowMenuTest, TableViewPopupSwitchesToTheLabelAndBack) {
    typeLine("create u 4");
    typeLine("table(2,2) t");
    typeLine("t(1,1) = \"cell\"");
    typeLine("show t");
    ui::qt::DocumentWindow* table = windowTitled("Table: T");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(captions(table).mid(0, 3), QStringList({"View", "Procs", "Objects"}));
    choosePopupItem("&Label");
    clickButton(table, 471);
    EXPECT_TRUE(table->pane()->toPlainText().contains("Display Name:"));
    EXPECT_FALSE(table->pane()->toPlainText().contains("cell"));
    EXPECT_EQ(popupItems_.first(), "&Table");
    choosePopupItem("&Table");
    clickButton(table, 471);
    EXPECT_TRUE(table->pane()->toPlainText().contains("cell"));
    EXPECT_EQ(documentTitles().size(), 2);
}

// The Objects button pops up the object commands and the pane's options as
// the "View Options" submenu; an entry of it acts on the pane. The frame's
// Objects menu holds the same, after New Object and Fetch.
TEST_F(ObjectWindowMenuTest, ObjectsPopupHoldsThePanesViewOptions) {
    typeLine("create u 4");
    typeLine("table(2,2) t");
    typeLine("show t");
    ui::qt::DocumentWindow* window = windowTitled("Table: T");
    ASSERT_NE(window, nullptr);
    auto* table = dynamic_cast<Table*>(currentWorkfile()->findObject("T", 0, false));
    ASSERT_NE(table, nullptr);
    const int before = table->editMode;
    chooseSubmenuItem("&View Options", "&Edit +/-");
    clickButton(window, 274);
    EXPECT_EQ(popupItems_.mid(0, 3),
              QStringList({"&Store to DB...", "&Update from DB...", "&Copy Object..."}));
    EXPECT_EQ(popupItems_.last(), "&View Options");
    EXPECT_EQ(submenuItems_, QStringList({"&Edit +/-", "&Title..."}));
    EXPECT_NE(table->editMode, before) << statusMessage().toStdString();

    frame().prepareObjectMenu(2);
    QMenu* objects = frame().findChild<QMenu*>("menu:Objects");
    ASSERT_NE(objects, nullptr);
    QStringList texts;
    QMenu* options = nullptr;
    for (QAction* action : objects->actions()) {
        if (action->isSeparator()) continue;
        texts << action->text();
        if (action->menu() != nullptr) options = action->menu();
    }
    EXPECT_EQ(texts.mid(0, 3),
              QStringList({"&New Object...", "&Fetch from DB...", "&Store to DB..."}));
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->actions().size(), 2);
    options->actions()[0]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(table->editMode, before);

    // Without an object window the menu has nothing to offer.
    closeEverything();
    frame().prepareObjectMenu(2);
    ASSERT_EQ(objects->actions().size(), 1);
    EXPECT_FALSE(objects->actions()[0]->isEnabled());
}

// The View Options submenu follows the pane: a table, a matrix sheet, a
// group sheet, a series sheet and a graph each have their own switches, and
// a text none.
TEST_F(ObjectWindowMenuTest, ViewOptionsFollowThePaneOfTheCurrentWindow) {
    for (const char* line : {"create u 4", "series x = @trend", "series y = 2", "table(2,2) t",
                             "matrix(2,2) m", "group g x y", "graph gr x y", "text tx"})
        typeLine(line);
    struct Case {
        const char* show;
        QStringList texts;
    };
    const Case cases[] = {
        {"show t", {"&Edit +/-", "&Title..."}},
        {"show m", {"&Edit +/-", "&Label +/-", "&Title..."}},
        {"show g", {"&Sample +/-", "&Transpose+/-", "&InsDel", "&Edit +/-", "&Title..."}},
        {"show x", {"&Sample +/-", "&Label +/-", "&Wide+/-", "&InsDel", "&Edit +/-", "&Title..."}},
        {"show gr",
         {"&Options...", "Add &text...", "Add &shading...", "T&emplate...", "&Remove selected",
          "Save graph as &metafile..."}},
        {"show tx", {"None available for this window"}},
    };
    for (const Case& c : cases) {
        typeLine(c.show);
        frame().prepareObjectMenu(2);
        QMenu* objects = frame().findChild<QMenu*>("menu:Objects");
        ASSERT_NE(objects, nullptr);
        QMenu* options = nullptr;
        for (QAction* action : objects->actions())
            if (action->menu() != nullptr && action->text() == "&View Options") options = action->menu();
        ASSERT_NE(options, nullptr) << c.show;
        QStringList texts;
        for (QAction* action : options->actions()) texts << action->text();
        EXPECT_EQ(texts, c.texts) << c.show;
    }
    EXPECT_EQ(statusMessage(), QString());
}

// The spreadsheet switches of the strip and the menus: each changes the
// view at once and comes back when pressed again.
TEST_F(ObjectWindowMenuTest, SpreadsheetSwitchesTransposeLabelsAndSample) {
    typeLine("create u 6");
    typeLine("series x = @trend");
    typeLine("series y = 10 * @trend");
    typeLine("group g x y");
    typeLine("smpl 2 4");
    typeLine("show g");
    ui::qt::DocumentWindow* group = windowTitled("Group: G");
    ASSERT_NE(group, nullptr);
    const QString plain = group->pane()->toPlainText();
    ASSERT_FALSE(plain.isEmpty());
    // 284 Transpose: the members become rows.
    frame().handlers().windowCommand(group->id(), 284);
    QApplication::processEvents();
    const QString transposed = group->pane()->toPlainText();
    EXPECT_NE(transposed, plain);
    EXPECT_LT(transposed.count('\n'), plain.count('\n'));
    frame().handlers().windowCommand(group->id(), 284);
    QApplication::processEvents();
    EXPECT_EQ(group->pane()->toPlainText(), plain);
    // 230 Smpl+/-: all observations, then the sample's again.
    frame().handlers().windowCommand(group->id(), 230);
    QApplication::processEvents();
    EXPECT_NE(group->pane()->toPlainText(), plain);
    frame().handlers().windowCommand(group->id(), 230);
    QApplication::processEvents();
    EXPECT_EQ(group->pane()->toPlainText(), plain);
    EXPECT_EQ(statusMessage(), QString());

    // 231 Label+/- on a series sheet.
    typeLine("show x");
    ui::qt::DocumentWindow* series = windowTitled("Series: X");
    ASSERT_NE(series, nullptr);
    const QString sheet = series->pane()->toPlainText();
    frame().handlers().windowCommand(series->id(), 231);
    QApplication::processEvents();
    EXPECT_NE(series->pane()->toPlainText(), sheet);
    frame().handlers().windowCommand(series->id(), 231);
    QApplication::processEvents();
    EXPECT_EQ(series->pane()->toPlainText(), sheet);
    typeLine("smpl @all");
}

// InsDel asks for the observation in the "InsDel" dialog and moves the
// series' values down (insert) or up (delete) from it.
TEST_F(ObjectWindowMenuTest, InsDelInsertsAndDeletesAnObservation) {
    typeLine("create u 6");
    typeLine("series x = @trend");
    typeLine("show x");
    ui::qt::DocumentWindow* window = windowTitled("Series: X");
    ASSERT_NE(window, nullptr);
    auto* x = dynamic_cast<series*>(currentWorkfile()->findObject("X", 0, false));
    ASSERT_NE(x, nullptr);
    QuestionAnswerer answerer;
    QString proposed;
    bool insertFirst = false;
    answerer.answerForm(
        [&](QDialog& d) {
            proposed = control<QLineEdit>(d, 872)->text();
            insertFirst = control<QAbstractButton>(d, 870)->isChecked();
            control<QLineEdit>(d, 872)->setText("3");
        },
        ui::IdOk);
    frame().handlers().windowCommand(window->id(), 264);
    QApplication::processEvents();
    EXPECT_EQ(answerer.formsSeen(), QStringList{"InsDel: Insert-Delete Observation"});
    EXPECT_EQ(proposed, "1");
    EXPECT_TRUE(insertFirst);
    const double* v = x->values();
    EXPECT_EQ(v[1], 1.0);
    EXPECT_TRUE(std::isnan(v[2]));
    EXPECT_EQ(v[3], 2.0);
    EXPECT_EQ(v[5], 4.0);

    answerer.answerForm(
        [&](QDialog& d) {
            control<QAbstractButton>(d, 871)->click();
            control<QLineEdit>(d, 872)->setText("3");
        },
        ui::IdOk);
    frame().handlers().windowCommand(window->id(), 264);
    QApplication::processEvents();
    EXPECT_EQ(v[2], 2.0);
    EXPECT_EQ(v[4], 4.0);
    EXPECT_TRUE(std::isnan(v[5]));

    // Cancel changes nothing.
    answerer.answerForm([&](QDialog& d) { control<QLineEdit>(d, 872)->setText("1"); }, ui::IdCancel);
    frame().handlers().windowCommand(window->id(), 264);
    QApplication::processEvents();
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[2], 2.0);
}

// The equation window's Forecast button and its Procs > Forecast... open
// the Forecast dialog of the equation in front, also when another one was
// estimated last.
TEST_F(ObjectWindowMenuTest, ForecastOpensTheForecastDialogOfTheFocusedEquation) {
    typeLine("create u 12");
    typeLine("series x = @trend");
    typeLine("series ya = 1 + x + @sin(x)");
    typeLine("series yb = 2 - x + @cos(x)");
    typeLine("equation eqa.ls ya c x");
    typeLine("equation eqb.ls yb c x");
    typeLine("show eqa");
    typeLine("show eqb");
    const struct {
        const char* window;
        bool button; // the Forecast button, else Procs > Forecast...
        const char* forecastOf;
    } cases[] = {
        {"Equation: EQA", true, "Forecast of YA"},
        {"Equation: EQB", false, "Forecast of YB"},
        {"Equation: EQA", false, "Forecast of YA"},
        {"Equation: EQB", true, "Forecast of YB"},
    };
    for (const auto& c : cases) {
        ui::qt::DocumentWindow* window = windowTitled(c.window);
        ASSERT_NE(window, nullptr) << c.window;
        frame().mdiArea()->setActiveSubWindow(window);
        QApplication::processEvents();
        QuestionAnswerer answers;
        QString shown;
        answers.answerForm([&](QDialog& d) { shown = control<QLabel>(d, 663)->text(); },
                           ui::IdCancel);
        if (c.button) {
            clickButton(window, 212);
        } else {
            choosePopupItem("&Forecast...");
            clickButton(window, 1226);
        }
        EXPECT_EQ(answers.pending(), 0) << c.window;
        EXPECT_EQ(answers.formsSeen(), QStringList{"ForecastNE: Forecast"}) << c.window;
        EXPECT_EQ(shown, c.forecastOf) << c.window << " " << statusMessage().toStdString();
    }
    closeEverything();
}

} // namespace
} // namespace desktoptest

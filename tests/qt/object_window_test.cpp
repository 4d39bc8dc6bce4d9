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
#include <QRegularExpression>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

namespace desktoptest {
namespace {

class ObjectWindowMenuTest : public DesktopTest {
  protected:
    static QStringList captions(ui::qt::DocumentWindow* window) {
        QStringList out;
        for (const ui::StripButton& b : window->buttonStrip()->buttons())
            out << QString::fromStdString(b.caption);
        return out;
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

    // A view of a submenu, chosen in the View popup, shows in the window.
    const QStringList rows = withPopup([&] { clickButton(window, 471); },
                                       {"Descriptive &Statistics", "&Stats Table"});
    EXPECT_EQ(rows.first(), "&SpreadSheet 1000");
    EXPECT_EQ(rows.last(), "&Label 1080");
    EXPECT_TRUE(window->pane()->toPlainText().contains("Mean")) << statusMessage().toStdString();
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
    EXPECT_EQ(texts.mid(0, 2), QStringList({"&SpreadSheet", "&Graph"}));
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

// The View and Procs popups of series and groups, as the button strip pops
// them up and as the frame's menus hold them: captions, menu ids, submenus
// and separators.
TEST_F(ObjectWindowMenuTest, SeriesAndGroupPopupsFollowTheirMenuTables) {
    for (const char* line : {"create u 12", "series x = @trend", "series y = 2 * @trend + 1",
                             "group g x y", "group g1 x", "group g0"})
        typeLine(line);
    const QString graph = "&Graph > ";
    const QString multiple = "&Multiple Graphs > ";
    struct Case {
        const char* show;
        const char* title;
        int which; // 0 View, 1 Procs
        QStringList rows;
    };
    const Case cases[] = {
        {"show x", "Series: X", 0,
         {"&SpreadSheet 1000", graph + "&Line 1001", graph + "&Bar 1002", graph + "Spi&ke 1020",
          graph + "&Seasonal Stacked Line 1025", graph + "S&easonal Split Line 1026", "-",
          "Descriptive &Statistics > &Histogram and Stats 1003",
          "Descriptive &Statistics > &Stats Table 1024",
          "Descriptive &Statistics > Stats by &Classification... 1015",
          "&Tests for Descriptive Stats > Simple &Hypothesis Tests 1014",
          "&Tests for Descriptive Stats > &Equality Tests by Classification... 1016",
          "&Distribution > &CDF - Survivor - Quantile Graphs... 1007",
          "&Distribution > &Quantile - Quantile Graphs... 1008",
          "&Distribution > &Kernel Density Graphs... 1009",
          "&Distribution > Empirical Distri&bution Tests... 1022", "&One-Way Tabulation... 1013", "-",
          "&Correlogram... 1004", "&Unit Root Test... 1005", "&BDS Independence Test... 1027", "-",
          "Conversion Options... 1017", "&Label 1080"}},
        {"show x", "Series: X", 1,
         {"&Generate by Equation... 218", "Resample... 1029",
          "&Seasonal Adjustment > Census X12... 1018",
          "&Seasonal Adjustment > &X11 (Historical)... 1019",
          "&Seasonal Adjustment > Tramo/Seats... 1028",
          "&Seasonal Adjustment > &Moving Average Methods... 1011", "&Exponential Smoothing... 1010",
          "Hodrick-Prescott &Filter... 1006"}},
        {"show g", "Group: G", 0,
         {"&Group Members 1002", "&Spreadsheet 1000", "&Dated Data Table 1001", graph + "&Line 1030",
          graph + "&Bar 1031", graph + "Spi&ke 1034", graph + "&Scatter > &Simple Scatter 1032",
          graph + "&Scatter > Scatter with &Regression 1021",
          graph + "&Scatter > Scatter with &Nearest Neighbor Fit 1020",
          graph + "&Scatter > Scatter with &Kernel Fit 1022", graph + "&Scatter > -",
          graph + "&Scatter > &XY Pairs 1049", graph + "&XY line > &One X against all Y's 1033",
          graph + "&XY line > &XY Pairs 1050", graph + "&Error Bar 1038",
          graph + "&High-Low (Open-Close) 1048", graph + "&Pie 1039", multiple + "&Line 1040",
          multiple + "&Bar 1041", multiple + "Spi&ke 1044",
          multiple + "&Scatter > &First series against all 1042",
          multiple + "&Scatter > &Matrix of all pairs (SCATMAT) 1019", multiple + "&XY line 1043",
          multiple + "&Distribution Graphs > &CDF - Survivor - Quantile 1017",
          multiple + "&Distribution Graphs > &Quantile - Quantile 1018", "-",
          "&Descriptive Stats > &Common Sample 1008", "&Descriptive Stats > &Individual Samples 1009",
          "Tests of &Equality... 1014", "&N-Way Tabulation... 1013",
          "Co&rrelations > &Common Sample 1003", "Co&rrelations > &Pairwise Samples 1025",
          "Co&variances > &Common Sample 1004", "Co&variances > &Pairwise Samples 1024",
          "&Principal Components... 1026", "-", "&Correlogram (1) ... 1005",
          "Cr&oss Correlation (2) ... 1006", "Co&integration Test... 1007", "&Granger Causality... 1010",
          "-", "&Label 1080"}},
        {"show g", "Group: G", 1,
         {"Make &Equation... 1015", "Make &Vector Autoregression... 1016", "-", "&Resample... 1023"}},
        {"show g1", "Group: G1", 1, {"&Resample... 1023"}},
        {"show g0", "Group: G0", 0, {"&Group Members 1002", "&Spreadsheet 1000", "&Label 1080"}},
    };
    for (const Case& c : cases) {
        typeLine(c.show);
        ui::qt::DocumentWindow* window = windowTitled(c.title);
        ASSERT_NE(window, nullptr) << c.title;
        frame().mdiArea()->setActiveSubWindow(window);
        QApplication::processEvents();
        const QStringList popup =
            withPopup([&] { clickButton(window, c.which == 0 ? 471 : 1226); }, {});
        EXPECT_EQ(popup, c.rows) << c.show << " " << c.which;
        frame().prepareObjectMenu(c.which);
        QMenu* menu = frame().findChild<QMenu*>(c.which == 0 ? "menu:View" : "menu:Procs");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menuRows(*menu), c.rows) << c.show << " " << c.which;
    }
}

// Choices of the group's menus run: a pairwise covariance matrix from the
// frame's View menu, and Make Equation from the Procs popup opens the
// estimation dialog with the members and C.
TEST_F(ObjectWindowMenuTest, GroupMenuChoicesShowTheirViewsAndComposeTheEquation) {
    for (const char* line : {"create u 12", "series x = @trend", "series y = 2 * @trend + @sin(x)",
                             "group g y x", "show g"})
        typeLine(line);
    ui::qt::DocumentWindow* window = windowTitled("Group: G");
    ASSERT_NE(window, nullptr);
    frame().prepareObjectMenu(0);
    QMenu* view = frame().findChild<QMenu*>("menu:View");
    ASSERT_NE(view, nullptr);
    QAction* pairwise = nullptr;
    for (QAction* action : view->actions())
        if (action->menu() != nullptr && action->text() == "Co&variances")
            for (QAction* inner : action->menu()->actions())
                if (inner->text() == "&Pairwise Samples") pairwise = inner;
    ASSERT_NE(pairwise, nullptr);
    pairwise->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->pane()->toPlainText().contains("Pairwise Covariance Matrix"))
        << window->pane()->toPlainText().toStdString();

    QuestionAnswerer answers;
    QString specification;
    cancelEstimationDialog(answers, specification);
    withPopup([&] { clickButton(window, 1226); }, {"Make &Equation..."});
    ASSERT_EQ(answers.formsSeen().size(), 1);
    EXPECT_TRUE(answers.formsSeen()[0].startsWith("EqSpec:")) << answers.formsSeen()[0].toStdString();
    EXPECT_EQ(specification.simplified().toUpper(), "Y X C");
}

// The equation's View popup has one Gradients and Derivatives submenu, its
// separator inside it between the gradient and the derivative items, in
// the button popup and on the frame's menu alike.
TEST_F(ObjectWindowMenuTest, EquationViewHasOneGradientsSubmenuWithItsSeparator) {
    for (const char* line : {"create u 20", "series x = @trend", "series y = x + @sin(x)",
                             "equation eq1.ls y c x", "show eq1"})
        typeLine(line);
    ui::qt::DocumentWindow* window = windowTitled("Equation: EQ1");
    ASSERT_NE(window, nullptr);
    const QString sub = "&Gradients and Derivatives > ";
    const QStringList expected = {sub + "&Gradient Summary 1041", sub + "Gradient &Table 1037",
                                  sub + "Gradient &Graph 1038", sub + "-",
                                  sub + "&Derivative Description 1042",
                                  sub + "Derivative T&able 1039", sub + "Derivative G&raph 1040"};
    auto gradients = [&](const QStringList& rows) {
        return rows.filter(QRegularExpression("^&Gradients and Derivatives > "));
    };
    auto submenus = [](const QMenu& menu) {
        int n = 0;
        for (QAction* action : menu.actions())
            if (action->menu() != nullptr && action->text() == "&Gradients and Derivatives") ++n;
        return n;
    };
    const QStringList popup = withPopup([&] { clickButton(window, 471); }, {});
    EXPECT_EQ(gradients(popup), expected);
    frame().prepareObjectMenu(0);
    QMenu* view = frame().findChild<QMenu*>("menu:View");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(gradients(menuRows(*view)), expected);
    EXPECT_EQ(submenus(*view), 1);
}

} // namespace
} // namespace desktoptest

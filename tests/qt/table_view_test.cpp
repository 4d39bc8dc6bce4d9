// table_view_test.cpp - tables on real widgets: estimation output, a group sheet, a user table;
// the edit bar's keys, copy to the clipboard and paste of Unicode text.
//
// Each view is shown by its command, as a user would; the table pane's
// widget is grabbed to the build folder (estimation_output.png,
// group_sheet.png, user_table.png) for a person to look at.
#include "tests/qt/desktop_fixture.h"

#include "shell/base_window.h"
#include "shell/table_window.h"
#include "table/table.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"
#include "ui/qt/table_view_widget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>

#include <string>

namespace desktoptest {
namespace {

class TableViewTest : public DesktopTest {
  protected:
    // The table pane of the current window and its widget.
    TTableWindow* currentPane() { return tablePaneOf(getCurrentWindow()); }
    ui::qt::TableViewWidget* widgetOf(TTableWindow*) {
        TBaseWindow* window = getCurrentWindow();
        return window != nullptr ? session().ui().tableView(window->windowId()) : nullptr;
    }
    QImage shoot(QWidget* widget, const char* name) {
        QApplication::processEvents();
        const QImage shot = widget->grab().toImage();
        const std::string path = std::string(QUARIX_SCREENSHOT_DIR) + "/" + name;
        EXPECT_TRUE(shot.save(QString::fromStdString(path)));
        return shot;
    }
    // Pixels darker than mid-grey: where text or lines were drawn.
    static int darkPixels(const QImage& image, const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
            for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) ++n;
        return n;
    }
    void makeData() {
        typeLine("create u 8");
        typeLine("series x = @trend");
        typeLine("series y = 1 + 2*x + x^2/10");
    }
};

TEST_F(TableViewTest, EstimationOutputShowsAsATableOfCells) {
    makeData();
    typeLine("equation eq1.ls y c x");
    typeLine("show eq1");
    TTableWindow* pane = currentPane();
    ASSERT_NE(pane, nullptr);
    auto* widget = widgetOf(pane);
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(pane->host(), widget);
    EXPECT_TRUE(widget->isVisible());
    const QImage shot = shoot(widget, "estimation_output.png");
    const TableLayout& l = pane->layout();
    EXPECT_GT(darkPixels(shot, QRect(l.body.left, l.body.top, l.body.right - l.body.left,
                                     l.body.bottom - l.body.top)),
              100);
    // Output tables copy formatted numbers by default.
    EXPECT_TRUE(pane->copyFormattedByDefault());
    getCurrentWindow()->closeWindow();
}

TEST_F(TableViewTest, AGroupSheetHasFrozenHeadersAndCopiesToBothFormats) {
    makeData();
    typeLine("group g x y");
    typeLine("show g");
    TTableWindow* pane = currentPane();
    ASSERT_NE(pane, nullptr);
    auto* widget = widgetOf(pane);
    ASSERT_NE(widget, nullptr);
    const TableLayout& l = pane->layout();
    EXPECT_GT(l.columnHeader.bottom, l.columnHeader.top);
    EXPECT_GT(l.rowHeader.right, l.rowHeader.left);
    EXPECT_TRUE(pane->columnScrolling());
    const QImage shot = shoot(widget, "group_sheet.png");
    EXPECT_GT(darkPixels(shot, QRect(l.columnHeader.left, l.columnHeader.top,
                                     l.columnHeader.right - l.columnHeader.left,
                                     l.columnHeader.bottom - l.columnHeader.top)),
              10);
    EXPECT_FALSE(pane->copyFormattedByDefault());

    // A click and a drag select cells; copy asks for the precision and puts
    // rich text and plain text on the clipboard.
    pane->select(1, 1, 2, 2);
    pane->setCursor(1, 1);
    QuestionAnswerer answerer;
    answerer.answerForm([](QDialog& d) { control<QRadioButton>(d, 870)->setChecked(true); }, ui::IdOk);
    typeLine("");
    getCurrentWindow()->activate();
    ASSERT_TRUE(pane->copy());
    EXPECT_EQ(answerer.formsSeen(), QStringList{"CopyFormat: Copy Precision"});
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("text/rtf"));
    EXPECT_TRUE(data->data("text/rtf").startsWith("{\\rtf1\\ansi\\deff0"));
    const QString text = data->text();
    EXPECT_EQ(text.count("\r\n"), 2) << text.toStdString();
    EXPECT_EQ(text.count('\t'), 2);
    getCurrentWindow()->closeWindow();
}

TEST_F(TableViewTest, AUserTableIsGriddedWithLettersAndTakesTypingAndPaste) {
    typeLine("create u 8");
    typeLine("table(3,3) t");
    typeLine("t(1,1) = \"label far too long for the column\"");
    typeLine("t(2,1) = \"'\"");
    typeLine("t(2,2) = 1.5");
    typeLine("show t");
    TTableWindow* pane = currentPane();
    ASSERT_NE(pane, nullptr);
    auto* widget = widgetOf(pane);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(pane->sheetMode());
    shoot(widget, "user_table.png");

    // Edit mode: the edit bar shows the cursor cell.
    pane->toggleEditMode();
    pane = currentPane();
    ASSERT_NE(pane, nullptr);
    widget = widgetOf(pane);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(pane->hasEditField());
    QLineEdit* edit = widget->editField();
    ASSERT_TRUE(edit->isVisible());
    pane->setCursor(1, 1);
    pane->select(1, 1, 1, 1);
    pane->loadCell(1, 1);
    EXPECT_EQ(edit->text(), "1.5");
    // Typed text shows in the cell; Enter writes it and moves right.
    edit->setFocus();
    QTest::keyClicks(edit, "2.25");
    EXPECT_TRUE(pane->editModified());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(pane->cursorCol(), 2);
    Table* table = static_cast<Table*>(pane->view());
    vstring cellText;
    table->getCellText(1, 1, 1, cellText);
    EXPECT_STREQ(cellText.text(), "2.25");
    // F2 puts the bar into caret mode.
    QTest::keyClick(edit, Qt::Key_F2);
    EXPECT_TRUE(pane->caretMode());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(pane->caretMode());
    shoot(widget, "user_table_edit.png");

    // Paste: Unicode text from another program; a character the code page
    // lacks becomes "?" and the status line says so; the text goes on past it.
    QApplication::clipboard()->setText(QString::fromUtf8("caf\xc3\xa9\t\xe2\x9c\x93\r\nnext"));
    pane->setCursor(0, 1);
    pane->select(0, 1, 0, 1);
    ASSERT_TRUE(pane->paste());
    table->getCellText(0, 1, 0, cellText);
    EXPECT_STREQ(cellText.text(), "caf\xe9");
    table->getCellText(1, 1, 0, cellText);
    EXPECT_STREQ(cellText.text(), "?");
    table->getCellText(0, 2, 0, cellText);
    EXPECT_STREQ(cellText.text(), "next");
    EXPECT_TRUE(statusMessage().contains("replaced")) << statusMessage().toStdString();
    shoot(widget, "user_table_pasted.png");
    getCurrentWindow()->closeWindow();
}

// Edit +/- on a table window hands the keyboard to the edit line: what the
// user types next goes into it without a click.
TEST_F(TableViewTest, EnteringEditModeGivesTheEditLineTheKeyboard) {
    typeLine("create u 8");
    typeLine("table(2,2) t");
    typeLine("show t");
    TBaseWindow* window = getCurrentWindow();
    ASSERT_NE(window, nullptr);
    ui::qt::DocumentWindow* document = session().ui().documentWindow(window->windowId());
    ASSERT_NE(document, nullptr);
    frame().mdiArea()->setActiveSubWindow(document);
    frame().handlers().windowCommand(window->windowId(), 481); // Edit +/-
    QApplication::processEvents();
    TTableWindow* pane = currentPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->hasEditField());
    QLineEdit* edit = widgetOf(pane)->editField();
    ASSERT_TRUE(edit->isVisible());
    // The widget that gets the keys once the frame is active.
    QWidget* keys = edit->window()->focusWidget();
    ASSERT_EQ(keys, edit);
    QTest::keyClicks(keys, "abc");
    EXPECT_EQ(edit->text(), "abc");
    EXPECT_TRUE(pane->editModified());
    window->closeWindow();
}

// Quick > Empty Group (Edit Series): a click on a column's header puts its
// name into the edit line, and a name typed there makes the new column's
// series under that name; a value typed below it goes into that series.
TEST_F(TableViewTest, AHeaderEditNamesTheNewColumnOfAnEmptyGroup) {
    typeLine("create a 1990 1994");
    QAction* empty = nullptr;
    for (QAction* action : frame().findChildren<QAction*>())
        if (action->text() == "E&mpty Group (Edit Series)") empty = action;
    ASSERT_NE(empty, nullptr);
    empty->trigger();
    QApplication::processEvents();
    TTableWindow* pane = currentPane();
    ASSERT_NE(pane, nullptr);
    ui::qt::TableViewWidget* widget = widgetOf(pane);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(pane->hasEditField());
    const TableLayout& l = pane->layout();
    ASSERT_GE(pane->colEdges().size(), 3u);
    const int x = l.body.left + pane->margin() +
                  static_cast<int>((pane->colEdges()[1] + pane->colEdges()[2]) / 2);
    const int y = (l.columnHeader.top + l.columnHeader.bottom) / 2;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    QApplication::processEvents();
    EXPECT_EQ(pane->cursorCol(), 1);
    EXPECT_EQ(pane->cursorRow(), 0);
    QLineEdit* edit = widget->editField();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "gdp");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    nobject* made = currentWorkfile()->findObject("GDP", 0, false);
    ASSERT_NE(made, nullptr) << statusMessage().toStdString();
    EXPECT_EQ(made->typeCode(), TypeSeries);
    EXPECT_EQ(currentWorkfile()->findObject("SER01", 0, false), nullptr);
    pane = currentPane();
    ASSERT_NE(pane, nullptr);
    Table* table = static_cast<Table*>(pane->view());
    vstring header;
    table->getCellText(1, 0, 0, header);
    EXPECT_EQ(QString(header.text()).trimmed(), "GDP");
    auto* group = dynamic_cast<series_list*>(getCurrentWindow()->documentObject());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->count(), 1);
    EXPECT_STREQ(group->memberName(0).text(), "GDP");
}

TEST_F(TableViewTest, TheTitleCommandPutsATitleBarOverTheTable) {
    typeLine("create u 8");
    typeLine("table(2,2) t");
    typeLine("show t");
    TTableWindow* pane = currentPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->layout().titleBar.bottom, 0);
    QuestionAnswerer answerer;
    answerer.answerForm([](QDialog& d) { control<QLineEdit>(d, 1810)->setText("Quarterly results"); },
                        ui::IdOk);
    frame().handlers().command(482);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"TableTitle: Table Title"});
    pane = currentPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_STREQ(static_cast<Table*>(pane->view())->title().text(), "Quarterly results");
    EXPECT_GT(pane->layout().titleBar.bottom, 0);
    shoot(widgetOf(pane), "user_table_title.png");
    getCurrentWindow()->closeWindow();
}

} // namespace
} // namespace desktoptest

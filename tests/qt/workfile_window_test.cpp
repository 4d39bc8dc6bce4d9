// workfile_window_test.cpp - the workfile window's owner-drawn list on real widgets.
//
// The list pane is worked with the mouse as a user works it: clicks,
// Shift-clicks, a drag that leaves the pane and scrolls it, a double click
// that opens an object. The screenshot of a workfile window with twenty
// objects of several classes goes to the build folder
// (workfile_window.png) for a person to look at.
#include "tests/qt/desktop_fixture.h"

#include "core/file_names.h"
#include "core/pending_error.h"
#include "shell/workfile_window.h"
#include "table/table.h"
#include "ui/qt/table_view_widget.h"
#include "ui/qt/list_view_widget.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QDialog>
#include <QImage>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

namespace desktoptest {
namespace {

class WorkfileWindowTest : public DesktopTest {
  protected:
    // A workfile of twenty objects: C, RESID and eighteen of seven classes.
    void makeTwentyObjects() {
        typeLine("workfile macro a 1990 2010");
        for (int i = 1; i <= 10; ++i)
            typeLine(QString("series a%1 = %1 + @trend").arg(i, 2, 10, QChar('0')));
        typeLine("group g1 a01 a02");
        typeLine("scalar s1 = 3");
        typeLine("matrix(2,2) m1");
        typeLine("vector(3) v1");
        typeLine("table(2,2) t1");
        typeLine("text notes");
        typeLine("coef(3) beta");
        typeLine("scalar s2 = 4");
    }
    TWFWindow* window() {
        return dynamic_cast<TWFWindow*>(WorkfileList::windowOf(currentWorkfile()));
    }
    // The workfile's window, brought to the front.
    QMdiSubWindow* workfileDocument() {
        ui::qt::DocumentWindow* document = session().ui().documentWindow(window()->windowId());
        if (document != nullptr) frame().mdiArea()->setActiveSubWindow(document);
        return document;
    }
    ui::qt::ListViewWidget* listWidget() {
        TWFWindow* w = window();
        return w != nullptr ? session().ui().listView(w->windowId()) : nullptr;
    }
    // The centre of entry n's name in the list, in viewport coordinates.
    QPoint entryPoint(int n) {
        TWFWindowSub* pane = window()->wfPane();
        const int column = n / pane->rows - pane->horizontalPosition();
        return QPoint(column * pane->columnWidth + 30,
                      pane->topMargin + (n % pane->rows) * pane->rowHeight + pane->rowHeight / 2);
    }
    std::vector<std::string> selectedNames() {
        std::vector<std::string> names;
        const objectList& selection = window()->selection();
        for (int i = 0; i < selection.count; ++i)
            names.push_back(selection.at(i)->nameText());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string listedName(int n) { return currentWorkfile()->filteredAt(n)->nameText(); }
    // The place of the object in the list (-1: not listed).
    int listedIndex(const char* name) {
        for (int i = 0; i < currentWorkfile()->countFiltered(); ++i)
            if (listedName(i) == name) return i;
        return -1;
    }
    static void sendMove(QWidget* viewport, const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(viewport->mapToGlobal(at)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
};

using Names = std::vector<std::string>;

TEST_F(WorkfileWindowTest, ClickAndShiftClickSelectInTheList) {
    makeTwentyObjects();
    ui::qt::ListViewWidget* list = listWidget();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    QApplication::processEvents();
    QWidget* viewport = list->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, entryPoint(2));
    EXPECT_EQ(selectedNames(), Names({listedName(2)}));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, entryPoint(5));
    EXPECT_EQ(selectedNames(), Names({listedName(2), listedName(3), listedName(4), listedName(5)}));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, entryPoint(3));
    EXPECT_EQ(selectedNames(), Names({listedName(2), listedName(4), listedName(5)}));
    // A click on the header empties the selection.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(5, 3));
    EXPECT_TRUE(selectedNames().empty());
}

TEST_F(WorkfileWindowTest, DragPastTheRightEdgeScrollsAndSelectsOnward) {
    makeTwentyObjects();
    ui::qt::ListViewWidget* list = listWidget();
    ASSERT_NE(list, nullptr);
    // A window two columns wide and five rows high: the list scrolls sideways.
    TWFWindowSub* pane = window()->wfPane();
    QMdiSubWindow* sub = workfileDocument();
    ASSERT_NE(sub, nullptr);
    sub->resize(2 * pane->columnWidth + 40, pane->topMargin + 9 * pane->rowHeight);
    QApplication::processEvents();
    ASSERT_GT(list->horizontalScrollBar()->maximum(), 0);
    QWidget* viewport = list->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, entryPoint(0));
    EXPECT_TRUE(list->timerRunning());
    sendMove(viewport, QPoint(viewport->width() + 30, entryPoint(0).y()));
    QTest::qWait(400);
    EXPECT_GT(pane->horizontalPosition(), 0);
    EXPECT_EQ(list->horizontalScrollBar()->value(), pane->horizontalPosition());
    const std::size_t selected = selectedNames().size();
    EXPECT_GT(selected, static_cast<std::size_t>(2 * pane->rows));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier,
                        QPoint(viewport->width() + 30, entryPoint(0).y()));
    EXPECT_FALSE(list->timerRunning());
    EXPECT_EQ(selectedNames().size(), selected);
}

TEST_F(WorkfileWindowTest, DoubleClickOpensTheObject) {
    makeTwentyObjects();
    ui::qt::ListViewWidget* list = listWidget();
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    int table = -1;
    for (int i = 0; i < currentWorkfile()->countFiltered(); ++i)
        if (listedName(i) == "T1") table = i;
    ASSERT_GE(table, 0);
    const QPoint at = entryPoint(table);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_TRUE(documentTitles().contains("Table: T1   Workfile: MACRO"))
        << documentTitles().join(", ").toStdString();
}

TEST_F(WorkfileWindowTest, ScreenshotOfAWorkfileWindowWithTwentyObjects) {
    makeTwentyObjects();
    ASSERT_EQ(currentWorkfile()->countFiltered(), 20);
    ui::qt::ListViewWidget* list = listWidget();
    ASSERT_NE(list, nullptr);
    QMdiSubWindow* sub = workfileDocument();
    ASSERT_NE(sub, nullptr);
    sub->resize(560, 300);
    QApplication::processEvents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, entryPoint(3));
    QApplication::processEvents();
    const QImage shot = sub->grab().toImage();
    // The header's areas were placed by the paint: filter right of the range,
    // the default equation right of the filter.
    TWFWindowSub* pane = window()->wfPane();
    EXPECT_GT(pane->filterAreaLeft, 0);
    EXPECT_GT(pane->defaultEqAreaLeft, pane->filterAreaLeft);
    const std::string path = std::string(QUARIX_SCREENSHOT_DIR) + "/workfile_window.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(path)));
    QImage back(QString::fromStdString(path));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), sub->size());
    EXPECT_GT(std::filesystem::file_size(path), 2000u);
    QSet<QRgb> colours;
    for (int y = 0; y < back.height(); y += 3)
        for (int x = 0; x < back.width(); x += 3)
            colours.insert(back.pixel(x, y));
    EXPECT_GT(colours.size(), 12); // icons, highlight and text, not a blank
}

TEST_F(WorkfileWindowTest, DoubleClickOnTheFilterEditsItInItsDialog) {
    makeTwentyObjects();
    ui::qt::ListViewWidget* list = listWidget();
    ASSERT_NE(list, nullptr);
    workfileDocument();
    QApplication::processEvents();
    list->viewport()->repaint(); // the header's areas are placed by the paint
    TWFWindowSub* pane = window()->wfPane();
    ASSERT_GT(pane->defaultEqAreaLeft, pane->filterAreaLeft + 1);
    bool answered = false;
    // The driver answers until the dialog has gone (an accept that comes
    // before the dialog's event loop runs is lost).
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&answered] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != "ObjectFilter" || !dialog->isVisible())
            return;
        auto* names = dialog->findChild<QLineEdit*>("control1146");
        if (names == nullptr) return;
        names->setText("a0* t*");
        answered = true;
        dialog->accept();
    });
    driver.start(20);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(pane->filterAreaLeft + 2, pane->rowHeight / 2));
    driver.stop();
    QApplication::processEvents();
    ASSERT_TRUE(answered);
    std::vector<std::string> names;
    for (int i = 0; i < currentWorkfile()->countFiltered(); ++i)
        names.push_back(listedName(i));
    EXPECT_EQ(names, Names({"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09", "T1"}));
    EXPECT_EQ(workfileHeaderTexts(*currentWorkfile()).filter, "Filter: a0* t*");
}

TEST_F(WorkfileWindowTest, F6FromTheLastWindowBringsTheFirstToTheFront) {
    typeLine("workfile macro a 1990 2010");
    typeLine("table(1,1) t1");
    typeLine("show t1");
    typeLine("table(1,1) t2");
    typeLine("show t2");
    ASSERT_EQ(documentTitles().size(), 3);
    frame().activateWindow();
    QApplication::setActiveWindow(&frame());
    auto activeTitle = [this] {
        QMdiSubWindow* active = frame().mdiArea()->activeSubWindow();
        return active != nullptr ? active->windowTitle().section(" - (", 0, 0) : QString();
    };
    EXPECT_EQ(activeTitle(), "Table: T2   Workfile: MACRO");
    QTest::keyClick(&editor(), Qt::Key_F6);
    QApplication::processEvents();
    EXPECT_EQ(activeTitle(), "Workfile: MACRO");
    QTest::keyClick(&editor(), Qt::Key_F6);
    QApplication::processEvents();
    EXPECT_EQ(activeTitle(), "Table: T1   Workfile: MACRO");
}

// The workfile window's View popup on the menu bar, as it opens: its
// action of the caption (null when it has none).
QAction* workfileViewItem(ui::qt::QtFrame& frame, const QString& caption) {
    frame.prepareObjectMenu(0);
    QMenu* view = frame.findChild<QMenu*>("menu:View");
    if (view == nullptr) return nullptr;
    for (QAction* action : view->actions())
        if (action->text() == caption) return action;
    return nullptr;
}

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Keeps each print job's PDF: the printer "PDF" writes every job to the one
// port file, so the file is copied aside as each job's "Printing" dialog
// goes (the job has ended its pages then). The dialog's label is the job's
// document name.
class PrintJobCollector : public QObject {
  public:
    explicit PrintJobCollector(std::string port) : port_(std::move(port)) {
        qApp->installEventFilter(this);
    }
    ~PrintJobCollector() override { qApp->removeEventFilter(this); }
    const QStringList& names() const { return names_; }
    const std::vector<std::string>& files() const { return files_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || watched->objectName() != "printingDialog" ||
            seen_.contains(watched))
            return false;
        seen_.insert(watched);
        auto* label = watched->findChild<QLabel*>();
        names_ << (label != nullptr ? label->text() : QString());
        const std::string kept = port_ + "." + std::to_string(files_.size()) + ".pdf";
        files_.push_back(kept);
        QObject::connect(watched, &QObject::destroyed, [this, kept] {
            std::error_code ignored;
            std::filesystem::copy_file(port_, kept, std::filesystem::copy_options::overwrite_existing,
                                       ignored);
        });
        return false;
    }

  private:
    std::string port_;
    QStringList names_;
    std::vector<std::string> files_;
    QSet<QObject*> seen_;
};

// View, Print Selected: the print setup first, then each selected object's
// current view printed under its name, here on the printer "PDF".
TEST_F(WorkfileWindowTest, PrintSelectedPrintsEachSelectedViewAfterThePrintSetup) {
    typeLine("workfile macro a 1990 1994");
    typeLine("series x = 1000 + 111 * @trend");
    typeLine("series y = 2 * x + 7 * (-1) ^ @trend");
    typeLine("equation eq1.ls y c x");
    typeLine("eq1.output"); // the equation shows its estimation output
    ASSERT_NE(window(), nullptr);
    window()->makeCurrent();
    workfileDocument();
    for (const char* name : {"EQ1", "X"})
        window()->selection().add(currentWorkfile()->findObject(name, 0, false));
    const std::string port = std::string(QUARIX_SCREENSHOT_DIR) + "/print_selected.pdf";
    std::filesystem::remove(port);
    QAction* print = workfileViewItem(frame(), "&Print Selected");
    ASSERT_NE(print, nullptr);

    // Cancel in the print setup prints nothing.
    {
        QuestionAnswerer answers;
        answers.answerForm([](QDialog&) {}, ui::IdCancel);
        PrintJobCollector jobs(port);
        print->trigger();
        QApplication::processEvents();
        EXPECT_EQ(answers.formsSeen(), QStringList({"TXTPRINTOPT: Print Setup"}));
        EXPECT_TRUE(jobs.names().isEmpty());
        EXPECT_FALSE(std::filesystem::exists(port));
    }

    QuestionAnswerer answers;
    answers.answerForm(
        [&](QDialog& d) {
            control<QLineEdit>(d, 1801)->setText("PDF");
            control<QLineEdit>(d, 1802)->setText(QString::fromStdString(port));
        },
        ui::IdOk);
    PrintJobCollector jobs(port);
    print = workfileViewItem(frame(), "&Print Selected");
    ASSERT_NE(print, nullptr);
    print->trigger();
    QApplication::processEvents();
    EXPECT_EQ(answers.formsSeen(), QStringList({"TXTPRINTOPT: Print Setup"}));
    EXPECT_EQ(jobs.names(), QStringList({"EQ1", "X"}));
    ASSERT_EQ(jobs.files().size(), 2u);
    const QString equation = runTool("pdftotext", {"-layout", QString::fromStdString(jobs.files()[0]), "-"});
    EXPECT_TRUE(equation.contains("EQ1")) << equation.toStdString();
    EXPECT_TRUE(equation.contains("Dependent Variable: Y")) << equation.toStdString();
    const QString series = runTool("pdftotext", {"-layout", QString::fromStdString(jobs.files()[1]), "-"});
    for (const char* value : {"1000", "1111", "1222", "1333", "1444"})
        EXPECT_TRUE(series.contains(value)) << value << "\n" << series.toStdString();
    EXPECT_FALSE(statusMessage().contains("Not yet implemented")) << statusMessage().toStdString();
}

// View, Label: the workfile's label view takes the list's place (its name
// and the display name); View, Workfile Directory brings the list back.
TEST_F(WorkfileWindowTest, ViewLabelShowsTheLabelViewAndTheDirectoryComesBack) {
    typeLine("workfile macro a 1990 1994");
    typeLine("series x = 1");
    ASSERT_NE(window(), nullptr);
    window()->makeCurrent();
    QMdiSubWindow* sub = workfileDocument();
    ASSERT_NE(sub, nullptr);
    const TWFWindow* shown = window();
    QAction* label = workfileViewItem(frame(), "&Label");
    ASSERT_NE(label, nullptr);
    label->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(statusMessage().contains("Not yet implemented")) << statusMessage().toStdString();
    ui::qt::TableViewWidget* table = session().ui().tableView(shown->windowId());
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(listWidget() != nullptr && listWidget()->isVisible());
    const TSubWindow* pane = shown->pane();
    ASSERT_NE(pane, nullptr);
    auto* labelTable = dynamic_cast<Table*>(pane->view());
    ASSERT_NE(labelTable, nullptr);
    vstring text;
    ASSERT_TRUE(labelTable->getCellText(0, 0, 0, text));
    EXPECT_EQ(QString(text.text()), "Workfile Description");
    ASSERT_TRUE(labelTable->getCellText(0, 1, 0, text));
    EXPECT_EQ(QString(text.text()).trimmed(), "Name:");
    ASSERT_TRUE(labelTable->getCellText(1, 1, 0, text));
    EXPECT_EQ(QString(text.text()).trimmed(), "MACRO");
    sub->resize(560, 300);
    QApplication::processEvents();
    EXPECT_TRUE(sub->grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/workfile_label_view.png")));

    // The View popup of the label view: the way back to the list.
    QAction* directory = workfileViewItem(frame(), "&Workfile Directory");
    ASSERT_NE(directory, nullptr);
    directory->trigger();
    QApplication::processEvents();
    ASSERT_NE(listWidget(), nullptr);
    EXPECT_TRUE(listWidget()->isVisible());
    EXPECT_EQ(shown->pane()->view(), currentWorkfile());
    EXPECT_NE(workfileViewItem(frame(), "&Print Selected"), nullptr);
    EXPECT_TRUE(sub->grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/workfile_list_again.png")));
}

// Save As through the file dialog: a bare name typed into the dialog lands
// in the data folder, where the dialog starts, with ".wf1" appended as SAVE
// appends it; caption and workfile take the new name. A second Save As into
// a folder where no file can be made reports the error and renames
// nothing: the window keeps study.wf1, and Exit asks about that name.
TEST_F(WorkfileWindowTest, SaveAsNamesTheFileInTheDataFolderAndAFailedOneRenamesNothing) {
    namespace fs = std::filesystem;
    const fs::path dataFolder(currentDataFolder().text());
    fs::remove(dataFolder / "study.wf1");
    typeLine("workfile first a 2000 2003");
    typeLine("series x = @trend");
    ASSERT_NE(window(), nullptr);
    // Save As, the name typed into the dialog's field as a user types it:
    // the file the dialog proposes (the window's file) is no longer chosen.
    QString startFolder;
    auto saveAs = [&](const QString& typed) {
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) return;
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            auto* list = dialog->findChild<QListView*>("listView");
            if (name == nullptr || list == nullptr) return;
            startFolder = dialog->directory().absolutePath();
            list->clearSelection();
            name->setText(typed);
            QMetaObject::invokeMethod(
                dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); }, Qt::QueuedConnection);
        });
        driver.start(20);
        frame().handlers().command(24334);
        driver.stop();
        QApplication::processEvents();
    };
    saveAs("study");
    EXPECT_TRUE(fs::equivalent(startFolder.toStdString(), dataFolder)) << startFolder.toStdString();
    const fs::path saved = dataFolder / "study.wf1";
    EXPECT_TRUE(fs::exists(saved)) << saved;
    EXPECT_STREQ(currentWorkfile()->nameText(), "STUDY");
    const QString caption = QString("Workfile: STUDY - (%1)").arg(QString::fromStdString(saved.string()));
    EXPECT_EQ(documentTitles(), QStringList({caption}));

    // /proc takes no new file, whoever runs the test. The error goes to the
    // status line.
    const int savedBox = errorBoxSetting;
    errorBoxSetting = 0;
    saveAs("/proc/study2");
    errorBoxSetting = savedBox;
    EXPECT_TRUE(statusMessage().contains("/proc/study2.wf1")) << statusMessage().toStdString();
    EXPECT_FALSE(fs::exists("/proc/study2.wf1"));
    EXPECT_STREQ(currentWorkfile()->nameText(), "STUDY");
    EXPECT_EQ(documentTitles(), QStringList({caption}));
    EXPECT_STREQ(window()->titleName().text(), saved.string().c_str());

    typeLine("series y = 1");
    QuestionAnswerer answers;
    answers.pressButton(ui::IdNo);
    EXPECT_TRUE(frame().close());
    QApplication::processEvents();
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_TRUE(answers.asked()[0].contains(QString::fromStdString(saved.string())))
        << answers.asked()[0].toStdString();
    EXPECT_EQ(WorkfileList::count(), 0);
    frame().show();
    QApplication::processEvents();
}

// With the workfile window current, the frame's Objects menu is the
// workfile's: new objects and fetching first, then the commands on the
// selection.
TEST_F(WorkfileWindowTest, ObjectsMenuOfTheWorkfileWindowBeginsWithNewObject) {
    typeLine("workfile macro a 1990 2000");
    typeLine("series x = 1");
    ASSERT_NE(window(), nullptr);
    window()->makeCurrent();
    workfileDocument();
    frame().prepareObjectMenu(2);
    QMenu* objects = frame().findChild<QMenu*>("menu:Objects");
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(menuRows(*objects),
              QStringList({"&New Object... 275", "&Fetch from DB... 226", "-",
                           "&Update selected from DB... 238", "&Store selected to DB... 227", "-",
                           "&Copy selected... 273", "&Rename selected... 472", "&Delete selected 1227"}));
    // Delete selected deletes the selection.
    window()->selection().add(currentWorkfile()->findObject("X", 0, false));
    QAction* remove = nullptr;
    for (QAction* action : objects->actions())
        if (action->text() == "&Delete selected") remove = action;
    ASSERT_NE(remove, nullptr);
    QuestionAnswerer answers;
    answers.pressButton(ui::IdYes);
    remove->trigger();
    QApplication::processEvents();
    EXPECT_EQ(currentWorkfile()->findObject("X", 0, false), nullptr);
}

// A right click pops up the menu of the selection: none, one object, several
// series and groups, several equations, or a mixture.
TEST_F(WorkfileWindowTest, RightClickShowsThePopupOfTheSelection) {
    typeLine("workfile macro a 1990 2010");
    for (const char* line : {"series x = @trend", "series y = 2 * @trend + @sin(@trend)", "group g x y",
                             "equation e1.ls y c x", "equation e2.ls x c y"})
        typeLine(line);
    ui::qt::ListViewWidget* list = listWidget();
    ASSERT_NE(list, nullptr);
    workfileDocument();
    QApplication::processEvents();
    const QStringList common = {"-", "C&opy", "&Paste", "-", "&Update from DB... 238",
                                "&Store to DB... 227", "-", "Object &copy ... 273", "&Rename... 472",
                                "&Delete 1227"};
    auto withCommon = [&common](QStringList head) { return head + common; };
    // The layer shows the edit commands' ids too.
    for (QString& row : const_cast<QStringList&>(common)) {
        if (row == "C&opy") row += " 24323";
        if (row == "&Paste") row += " 24324";
    }
    struct Case {
        std::vector<const char*> selection; // empty: a click below the entries
        QStringList rows;
    };
    const Case cases[] = {
        {{},
         {"&New Object... 275", "&Fetch from DB... 226", "-", "&Paste 24324", "-",
          "Select &All (except C-RESID) 1001", "Select By &Filter ... 1002"}},
        {{"X"}, withCommon({"&Open 1000"})},
        {{"X", "G"},
         withCommon({"&Open > as &Group 1016", "&Open > as &Equation... 1017", "&Open > as &VAR... 1018",
                     "&Open > as &Multiple series 1015"})},
        {{"E1", "E2"}, withCommon({"&Open as Model 1019"})},
        {{"X", "E1"}, withCommon({"&Open 1000"})},
    };
    for (const Case& c : cases) {
        window()->selection().clear();
        for (const char* name : c.selection)
            window()->selection().add(currentWorkfile()->findObject(name, 0, false));
        const int at = c.selection.empty() ? -1 : listedIndex(c.selection.front());
        const QPoint point = at >= 0 ? entryPoint(at) : QPoint(30, list->viewport()->height() - 4);
        const QStringList rows = withPopup(
            [&] { QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, point); }, {});
        EXPECT_EQ(rows, c.rows) << (c.selection.empty() ? "none" : c.selection.front());
        EXPECT_EQ(selectedNames().size(), c.selection.size());
    }
}

// The popups' choices run: Select All leaves out C and RESID, Open shows
// the object, and Open as Equation opens the estimation dialog on LS with
// the names and C.
TEST_F(WorkfileWindowTest, RightClickChoicesRun) {
    typeLine("workfile macro a 1990 2010");
    typeLine("series x = @trend");
    typeLine("series y = 2 * @trend + @sin(@trend)");
    ui::qt::ListViewWidget* list = listWidget();
    ASSERT_NE(list, nullptr);
    workfileDocument();
    QApplication::processEvents();
    const QPoint below(30, list->viewport()->height() - 4);
    withPopup([&] { QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, below); },
              {"Select &All (except C-RESID)"});
    EXPECT_EQ(selectedNames(), Names({"X", "Y"}));

    QuestionAnswerer answers;
    QString specification;
    cancelEstimationDialog(answers, specification);
    withPopup(
        [&] {
            QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, entryPoint(listedIndex("Y")));
        },
        {"&Open", "as &Equation..."});
    ASSERT_EQ(answers.formsSeen().size(), 1);
    EXPECT_TRUE(answers.formsSeen()[0].startsWith("EqSpec:")) << answers.formsSeen()[0].toStdString();
    EXPECT_EQ(specification.simplified().toUpper(), "X Y C");

    // A right click on an entry outside the selection selects it alone.
    window()->selection().clear();
    window()->selection().add(currentWorkfile()->findObject("X", 0, false));
    withPopup(
        [&] {
            QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, entryPoint(listedIndex("Y")));
        },
        {"&Open"});
    EXPECT_EQ(selectedNames(), Names({"Y"}));
    EXPECT_TRUE(documentTitles().contains("Series: Y   Workfile: MACRO"))
        << documentTitles().join(", ").toStdString();
}

// A double click on two selected series asks how to open them; the
// group comes up. With Ctrl held, the entry double-clicked is opened with
// the rest of the selection (the second press would take it out again).
TEST_F(WorkfileWindowTest, DoubleClickOnSeveralSeriesAsksHowToOpenThem) {
    auto threeSeries = [this] {
        typeLine("workfile macro a 1990 2010");
        typeLine("series x = @trend");
        typeLine("series y = 2 * @trend");
        typeLine("series z = 3");
    };
    threeSeries();
    ui::qt::ListViewWidget* list = listWidget();
    ASSERT_NE(list, nullptr);
    workfileDocument();
    QApplication::processEvents();
    QWidget* viewport = list->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, entryPoint(listedIndex("X")));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, entryPoint(listedIndex("Y")));
    ASSERT_EQ(selectedNames(), Names({"X", "Y"}));
    const QStringList rows = withPopup(
        [&] { QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, entryPoint(listedIndex("Y"))); },
        {"Open &Group"});
    EXPECT_EQ(rows, QStringList({"Open &Group 1016", "Open &Equation... 1017", "Open &VAR... 1018",
                                 "Open &Multiple Series 1015", "&Cancel 1030"}));
    QApplication::processEvents();
    const QStringList titles = documentTitles();
    EXPECT_EQ(titles.filter(QRegularExpression("^Group: ")).size(), 1) << titles.join(", ").toStdString();

    // Ctrl: X alone selected, a Ctrl double click on Z opens X and Z.
    closeEverything();
    threeSeries();
    list = listWidget();
    ASSERT_NE(list, nullptr);
    workfileDocument();
    QApplication::processEvents();
    viewport = list->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, entryPoint(listedIndex("X")));
    withPopup(
        [&] { QTest::mouseDClick(viewport, Qt::LeftButton, Qt::ControlModifier, entryPoint(listedIndex("Z"))); },
        {"Open &Multiple Series"});
    EXPECT_EQ(selectedNames(), Names({"X", "Z"}));
    const QStringList opened = documentTitles();
    EXPECT_TRUE(opened.contains("Series: X   Workfile: MACRO")) << opened.join(", ").toStdString();
    EXPECT_TRUE(opened.contains("Series: Z   Workfile: MACRO")) << opened.join(", ").toStdString();
}

// Counts the paint events a widget receives while it lives.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget* watched) : widget(watched) { widget->installEventFilter(this); }
    ~PaintCounter() override { widget->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
    QWidget* widget;
    int count = 0;
};

// Every command that makes, renames or deletes an object redraws the
// workfile's list at once, without a click into it.
TEST_F(WorkfileWindowTest, TheListFollowsEachCommandThatMakesRenamesOrDeletes) {
    typeLine("workfile macro a 1990 2010");
    ASSERT_NE(listWidget(), nullptr);
    const struct {
        const char* line;
        const char* listed;  // a name the list shows after the line
        const char* gone;    // a name it no longer shows
        bool asks = false;   // the line asks first (Yes is pressed)
    } steps[] = {
        {"scalar s1 = 3", "S1", ""},
        {"model m1", "M1", ""},
        {"series x = 1", "X", ""},
        {"rename m1 m2", "M2", "M1"},
        {"copy s1 s2", "S2", ""},
        {"delete s1", "", "S1", true},
        {"equation eq1.ls x c", "EQ1", ""},
        {"eq1.makemodel mm1", "MM1", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        QuestionAnswerer answers;
        if (step.asks) answers.pressButton(ui::IdYes);
        answers.pressButton(ui::IdOk); // kept unless a message box comes up
        // The list is painted again after the line, as the band runs it.
        workfileDocument();
        QApplication::processEvents();
        PaintCounter paints(listWidget()->viewport());
        typeLine(step.line);
        QApplication::processEvents();
        EXPECT_GT(paints.count, 0);
        if (*step.listed != '\0') {
            EXPECT_GE(listedIndex(step.listed), 0);
        }
        if (*step.gone != '\0') {
            EXPECT_EQ(listedIndex(step.gone), -1);
        }
        EXPECT_EQ(answers.asked().size(), step.asks ? 1 : 0) << answers.asked().join(" | ").toStdString();
    }
}

} // namespace
} // namespace desktoptest

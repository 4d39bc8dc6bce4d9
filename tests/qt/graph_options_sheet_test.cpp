// graph_options_sheet_test.cpp - the "Graph Options" sheet on real widgets.
//
// A line graph of a quarterly workfile opens its options; the test clicks
// and types on the pages as a user would, saves one screenshot per page
// (graph_options_<resource>.png in the test build folder), and presses OK:
// the graph keeps the edits, and so does the workfile saved and opened
// again. Escape after edits leaves the saved workfile byte for byte as it
// was. The global sheet opens from the Options menu on "General" without
// an Apply button.
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "graph/graph_options_sheet.h"
#include "shell/option_dialogs.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace desktoptest {
namespace {

class GraphOptionsSheetQtTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
        folder_ = std::filesystem::path(qgetenv("QUARIX_HOME").toStdString()) / "gopt";
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        DesktopTest::TearDown();
        resetGlobalGraphDefaults();
    }
    void makeGraph() {
        typeLine("create q 1990:1 1999:4");
        typeLine("series x = @trend");
        typeLine("series y = x * x");
        typeLine("graph gr1.line x y");
    }
    static Graph* graphNamed(const char* name) {
        workfile* wf = currentWorkfile();
        return wf == nullptr ? nullptr : dynamic_cast<Graph*>(wf->findObject(name, 0, false));
    }
    std::string path(const char* name) const { return (folder_ / name).string(); }
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A control of the page shown (pages reuse control ids).
    template <class W> static W* ctl(QDialog& d, int id) {
        auto* tabs = d.findChild<QTabWidget*>("pages");
        QWidget* page = tabs != nullptr ? tabs->currentWidget() : nullptr;
        return page != nullptr ? page->findChild<W*>(QString("ctl%1").arg(id)) : nullptr;
    }
    static void showTab(QDialog& d, int index) {
        auto* tabs = d.findChild<QTabWidget*>("pages");
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(index);
        QApplication::processEvents();
    }
    static void shootPages(QDialog& d) {
        auto* tabs = d.findChild<QTabWidget*>("pages");
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            showTab(d, i);
            const QString file = QString(QUARIX_SCREENSHOT_DIR "/graph_options_%1.png")
                                     .arg(tabs->widget(i)->objectName());
            EXPECT_TRUE(d.grab().toImage().save(file)) << file.toStdString();
        }
    }
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
        QApplication::processEvents();
    }

    std::filesystem::path folder_;
};

TEST_F(GraphOptionsSheetQtTest, EditsOnThePagesReachTheGraphAndItsSavedRecord) {
    makeGraph();
    Graph* graph = graphNamed("GR1");
    ASSERT_NE(graph, nullptr);
    QuestionAnswerer answers;
    QStringList tabs;
    bool undoWasOff = false, undoCameOn = false, applyBoxHidden = false;
    answers.answerForm(
        [&](QDialog& d) {
            auto* pages = d.findChild<QTabWidget*>("pages");
            ASSERT_NE(pages, nullptr);
            for (int i = 0; i < pages->count(); ++i)
                tabs << pages->tabText(i);
            // The line graph opens on its lines.
            EXPECT_EQ(pages->currentIndex(), 4);
            shootPages(d);

            showTab(d, 1); // General
            auto* undo = ctl<QPushButton>(d, 1020);
            ASSERT_NE(undo, nullptr);
            undoWasOff = !undo->isEnabled();
            applyBoxHidden = ctl<QCheckBox>(d, 1000)->isHidden();
            click(ctl<QCheckBox>(d, 373)); // "Put graph in box" off
            undoCameOn = undo->isEnabled();
            click(ctl<QRadioButton>(d, 451)); // Custom
            auto* height = ctl<QLineEdit>(d, 453);
            ASSERT_TRUE(height->isEnabled());
            height->selectAll();
            QTest::keyClicks(height, "2.5");

            showTab(d, 4); // Lines & Symbols: series 1 gets width entry 5
            auto* width = ctl<QComboBox>(d, 2005);
            ASSERT_NE(width, nullptr);
            width->setFocus();
            const int from = width->currentIndex();
            for (int k = from; k < 5; ++k)
                QTest::keyClick(width, Qt::Key_Down);
            QApplication::processEvents();

            showTab(d, 3); // Legend: the columns field refuses "0"
            auto* columns = ctl<QLineEdit>(d, 397);
            columns->selectAll();
            QTest::keyClicks(columns, "0");
            EXPECT_EQ(columns->text(), "A");
            columns->selectAll();
            QTest::keyClicks(columns, "3");
        },
        1);
    EXPECT_EQ(graph->showOptionsDialog(nullptr, OptionsEntryEdit), 1);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(tabs, (QStringList{"Type", "General", "Axes && Scaling", "Legend",
                                 "Lines && Symbols", "Bars && Pies"}));
    EXPECT_TRUE(undoWasOff);
    EXPECT_TRUE(undoCameOn);
    EXPECT_TRUE(applyBoxHidden);
    EXPECT_EQ(graph->attributes().boxFrame, 0);
    EXPECT_EQ(graph->attributes().framePreset, 5);
    EXPECT_EQ(fieldText(graph->attributes().customHeightText), "2.5");
    EXPECT_EQ(graph->attributes().seriesAttr(0, 0)->widthIndex, 5);
    EXPECT_EQ(graph->attributes().legendColumns[0], '3');

    // The saved workfile brings the edits back.
    const std::string file = path("gopt_saved.wf1");
    typeLine(QString("save ") + QString::fromStdString(file));
    closeEverything();
    typeLine(QString("open ") + QString::fromStdString(file));
    Graph* reopened = graphNamed("GR1");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->attributes().boxFrame, 0);
    EXPECT_EQ(reopened->attributes().framePreset, 5);
    EXPECT_EQ(fieldText(reopened->attributes().customHeightText), "2.5");
    EXPECT_EQ(reopened->attributes().seriesAttr(0, 0)->widthIndex, 5);
    EXPECT_EQ(reopened->attributes().legendColumns[0], '3');
    EXPECT_FALSE(errorPending());
}

TEST_F(GraphOptionsSheetQtTest, EscapeAfterEditsLeavesTheWorkfileByteIdentical) {
    makeGraph();
    Graph* graph = graphNamed("GR1");
    ASSERT_NE(graph, nullptr);
    const std::string file = path("gopt_escape.wf1");
    typeLine(QString("save ") + QString::fromStdString(file));
    const std::string before = bytesOf(file);
    QuestionAnswerer answers;
    bool applyWasOn = false;
    answers.answerForm(
        [&](QDialog& d) {
            showTab(d, 0); // Type: a bar graph
            auto* details = ctl<QListWidget>(d, 479);
            ASSERT_NE(details, nullptr);
            details->setCurrentRow(1);
            QApplication::processEvents();
            showTab(d, 2); // Axes: user limits typed
            auto* range = ctl<QComboBox>(d, 471);
            range->setFocus();
            QTest::keyClick(range, Qt::Key_Down);
            QTest::keyClick(range, Qt::Key_Down);
            QTest::keyClicks(ctl<QLineEdit>(d, 359), "100");
            auto* apply = d.findChild<QPushButton*>("buttonApply");
            ASSERT_NE(ctl<QLineEdit>(d, 359), nullptr);
            ASSERT_NE(apply, nullptr);
            applyWasOn = apply->isEnabled();
            click(apply);
            QTest::keyClick(&d, Qt::Key_Escape);
        },
        2);
    EXPECT_NE(graph->showOptionsDialog(nullptr, OptionsEntryWindow), 1);
    EXPECT_TRUE(applyWasOn);
    EXPECT_EQ(graph->attributes().typeCode, GraphTypeLine);
    answers.pressButton(ui::IdYes); // the file is written over
    typeLine(QString("save ") + QString::fromStdString(file));
    EXPECT_FALSE(before.empty());
    EXPECT_TRUE(bytesOf(file) == before) << "the workfile changed";
}

TEST_F(GraphOptionsSheetQtTest, TheGlobalSheetOpensOnGeneralAndWritesGraphIni) {
    QuestionAnswerer answers;
    QStringList tabs;
    bool apply = true;
    answers.answerForm(
        [&](QDialog& d) {
            auto* pages = d.findChild<QTabWidget*>("pages");
            ASSERT_NE(pages, nullptr);
            for (int i = 0; i < pages->count(); ++i)
                tabs << pages->tabText(i);
            EXPECT_EQ(pages->currentIndex(), 0);
            apply = d.findChild<QPushButton*>("buttonApply") != nullptr;
            shootPages(d);
            showTab(d, 0);
            click(ctl<QCheckBox>(d, 419)); // indent within the frame
        },
        1);
    EXPECT_EQ(editGraphDefaults(), 1);
    EXPECT_EQ(tabs, (QStringList{"General", "Axes && Scaling", "Legend", "Lines && Symbols",
                                 "Bars && Pies", "Metafiles"}));
    EXPECT_FALSE(apply);
    EXPECT_EQ(globalGraphDefaults().indent, 1);
    ASSERT_NE(quarixIni, nullptr);
    const std::string ini = std::string(quarixIni->iniPath.c_str()) + "/Graph.ini";
    EXPECT_TRUE(std::filesystem::exists(ini));
    EXPECT_FALSE(bytesOf(ini).empty());
    // The next start-up reads the stored defaults back.
    globalGraphDefaults().indent = 0;
    loadGraphDefaults();
    EXPECT_EQ(globalGraphDefaults().indent, 1);
    EXPECT_FALSE(errorPending());
    std::filesystem::remove(ini);
    // Without the file the defaults stay as they are, and no error is left.
    loadGraphDefaults();
    EXPECT_EQ(globalGraphDefaults().indent, 1);
    EXPECT_FALSE(errorPending());
    globalGraphDefaults().indent = 0;
}

} // namespace
} // namespace desktoptest

// option_dialogs_test.cpp - the Options menu's dialogs write the settings file, read back at the next start.
//
// Each case opens a dialog from its menu command, fills it, presses OK,
// restarts the desktop session (engine and frame) and reads the settings the
// new start-up loaded; Cancel keeps every setting; bad input is clamped or
// refused as the dialogs say.
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "core/settings.h"
#include "database/store_fetch.h"
#include "shell/base_window.h"
#include "ui/qt/button_strip.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

namespace desktoptest {
namespace {

class OptionDialogsTest : public DesktopTest {
  protected:
    static void setText(QDialog& dialog, int id, const QString& text) {
        auto* edit = control<QLineEdit>(dialog, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void click(QDialog& dialog, int id) {
        auto* button = control<QAbstractButton>(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    void menuCommand(int id) {
        frame().handlers().command(id);
        QApplication::processEvents();
    }
    // The settings as the next start-up reads them: the desktop session ends
    // (the engine shuts down and the frame closes) and starts again.
    static TQuarixIni nextStart() {
        endSession();
        session();
        EXPECT_NE(quarixIni, nullptr);
        return quarixIni != nullptr ? *quarixIni : TQuarixIni();
    }
};

struct ClampCase {
    const char* iterations;
    const char* convergence;
    int savedIterations;
    double savedConvergence;
};

TEST_F(OptionDialogsTest, EstimationDefaultsAreClampedAndReadBack) {
    const ClampCase cases[] = {
        {"0", "1", 1, 0.2},
        {"1", "1e-30", 1, 1e-24},
        {"250", "0.001", 250, 0.001},
    };
    for (const ClampCase& c : cases) {
        QuestionAnswerer answerer;
        answerer.answerForm(
            [&](QDialog& d) {
                setText(d, 613, c.iterations);
                setText(d, 614, c.convergence);
                click(d, 617); // speed
            },
            ui::IdOk);
        menuCommand(268);
        EXPECT_EQ(answerer.formsSeen(), QStringList{"DefaultEqOptions: Estimation Options"});
        EXPECT_EQ(quarixIni->maxIterations, c.savedIterations) << c.iterations;
        EXPECT_EQ(quarixIni->convergence, c.savedConvergence) << c.convergence;
        const TQuarixIni next = nextStart();
        EXPECT_EQ(next.maxIterations, c.savedIterations) << c.iterations;
        EXPECT_DOUBLE_EQ(next.convergence, c.savedConvergence) << c.convergence;
        EXPECT_EQ(next.estimationOptions & 1, 1);
    }
    // Cancel keeps them.
    QuestionAnswerer answerer;
    answerer.answerForm([&](QDialog& d) { setText(d, 613, "77"); }, ui::IdCancel);
    menuCommand(268);
    EXPECT_EQ(quarixIni->maxIterations, 250);
    EXPECT_EQ(nextStart().maxIterations, 250);
}

TEST_F(OptionDialogsTest, FileLocationsRefuseAMissingFolderAndAskAgain) {
    const std::string home = qgetenv("QUARIX_HOME").toStdString();
    const std::filesystem::path data = std::filesystem::path(home) / "newdata";
    std::filesystem::create_directories(data);
    QuestionAnswerer answerer;
    QString tempShown;
    answerer.answerForm(
        [&](QDialog& d) {
            tempShown = control<QLineEdit>(d, 2800)->text();
            setText(d, 2804, QString::fromStdString(home + "/no such folder"));
        },
        ui::IdOk);
    answerer.pressButton(ui::IdOk); // the error box
    QString shownAgain;
    answerer.answerForm(
        [&](QDialog& d) {
            shownAgain = control<QLineEdit>(d, 2804)->text();
            EXPECT_FALSE(control<QLineEdit>(d, 2802)->isEnabled()); // the program folder: shown only
            setText(d, 2804, QString::fromStdString(data.string() + "/"));
        },
        ui::IdOk);
    const std::string before = quarixIni->dataPath.text();
    menuCommand(233);
    EXPECT_EQ(answerer.pending(), 0);
    ASSERT_EQ(answerer.asked().size(), 1);
    EXPECT_TRUE(answerer.asked()[0].contains("does not exist")) << answerer.asked()[0].toStdString();
    EXPECT_TRUE(answerer.asked()[0].contains("NO SUCH FOLDER"));
    EXPECT_EQ(shownAgain.toStdString(), home + "/no such folder"); // as the user left it
    EXPECT_FALSE(tempShown.isEmpty());
    EXPECT_EQ(std::string(quarixIni->dataPath.text()), data.string());
    EXPECT_EQ(std::string(nextStart().dataPath.text()), data.string());
    quarixIni->setDataPath(before.c_str(), true);
}

// A bad folder beside a good one: after the error and Cancel neither is saved.
TEST_F(OptionDialogsTest, FileLocationsSaveNothingWhileAFolderIsMissing) {
    const std::string home = qgetenv("QUARIX_HOME").toStdString();
    const std::filesystem::path temp = std::filesystem::path(home) / "newtemp";
    std::filesystem::create_directories(temp);
    const std::string dataBefore = quarixIni->dataPath.text();
    const std::string tempBefore = quarixIni->tempPath.text();
    QuestionAnswerer answerer;
    answerer.answerForm(
        [&](QDialog& d) {
            setText(d, 2800, QString::fromStdString(temp.string()));
            setText(d, 2804, QString::fromStdString(home + "/missing"));
        },
        ui::IdOk);
    answerer.pressButton(ui::IdOk); // the error box
    answerer.answerForm({}, ui::IdCancel);
    menuCommand(233);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(std::string(quarixIni->dataPath.text()), dataBefore);
    EXPECT_EQ(std::string(quarixIni->tempPath.text()), tempBefore);
    const TQuarixIni next = nextStart();
    EXPECT_EQ(std::string(next.dataPath.text()), dataBefore);
    EXPECT_EQ(std::string(next.tempPath.text()), tempBefore);
}

// Database Storage Defaults: the group storage choices reach the settings
// file and come back at the next start; Cancel keeps them.
TEST_F(OptionDialogsTest, DatabaseStorageDefaultsReachTheSettingsFile) {
    QuestionAnswerer answerer;
    answerer.answerForm(
        [&](QDialog& d) {
            click(d, 1882); // store only the group definition
            click(d, 1885); // fetch only the series
            click(d, 1889); // single precision
        },
        ui::IdOk);
    menuCommand(286);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"DBDefaultOpt: Database Group Storage Options"});
    const int expected = GroupStoreDefinition | GroupFetchSeries | GroupSinglePrecision;
    EXPECT_EQ(quarixIni->dbStorageOptions & ~(GroupStoreAsk | GroupFetchAsk), expected);
    EXPECT_EQ(nextStart().dbStorageOptions & ~(GroupStoreAsk | GroupFetchAsk), expected);

    answerer.answerForm([&](QDialog& d) { click(d, 1890); }, ui::IdCancel);
    menuCommand(286);
    EXPECT_EQ(quarixIni->dbStorageOptions & GroupSinglePrecision, GroupSinglePrecision);
}

// Graphics Defaults opens the graph options sheet for new graphs; Cancel
// writes nothing.
TEST_F(OptionDialogsTest, GraphicsDefaultsOpenTheGraphOptionsSheet) {
    QuestionAnswerer answerer;
    QStringList tabs;
    answerer.answerForm(
        [&](QDialog& d) {
            auto* pages = d.findChild<QTabWidget*>("pages");
            ASSERT_NE(pages, nullptr);
            for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
        },
        ui::IdCancel);
    menuCommand(245);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_TRUE(tabs.contains("General")) << tabs.join(",").toStdString();
    EXPECT_FALSE(std::filesystem::exists(std::string(quarixIni->iniPath.c_str()) + "/Graph.ini"));
    EXPECT_EQ(statusMessage(), QString());
}

TEST_F(OptionDialogsTest, SpreadsheetBackupAndProgramOptionsReachTheSettingsFile) {
    QuestionAnswerer answerer;
    answerer.answerForm(
        [&](QDialog& d) {
            click(d, 696);           // several columns: 8
            click(d, 691);           // labels off: 4
            click(d, 698);           // groups transposed: 8
            click(d, 695);           // frozen tables in edit mode: 2
        },
        ui::IdOk);
    menuCommand(269);
    answerer.answerForm([&](QDialog& d) { click(d, 866); }, ui::IdOk);
    menuCommand(265);
    answerer.answerForm([&](QDialog& d) { click(d, 863); }, ui::IdOk);
    menuCommand(257);
    EXPECT_EQ(answerer.pending(), 0);
    const TQuarixIni next = nextStart();
    EXPECT_EQ(next.seriesTable, 12);
    EXPECT_EQ(next.groupTable, 9);
    EXPECT_EQ(next.denseTable, 2);
    EXPECT_EQ(next.backupPrograms, 0);
    EXPECT_EQ(next.backupWorkfiles, 1);
    EXPECT_EQ(next.verbosePrograms, 0);

    // Cancel keeps every one of them.
    answerer.answerForm([&](QDialog& d) { click(d, 690); }, ui::IdCancel);
    menuCommand(269);
    answerer.answerForm([&](QDialog& d) { click(d, 862); }, ui::IdCancel);
    menuCommand(257);
    EXPECT_EQ(quarixIni->seriesTable, 12);
    EXPECT_EQ(quarixIni->verbosePrograms, 0);
    EXPECT_EQ(nextStart().seriesTable, 12);

    // Back to the defaults for the other cases.
    answerer.answerForm([&](QDialog& d) { click(d, 862); }, ui::IdOk);
    menuCommand(257);
    answerer.answerForm([&](QDialog& d) { click(d, 866); }, ui::IdOk);
    menuCommand(265);
    EXPECT_EQ(nextStart().verbosePrograms, 1);
}

TEST_F(OptionDialogsTest, WindowOptionsTurnTheButtonBarsOffAndOn) {
    // A series window, made again in each run of the desktop.
    auto seriesWindow = [this] {
        typeLine("create u 5");
        typeLine("series x = 1");
        typeLine("show x");
        ui::qt::DocumentWindow* found = nullptr;
        for (QMdiSubWindow* w : frame().mdiArea()->subWindowList())
            if (w->windowTitle().startsWith("Series: X")) found = dynamic_cast<ui::qt::DocumentWindow*>(w);
        return found;
    };
    ui::qt::DocumentWindow* window = seriesWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->buttonStrip()->buttons().empty());

    QuestionAnswerer answerer;
    bool barsShown = false;
    answerer.answerForm(
        [&](QDialog& d) {
            barsShown = control<QCheckBox>(d, 415)->isChecked();
            click(d, 415);
            click(d, 400); // no warning for untitled workfiles
        },
        ui::IdOk);
    menuCommand(234);
    EXPECT_TRUE(barsShown);
    EXPECT_TRUE(window->buttonStrip()->buttons().empty());
    TQuarixIni next = nextStart();
    EXPECT_EQ(next.buttonBar, 0);
    EXPECT_EQ(next.warnWorkfile, 0);
    EXPECT_EQ(next.warnMatrix, 1);
    // The next run opens its windows without the bars.
    window = seriesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->buttonStrip()->buttons().empty());

    answerer.answerForm(
        [&](QDialog& d) {
            click(d, 415);
            click(d, 400);
        },
        ui::IdOk);
    menuCommand(234);
    EXPECT_FALSE(window->buttonStrip()->buttons().empty());
    next = nextStart();
    EXPECT_EQ(next.buttonBar, 1);
    EXPECT_EQ(next.warnWorkfile, 1);
}

TEST_F(OptionDialogsTest, ConversionDefaultsWriteTheDateDisplay) {
    QuestionAnswerer answerer;
    answerer.answerForm(
        [&](QDialog& d) {
            click(d, 671);
            click(d, 673);
        },
        ui::IdOk);
    menuCommand(239);
    TQuarixIni next = nextStart();
    EXPECT_EQ(next.dateFormat, 1);
    EXPECT_EQ(next.freqInDateFormat, 1);
    answerer.answerForm(
        [&](QDialog& d) {
            click(d, 670);
            click(d, 672);
        },
        ui::IdOk);
    menuCommand(239);
    next = nextStart();
    EXPECT_EQ(next.dateFormat, 0);
    EXPECT_EQ(next.freqInDateFormat, 0);
}

// A font button of the window options acts at once, through the font
// dialog, and stays changed when the options dialog is cancelled.
TEST_F(OptionDialogsTest, AFontButtonChangesTheFontEvenWhenTheOptionsAreCancelled) {
    const LogFont savedTable = tableFont, savedGraph = graphLabelFont;
    QuestionAnswerer answerer;
    QStringList startSizes;
    auto pickFont = [&startSizes](int tenths) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, tenths, &startSizes] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->objectName() != "fontDialog") return;
            timer->stop();
            timer->deleteLater();
            startSizes << QString::number(dialog->currentFont().pointSizeF());
            QFont font = dialog->currentFont();
            font.setPointSizeF(tenths / 10.0);
            dialog->setCurrentFont(font);
            dialog->accept();
        });
        timer->start(5);
    };
    answerer.answerForm(
        [&](QDialog& d) {
            pickFont(120);
            click(d, 1422); // tables
            pickFont(120);
            click(d, 1423); // graphs
        },
        ui::IdCancel);
    menuCommand(234);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(tableFont.height, 12);
    EXPECT_EQ(graphLabelFont.height, -1200);
    // The dialog starts from the font as stored: the table font at its
    // points, the graph label font from its hundredths of a point.
    ASSERT_EQ(startSizes.size(), 2);
    EXPECT_EQ(startSizes[0], QString::number(savedTable.height < 0 ? -savedTable.height : savedTable.height));
    EXPECT_EQ(startSizes[1], QString::number(-savedGraph.height / 100));
    const TQuarixIni next = nextStart();
    EXPECT_EQ(tableFont.height, 12); // the load read them back from the file
    EXPECT_EQ(graphLabelFont.height, -1200);
    EXPECT_EQ(next.buttonBar, 1); // the dialog's own settings were cancelled
    tableFont = savedTable;
    graphLabelFont = savedGraph;
    quarixIni->saveSettingsFonts();
}

TEST_F(OptionDialogsTest, ErrorDisplayAndAutoLabelItemsSetTheirSwitch) {
    menuCommand(247);
    EXPECT_EQ(errorBoxSetting, 0);
    EXPECT_EQ(nextStart().errorBox, 0);
    frame().prepareOptionsMenu();
    EXPECT_TRUE(frame().findChild<QAction*>("command247")->isChecked());
    menuCommand(246);
    EXPECT_EQ(errorBoxSetting, 1);
    EXPECT_EQ(nextStart().errorBox, 1);

    menuCommand(271);
    EXPECT_EQ(quarixIni->autoLabel, 0);
    EXPECT_EQ(nextStart().autoLabel, 0);
    menuCommand(270);
    EXPECT_EQ(nextStart().autoLabel, 1);
}

} // namespace
} // namespace desktoptest

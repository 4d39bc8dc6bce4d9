// unit_root_dialog_test.cpp - the unit root dialog ("Uroot") as a Qt form: its default texts
// for the series and sample, the controls each test shows, and the test it runs on OK.
//
// The dialogs are opened as a user does, by typing the view without
// options in the command window; screenshots of the ADF and Ng-Perron
// layouts are kept in the build folder (unit_root_dialog_adf.png,
// unit_root_dialog_ngperron.png).
#include "tests/qt/desktop_fixture.h"

#include "app/urctab/published_blocks.h"
#include "core/pending_error.h"
#include "stats/unitroot.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace desktoptest {
namespace {

class UnitRootDialogTest : public DesktopTest {
  protected:
    // "urctab.bin" in a folder of its own, the program folder meanwhile.
    void SetUp() override {
        DesktopTest::SetUp();
        initUnitRootDialogRecord();
        folder_ = std::filesystem::temp_directory_path() /
                  ("urctab_qt_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string bytes = encodeUnitRootTable(publishedUnitRootBlocks());
        std::ofstream(folder_ / "urctab.bin", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        saved_ = programFolder;
        programFolder = folder_.string();
    }
    void TearDown() override {
        programFolder = saved_;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        DesktopTest::TearDown();
    }
    std::filesystem::path folder_;
    std::string saved_;
    static QString textOf(QDialog& d, int id) {
        auto* edit = control<QLineEdit>(d, id);
        EXPECT_NE(edit, nullptr) << id;
        return edit != nullptr ? edit->text() : QString();
    }
    static bool shown(QDialog& d, int id) {
        auto* w = control<QWidget>(d, id);
        EXPECT_NE(w, nullptr) << id;
        return w != nullptr && !w->isHidden();
    }
    static void choose(QDialog& d, int id, int index) {
        auto* combo = control<QComboBox>(d, id);
        ASSERT_NE(combo, nullptr) << id;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void shoot(QDialog& d, const char* name) {
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + name));
    }
    void makeSeries(int n) {
        typeLine(("create u " + std::to_string(n)).c_str());
        typeLine("series y = sin(@trend*1.7) + cos(@trend*@trend*0.3)");
    }
};

TEST_F(UnitRootDialogTest, DefaultTextsFollowTheObservations) {
    makeSeries(150);
    typeLine("smpl 1 80");
    QuestionAnswerer answerer;
    QString lag, maxLags;
    answerer.answerForm(
        [&](QDialog& d) {
            lag = textOf(d, 701);
            maxLags = textOf(d, 702);
            EXPECT_TRUE(shown(d, 695));  // ADF: the lag group
            EXPECT_FALSE(shown(d, 718)); // not the bandwidth group
            shoot(d, "unit_root_dialog_adf.png");
        },
        ui::IdCancel);
    typeLine("y.uroot");
    EXPECT_EQ(lag, "2");
    EXPECT_EQ(maxLags, "11");

    typeLine("smpl @all");
    typeLine("series z = y");
    QString bandwidth;
    answerer.answerForm(
        [&](QDialog& d) {
            lag = textOf(d, 701);
            maxLags = textOf(d, 702);
            bandwidth = textOf(d, 732);
        },
        ui::IdCancel);
    typeLine("z.uroot");
    EXPECT_EQ(lag, "4");
    EXPECT_EQ(maxLags, "13");
    EXPECT_EQ(bandwidth, "4");
    EXPECT_EQ(answerer.pending(), 0);
}

TEST_F(UnitRootDialogTest, ControlsFollowTheTest) {
    makeSeries(100);
    QuestionAnswerer answerer;
    bool noneChecked = true, noneEnabled = true, interceptChecked = false;
    bool arLagGroup = false, maxShown = false;
    int criteria = 0;
    answerer.answerForm(
        [&](QDialog& d) {
            control<QRadioButton>(d, 693)->click(); // None, then KPSS
            choose(d, 679, 3);
            noneChecked = control<QRadioButton>(d, 693)->isChecked();
            noneEnabled = control<QRadioButton>(d, 693)->isEnabled();
            interceptChecked = control<QRadioButton>(d, 691)->isChecked();
            choose(d, 679, 5); // Ng-Perron with the default method
            arLagGroup = control<QGroupBox>(d, 718)->title() == "Lag length";
            criteria = control<QComboBox>(d, 733)->count();
            maxShown = shown(d, 734);
            EXPECT_FALSE(shown(d, 695));
            shoot(d, "unit_root_dialog_ngperron.png");
        },
        ui::IdCancel);
    typeLine("y.uroot");
    EXPECT_FALSE(noneChecked);
    EXPECT_FALSE(noneEnabled);
    EXPECT_TRUE(interceptChecked);
    EXPECT_TRUE(arLagGroup);
    EXPECT_EQ(criteria, 6);
    EXPECT_TRUE(maxShown);
}

TEST_F(UnitRootDialogTest, OkRunsTheTestAndABadLagAsksAgain) {
    makeSeries(100);
    QuestionAnswerer answerer;
    // A negative user lag: named on the status line, reset, asked again.
    answerer.answerForm(
        [&](QDialog& d) {
            control<QRadioButton>(d, 700)->click();
            QLineEdit* edit = control<QLineEdit>(d, 701);
            edit->clear();
            QTest::keyClicks(edit, "-3");
        },
        ui::IdOk);
    QString again;
    answerer.answerForm([&](QDialog& d) { again = textOf(d, 701); }, ui::IdOk);
    typeLine("y.uroot");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(again, "2"); // the default for 100 observations
    EXPECT_FALSE(errorPending());
    auto* y = dynamic_cast<series*>(currentWorkfile()->findObject("Y", 0, false));
    ASSERT_NE(y, nullptr);
    // The remembered record keeps the answer for the next use.
    EXPECT_EQ(unitRootDialogRecord().lagUser, 1);
    EXPECT_STREQ(unitRootDialogRecord().userLag, "2");
}

} // namespace
} // namespace desktoptest

// x12_sheet_test.cpp - the "X12 Options" sheet and its outlier date dialog on real widgets.
//
// X12 typed without options at the desktop opens the five pages; what is
// chosen there reaches the specification file that the stand-in X12
// program (tests/x12_stub) is run on. The Outliers page refuses dates
// outside the sample (1117) and a ramp that ends before it starts (1118),
// shows the date dialog again with the choices made, and keeps its entries
// when the sheet is cancelled, while Cancel leaves every other option as
// it was and runs nothing. The series' Procs entry opens the sheet with
// what the last run left; quarterly data grey what they lack. Screenshots
// of every page and of the date dialog go to the build folder
// (x12_sheet_*.png, x12_outlier_dates.png).
#include "tests/qt/desktop_fixture.h"

#include "core/registry_access.h"
#include "core/settings.h"
#include "seasonal/x12_options.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace desktoptest {
namespace {

class X12SheetTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_NE(quarixIni, nullptr);
        savedTemp_ = quarixIni->tempPath.text();
        temp_ = "/tmp/qxsheet" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this) % 100000);
        std::filesystem::create_directories(temp_);
        quarixIni->tempPath = temp_.c_str();
        // A run works in a folder of its own that goes with it; the stand-in
        // leaves a copy of it here for the checks of the files it wrote.
        ::setenv("QUARIX_STUB_KEEP", (temp_ + "/kept").c_str(), 1);
        ASSERT_TRUE(writeRegistrySetting("X12Path", QUARIX_FAKE_X12_FOLDER));
        X12Options& o = x12Options();
        o.initialize();
        o.x11Outliers.clear();
        o.arimaOutliers.clear();
    }
    void TearDown() override {
        quarixIni->tempPath = savedTemp_.c_str();
        ::unsetenv("QUARIX_STUB_KEEP");
        std::error_code ignored;
        std::filesystem::remove_all(temp_, ignored);
        DesktopTest::TearDown();
    }
    void makeMonthly() {
        typeLine("create m 1990:03 1999:06");
        typeLine("series sales = 100 + @trend + 10 * (@month = 12)");
    }
    std::string specFile() const {
        std::ifstream in(temp_ + "/kept/QXX12TMP.SPC", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static nobject* named(const char* name) {
        return currentWorkfile() != nullptr ? currentWorkfile()->findObject(name, 0, false)
                                            : nullptr;
    }
    static void click(QDialog& d, int id) {
        auto* button = d.findChild<QAbstractButton*>(QString("control%1").arg(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
        QApplication::processEvents();
    }
    static void choose(QDialog& d, int id, int index) {
        auto* list = control<QComboBox>(d, id);
        ASSERT_NE(list, nullptr) << id;
        list->setCurrentIndex(index);
        QApplication::processEvents();
    }
    static bool enabled(QDialog& d, int id) {
        auto* w = d.findChild<QWidget*>(QString("control%1").arg(id));
        return w != nullptr && w->isEnabled();
    }
    static bool hidden(QDialog& d, int id) {
        auto* w = d.findChild<QWidget*>(QString("control%1").arg(id));
        return w == nullptr || w->isHidden();
    }
    static bool checked(QDialog& d, int id) {
        auto* b = d.findChild<QAbstractButton*>(QString("control%1").arg(id));
        return b != nullptr && b->isChecked();
    }
    static QStringList entries(QDialog& d, int id) {
        QStringList out;
        if (auto* box = control<QListWidget>(d, id))
            for (int i = 0; i < box->count(); ++i) out << box->item(i)->text();
        return out;
    }
    static void shoot(QDialog& d, int page, const char* file) {
        if (auto* pages = d.findChild<QTabWidget*>("pages")) pages->setCurrentIndex(page);
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + file));
    }
    ui::qt::DocumentWindow* windowTitled(const QString& start) {
        for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
            if (window->windowTitle().startsWith(start))
                return dynamic_cast<ui::qt::DocumentWindow*>(window);
        return nullptr;
    }

    std::string temp_, savedTemp_;
};

TEST_F(X12SheetTest, ThePagesChoicesReachTheSpecificationFileOfTheRun) {
    makeMonthly();
    QuestionAnswerer answers;
    QStringList tabs;
    answers.answerForm(
        [&](QDialog& d) {
            auto* pages = d.findChild<QTabWidget*>("pages");
            ASSERT_NE(pages, nullptr);
            for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
            // Seasonal Adjustment: the defaults, then additive, a fixed
            // Henderson filter and two tables.
            EXPECT_EQ(control<QLineEdit>(d, 1960)->text(), "sales");
            EXPECT_TRUE(checked(d, 1964));
            EXPECT_TRUE(checked(d, 2023));
            EXPECT_FALSE(enabled(d, 1982));
            EXPECT_EQ(control<QLineEdit>(d, 1982)->text(), "13");
            EXPECT_EQ(control<QComboBox>(d, 2011)->currentText(), "Auto (X12 default)");
            click(d, 1965);
            click(d, 2024);
            EXPECT_TRUE(enabled(d, 1982));
            control<QLineEdit>(d, 1982)->setText("23");
            click(d, 2065);
            click(d, 2012);
            shoot(d, 0, "x12_sheet_seasonal_adjustment.png");
            // ARIMA Options: the in-line group shows once chosen.
            EXPECT_TRUE(hidden(d, 1978));
            EXPECT_TRUE(hidden(d, 1962));
            click(d, 2007);
            EXPECT_FALSE(hidden(d, 1978));
            EXPECT_TRUE(hidden(d, 1962));
            EXPECT_EQ(control<QLineEdit>(d, 1978)->text(), "(0 1 1)(0 1 1)");
            click(d, 2025);
            EXPECT_FALSE(enabled(d, 2022));
            shoot(d, 1, "x12_sheet_arima_options.png");
            // Trading Day/Holiday: everything greyed until a step is chosen.
            EXPECT_FALSE(enabled(d, 2035));
            EXPECT_FALSE(enabled(d, 2039));
            click(d, 2033);
            EXPECT_TRUE(enabled(d, 2035));
            EXPECT_TRUE(enabled(d, 2037));
            EXPECT_FALSE(enabled(d, 2038));
            click(d, 2035);
            EXPECT_FALSE(enabled(d, 2046));
            click(d, 2039);
            EXPECT_TRUE(enabled(d, 2046));
            EXPECT_EQ(control<QComboBox>(d, 2046)->currentText(), "8");
            shoot(d, 2, "x12_sheet_trading_day_holiday.png");
            shoot(d, 3, "x12_sheet_outliers.png");
            // Diagnostics.
            EXPECT_TRUE(checked(d, 2030));
            click(d, 2005);
            shoot(d, 4, "x12_sheet_diagnostics.png");
        },
        ui::IdOk);
    typeLine("sales.x12");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.formsSeen(), QStringList({"X12OptX11: X12 Options"}));
    EXPECT_EQ(tabs, QStringList({"Seasonal Adjustment", "ARIMA Options", "Trading Day/Holiday",
                                 "Outliers", "Diagnostics"}));
    const std::string spec = specFile();
    for (const char* line : {"regression{\r\n\tvariables=(const td easter[8] )\r\n",
                             "arima{\r\n\tmodel=(0 1 1)(0 1 1)\r\n", "slidingspans{ }\r\n",
                             "\tmode = add\r\n", "\ttrendma = 23\r\n", "\tsave = ( D10 D11)\r\n"})
        EXPECT_NE(spec.find(line), std::string::npos) << line << "\n" << spec;
    EXPECT_NE(dynamic_cast<series*>(named("SALES_SA")), nullptr);
    EXPECT_NE(dynamic_cast<series*>(named("SALES_SF")), nullptr);
    EXPECT_EQ(x12Options().adjustmentMode, 1);
}

TEST_F(X12SheetTest, OutlierDatesAreCheckedAndCancelKeepsOnlyTheOutlierEntries) {
    makeMonthly();
    QuestionAnswerer answers;
    QStringList shownAgain, afterAdds, years, labels, asked;
    bool secondDateHidden = false, secondDateShown = false;
    int innerPending = -1;
    answers.answerForm(
        [&](QDialog& d) {
            // The date dialogs open over the sheet: their own answerer.
            QuestionAnswerer dates;
            // A level shift at the first observation: 1117; the dialog comes
            // back with the level shift still chosen and an additive outlier passes.
            dates.answerForm(
                [&](QDialog& date) {
                    for (int i = 0; i < control<QComboBox>(date, 3004)->count(); ++i)
                        years << control<QComboBox>(date, 3004)->itemText(i);
                    secondDateHidden = hidden(date, 3005) && hidden(date, 3007) && hidden(date, 3010);
                    EXPECT_EQ(control<QComboBox>(date, 3006)->currentText(), "3");
                    click(date, 3001);
                },
                ui::IdOk);
            dates.pressButton(ui::IdOk);
            dates.answerForm(
                [&](QDialog& date) {
                    if (checked(date, 3001)) shownAgain << "LS";
                    click(date, 3000);
                },
                ui::IdOk);
            // A ramp from June 1995 back to February 1995: 1118; turned round it passes.
            dates.answerForm(
                [&](QDialog& date) {
                    click(date, 3003);
                    secondDateShown = !hidden(date, 3005) && !hidden(date, 3007);
                    labels << control<QLabel>(date, 3008)->text()
                           << control<QLabel>(date, 3010)->text();
                    choose(date, 3004, 5);
                    choose(date, 3006, 5);
                    choose(date, 3005, 5);
                    choose(date, 3007, 1);
                    shoot(date, -1, "x12_outlier_dates.png");
                },
                ui::IdOk);
            dates.pressButton(ui::IdOk);
            dates.answerForm(
                [&](QDialog& date) {
                    EXPECT_TRUE(checked(date, 3003));
                    choose(date, 3006, 1);
                    choose(date, 3007, 5);
                },
                ui::IdOk);
            // Pressed without a pass of the event loop in between, so that
            // the dates' answerer sees only the date dialogs.
            auto* add = d.findChild<QAbstractButton*>("control2060");
            ASSERT_NE(add, nullptr);
            add->click();
            add->click();
            afterAdds = entries(d, 2059);
            innerPending = dates.pending();
            asked = dates.asked();
            shoot(d, 3, "x12_sheet_outliers_entries.png");
            // A change on another page is dropped by Cancel.
            click(d, 1965);
        },
        ui::IdCancel);
    typeLine("sales.x12");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(innerPending, 0);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_NE(asked[0].indexOf("Outlier date outside the current sample."), -1)
        << asked[0].toStdString();
    EXPECT_NE(asked[1].indexOf("Second date for ramp effect should not precede the first date."), -1)
        << asked[1].toStdString();
    EXPECT_EQ(shownAgain, QStringList({"LS"}));
    EXPECT_EQ(years.size(), 10);
    EXPECT_EQ(years.front(), "1990");
    EXPECT_EQ(years.back(), "1999");
    EXPECT_TRUE(secondDateHidden);
    EXPECT_TRUE(secondDateShown);
    EXPECT_EQ(labels, QStringList({"Begin Year", "End Year"}));
    EXPECT_EQ(afterAdds, QStringList({"ao1990.03", "rp1995.02-1995.06"}));
    // Cancel: no run, the options as they were, the outlier entries kept.
    EXPECT_EQ(named("SALES_SA"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(temp_ + "/kept"));
    EXPECT_EQ(x12Options().adjustmentMode, 0);
    EXPECT_EQ(x12Options().arimaOutliers,
              (std::vector<std::string>{"ao1990.03", "rp1995.02-1995.06"}));
}

// The Procs entry of a series window opens the sheet with what the last
// run left; quarterly data grey the stock trading day, Labor day and
// Thanksgiving and come up without them.
TEST_F(X12SheetTest, TheProcsEntryShowsTheLastRunsChoicesAndQuarterlyDataGreyWhatTheyLack) {
    typeLine("create q 1980:1 1989:4");
    typeLine("series gdp = 100 + @trend");
    X12Options& o = x12Options();
    o.calendarIn = 2;
    o.tradingDays = 3;
    o.laborHoliday = o.thanksgivingHoliday = o.easterHoliday = 1;
    o.hendersonLength = 7;
    typeLine("show gdp");
    ui::qt::DocumentWindow* window = windowTitled("Series: GDP");
    ASSERT_NE(window, nullptr);
    QuestionAnswerer answers;
    answers.answerForm(
        [&](QDialog& d) {
            EXPECT_EQ(control<QLineEdit>(d, 1982)->text(), "7");
            EXPECT_TRUE(checked(d, 2024));
            EXPECT_TRUE(checked(d, 2033));
            EXPECT_TRUE(checked(d, 2054)) << "a stock trading day becomes none";
            EXPECT_FALSE(checked(d, 2037));
            for (int id : {2037, 2038, 2040, 2041, 2047, 2048}) EXPECT_FALSE(enabled(d, id)) << id;
            EXPECT_FALSE(checked(d, 2040));
            EXPECT_FALSE(checked(d, 2041));
            EXPECT_TRUE(checked(d, 2039));
            EXPECT_TRUE(enabled(d, 2046));
            shoot(d, 2, "x12_sheet_trading_day_quarterly.png");
        },
        ui::IdCancel);
    frame().handlers().windowCommand(window->id(), 1018);
    QApplication::processEvents();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.formsSeen(), QStringList({"X12OptX11: X12 Options"}));
}

} // namespace
} // namespace desktoptest

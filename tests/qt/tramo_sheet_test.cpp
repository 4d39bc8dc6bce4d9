// tramo_sheet_test.cpp - the "TRAMO/SEATS Options" sheet of a typed TRAMOSEATS on real widgets.
//
// A typed x.tramoseats without options shows the sheet. The ARIMA search
// decides which order edits are on; the outlier page's Add button opens the
// outlier dialog, whose date is stored in the entry as year.period; a date
// before the sample is refused with 1117 and the dialog shown again.
// Pictures of the main page and the outlier dialog go to the build folder
// (tramo_sheet_main.png, tramo_sheet_outlier.png).
#include "tests/qt/desktop_fixture.h"

#include "seasonal/tramo_options.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <deque>
#include <functional>

namespace desktoptest {
namespace {

constexpr int Search = 3102, OutlierAdd = 3136, OutlierList = 3139, Year = 3146, Period = 3147;
constexpr int Orders[6] = {3107, 3108, 3109, 3110, 3111, 3112};

// Answers the dialogs a button of the sheet opens while the sheet's own
// answer is still running (the session's answerer waits for it): each step
// is a form to fill and close with a button, or a question to close with
// OK, whose text is kept.
class NestedAnswerer {
  public:
    NestedAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    void form(std::function<void(QDialog&)> fill, int button) { steps_.push_back({std::move(fill), button, true}); }
    void question() { steps_.push_back({{}, ui::IdOk, false}); }
    int pending() const { return static_cast<int>(steps_.size()); }
    QStringList asked, forms;

  private:
    struct Step {
        std::function<void(QDialog&)> fill;
        int button;
        bool form;
    };
    void poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || steps_.empty() || dialog->objectName() == "dialogSheet") return;
        const Step step = steps_.front();
        if (step.form != (dialog->objectName() == "dialogForm")) return;
        steps_.pop_front();
        if (step.form) {
            forms << dialog->property("resource").toString();
            if (step.fill) step.fill(*dialog);
        } else if (auto* label = dialog->findChild<QLabel*>("questionText")) {
            asked << label->text();
        }
        if (auto* button = dialog->findChild<QPushButton*>(QString("button%1").arg(step.button))) button->click();
        else dialog->reject();
    }
    QTimer timer_;
    std::deque<Step> steps_;
};

class TramoSheetTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        tramoSeatsOptions().outliers.clear();
        typeLine("create m 1990:01 1999:12");
        typeLine("series x = 100 + @trend");
    }
    void TearDown() override {
        tramoSeatsOptions().outliers.clear();
        DesktopTest::TearDown();
    }
    static void choose(QDialog& d, int id, int index) {
        auto* list = control<QComboBox>(d, id);
        ASSERT_NE(list, nullptr) << id;
        list->setCurrentIndex(index);
        QApplication::processEvents();
    }
    static std::vector<bool> ordersEnabled(QDialog& d) {
        std::vector<bool> on;
        for (int id : Orders) on.push_back(control<QLineEdit>(d, id)->isEnabled());
        return on;
    }
};

TEST_F(TramoSheetTest, TheArimaSearchDecidesWhichOrdersAreOn) {
    QuestionAnswerer answers;
    QStringList tabs;
    std::vector<bool> searchAll, fixed, differences;
    answers.answerForm(
        [&](QDialog& d) {
            auto* pages = d.findChild<QTabWidget*>("pages");
            ASSERT_NE(pages, nullptr);
            for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
            searchAll = ordersEnabled(d); // the default: search all
            choose(d, Search, 0);
            fixed = ordersEnabled(d);
            choose(d, Search, 1);
            differences = ordersEnabled(d);
            choose(d, Search, 2);
            EXPECT_TRUE(d.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/tramo_sheet_main.png"));
        },
        ui::IdCancel);
    typeLine("x.tramoseats");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.formsSeen(), QStringList({"TramoTabMain: TRAMO/SEATS Options"}));
    EXPECT_EQ(tabs, QStringList({"Tramo/Seats", "Regressors", "Outliers"}));
    EXPECT_EQ(searchAll, std::vector<bool>(6, false));
    EXPECT_EQ(fixed, std::vector<bool>(6, true));
    EXPECT_EQ(differences, (std::vector<bool>{false, false, true, false, false, true}));
}

TEST_F(TramoSheetTest, AnOutlierDateIsStoredAsYearAndPeriod) {
    QuestionAnswerer answers;
    QString listed;
    QStringList nestedForms;
    answers.answerForm(
        [&](QDialog& d) {
            NestedAnswerer nested;
            // The outlier dialog: additive (the default), October 1995.
            nested.form(
                [&](QDialog& o) {
                    choose(o, Year, 5);
                    choose(o, Period, 9);
                    EXPECT_TRUE(o.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/tramo_sheet_outlier.png"));
                },
                ui::IdOk);
            control<QPushButton>(d, OutlierAdd)->click();
            EXPECT_EQ(nested.pending(), 0);
            nestedForms = nested.forms;
            auto* list = control<QComboBox>(d, OutlierList);
            if (list->count() > 0) listed = list->itemText(0);
        },
        ui::IdCancel);
    typeLine("x.tramoseats");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(nestedForms, QStringList({"TramoOutlierChild"}));
    EXPECT_EQ(listed, "ao=1995.10, regeff=add");
    // The sheet edits the list itself: it stays after Cancel.
    EXPECT_EQ(tramoSeatsOptions().outliers, std::vector<std::string>({"ao=1995.10, regeff=add"}));
}

TEST_F(TramoSheetTest, AnOutlierBeforeTheSampleIsRefusedAndAskedAgain) {
    typeLine("smpl 1990:03 1999:12");
    QuestionAnswerer answers;
    QStringList asked, nestedForms;
    answers.answerForm(
        [&](QDialog& d) {
            NestedAnswerer nested;
            nested.form(
                [&](QDialog& o) {
                    choose(o, Year, 0);
                    choose(o, Period, 1); // 1990:02
                },
                ui::IdOk);
            nested.question();
            nested.form({}, ui::IdCancel);
            control<QPushButton>(d, OutlierAdd)->click();
            EXPECT_EQ(nested.pending(), 0);
            asked = nested.asked;
            nestedForms = nested.forms;
        },
        ui::IdCancel);
    typeLine("x.tramoseats");
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Outlier date outside the current sample.");
    EXPECT_EQ(nestedForms, QStringList({"TramoOutlierChild", "TramoOutlierChild"}));
    EXPECT_TRUE(tramoSeatsOptions().outliers.empty());
}

} // namespace
} // namespace desktoptest

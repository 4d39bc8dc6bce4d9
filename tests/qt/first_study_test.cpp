// first_study_test.cpp - the guide's first study followed through the menus and dialogs.
//
// From an empty frame: File > New > Workfile, File > Import of the study's
// text file, Quick > Show, Quick > Estimate Equation, the equation's Wald
// test from its View popup, a longer range and two values by Quick >
// Generate Series, the Forecast button, File > Save As, Close and Open.
// The numbers are the ones the page gives, known exactly from how the data
// were made (cons = 10 + 0.8 gdp, residuals +1, -1, -1, +1).
#include "tests/qt/desktop_fixture.h"

#include "estimation/equation.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace desktoptest {
namespace {

namespace fs = std::filesystem;

class FirstStudyTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        folder_ = fs::temp_directory_path() / ("first_study_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy_file(fs::path(QUARIX_SOURCE_DIR) / "examples" / "study.txt", folder_ / "study.txt");
    }
    void TearDown() override {
        DesktopTest::TearDown();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    static void setEdit(QDialog& d, int id, const QString& text) {
        auto* edit = control<QLineEdit>(d, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(text);
    }
    static double valueAt(const char* name, int t) {
        auto* s = dynamic_cast<series*>(currentWorkfile()->findObject(name, TypeSeries, false));
        return s != nullptr && t < s->observationCount() ? s->values()[t] : NAN;
    }
    fs::path folder_;
};

TEST_F(FirstStudyTest, TheStudyRunsThroughTheMenusToASavedWorkfileThatOpensAgain) {
    // 1. File > New > Workfile...: annual, 2001 to 2020.
    QuestionAnswerer answers;
    answers.answerForm(
        [](QDialog& d) {
            control<QRadioButton>(d, 301)->setChecked(true);
            setEdit(d, 309, "2001");
            setEdit(d, 310, "2020");
        },
        ui::IdOk);
    frame().handlers().command(277);
    QApplication::processEvents();
    ASSERT_NE(currentWorkfile(), nullptr) << statusMessage().toStdString();
    EXPECT_EQ(currentWorkfile()->observationCount(), 20);

    // 2. File > Import > Read Text-Lotus-Excel...: two named series, the
    // years' column skipped.
    answers.answerForm(
        [](QDialog& d) {
            setEdit(d, 1811, "2");
            setEdit(d, 1824, "1");
        },
        ui::IdOk);
    withFileChosen(QString::fromStdString((folder_ / "study.txt").string()),
                   [this] { frame().handlers().command(790); });
    EXPECT_DOUBLE_EQ(valueAt("GDP", 0), 100.0);
    EXPECT_DOUBLE_EQ(valueAt("CONS", 19), 168.6);

    // 3. Quick > Show...: the two series in a group window.
    answers.typeAndConfirm("gdp cons");
    frame().handlers().command(272);
    QApplication::processEvents();
    EXPECT_NE(windowTitled("Group:"), nullptr) << documentTitles().join(", ").toStdString();

    // 4. Quick > Estimate Equation...: cons c gdp by least squares.
    answers.answerForm(
        [](QDialog& d) {
            auto* spec = d.findChild<QPlainTextEdit*>("control604");
            if (spec != nullptr) spec->setPlainText("cons c gdp");
            else setEdit(d, 604, "cons c gdp");
        },
        ui::IdOk);
    frame().handlers().command(240);
    QApplication::processEvents();
    ui::qt::DocumentWindow* equation = windowTitled("Equation:");
    ASSERT_NE(equation, nullptr) << documentTitles().join(", ").toStdString();
    auto* eq = dynamic_cast<Equation*>(currentWorkfile()->defaultEquation());
    ASSERT_NE(eq, nullptr);
    ASSERT_EQ(eq->hasEstimates, 1);
    const QString output = equation->pane()->toPlainText();
    EXPECT_TRUE(output.contains("10.00000")) << output.toStdString();
    EXPECT_TRUE(output.contains("0.800000")) << output.toStdString();
    EXPECT_TRUE(output.contains("1.054093")) << output.toStdString();

    // Name keeps the equation as EQ1.
    answers.typeAndConfirm("eq1");
    clickButton(equation, 472);
    QApplication::processEvents();
    EXPECT_EQ(currentWorkfile()->findObject("EQ1", TypeEquation, false), eq);

    // 5. View > Coefficient Tests > Wald: c(2) = 1 gives F = 602.82.
    answers.typeAndConfirm("c(2) = 1");
    withPopup([&] { clickButton(equation, 471); },
              {"&Coefficient Tests", "&Wald - Coefficient Restrictions..."});
    QApplication::processEvents();
    EXPECT_TRUE(equation->pane()->toPlainText().contains("602.8200"))
        << equation->pane()->toPlainText().toStdString();

    // 6. Two more years: RANGE asks for the new end; Quick > Generate Series
    // gives GDP its two values; the Forecast button forecasts CONS there.
    answers.answerForm([](QDialog& d) { setEdit(d, 310, "2022"); }, ui::IdOk);
    typeLine("range");
    ASSERT_EQ(currentWorkfile()->observationCount(), 22) << statusMessage().toStdString();
    for (const auto& [formula, over] : {std::pair{"gdp = 202", "2021 2021"}, {"gdp = 205", "2022 2022"}}) {
        const QString f = formula, s = over;
        answers.answerForm(
            [f, s](QDialog& d) {
                d.findChild<QPlainTextEdit*>("control778")->setPlainText(f);
                setEdit(d, 779, s);
            },
            ui::IdOk);
        frame().handlers().command(242);
        QApplication::processEvents();
    }
    EXPECT_DOUBLE_EQ(valueAt("GDP", 21), 205.0);
    answers.answerForm(
        [](QDialog& d) {
            setEdit(d, 650, "consf");
            setEdit(d, 652, "2021 2022");
        },
        ui::IdOk);
    clickButton(equation, 212);
    QApplication::processEvents();
    EXPECT_NEAR(valueAt("CONSF", 20), 171.6, 1e-9);
    EXPECT_NEAR(valueAt("CONSF", 21), 174.0, 1e-9);

    // 7. File > Save As..., File > Close, File > Open > Workfile...
    const fs::path saved = folder_ / "study.wf1";
    withFileChosen(QString::fromStdString(saved.string()), [this] { frame().handlers().command(24334); });
    ASSERT_TRUE(fs::exists(saved)) << statusMessage().toStdString();
    closeEverything();
    ASSERT_EQ(currentWorkfile(), nullptr);
    withFileChosen(QString::fromStdString(saved.string()), [this] { frame().handlers().command(24332); });
    ASSERT_NE(currentWorkfile(), nullptr) << statusMessage().toStdString();
    EXPECT_NEAR(valueAt("CONSF", 21), 174.0, 1e-9);
    auto* back = dynamic_cast<Equation*>(currentWorkfile()->findObject("EQ1", TypeEquation, false));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->hasEstimates, 1);
    EXPECT_EQ(answers.pending(), 0);
}

} // namespace
} // namespace desktoptest

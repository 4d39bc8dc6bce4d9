// make_resid_dialog_test.cpp - MAKERESID typed without a name opens "MakeResid" with the kinds
// the equation's family offers; the others are greyed.
//
// Least squares without weights offers only ordinary residuals, ARCH also
// standardized ones, an ordered model only generalized ones and a logit
// model all three. The name and kind chosen are what the series gets. A
// screenshot goes to the build folder (make_resid_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

#include <string>

namespace desktoptest {
namespace {

class MakeResidDialogTest : public DesktopTest {};

TEST_F(MakeResidDialogTest, FamiliesGreyTheKindsTheyDoNotOffer) {
    typeLine("create u 300");
    typeLine("rndseed 3");
    typeLine("series x = nrnd");
    typeLine("series yb = x + nrnd > 0");
    typeLine("series yo = (x + nrnd > -0.5) + (x + nrnd > 0.5)");
    typeLine("series u = nrnd * (1 + 0.5 * (x > 0))");
    typeLine("equation els.ls yb c x");
    typeLine("equation ear.arch(1,0) u c");
    typeLine("equation eor.ordered yo x");
    typeLine("equation elo.logit yb c x");
    struct Case {
        const char* equation;
        bool ordinary, standardized, generalized;
    };
    const Case cases[] = {
        {"els", true, false, false},
        {"ear", true, true, false},
        {"eor", false, false, true},
        {"elo", true, true, true},
    };
    for (const Case& c : cases) {
        QuestionAnswerer answers;
        bool enabled[3] = {};
        QString name;
        answers.answerForm(
            [&](QDialog& d) {
                for (int k = 0; k < 3; ++k) {
                    auto* button = control<QRadioButton>(d, 1330 + k);
                    ASSERT_NE(button, nullptr);
                    enabled[k] = button->isEnabled();
                }
                auto* field = control<QLineEdit>(d, 1333);
                ASSERT_NE(field, nullptr);
                name = field->text();
                field->setText(QString("r_") + c.equation);
                if (std::string(c.equation) == "ear") {
                    control<QRadioButton>(d, 1331)->setChecked(true);
                    d.adjustSize();
                    QApplication::processEvents();
                    EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") +
                                                        "make_resid_dialog.png"));
                }
            },
            ui::IdOk);
        typeLine((std::string(c.equation) + ".makeresid").c_str());
        EXPECT_EQ(answers.pending(), 0) << c.equation;
        EXPECT_EQ(enabled[0], c.ordinary) << c.equation;
        EXPECT_EQ(enabled[1], c.standardized) << c.equation;
        EXPECT_EQ(enabled[2], c.generalized) << c.equation;
        EXPECT_EQ(name.toUpper().toStdString().rfind("RESID", 0), 0u) << c.equation;
        workfile* wf = currentWorkfile();
        ASSERT_NE(wf, nullptr);
        const std::string made = "R_" + std::string(c.equation);
        std::string upper;
        for (char ch : made)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_NE(wf->findObject(upper.c_str(), 0, false), nullptr) << upper;
    }
    closeEverything();
}

} // namespace
} // namespace desktoptest

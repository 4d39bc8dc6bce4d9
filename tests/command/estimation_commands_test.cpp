// estimation_commands_test.cpp - the bare estimation words (LS, NLS, TSLS, GMM): an untitled
// equation estimated into C and shown, the instrument text after "@ ", and the refusals.
#include "command/command_interpreter.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "numeric/matrix.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

class EstimationCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::install(&ui_);
        clearError();
        resetErrorLog();
        errorLog.maximum = 1;
        commandInterpreter.setProgramRunning(false);
        installSeriesServices();
        ASSERT_NE(makeNewWorkfile(FreqUndated, "1", "5", ""), nullptr);
        // x = 1..5, y = x^2: y on C and x gives -7 and 6.
        ASSERT_EQ(run("SERIES X = @TREND + 1"), 0);
        ASSERT_EQ(run("SERIES Y = X^2"), 0);
    }
    void TearDown() override {
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
        commandInterpreter.setProgramRunning(false);
        clearError();
        resetErrorLog();
        ui::install(nullptr);
    }
    int run(const char* text) {
        resetErrorLog();
        vstring line(text);
        commandInterpreter.execute(line, nullptr);
        return errorLog.stopCode;
    }
    double coefficient(int i) {
        auto* c = static_cast<BaseMatrix*>(currentWorkfile()->findObject("C", 0, false));
        return c != nullptr ? c->cells()[i - 1] : -999.0;
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

TEST_F(EstimationCommands, BareWordsEstimateAnUntitledEquation) {
    struct Case {
        const char* line;
        double a, b;
    } cases[] = {
        {"LS Y C X", -7, 6},
        {"NLS Y = C(1) + C(2)*X", -7, 6},
        // The text after "@ " is dropped for least squares ...
        {"LS Y C X @ NOSUCHSERIES", -7, 6},
        // ... and is the instrument list of TSLS and GMM.
        {"TSLS Y C X @ C X", -7, 6},
        {"GMM Y C X @ C X", -7, 6},
        // A declaration whose name is a method word estimates untitled.
        {"EQUATION LS Y C X", -7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        out_.str("");
        run("PARAM C(1) 0 C(2) 0");
        EXPECT_EQ(run(c.line), 0) << out_.str();
        EXPECT_NEAR(coefficient(1), c.a, 1e-10);
        EXPECT_NEAR(coefficient(2), c.b, 1e-10);
        // The untitled equation is shown.
        EXPECT_NE(out_.str().find("Equation: UNTITLED"), std::string::npos) << out_.str();
    }
    EXPECT_EQ(currentWorkfile()->findObject("LS", 0, false), nullptr);
}

TEST_F(EstimationCommands, IncompleteEstimationCommands) {
    // Without a specification the estimation dialog would ask; a program
    // cannot (80).
    commandInterpreter.setProgramRunning(true);
    EXPECT_EQ(run("LS"), err::IncompleteCommandInBatch);
    EXPECT_EQ(run("TSLS"), err::IncompleteCommandInBatch);
    // EQUATION and VAR without a name would ask for everything too.
    EXPECT_EQ(run("EQUATION"), err::IncompleteCommandInBatch);
    EXPECT_EQ(run("VAR"), err::IncompleteCommandInBatch);
    commandInterpreter.setProgramRunning(false);
    // A failed estimation leaves no equation behind and reports its error.
    EXPECT_EQ(run("TSLS Y C X @ NOSUCHSERIES"), err::NotDefined);
    EXPECT_EQ(run("LS Y C X AR(0)"), err::NonPositiveArmaTerm);
}

} // namespace

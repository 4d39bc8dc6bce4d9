// ml_est_dialog_test.cpp - the checks of the "MLAdvEst" settings: each bad field gets its
// default back and the dialog is refused; good fields pass untouched.
#include "workfile_file_fixture.h"

#include "core/number_format.h"
#include "core/pending_error.h"
#include "estimation/estimation_options.h"
#include "statespace/ml_est_dialog.h"

#include <string>

namespace {

class MLEstDialogTest : public WorkfileFileTest {
  protected:
    MLEstDialogTest() : WorkfileFileTest("quarix-ml-est-dialog-") {}
};

TEST_F(MLEstDialogTest, BadFieldsGetTheirDefaults) {
    annualWorkfile("1901", "2000");
    const std::string limit = intToString(defaultIterationLimit()).text();
    const std::string conv = numberToString(defaultConvergence()).text();
    struct Case {
        const char *iterations, *convergence, *sample;
        int result;
        std::string iterationsAfter, convergenceAfter, sampleAfter;
    };
    const Case cases[] = {
        {"100", "1e-6", "1950 1960", 1, "100", "1e-6", "1950 1960"},
        {"2*50", "0.5/1000", "1950 1960", 1, "2*50", "0.5/1000", "1950 1960"},
        {"0", "1e-6", "1950 1960", 0, limit, "1e-6", "1950 1960"},
        {"-3", "1e-6", "1950 1960", 0, limit, "1e-6", "1950 1960"},
        {"nosuchname", "1e-6", "1950 1960", 0, limit, "1e-6", "1950 1960"},
        {"100", "0", "1950 1960", 0, "100", conv, "1950 1960"},
        {"100", "na", "1950 1960", 0, "100", conv, "1950 1960"},
        {"100", "1e-6", "  ", 0, "100", "1e-6", "1901 2000"},
        {"0", "-1", "", 0, limit, conv, "1901 2000"},
    };
    for (const Case& c : cases) {
        MLEstRecord r;
        r.iterations = vstring(c.iterations);
        r.convergence = vstring(c.convergence);
        r.sample = vstring(c.sample);
        EXPECT_EQ(MLE_estDialog::validate(r), c.result) << c.iterations << " " << c.convergence;
        EXPECT_EQ(pendingErrorCode(), 0);
        EXPECT_EQ(std::string(r.iterations.text()), c.iterationsAfter);
        EXPECT_EQ(std::string(r.convergence.text()), c.convergenceAfter);
        EXPECT_EQ(std::string(r.sample.text()), c.sampleAfter);
    }
}

} // namespace

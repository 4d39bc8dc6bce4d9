// eq_options_dialog_test.cpp - the estimation options dialog over the options record: the
// greyed controls, the two starting-value lists, and what OK and Cancel hand back.
#include "estimation/eq_options_dialog.h"

#include "core/pending_error.h"
#include "estimation/estimation_options.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace {

// Answers the options dialogs: the edit step changes the working copy and
// the list choice, then the button.
struct OptionsUi : ui::HeadlessUi {
    std::function<void(EqOptionsDialog&)> edit;
    int button = ui::IdCancel;
    std::string seen;
    int runDialog(std::string_view resource) override {
        seen = std::string(resource);
        auto* dialog = dynamic_cast<EqOptionsDialog*>(ResourceDialog::current());
        if (dialog != nullptr && edit) edit(*dialog);
        return button;
    }
};

class EqOptionsDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        ui::install(&ui_);
    }
    void TearDown() override {
        ui::install(nullptr);
        clearError();
    }
    OptionsUi ui_;
};

TEST_F(EqOptionsDialogTest, GreyedControlsFollowTheCheckBoxes) {
    using namespace eqopt;
    struct Case {
        int robust, weighted;
        bool arch;
        std::set<int> off;
    } cases[] = {
        {0, 0, false, {NeweyWest, White, Glm, WeightName, WeightLabel}},
        {1, 0, false, {WeightName, WeightLabel}},
        {0, 1, false, {NeweyWest, White, Glm}},
        {1, 1, false, {}},
        {1, 1, true, {NumericOnly}},
    };
    for (const Case& c : cases) {
        EqOpTransfer r;
        r.robustCovariance = c.robust;
        r.weighted = c.weighted;
        EXPECT_EQ(eqOptionsDisabled(r, c.arch), c.off) << c.robust << c.weighted << c.arch;
    }
}

TEST_F(EqOptionsDialogTest, OkHandsBackTheFormAndCancelOnlyTheStartingValues) {
    struct Case {
        int button;
        bool robustAfter;
        const char* iterationsAfter;
    } cases[] = {{ui::IdOk, true, "77"}, {ui::IdCancel, false, "500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EqOpTransfer r;
        std::strcpy(r.maxIterationsText, "500");
        r.startValues = 1;
        ui_.button = c.button;
        ui_.edit = [](EqOptionsDialog& d) {
            EXPECT_EQ(d.startChoice(), 1);
            d.shown().robustCovariance = 1;
            std::strcpy(d.shown().maxIterationsText, "77");
            d.chooseStart(4);
        };
        EqOptionsDialog dialog(r, "LSOptions");
        EXPECT_EQ(dialog.execute(), c.button);
        EXPECT_EQ(ui_.seen, "LSOptions");
        EXPECT_EQ(r.robustCovariance != 0, c.robustAfter);
        EXPECT_STREQ(r.maxIterationsText, c.iterationsAfter);
        EXPECT_EQ(r.startValues, 4);
    }
}

TEST_F(EqOptionsDialogTest, TheLayoutFollowsTheResource) {
    struct Case {
        const char* resource;
        bool arch, programList;
    } cases[] = {{"LSOptions", false, false},
                 {"BaseEqOptions", false, false},
                 {"ARCHOptions", true, false},
                 {"BinaryOptions", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        EqOpTransfer r;
        r.numericDerivatives = 0;
        bool shownNumeric = false;
        ui_.button = ui::IdOk;
        ui_.edit = [&](EqOptionsDialog& d) { shownNumeric = d.shown().numericDerivatives != 0; };
        EqOptionsDialog dialog(r, c.resource);
        EXPECT_EQ(dialog.archLayout(), c.arch);
        EXPECT_EQ(dialog.programValueList(), c.programList);
        dialog.execute();
        // ARCH takes numeric derivatives only: shown checked, and set after OK.
        EXPECT_EQ(shownNumeric, c.arch);
        EXPECT_EQ(r.numericDerivatives != 0, c.arch);
    }
    EXPECT_EQ(startValueListTexts(false)[0], "OLS/TSLS");
    EXPECT_EQ(startValueListTexts(true)[0], "Quarix Supplied");
    EXPECT_EQ(startValueListTexts(true)[5], "User Supplied");
}

} // namespace

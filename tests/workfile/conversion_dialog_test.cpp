// conversion_dialog_test.cpp - the conversion dialog state: a word to its buttons and back.
#include "workfile/conversion_dialog.h"

#include "core/pending_error.h"
#include "core/settings.h"
#include "ui/headless_ui.h"
#include "workfile/frequency_conversion.h"

#include <gtest/gtest.h>

namespace {

class ConversionDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        saved_ = quarixIni;
        quarixIni = &ini_;
        ini_.frequencyConversion = 0x305; // maximum, quadratic match average
        ui::install(&ui_);
    }
    void TearDown() override {
        ui::install(nullptr);
        quarixIni = saved_;
        clearError();
    }
    TQuarixIni ini_;
    TQuarixIni* saved_ = nullptr;
    ui::HeadlessUi ui_;
};

TEST_F(ConversionDialogTest, AWordSetsItsButtonsAndComesBack) {
    struct Case {
        std::uint16_t word;
        int highButton;
        int lowButton;
        int naBox;
        std::uint16_t resolvedHigh;
        std::uint16_t resolvedLow;
        std::uint16_t code;
    };
    const Case cases[] = {
        // The defaults resolve to the setting's methods; the NA box takes the
        // setting's flag (off), and the word comes back as 0.
        {0x000, 0, 0, 0, 5, 0x300, 0x000},
        // N alone: the default high-to-low method drops the flag.
        {0x080, 0, 0, 0, 5, 0x300, 0x000},
        {0x202, 2, 2, 0, 2, 0x200, 0x202},
        {0x081, 1, 0, 1, 1, 0x300, 0x081},
        {0x604, 4, 6, 0, 4, 0x600, 0x604},
        // 8 and above in bits 0-3 and bits 8-11 are the defaults.
        {0x909, 0, 0, 0, 5, 0x300, 0x000},
        {0x707, 7, 7, 0, 7, 0x700, 0x707},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const FreqConvTransfer state(c.word, true, false);
        EXPECT_EQ(state.highButton(), c.highButton);
        EXPECT_EQ(state.lowButton(), c.lowButton);
        EXPECT_EQ(state.propagateNA, c.naBox);
        EXPECT_EQ(state.resolvedHigh, c.resolvedHigh);
        EXPECT_EQ(state.resolvedLow, c.resolvedLow);
        EXPECT_EQ(state.code(), c.code);
        int on = state.propagateNA;
        for (int i = 0; i < 8; ++i)
            on += state.high[i] + state.low[i];
        EXPECT_EQ(on, 2 + c.naBox);
    }
}

TEST_F(ConversionDialogTest, TheDateButtonsFollowTheirFlags) {
    const FreqConvTransfer dayFirst(0, false, true);
    EXPECT_EQ(dayFirst.monthFirst, 0);
    EXPECT_EQ(dayFirst.dayFirst, 1);
    EXPECT_EQ(dayFirst.colonDelimiter, 0);
    EXPECT_EQ(dayFirst.frequencyDelimiter, 1);
}

TEST_F(ConversionDialogTest, ASettingOfOneOrLessResolvesToMethodOne) {
    ini_.frequencyConversion = 0x080;
    const FreqConvTransfer state(0, true, false);
    EXPECT_EQ(state.resolvedHigh, 1);
    EXPECT_EQ(state.resolvedLow, 0x100);
    EXPECT_EQ(state.propagateNA, 1);
}

TEST_F(ConversionDialogTest, CancelKeepsTheStateAndOKReadsItBack) {
    FreqConvTransfer state(0x202, true, false);
    ui_.queueAnswer(ui::IdCancel);
    EXPECT_EQ(runFreqConvDialog(state, false), 0);
    EXPECT_EQ(state.code(), 0x202);
    // The user picks the last-observation button while the dialog is up;
    // the headless layer answers OK with the record as it stands.
    state.high.fill(0);
    state.high[4] = 1;
    ui_.queueAnswer(ui::IdOk);
    EXPECT_EQ(runFreqConvDialog(state, true), 1);
    EXPECT_EQ(state.resolvedHigh, 4);
    EXPECT_EQ(state.code(), 0x204);
}

} // namespace

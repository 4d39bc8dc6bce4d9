// x12_sheet_test.cpp - the "X12 Options" sheet's record to and from the options, what its pages
// grey and hide, and the Outliers page's adds, edits and removes with its date checks.
#include "seasonal/x12_files.h"
#include "seasonal/x12_options.h"
#include "seasonal/x12_outlier_page.h"
#include "seasonal/x12_sheet.h"

#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/views.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

class X12SheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        o.initialize();
        o.baseName = "X";
        monthly_ = std::make_unique<sample>(FreqMonthly, "1990:03", 112);
        quarterly_ = std::make_unique<sample>(FreqQuarterly, "1980:1", 40);
        o.adjustmentSample = monthly_.get();
    }
    void TearDown() override {
        o.adjustmentSample = nullptr;
        clearError();
    }
    void parse(std::initializer_list<const char*> words) {
        vstring strings[CommandOptionCount];
        int i = 0;
        for (const char* w : words) strings[i++] = vstring(w);
        o.parseOptions(strings);
    }
    X12DialogBuffer load() {
        X12DialogBuffer b{};
        o.toDialogBuffer(b);
        return b;
    }
    X12Options o;
    std::unique_ptr<sample> monthly_, quarterly_;
};

// Each case: the option words of a command, what the sheet's record shows
// for them, and the option text the record gives back after OK unchanged.
TEST_F(X12SheetTest, TheRecordShowsTheOptionWordsAndGivesThemBack) {
    using B = X12DialogBuffer;
    struct Flag {
        std::int32_t B::*field;
        int value;
    };
    struct Case {
        std::initializer_list<const char*> words;
        std::vector<Flag> flags;
        const char* henderson;
        const char* power;
        const char* back; // option text after the round trip
    } cases[] = {
        {{}, {{&B::multiplicative, 1}, {&B::hendersonAuto, 1}, {&B::noArima, 1}, {&B::noTransform, 1},
              {&B::noStability, 1}, {&B::calendarNone, 1}, {&B::noTrading, 1}},
         "13", "0", ""},
        {{"MODE=A", "SAVE=\"D11 D10\""},
         {{&B::additive, 1}, {&B::multiplicative, 0}, {&B::saveD11, 1}, {&B::saveD10, 1}, {&B::saveD12, 0}},
         "13", "0", "mode=a,save=\" d10 d11\""},
        {{"MODE=L", "FILTER=STABLE", "HMA=23"},
         {{&B::logAdditive, 1}, {&B::seasonalFilterIndex, 6}, {&B::hendersonFixed, 1}, {&B::hendersonAuto, 0}},
         "23", "0", "mode=l,filter=stable,hma=23"},
        {{"TF=0.5", "SS", "C"},
         {{&B::boxCox, 1}, {&B::slidingSpans, 1}, {&B::history, 0}, {&B::residualDiagnostics, 1}},
         "13", "0.5", "tf=0.5,c,ss"},
        {{"TF=AUTO", "H", "O"}, {{&B::autoTransform, 1}, {&B::history, 1}, {&B::outlierDetection, 1}},
         "13", "0", "tf=auto,h,o"},
        {{"ARIMA=\"(0 1 1)\"", "TF=LOGIT"}, {{&B::inlineArima, 1}, {&B::logistic, 1}},
         "13", "0", "tf=logit,arima=\"(0 1 1)\""},
        {{"AMDL=F", "MFILE=\"/m/MODELS.MDL\"", "B", "OUTSMPL"},
         {{&B::arimaFromFile, 1}, {&B::selectBest, 1}, {&B::outOfSample, 1}},
         "13", "0", "amdl=f,mfile=\"/m/models.mdl\",b,outsmpl"},
        {{"PLOTSPECTRA", "SAVE=\"D13 D16 D18 D12\""},
         {{&B::spectralPlots, 1}, {&B::saveD13, 1}, {&B::saveD16, 1}, {&B::saveD18, 1}, {&B::saveD12, 1}},
         "13", "0", "save=\" d12 d13 d16 d18\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.back);
        parse(c.words);
        X12DialogBuffer b = load();
        ASSERT_FALSE(errorPending());
        EXPECT_STREQ(b.baseName, "x") << "the base name in the dialog's letter case";
        for (const Flag& f : c.flags) EXPECT_EQ(b.*(f.field), f.value);
        EXPECT_STREQ(b.hendersonText, c.henderson);
        EXPECT_STREQ(b.powerText, c.power);
        o.fromDialogBuffer(b);
        ASSERT_FALSE(errorPending());
        EXPECT_EQ(o.baseName.text(), std::string("X"));
        EXPECT_EQ(o.optionText().text(), std::string(c.back));
    }
}

TEST_F(X12SheetTest, TheRecordFillsTheTextsTheOptionsLeaveEmpty) {
    X12DialogBuffer b = load();
    EXPECT_STREQ(b.arimaText, "(0 1 1)(0 1 1)");
    const std::string model = b.modelFileText;
    ASSERT_GE(model.size(), 8u);
    EXPECT_EQ(model.substr(model.size() - 8), "X12A.MDL") << model;
    // Only the dialog's own workfile shows its estimation sample again.
    o.modelSampleText = "1991:01 1995:12";
    o.dialogWorkfile = reinterpret_cast<workfile*>(&b);
    EXPECT_STREQ(load().sampleText, "");
    o.dialogWorkfile = currentWorkfile();
    EXPECT_STREQ(load().sampleText, "1991:01 1995:12");
    // An automatic Henderson filter of quarterly data shows 5 terms.
    o.adjustmentSample = quarterly_.get();
    EXPECT_STREQ(load().hendersonText, "5");
}

TEST_F(X12SheetTest, QuarterlyDataTakeNoStockTradingLaborDayOrThanksgiving) {
    o.calendarIn = 2;
    o.tradingDays = 3;
    o.laborHoliday = o.thanksgivingHoliday = o.easterHoliday = 1;
    X12DialogBuffer m = load();
    EXPECT_EQ(m.stockTrading, 1);
    EXPECT_EQ(m.labor, 1);
    o.adjustmentSample = quarterly_.get();
    X12DialogBuffer q = load();
    EXPECT_EQ(q.stockTrading, 0);
    EXPECT_EQ(q.noTrading, 1);
    EXPECT_EQ(q.labor, 0);
    EXPECT_EQ(q.thanksgiving, 0);
    EXPECT_EQ(q.easter, 1);
}

TEST_F(X12SheetTest, TheCalendarAndOutlierWordsGoToTheStepTheyAreAdjustedIn) {
    o.arimaOutliers = {"ao1990.03", "rp1995.02-1995.06"};
    o.x11Outliers = {"ao1991.10"};
    X12DialogBuffer b = load();
    ASSERT_EQ(o.arimaOutliers.size(), 2u) << "the same series and workfile keep the lists";
    b.constant = b.seasonalDummies = 1;
    b.calendarNone = 0;
    b.calendarArima = 1;
    b.noTrading = 0;
    b.stockTrading = 1;
    b.stockDayIndex = 14;
    b.easter = b.labor = b.thanksgiving = b.scEaster = 1;
    b.aic = 1;
    o.fromDialogBuffer(b);
    ASSERT_FALSE(errorPending());
    // The defaults give the windows 8 and the Thanksgiving offset 8.
    EXPECT_EQ(std::string(o.regressors.text()),
              "const seasonal tdstock[15] easter[8] labor[8] thank[8] sceaster[8] ao1990.03 "
              "rp1995.02-1995.06 ");
    EXPECT_EQ(std::string(o.x11Regressors.text()), "ao1991.10 ");
    EXPECT_EQ(o.aicX11, 1);
    EXPECT_EQ(o.aicRegression, 1);

    b.calendarArima = 0;
    b.calendarX11 = 1;
    b.stockTrading = 0;
    b.dayOfWeek = 1;
    b.labor = b.thanksgiving = b.scEaster = 0;
    b.easterIndex = 0;
    b.constant = b.seasonalDummies = 0;
    b.aic = 0;
    o.fromDialogBuffer(b);
    EXPECT_EQ(std::string(o.x11Regressors.text()), "td easter[1] ao1991.10 ");
    EXPECT_EQ(std::string(o.regressors.text()), "ao1990.03 rp1995.02-1995.06 ");
    EXPECT_EQ(o.aicX11, 0);
}

TEST_F(X12SheetTest, ANewSeriesEmptiesBothOutlierLists) {
    int first = 0, second = 0;
    o.adjustedSeries = reinterpret_cast<series*>(&first);
    o.fromDialogBuffer(load());
    o.x11Outliers = {"ao1990.03"};
    o.arimaOutliers = {"ls1991.01"};
    load();
    EXPECT_EQ(o.x11Outliers.size(), 1u) << "the series of the last sheet shows its entries again";
    o.adjustedSeries = reinterpret_cast<series*>(&second);
    load();
    EXPECT_TRUE(o.x11Outliers.empty());
    EXPECT_TRUE(o.arimaOutliers.empty());
}

TEST_F(X12SheetTest, ChoicesMadeOnTheSheetReachTheSpecificationFile) {
    // Auto after an earlier fixed length: no trendma line.
    parse({"HMA=13"});
    EXPECT_NE(x12X11Block(o).find("trendma = 13"), std::string::npos);
    X12DialogBuffer b = load();
    b.hendersonFixed = 0;
    b.hendersonAuto = 1;
    o.fromDialogBuffer(b);
    EXPECT_EQ(x12X11Block(o).find("trendma"), std::string::npos) << x12X11Block(o);

    // No ARIMA after an in-line model: no arima block.
    parse({"ARIMA=\"(0 1 1)(0 1 1)\""});
    EXPECT_NE(x12ModelBlocks(o).find("arima{"), std::string::npos);
    b = load();
    b.inlineArima = 0;
    b.noArima = 1;
    o.fromDialogBuffer(b);
    EXPECT_EQ(x12ModelBlocks(o).find("arima"), std::string::npos) << x12ModelBlocks(o);

    // Select from file after an in-line model: the model goes, no 1104.
    parse({"ARIMA=\"(0 1 1)(0 1 1)\""});
    b = load();
    b.inlineArima = 0;
    b.arimaFromFile = 1;
    o.fromDialogBuffer(b);
    o.modelFile.clear();
    o.validate();
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(o.autoModel, 1);
    EXPECT_TRUE(o.arimaModel.empty());
}

TEST_F(X12SheetTest, ExpressionsAreEvaluatedOnlyAfterOk) {
    X12DialogBuffer b = load();
    b.hendersonAuto = 0;
    b.hendersonFixed = 1;
    std::strcpy(b.hendersonText, "2*4+1");
    b.noTransform = 0;
    b.boxCox = 1;
    std::strcpy(b.powerText, "1/4");
    o.fromDialogBuffer(b);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(o.hendersonLength, 9);
    EXPECT_EQ(o.transformKind, 3);
    EXPECT_EQ(o.boxCoxPower, 0.25);
    std::strcpy(b.hendersonText, "nine");
    o.fromDialogBuffer(b);
    EXPECT_TRUE(errorPending()) << "the error stays for the procedure";
}

// What the pages grey and hide follows the record and the frequency.
TEST_F(X12SheetTest, ThePagesGreyAndHideWhatTheRecordRulesOut) {
    using namespace x12id;
    X12DialogBuffer b = load();
    X12SheetLayout l = x12SheetLayout(b, true);
    EXPECT_TRUE(l.disabled.count(HendersonLength));
    EXPECT_TRUE(l.disabled.count(BoxCoxPower));
    for (int id : {InlineGroup, ArimaText, FileGroup, ModelFile, Browse, SelectBest, OutOfSample})
        EXPECT_TRUE(l.hidden.count(id)) << id;
    for (int id : {Aic, TradingGroup, HolidayGroup, Easter, EasterDays, StockDay})
        EXPECT_TRUE(l.disabled.count(id)) << id;
    EXPECT_FALSE(l.disabled.count(CalendarX11));

    b.hendersonFixed = 1;
    b.boxCox = 1;
    b.noArima = 0;
    b.inlineArima = 1;
    b.calendarNone = 0;
    b.calendarArima = 1;
    b.easter = 1;
    l = x12SheetLayout(b, true);
    EXPECT_FALSE(l.disabled.count(HendersonLength));
    EXPECT_FALSE(l.disabled.count(BoxCoxPower));
    EXPECT_FALSE(l.hidden.count(ArimaText));
    EXPECT_TRUE(l.hidden.count(ModelFile));
    EXPECT_FALSE(l.disabled.count(EasterDays));
    EXPECT_TRUE(l.disabled.count(LaborDays)) << "its box is off";
    EXPECT_TRUE(l.disabled.count(StockDay)) << "stock is not chosen";
    EXPECT_FALSE(l.disabled.count(StockTrading));

    b.inlineArima = 0;
    b.arimaFromFile = 1;
    b.labor = 1;
    l = x12SheetLayout(b, true);
    EXPECT_TRUE(l.hidden.count(ArimaText));
    EXPECT_FALSE(l.hidden.count(ModelFile));
    EXPECT_FALSE(l.hidden.count(SelectBest));
    EXPECT_FALSE(l.disabled.count(LaborDays));
    // Quarterly data: no stock trading day, Labor day or Thanksgiving.
    l = x12SheetLayout(b, false);
    for (int id : {StockTrading, StockLabel, StockDay, Labor, LaborDays, LaborLabel, Thanksgiving,
                   ThanksgivingDays, ThanksgivingLabel})
        EXPECT_TRUE(l.disabled.count(id)) << id;
    EXPECT_FALSE(l.disabled.count(Easter));
    EXPECT_FALSE(l.disabled.count(EasterDays));
}

TEST_F(X12SheetTest, TheListsHoldTheirChoicesInIndexOrder) {
    EXPECT_EQ(x12ListItems(x12id::SeasonalFilter).at(6), "Stable");
    EXPECT_EQ(x12ListItems(x12id::StockDay).size(), 31u);
    const std::vector<std::string> thanksgiving = x12ListItems(x12id::ThanksgivingDays);
    ASSERT_EQ(thanksgiving.size(), 26u);
    // The default index 16 is the offset 8 of the thank[8] word.
    EXPECT_EQ(thanksgiving[16], "8");
    EXPECT_EQ(thanksgiving.front(), "-8");
    EXPECT_EQ(x12ListItems(x12id::EasterDays).at(7), "8");
    EXPECT_EQ(x12ListItems(x12id::ScEasterDays).size(), 24u);
}

TEST_F(X12SheetTest, WithoutAWindowLayerTheSheetIsNotAvailable) {
    installX12Sheet(nullptr);
    X12DialogBuffer b{};
    X12SheetContext context;
    EXPECT_EQ(runX12Dialog(b, context), 2);
    EXPECT_EQ(pendingErrorCode(), err::NotYetImplemented);
}

// The Outliers page over a monthly sample from March 1990 to June 1999,
// with a date dialog that plays back the user's choices one showing each.
class X12OutlierPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        ui::install(&headless);
        page.dateDialog = [this](X12OutlierDate& record, bool x11Step) {
            shown.push_back(record);
            shownX11.push_back(x11Step);
            if (choices.empty()) return 2;
            const Choice c = choices.front();
            choices.pop_front();
            if (c.cancel) return 2;
            record = c.record;
            return 1;
        };
    }
    void TearDown() override {
        ui::install(nullptr);
        clearError();
    }
    struct Choice {
        X12OutlierDate record;
        bool cancel = false;
    };
    // A choice of kind (0 AO, 1 LS, 2 TC, 3 RP) and dates.
    void choose(int kind, int year, int month, int year2 = 0, int month2 = 0) {
        X12OutlierDate r;
        (kind == 0 ? r.additive : kind == 1 ? r.levelShift : kind == 2 ? r.temporaryChange : r.ramp) = 1;
        r.firstYearIndex = year - 1990;
        r.firstPeriodIndex = month - 1;
        r.secondYearIndex = year2 - 1990;
        r.secondPeriodIndex = month2 - 1;
        choices.push_back({r});
    }
    std::ostringstream out;
    ui::HeadlessUi headless{&out};
    X12OutlierSpan span{0, 1990, 1999, 3, 6};
    std::vector<std::string> x11, arima;
    X12OutlierPage page{span, x11, arima};
    std::deque<Choice> choices;
    std::vector<X12OutlierDate> shown;
    std::vector<bool> shownX11;
};

TEST_F(X12OutlierPageTest, DatesOutsideTheSampleAreReportedAndTheDialogComesBack) {
    choose(1, 1990, 3); // a level shift at the first observation: 1117
    choose(0, 1999, 7); // after the last: 1117
    choose(0, 1990, 3); // an additive outlier at the first: accepted
    page.add(false);
    EXPECT_EQ(arima, std::vector<std::string>{"ao1990.03"});
    ASSERT_EQ(shown.size(), 3u);
    // Shown again with the choices made.
    EXPECT_EQ(shown[1].levelShift, 1);
    EXPECT_EQ(shown[1].firstPeriodIndex, 2);
    // Reported once per refusal.
    const std::string said = out.str();
    const std::string message = "Outlier date outside the current sample.";
    int reports = 0;
    for (std::size_t at = said.find(message); at != std::string::npos; at = said.find(message, at + 1))
        ++reports;
    EXPECT_EQ(reports, 2) << said;
    EXPECT_FALSE(errorPending());
    // The new record starts at the sample's first year and month.
    EXPECT_EQ(shown[0].firstYearIndex, 0);
    EXPECT_EQ(shown[0].firstPeriodIndex, 2);
    EXPECT_EQ(shown[0].additive, 1);

    choose(0, 1999, 6);
    page.add(false);
    EXPECT_EQ(arima.back(), "ao1999.06");
}

TEST_F(X12OutlierPageTest, ARampMustNotEndBeforeItStarts) {
    choose(3, 1995, 6, 1995, 2);
    choose(3, 1995, 2, 1995, 6);
    page.add(false);
    EXPECT_NE(out.str().find("Second date for ramp effect should not precede the first date."),
              std::string::npos)
        << out.str();
    EXPECT_EQ(arima, std::vector<std::string>{"rp1995.02-1995.06"});
}

TEST_F(X12OutlierPageTest, EntriesStayUniqueAndEditsShowTheirDatesAgain) {
    choose(2, 1990, 10);
    page.add(false);
    choose(2, 1990, 10);
    page.add(false);
    EXPECT_EQ(arima, std::vector<std::string>{"tc1990.10"});
    choose(1, 1992, 4);
    page.add(false);
    // Editing the first shows October 1990 again; turning it into the
    // second entry leaves both as they were.
    page.select(false, 0);
    choose(1, 1992, 4);
    page.edit(false);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().temporaryChange, 1);
    EXPECT_EQ(shown.back().firstYearIndex, 0);
    EXPECT_EQ(shown.back().firstPeriodIndex, 9);
    EXPECT_EQ(arima, (std::vector<std::string>{"tc1990.10", "ls1992.04"}));
    choose(0, 1993, 1);
    page.edit(false);
    EXPECT_EQ(arima, (std::vector<std::string>{"ao1993.01", "ls1992.04"}));
    // Cancel changes nothing.
    choices.push_back({X12OutlierDate{}, true});
    page.edit(false);
    EXPECT_EQ(arima.front(), "ao1993.01");
    // -1 (no selection) keeps the index.
    page.select(false, 1);
    page.select(false, -1);
    EXPECT_EQ(page.selection(false), 1);
}

TEST_F(X12OutlierPageTest, TheX11StepTakesAdditiveOutliersOnly) {
    X12OutlierDate shift;
    shift.levelShift = 1;
    shift.firstYearIndex = 2;
    shift.firstPeriodIndex = 4;
    choices.push_back({shift});
    page.add(true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shownX11[0]);
    EXPECT_EQ(shown[0].additive, 1);
    EXPECT_EQ(x11, std::vector<std::string>{"ao1992.05"});
    const X12OutlierDateLayout layout = x12OutlierDateLayout(shown[0], true, span);
    EXPECT_TRUE(layout.disabled.count(x12id::DateLevelShift));
    EXPECT_TRUE(layout.disabled.count(x12id::DateRamp));
    EXPECT_TRUE(layout.hidden.count(x12id::SecondYear));
    EXPECT_EQ(layout.labels.at(x12id::FirstYearLabel), "Year");
    EXPECT_EQ(layout.labels.at(x12id::FirstPeriodLabel), "Month");
}

TEST_F(X12OutlierPageTest, RemoveAsksAndTheSelectionFallsBackToTheFirstEntry) {
    arima = {"ao1990.03", "ls1991.01", "tc1992.05"};
    page.select(false, 2);
    headless.queueAnswer(ui::IdNo);
    page.remove(false);
    EXPECT_EQ(arima.size(), 3u);
    EXPECT_EQ(headless.lastMessage(), "Remove tc1992.05 from outlier list?");
    headless.queueAnswer(ui::IdYes);
    page.remove(false);
    EXPECT_EQ(arima, (std::vector<std::string>{"ao1990.03", "ls1991.01"}));
    EXPECT_EQ(page.selection(false), 0);
    // Edit and Remove do nothing on an empty list.
    x11.clear();
    page.edit(true);
    page.remove(true);
    EXPECT_TRUE(shown.empty());
}

TEST(X12OutlierDateDialog, TheLayoutFollowsTheKindAndTheFrequency) {
    const X12OutlierSpan quarterly{1, 1980, 1989, 1, 4};
    X12OutlierDate ramp;
    ramp.ramp = 1;
    X12OutlierDateLayout l = x12OutlierDateLayout(ramp, false, quarterly);
    EXPECT_TRUE(l.hidden.empty());
    EXPECT_EQ(l.labels.at(x12id::FirstYearLabel), "Begin Year");
    EXPECT_EQ(l.labels.at(x12id::SecondYearLabel), "End Year");
    EXPECT_EQ(l.labels.at(x12id::SecondPeriodLabel), "Quarter");
    EXPECT_TRUE(l.disabled.empty());
    EXPECT_EQ(x12OutlierYears(quarterly).front(), "1980");
    EXPECT_EQ(x12OutlierYears(quarterly).size(), 10u);
    EXPECT_EQ(x12OutlierPeriods(quarterly).size(), 4u);
}

} // namespace

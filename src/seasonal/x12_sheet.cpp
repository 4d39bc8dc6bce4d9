// x12_sheet.cpp - the "X12 Options" sheet's record to and from the options, its layout and its run.
#include "seasonal/x12_sheet.h"

#include "seasonal/run_folder.h"
#include "seasonal/x12_options.h"

#include "core/error_codes.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"
#include "core/vstring.h"
#include "expr/scalar_expression.h"
#include "ui/ui.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

X12SheetFunction installedSheet = nullptr;

template <std::size_t N> void putText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

template <std::size_t N> std::string textOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

std::string inDialogCase(const vstring& text) {
    vstring copy(text);
    std::string out(static_cast<std::size_t>(copy.length()) + 1, '\0');
    copy.copyToDialogCase(out.data());
    out.resize(static_cast<std::size_t>(copy.length()));
    return out;
}

std::string realText(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", x);
    return buffer;
}

bool quarterlyRun(const X12Options& o) {
    return o.adjustmentSample != nullptr && o.adjustmentSample->frequency == FreqQuarterly;
}

void appendWord(vstring& variables, const std::string& word) {
    variables.appendText((word + " ").c_str());
}

} // namespace

void X12Options::toDialogBuffer(X12DialogBuffer& b) {
    if (errorPending()) return;
    const bool quarterly = quarterlyRun(*this);
    putText(b.baseName, inDialogCase(baseName));
    b.saveD10 = savesTable("D10");
    b.saveD11 = savesTable("D11");
    b.saveD12 = savesTable("D12");
    b.saveD13 = savesTable("D13");
    b.saveD16 = savesTable("D16");
    b.saveD18 = savesTable("D18");
    b.multiplicative = b.additive = b.pseudoAdditive = b.logAdditive = 0;
    (adjustmentMode == 1 ? b.additive : adjustmentMode == 2 ? b.pseudoAdditive
                         : adjustmentMode == 3 ? b.logAdditive : b.multiplicative) = 1;
    b.seasonalFilterIndex = seasonalFilter;
    b.hendersonAuto = hendersonLength == 0;
    b.hendersonFixed = hendersonLength != 0;
    putText(b.hendersonText, std::to_string(hendersonLength != 0 ? hendersonLength : quarterly ? 5 : 13));
    putText(b.powerText, realText(boxCoxPower));
    b.logistic = transformKind == 0;
    b.autoTransform = transformKind == 1;
    b.boxCox = transformKind == 3;
    b.noTransform = transformKind != 0 && transformKind != 1 && transformKind != 3;
    b.slidingSpans = slidingSpans != 0;
    b.history = slidingSpans == 0 && historyRevisions != 0;
    b.noStability = b.slidingSpans == 0 && b.history == 0;
    b.residualDiagnostics = checkSpec != 0;
    b.outlierDetection = outlierSpec != 0;
    b.spectralPlots = plotSpectra != 0;
    putText(b.arimaText, arimaModel.empty() ? std::string("(0 1 1)(0 1 1)") : arimaModel.text());
    putText(b.sampleText, !modelSampleText.empty() && currentWorkfile() == dialogWorkfile
                              ? modelSampleText.text()
                              : "");
    std::string folder = programFolder;
    if (!folder.empty() && isPathSeparator(folder.back())) folder.pop_back();
    putText(b.modelFileText,
            modelFile.empty() ? seasonal::programFilePath(folder, "X12A.MDL") : modelFile.text());
    b.selectBest = selectBest != 0;
    b.outOfSample = outOfSample != 0;
    b.inlineArima = arimaChoice == 1;
    b.arimaFromFile = arimaChoice == 2;
    b.noArima = arimaChoice != 1 && arimaChoice != 2;
    b.calendarX11 = calendarIn == 1;
    b.calendarArima = calendarIn == 2;
    b.calendarNone = calendarIn != 1 && calendarIn != 2;
    b.aic = calendarAic != 0;
    b.dayOfWeek = tradingDays == 1;
    b.weekdayWeekend = tradingDays == 2;
    b.stockTrading = tradingDays == 3;
    b.noTrading = tradingDays < 1 || tradingDays > 3;
    if (stockDay >= 1 && stockDay <= 30) b.stockDayIndex = stockDay;
    b.easter = easterHoliday != 0;
    b.labor = laborHoliday != 0;
    b.thanksgiving = thanksgivingHoliday != 0;
    b.scEaster = scEasterHoliday != 0;
    if (easterDays >= 0 && easterDays <= 24) b.easterIndex = easterDays;
    if (laborDays >= 0 && laborDays <= 24) b.laborIndex = laborDays;
    if (thanksgivingDays >= 0 && thanksgivingDays <= 25) b.thanksgivingIndex = thanksgivingDays;
    if (scEasterDays >= 0 && scEasterDays <= 23) b.scEasterIndex = scEasterDays;
    if (adjustedSeries != dialogSeries || currentWorkfile() != dialogWorkfile) {
        x11Outliers.clear();
        arimaOutliers.clear();
    }
    if (quarterly) {
        b.labor = b.thanksgiving = 0;
        if (b.stockTrading != 0) {
            b.stockTrading = 0;
            b.noTrading = 1;
        }
    }
}

void X12Options::fromDialogBuffer(const X12DialogBuffer& b) {
    saveList.clear();
    x11Regressors.clear();
    regressors.clear();
    baseName = upperCased(textOf(b.baseName)).c_str();
    const struct {
        std::int32_t on;
        const char* word;
    } saves[] = {{b.saveD10, "D10"}, {b.saveD11, "D11"}, {b.saveD12, "D12"},
                 {b.saveD13, "D13"}, {b.saveD16, "D16"}, {b.saveD18, "D18"}};
    for (const auto& save : saves)
        if (save.on != 0 && !savesTable(save.word)) saveList.appendText((std::string(" ") + save.word).c_str());
    adjustmentMode = b.additive != 0 ? 1 : b.pseudoAdditive != 0 ? 2 : b.logAdditive != 0 ? 3 : 0;
    seasonalFilter = b.seasonalFilterIndex;
    if (b.hendersonFixed != 0)
        hendersonLength = evalIntegerExpression(vstring(upperCased(textOf(b.hendersonText)).c_str()));
    else if (b.hendersonAuto != 0)
        hendersonLength = 0;
    slidingSpans = b.slidingSpans != 0;
    historyRevisions = b.history != 0;
    checkSpec = b.residualDiagnostics != 0;
    outlierSpec = b.outlierDetection != 0;
    plotSpectra = b.spectralPlots != 0;
    addFixedRegressors(b.constant != 0, b.seasonalDummies != 0);
    if (b.inlineArima != 0) {
        arimaModel = textOf(b.arimaText).c_str();
        arimaChoice = 1;
        autoModel = 2;
    } else if (b.arimaFromFile != 0) {
        arimaModel.clear();
        autoModel = 1;
        arimaChoice = 2;
        modelFile = textOf(b.modelFileText).c_str();
        selectBest = b.selectBest != 0;
        outOfSample = b.outOfSample != 0;
    } else if (b.noArima != 0) {
        arimaModel.clear();
        autoModel = 2;
        arimaChoice = 0;
    }
    modelSampleText = textOf(b.sampleText).c_str();
    if (b.logistic != 0) {
        transformKind = 0;
    } else if (b.autoTransform != 0) {
        transformKind = 1;
    } else if (b.boxCox != 0) {
        transformKind = 3;
        if (!errorPending()) boxCoxPower = evalScalarExpression(upperCased(textOf(b.powerText)).c_str());
    } else if (b.noTransform != 0) {
        transformKind = 2;
    }
    easterHoliday = b.easter != 0;
    laborHoliday = b.labor != 0;
    thanksgivingHoliday = b.thanksgiving != 0;
    scEasterHoliday = b.scEaster != 0;
    easterDays = b.easterIndex;
    laborDays = b.laborIndex;
    thanksgivingDays = b.thanksgivingIndex;
    scEasterDays = b.scEasterIndex;
    tradingDays = b.dayOfWeek != 0 ? 1 : b.weekdayWeekend != 0 ? 2 : b.stockTrading != 0 ? 3 : 0;
    stockDay = b.stockDayIndex;
    calendarIn = b.calendarX11 != 0 ? 1 : b.calendarArima != 0 ? 2 : 0;
    calendarAic = b.aic != 0;
    aicX11 = aicRegression = b.aic != 0 ? 1 : 0;
    addCalendarRegressors();
    addOutlierRegressors();
    dialogSeries = adjustedSeries;
    dialogWorkfile = currentWorkfile();
}

void X12Options::addFixedRegressors(bool constant, bool seasonalDummies) {
    if (constant) appendWord(regressors, "const");
    if (seasonalDummies) appendWord(regressors, "seasonal");
}

void X12Options::addCalendarRegressors() {
    if (calendarIn != 1 && calendarIn != 2) return;
    vstring& variables = calendarIn == 1 ? x11Regressors : regressors;
    if (tradingDays == 1) appendWord(variables, "td");
    if (tradingDays == 2) appendWord(variables, "td1coef");
    if (tradingDays == 3) appendWord(variables, "tdstock[" + std::to_string(stockDay + 1) + "]");
    if (easterHoliday != 0) appendWord(variables, "easter[" + std::to_string(easterDays + 1) + "]");
    if (laborHoliday != 0) appendWord(variables, "labor[" + std::to_string(laborDays + 1) + "]");
    if (thanksgivingHoliday != 0)
        appendWord(variables, "thank[" + std::to_string(thanksgivingDays - 8) + "]");
    if (scEasterHoliday != 0) appendWord(variables, "sceaster[" + std::to_string(scEasterDays + 1) + "]");
}

void X12Options::addOutlierRegressors() {
    for (const std::string& entry : arimaOutliers) appendWord(regressors, entry);
    for (const std::string& entry : x11Outliers) appendWord(x11Regressors, entry);
}

X12SheetLayout x12SheetLayout(const X12DialogBuffer& b, bool monthly) {
    using namespace x12id;
    X12SheetLayout layout;
    auto disable = [&layout](std::initializer_list<int> ids) { layout.disabled.insert(ids); };
    auto hide = [&layout](std::initializer_list<int> ids) { layout.hidden.insert(ids); };
    if (b.hendersonFixed == 0) disable({HendersonLength});
    // ARIMA Options: the groups of the chosen specification.
    if (b.inlineArima != 0)
        hide({ModelFile, FileGroup, FileLabel, Browse, OutOfSample, SelectBest});
    else if (b.arimaFromFile != 0)
        hide({InlineGroup, ArimaText});
    else
        hide({InlineGroup, ArimaText, ModelFile, FileGroup, FileLabel, Browse, OutOfSample, SelectBest});
    if (b.boxCox == 0) disable({BoxCoxPower});
    // Trading Day/Holiday: nothing but the calendar choice without a
    // calendar step; what quarterly data lack stays greyed.
    if (b.calendarX11 == 0 && b.calendarArima == 0) {
        disable({Aic, TradingGroup, NoTrading, DayOfWeek, WeekdayWeekend, StockTrading, StockDay,
                 StockLabel, HolidayGroup, Easter, Labor, Thanksgiving, ScEaster, EasterDays,
                 LaborDays, ThanksgivingDays, ScEasterDays, EasterLabel, LaborLabel,
                 ThanksgivingLabel, ScEasterLabel});
        return layout;
    }
    if (!monthly)
        disable({StockTrading, StockLabel, StockDay, Labor, LaborDays, LaborLabel, Thanksgiving,
                 ThanksgivingDays, ThanksgivingLabel});
    if (b.stockTrading == 0) disable({StockDay});
    if (b.easter == 0) disable({EasterDays});
    if (b.labor == 0) disable({LaborDays});
    if (b.thanksgiving == 0) disable({ThanksgivingDays});
    if (b.scEaster == 0) disable({ScEasterDays});
    return layout;
}

std::vector<std::string> x12ListItems(int listId) {
    std::vector<std::string> items;
    auto numbers = [&items](int from, int to) {
        for (int n = from; n <= to; ++n) items.push_back(std::to_string(n));
    };
    switch (listId) {
    case x12id::SeasonalFilter:
        items = {"Auto (X12 default)", "S3 X 1", "S3 X 3", "S3 X 5", "S3 X 9", "S3 X 15", "Stable",
                 "X11 default"};
        break;
    case x12id::StockDay: numbers(1, 31); break;
    case x12id::EasterDays:
    case x12id::LaborDays: numbers(1, 25); break;
    case x12id::ScEasterDays: numbers(1, 24); break;
    case x12id::ThanksgivingDays: numbers(-8, 17); break;
    default: break;
    }
    return items;
}

void installX12Sheet(X12SheetFunction sheet) {
    installedSheet = sheet;
}

bool x12SheetInstalled() {
    return installedSheet != nullptr;
}

int runX12Dialog(X12DialogBuffer& buffer, X12SheetContext& context) {
    if (errorPending()) return ui::IdCancel;
    if (installedSheet == nullptr) {
        raiseError(err::NotYetImplemented);
        return ui::IdCancel;
    }
    return installedSheet(buffer, context);
}

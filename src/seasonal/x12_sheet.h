// x12_sheet.h - the "X12 Options" sheet: its transfer record, what its pages show, and its run.
//
// The sheet has five pages over one record, `X12DialogBuffer`: Seasonal
// Adjustment ("X12OptX11"), ARIMA Options ("X12OptRegARIMA"), Trading
// Day/Holiday ("X12OptTrade"), Outliers ("X12OptOutlier") and Diagnostics
// ("X12OptDiag"). `X12Options::toDialogBuffer` fills the record before the
// sheet opens and `X12Options::fromDialogBuffer` reads it back after OK.
// The Outliers page works on the options' two outlier lists directly, so
// Cancel does not undo what it changed (x12_outlier_page.h).
//
// Which controls are greyed or hidden follows from the record alone
// (`x12SheetLayout`): the window layer asks again after every click. The
// window layer shows the sheet (installX12Sheet); without one, the sheet
// answers not available.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class X12OutlierPage;

// The record of the five pages, field by field in the order of their
// controls. Texts hold NUL-terminated text; every other field is 1 for a
// checked box or radio button, else 0, or a list's selection index.
struct X12DialogBuffer {
    char baseName[20];                                                  // 1960
    std::int32_t multiplicative, additive, pseudoAdditive, logAdditive; // 1964 .. 1967
    std::int32_t saveD10, saveD11, saveD12, saveD13, saveD16, saveD18;  // 2012 2065 2013 2014 2066 2063
    std::int32_t hendersonAuto, hendersonFixed;                         // 2023 2024
    char hendersonText[16];                                             // 1982
    std::int32_t noStability, slidingSpans, history;                    // 2030 2005 2003
    std::int32_t residualDiagnostics, outlierDetection, spectralPlots;  // 2001 2004 3030
    char arimaText[256];                                                // 1978
    char sampleText[128];                                               // 2064
    std::int32_t constant, seasonalDummies;                             // 2025 2026
    char modelFileText[256];                                            // 1962
    std::int32_t noArima, inlineArima, arimaFromFile;                   // 2006 2007 2028
    std::int32_t outOfSample, selectBest;                               // 2029 2010
    std::int32_t noTransform, logistic, autoTransform, boxCox;          // 1979 1980 1981 2021
    char powerText[16];                                                 // 2022
    std::int32_t calendarNone, calendarX11, calendarArima;              // 2031 2032 2033
    std::int32_t aic;                                                   // 2034
    std::int32_t noTrading, dayOfWeek, weekdayWeekend, stockTrading;    // 2054 2035 2036 2037
    std::int32_t easter, labor, thanksgiving, scEaster;                 // 2039 2040 2041 2042
    std::int32_t seasonalFilterIndex;                                   // 2011
    std::int32_t stockDayIndex;                                         // 2038
    std::int32_t easterIndex, laborIndex, thanksgivingIndex, scEasterIndex; // 2046 .. 2049
};

// Control ids of the pages.
namespace x12id {
constexpr int BaseName = 1960, Multiplicative = 1964, Additive = 1965, PseudoAdditive = 1966,
              LogAdditive = 1967, SaveD10 = 2012, SaveD11 = 2065, SaveD12 = 2013, SaveD13 = 2014,
              SaveD16 = 2066, SaveD18 = 2063, HendersonAuto = 2023, HendersonFixed = 2024,
              HendersonLength = 1982, SeasonalFilter = 2011;
constexpr int NoStability = 2030, SlidingSpans = 2005, History = 2003, Residuals = 2001,
              OutlierDetection = 2004, SpectralPlots = 3030;
constexpr int ArimaText = 1978, SampleText = 2064, Constant = 2025, SeasonalDummies = 2026,
              ModelFile = 1962, NoArima = 2006, InlineArima = 2007, ArimaFromFile = 2028,
              OutOfSample = 2029, SelectBest = 2010, NoTransform = 1979, Logistic = 1980,
              AutoTransform = 1981, BoxCox = 2021, BoxCoxPower = 2022, InlineGroup = 2018,
              FileGroup = 2019, FileLabel = 2020, Browse = 2015;
constexpr int CalendarNone = 2031, CalendarX11 = 2032, CalendarArima = 2033, Aic = 2034,
              TradingGroup = 2043, HolidayGroup = 2044, NoTrading = 2054, DayOfWeek = 2035,
              WeekdayWeekend = 2036, StockTrading = 2037, StockDay = 2038, StockLabel = 2045,
              Easter = 2039, Labor = 2040, Thanksgiving = 2041, ScEaster = 2042,
              EasterDays = 2046, LaborDays = 2047, ThanksgivingDays = 2048, ScEasterDays = 2049,
              EasterLabel = 2050, LaborLabel = 2051, ThanksgivingLabel = 2052, ScEasterLabel = 2053;
constexpr int X11List = 2055, X11Add = 2056, X11Edit = 2057, X11Remove = 2058, ArimaList = 2059,
              ArimaAdd = 2060, ArimaEdit = 2061, ArimaRemove = 2062;
constexpr int DateAdditive = 3000, DateLevelShift = 3001, DateTemporary = 3002, DateRamp = 3003,
              FirstYear = 3004, SecondYear = 3005, FirstPeriod = 3006, SecondPeriod = 3007,
              FirstYearLabel = 3008, FirstPeriodLabel = 3009, SecondYearLabel = 3010,
              SecondPeriodLabel = 3011;
} // namespace x12id

// What the pages show for a record: the controls greyed and hidden.
struct X12SheetLayout {
    std::set<int> disabled;
    std::set<int> hidden;
};
X12SheetLayout x12SheetLayout(const X12DialogBuffer& buffer, bool monthly);

// The choices of the pages' lists, in the order of their indexes.
std::vector<std::string> x12ListItems(int listId);

// The setting the sheet runs on: the frequency and the Outliers page.
struct X12SheetContext {
    bool monthly = true;
    X12OutlierPage* outliers = nullptr;
};

// The sheet as the window layer shows it: 1 for OK. Null uninstalls.
using X12SheetFunction = int (*)(X12DialogBuffer& buffer, X12SheetContext& context);
void installX12Sheet(X12SheetFunction sheet);
bool x12SheetInstalled();

// Runs the installed sheet over the record; without one, error 400 and
// Cancel.
int runX12Dialog(X12DialogBuffer& buffer, X12SheetContext& context);

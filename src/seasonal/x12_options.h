// x12_options.h - the options of the X12 seasonal adjustment and their option words.
//
// One `X12Options` object lives for the whole run of the program
// (`x12Options`): a command's option list starts from the defaults
// (`resetAll`), while every run resets only what `resetForRun` lists, so a
// run from the menu starts its sheet from what the last run left. The
// options are read from the command's 20 upper-case option strings
// (`parseOptions`), checked and completed before the run (`validate`), and
// turned back into the lower-case option text of the history line
// (`optionText`). The output series of a run are the group that
// `makeOutputGroup` builds from the SAVE words: member i belongs to the
// i-th word that is not SP1 or SP2.
#pragma once

#include "core/vstring.h"

#include <memory>
#include <string>
#include <vector>

class sample;
class series;
class series_list;
class workfile;
struct X12DialogBuffer;

constexpr int X12MaxBaseNameLength = 20;
constexpr int X12GraphRequestCount = 6;

class X12Options {
  public:
    X12Options();
    virtual ~X12Options();
    X12Options(const X12Options&) = delete;
    X12Options& operator=(const X12Options&) = delete;

    // Program start: no base name, no dialog series, then resetAll.
    void initialize();
    // The start of every run.
    void resetForRun();
    // Before an option list is read: everything back to its default but the
    // series and samples of the run, the base name, the dialog's series and
    // workfile and the outlier lists.
    void resetAll();
    // Reads the 20 upper-case option strings; null does nothing at all.
    void parseOptions(const vstring* options);
    // Checks and completes the options before a run; the first failure
    // stays pending.
    void validate();
    // Error 500 for a null sample, 250 unless quarterly or monthly;
    // otherwise stores it as the adjustment sample.
    void setSample(const sample* s);
    // The ARIMA estimation sample from its text (a sample object's name or
    // a SMPL text); error 1122 unless it is a gap-free part of the
    // adjustment sample.
    void setEstimationSample(const vstring& text);
    void releaseEstimationSample();
    // The option words that give these options, lower case, comma-separated.
    const vstring& optionText();
    // Whether the SAVE list holds the word (upper case, exact tokens).
    bool savesTable(const char* word) const;
    // The output series of the SAVE words, named after the base name; null
    // with the error pending, or when nothing is saved. The caller owns it.
    series_list* makeOutputGroup(const vstring& seriesName);
    // The blank-separated SAVE words, upper case.
    std::vector<std::string> saveWords() const;
    // The suffix of the output series of a SAVE word ("_SA" for D11 ...).
    static std::string outputSuffix(const std::string& word);
    // The variables of a regressors text that may take an AIC test, each
    // followed by a blank.
    static vstring aicTestVariables(const vstring& variables, bool x11Step);
    // The options sheet's record from these options and back (x12_sheet.cpp).
    // Filling it empties the outlier lists when the series or the active
    // workfile is not that of the last sheet.
    void toDialogBuffer(X12DialogBuffer& buffer);
    void fromDialogBuffer(const X12DialogBuffer& buffer);
    // The regression variables the sheet composes: the constant and the
    // seasonal dummies; the trading-day and holiday words; the outlier
    // entries (each followed by a blank).
    void addFixedRegressors(bool constant, bool seasonalDummies);
    void addCalendarRegressors();
    void addOutlierRegressors();
    // Month or quarter of the adjustment sample's first and last observation.
    int firstPeriod() const;
    int lastPeriod() const;

    // ---- fields ----
    std::vector<std::string> x11Outliers;
    std::vector<std::string> arimaOutliers;
    series* adjustedSeries = nullptr;
    const sample* adjustmentSample = nullptr;
    std::unique_ptr<sample> estimationSample;
    series* dialogSeries = nullptr;
    workfile* dialogWorkfile = nullptr;
    int optionsGiven = 0;
    int adjustmentMode = 0;   // 0 multiplicative, 1 additive, 2 pseudo-additive, 3 log-additive
    int seasonalFilter = 0;   // 0 automatic, 1 3x1 ... 5 3x15, 6 stable, 7 X11 default
    int outputType = 2;       // 0 summary, 1 trend, 2 seasonal adjustment
    int hendersonLength = 0;  // 0 automatic, else odd 3 to 101
    double sigmaLower = 1.5;
    double sigmaUpper = 2.5;
    int x11Easter = 0;
    int appendForecasts = 0;
    int finalOutliers = 3;    // 0 AO, 1 LS, 3 not given
    int forceTotals = 3;      // 0 totals, 1 round, 2 both, 3 not given
    vstring specFile;
    vstring baseName;
    vstring saveList;
    vstring optionTextCache;
    vstring graphFolder;
    vstring modelSampleText;
    int arimaChoice = 0;      // 0 none, 1 in-line model, 2 automatic selection
    int transformKind = 2;    // 0 logistic, 1 automatic, 2 none, 3 Box-Cox power
    double boxCoxPower = 0;
    vstring x11Regressors;
    vstring regressors;
    vstring arimaModel;
    int autoModel = 2;        // 0 both modes, 1 automatic selection, 2 none
    vstring modelFile;
    int selectBest = 0;
    int outOfSample = 0;
    int estimateSpec = 0;
    int outlierSpec = 0;
    int checkSpec = 0;
    int maxLead = -1;
    int maxBack = -1;
    int slidingSpans = 0;
    int historyRevisions = 0;
    int aicX11 = 0;
    int aicRegression = 0;
    int easterHoliday = 0, easterDays = 7;
    int laborHoliday = 0, laborDays = 7;
    int thanksgivingHoliday = 0, thanksgivingDays = 16;
    int scEasterHoliday = 0, scEasterDays = 7;
    int tradingDays = 0;      // 0 none, 1 td, 2 td1coef, 3 tdstock
    int stockDay = 0;
    int calendarIn = 0;       // 0 nowhere, 1 x11regression, 2 regression
    int calendarAic = 0;
    int plotSpectra = 0;
    int graphRequests[X12GraphRequestCount] = {};
    int graphFolderGiven = 0;

  private:
    bool checkInputFile(vstring& path, bool checkFolder);
    bool makeGraphFolder();
    void addImpliedSaves();
};

// The options of the program's run.
X12Options& x12Options();

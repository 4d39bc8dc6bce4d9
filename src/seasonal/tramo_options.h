// tramo_options.h - the options of the TRAMO/SEATS procedure, their checks and its input files.
//
// `qxTramoSeatsOptions` lives for the whole run of the program and keeps
// the last options between runs. A run reads its options from the
// procedure's option words (RUNTYPE, OPT, REG, REGNAME, SAVE) or, from the
// menu, from the options sheet; `validate` checks what either gave. The
// options object also writes the input files of the run:
//
// - "TRAMO/SERIE" (TRAMO's input) and "SEATS/SERIE2" (SEATS's): a series
//   block ("qxtramo", "n year period frequency", one " value" line per
//   observation, NA as " -99999") and the namelists; lines end with CR LF;
// - "TRAMO/QXREGn.DAT": the data of one user regressor (a series or the
//   members of a group), one row per observation of the sample.
//
// Every file and folder name under the run folder is upper case: the
// outside library is given the same names it is read back by.
#pragma once

#include "core/vstring.h"
#include "seasonal/run_folder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class nobject;
class sample;
class series;
class workfile;

namespace tramo {

// Output series: the base name and the suffix of each save index.
constexpr int SaveCount = 8;
extern const char* const SaveSuffixes[SaveCount];   // "_HAT" ... "_CYC"
extern const char* const SaveWords[SaveCount];      // "HAT" ... "CYC"
constexpr int MaxBaseNameLength = 20;
constexpr int MaxObservations = 600;
constexpr int NoValue = -9999;

// The 15 folders of a run under the run folder, in the order they are made.
extern const char* const RunFolders[15];

// The integer after KEY= in a blank-separated text (keys compared upper
// cased; the leading integer of the value, so a trailing comma is ignored);
// NoValue when the key is absent or either text is empty.
long namelistIntValue(std::string_view text, std::string_view key);

// The sample checks: 1151 for a frequency other than annual, semi-annual,
// quarterly or monthly; 99 for a sample with breaks; 1150 above 600
// observations; 29 below 36 (12 or more periods a year) or four years of
// at least 12 observations.
bool checkTramoSeatsSample(const sample& smpl);

// The facts of the series block.
struct SeriesBlockFacts {
    int count = 0;
    int firstYear = 0;
    int firstPeriod = 1;
    int periodsPerYear = 1;
    const double* values = nullptr; // count values
};
// Line 2 of the block of a sample: its count, first year and period and
// the periods per year (1 for annual data).
SeriesBlockFacts sampleHeaderValues(const sample& smpl);
std::string seriesBlockText(const SeriesBlockFacts& facts);

// The items of the $INPUT line that the sheet's fields give.
struct InputLineFacts {
    int periodsPerYear = 12;
    int runType = 2; // 0 TRAMO, 1 SEATS, 2 both
    int transformation = 2;
    int arimaSearch = 2;
    int outlierChoice = 0;
    int easterChoice = 0;
    int tradingDayChoice = 0;
    int holidayAdjust = 0;
    int forecastHorizon = 8;
    int p = 0, q = 1, d = 1, bp = 0, bq = 1, bd = 1;
    int regressionSeries = 0; // "ireg=" when above 0
};
// The whole line with its CR LF; "" (with 1151 raised) for a frequency
// TRAMO cannot take.
std::string inputLineText(const InputLineFacts& facts);

// A user regressor block: "$REG iuser=-1, nser=k, ilong=L[, regeff=r]$"
// (a holiday: "$REG iuser=-2, nser=k, ilong=L$") and the data file's path.
std::string userRegressorBlockText(int k, int ilong, int regeff, bool holiday, const std::string& path);
// An outlier block: "$REG iuser=2, nser=1[, regeff=r]$" and "position type".
std::string outlierBlockText(int position, const std::string& type, int regeff);
// The allocation codes of the two kinds of block; -1 for an unknown word.
int regressorAllocationCode(std::string_view word);
int outlierAllocationCode(std::string_view word);

// The command form of the namelists: the $INPUT line of OPT and the extra
// items (none when both are empty) and, with regPairs, each REG pair.
std::string commandNamelistText(const std::string& optText, const std::vector<std::string>& extra,
                                const std::vector<std::string>* regPairs);

// Rows of a regressor data file: " value" per member and CR LF per row.
// Returns false with 38 raised at the first NA (the rows before it written).
bool regressorRowsText(const std::vector<const double*>& members, int first, int last, std::string& out);

} // namespace tramo

// The transfer record of the options sheet: the controls in their order.
struct TramoSeatsTransfer {
    char baseName[20];
    std::int32_t save[tramo::SaveCount];
    std::int32_t runSeats;
    char horizon[8];
    char orders[6][8]; // p, q, d, bp, bq, bd
    std::int32_t holiday;
    std::int32_t userHoliday;
    char holidaySeries[24];
    std::int32_t transformation;
    std::int32_t arimaSearch;
    std::int32_t outlierChoice;
    std::int32_t easterChoice;
    std::int32_t tradingDayChoice;
};

class qxTramoSeatsOptions {
  public:
    qxTramoSeatsOptions() = default;
    virtual ~qxTramoSeatsOptions() = default;

    // Makes the run's own folder (`RunFolder`) inside the temporary folder
    // and the library's folder tree in it; `releaseFolders` removes them
    // (and so does the next `prepareFolders`, or the last copy going).
    bool prepareFolders();
    void releaseFolders();
    bool setBaseName(const vstring& argument, const char* seriesName);
    void resetForCommand();
    bool parseCommandOptions(const vstring* options);
    void parseSaveList(const std::string& value);
    bool addRegressorByName(const std::string& name);
    bool writeRegressorFile(nobject& item, int lastObs);
    bool checkBaseName();
    bool validate();
    void toTransfer(TramoSeatsTransfer& record, const series* s);
    void fromTransfer(const TramoSeatsTransfer& record, const series* s);
    bool checkAfterDialog();
    int saveCount() const;
    bool saveFlag(int index) const { return index >= 0 && index < tramo::SaveCount && save[index] != 0; }

    // The input files (nothing, false, while an error is pending).
    bool writeTramoInput(const sample& smpl, const series& s);
    bool writeSeatsInput(const sample& smpl, const series& s);
    // The $INPUT line of the sheet's fields and its regression blocks (their
    // data files are written here).
    bool inputNamelistText(const sample& smpl, std::string& out);

    std::string listSeries;
    const workfile* listWorkfile = nullptr;
    std::string runFolder;     // ends with a separator
    std::shared_ptr<seasonal::RunFolder> runFolderOwner;
    std::string programFolder; // ends with a separator
    int regFileNumber = 1;
    std::uint8_t fromCommand = 0;
    std::string baseName;
    int runType = 2;
    int transformation = 2;
    int arimaSearch = 2;
    int outlierChoice = 0;
    int easterChoice = 0;
    int tradingDayChoice = 0;
    std::uint8_t holidayAdjust = 0;
    int forecastHorizon = 8;
    int arOrder = 0;
    int maOrder = 1;
    int diffOrder = 1;
    int seasonalArOrder = 0;
    int seasonalMaOrder = 1;
    int seasonalDiffOrder = 1;
    std::array<std::uint8_t, tramo::SaveCount> save{};
    std::string optText;
    std::vector<std::string> regList;
    std::vector<std::string> tramoExtraInput;
    std::vector<std::string> userRegressors;
    std::vector<std::string> outliers;
    std::uint8_t userHoliday = 0;
    std::string holidaySeriesName;
    std::vector<std::string> seatsExtraInput;

  private:
    std::string nextRegressorPath();
    bool userRegressorBlocks(const sample& smpl, std::string& out, int& announced);
    bool outlierBlocks(const sample& smpl, std::string& out, int& count);
    bool writeSeriesAndNamelists(const sample& smpl, const series& s, const std::string& path, bool seats);
};

// The options of the program's run.
qxTramoSeatsOptions& tramoSeatsOptions();

// The folder where the library and its companion files are looked for: the
// setting "TramoPath" of the program key when it names a folder, else the
// program folder.
std::string tramoProgramFolder();

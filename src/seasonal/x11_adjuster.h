// x11_adjuster.h - one run of the outside X11 program for one series.
//
// `X11ProgramAdjuster` is the X11 method of the SEAS and X11 procedure
// (stats/seasonal_driver.h). Its steps do nothing while an error is
// pending: the constructor checks the temporary and the program folders;
// `setOptions` takes the options and checks them against the data;
// `writeInputFiles` deletes the files of the last run and writes the batch,
// standard-input, control and data files; `runProgram` starts "X11SS.EXE"
// (monthly) or "X11Q2.EXE" (quarterly) as a child process in the temporary
// folder with the standard-input file as its input and a log as its
// output, waits in 250 ms slices pumping messages, and kills and reaps it
// on the user break or after the time limit (60 s); `readResults` collects
// the program's error and results files into the output text and reads the
// tables D10 (the factors, with the year-ahead factors repeated to the end
// of the workfile) and D11 (the adjusted series) into the outputs.
//
// The files live in a run folder of the adjuster's own inside the
// temporary folder (the settings' TempPath), made by `writeInputFiles` and
// removed with the adjuster; a run read back in full then leaves its files
// in the temporary folder itself, for the R option. With
// `useTemporaryFolderItself` (the W and R options of the procedure) the
// files live in the temporary folder itself. The
// programs are looked for without regard to letter case in the X11 folder:
// the setting "X11Path" of the program key when it names a folder, else
// the program folder. A program file larger than 300,000 bytes is of the
// new kind, which handles years from 2000 on; with an older one holiday
// adjustments past 1999 are refused and the "19**" years of its printed
// output are mended.
#pragma once

#include "seasonal/run_folder.h"
#include "stats/seasonal_driver.h"

#include <cstdint>
#include <memory>
#include <string>

class TextObject;
class sample;
class series;

// File indexes of `X11ProgramAdjuster::filePath`.
enum X11File : int {
    X11BatchFile = 1,
    X11InputFile = 2,   // the CTC file: the program's standard input
    X11ControlFile = 3,
    X11DataFile = 4,
    X11ErrorFile = 5,
    X11MonthlyProgram = 6,
    X11MonthlyTable = 7,
    X11QuarterlyProgram = 8,
    X11QuarterlyTable = 9,
    X11ResultsFile = 11,
    X11ConsoleLog = 12,
};

// Size above which a program file is of the new kind.
constexpr std::int64_t X11NewProgramBytes = 300000;
// The run's time limit.
constexpr std::int64_t X11TimeLimitMs = 60000;

// The folder in which the X11 programs are looked for.
std::string x11ProgramFolder();

class X11ProgramAdjuster : public X11Adjuster {
  public:
    X11ProgramAdjuster(series* source, series* adjusted, series* factors);
    ~X11ProgramAdjuster() override;
    X11ProgramAdjuster(const X11ProgramAdjuster&) = delete;
    X11ProgramAdjuster& operator=(const X11ProgramAdjuster&) = delete;

    void setOptions(int additive, int tradingDay, int holiday, int slidingSpans) override;
    void useTemporaryFolderItself() override { shared_ = true; }
    void writeInputFiles() override;
    void runProgram() override;
    nobject* readResults() override;

    // The path of a file of the run; empty for an unknown index.
    std::string filePath(int index) const;
    bool optionsValid() const { return optionsValid_ != 0; }
    bool newProgram() const { return newProgram_ != 0; }
    // The run's time limit (tests shorten it).
    void setTimeLimit(std::int64_t ms) { timeLimitMs_ = ms; }

  private:
    void validateData();
    void publishRun();
    void deleteFiles();
    void writeFile(int index, const std::string& text);
    bool checkProgram();
    TextObject* readOutputText();
    void readTables();
    bool quarterly() const;
    int lastYear() const;

    series* adjusted_ = nullptr;
    series* factors_ = nullptr;
    series* source_ = nullptr;
    std::unique_ptr<sample> sample_;
    int additive_ = 0;
    int slidingSpans_ = 0;
    int optionsValid_ = 0;
    bool shared_ = false;
    seasonal::RunFolder runFolder_;
    std::string sharedFolder_; // the temporary folder the run folder is in
    std::string temporaryFolder_;
    std::string programFolder_;
    int holiday_ = 0;
    int tradingDay_ = 0;
    std::string seriesCode_;
    int newProgram_ = 0;
    bool programChecked_ = false;
    std::int64_t timeLimitMs_ = X11TimeLimitMs;
};

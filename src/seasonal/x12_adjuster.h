// x12_adjuster.h - one run of the outside X12 program for one series.
//
// `X12Adjuster` carries a run through its steps, each doing nothing while
// an error is pending: the constructor checks the temporary and program
// folders and the data; `writeSpecFile` deletes the files of the last run
// and writes the data and specification files; `runProgram` starts the
// program as a child process (an argument vector, no shell) and waits for
// it in 250 ms slices, pumping messages, killing it on the user break;
// `readResults` reads the error file, the output text and every saved
// table and spectrum back into the text, the output series and matrices.
//
// Files live in a run folder of the adjuster's own inside the temporary
// folder (the settings' TempPath), removed with the adjuster; the program
// "X12A.EXE" is looked for without regard to case in the X12 folder: the
// setting "X12Path" of the program key when it names a folder, else the
// program folder. The program is given its own path and the
// specification's path, both without their extensions: it finds its files
// by that stem.
#pragma once

#include "core/vstring.h"
#include "seasonal/run_folder.h"

#include <memory>
#include <string>

class X12Options;
class TextObject;
class sample;
class series;
class series_list;

// File indexes of `X12Adjuster::filePath`.
enum X12File : int {
    X12SpecFile = 2,
    X12DataFile = 3,
    X12ErrorFile = 4,
    X12ProgramFile = 5,
    X12FileStem = 6,
    X12OutputFile = 8,
    X12ConsoleLog = 9,
};

// The folder in which "X12A.EXE" is looked for.
std::string x12ProgramFolder();
// The temporary folder of the run: the settings' TempPath.
std::string x12TemporaryFolder();

class X12Adjuster {
  public:
    X12Adjuster(series* s, X12Options& options, series_list* outputs);
    virtual ~X12Adjuster();
    X12Adjuster(const X12Adjuster&) = delete;
    X12Adjuster& operator=(const X12Adjuster&) = delete;

    void checkData();
    std::string filePath(int index) const;
    void writeSpecFile();
    void runProgram();
    // The output text (the caller owns it), or null.
    TextObject* readResults();
    void makeGraphs(series_list* group);
    void deleteWorkFiles();

    bool ready() const { return ready_ != 0; }
    const sample& adjustmentSample() const { return *sample_; }
    // The run folder the files are in.
    const std::string& temporaryFolder() const { return temporaryFolder_; }

  private:
    void deleteFile(const std::string& path);
    void writeDataFile();
    TextObject* readOutputText();
    bool readErrorFile(TextObject& text);
    void readSavedSeries(const std::string& word, series* target, TextObject& text);
    void storeSpectrum(const std::string& word);

    X12Options& options_;
    series* series_ = nullptr;
    series_list* outputs_ = nullptr;
    std::unique_ptr<sample> sample_;
    int ready_ = 0;
    seasonal::RunFolder runFolder_;
    std::string temporaryFolder_;
    std::string programFolder_;
    std::string graphicsFolder_;
};

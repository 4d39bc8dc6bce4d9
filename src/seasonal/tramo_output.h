// tramo_output.h - the result files TRAMO and SEATS leave in the run folder, and their readers.
//
// `TramoOutput` and `SeatsOutput` know the result files by index: the file
// name, its folder under the run folder and the description that labels a
// series read from it. They delete the files of an earlier run, load the
// main output text and read result data files into series:
//
// - ".T": after 6 header lines, one value per observation of the sample;
// - TRAMO ".T6" (forecasts): m on header line 1; 3 (m + 1) numbers
//   skipped, then m rows of three whose third is the forecast;
// - SEATS ".T5" (forecasts): c on header line 1 gives h = (c - 1) / 2
//   forecasts; header line 3 a nonzero integer makes rows of 3 numbers,
//   else of 1; (h + 1) rows skipped, then h rows whose last number is the
//   forecast.
//
// Forecasts fill the observations after the sample's end, as far as the
// workfile reaches. The files are untrusted: counts are bounded, a file
// shorter than its counts or its sample raises 49 naming it (the values read
// before the end stay), a token that is not a number 47. Before a file is
// read the observations it fills are set to NA, so a missing or short file
// never leaves the values of an earlier run.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TextObject;
class sample;
class series;

namespace tramo {

enum class ResultLayout { PerObservation, TramoForecast, SeatsForecast };

// What a reader fills: values[first..last] for a sample; forecasts from
// last + 1 to end (the workfile's last observation).
struct ResultTarget {
    double* values = nullptr;
    int first = 0;
    int last = 0;
    int end = 0;
};

// Reads the bytes of one result data file into the target: 0 when
// complete, else the error code to raise (49 short, 47 malformed). The
// header lines are returned without their line ends.
int readResultBytes(std::string_view bytes, int headerLines, ResultLayout layout, const ResultTarget& target,
                    std::vector<std::string>& headers);

// Deletes the files of the folder whose names match the pattern (one "*"
// at most; letter case ignored). Returns 0, or the last failure's code.
int deleteMatchingFiles(const std::string& folder, std::string_view pattern);

} // namespace tramo

namespace tramo {

// What the TRAMO and SEATS result tables share: the run folder, the program
// that labels what is read, the range check of an index, the main output
// text and the labels of a series read from a result file.
class ResultFiles {
  public:
    virtual ~ResultFiles() = default;

    // The file name of the index ("" for an unused index); an index out of
    // range raises an internal error.
    std::string fileName(int index) const;
    // The description that labels a series read from the file: its own
    // description, else the file name.
    std::string fileDescription(int index) const;
    // Loads the first of the main output files that opens; none raises
    // "unable to open" naming them all and the program's input file.
    bool loadMainText(TextObject& text) const;
    void labelSeries(series& s, int index) const;
    virtual void removeOldFiles() const = 0;
    virtual int readSeries(int index, std::vector<std::string>& headers, series* s, bool finish) const = 0;

  protected:
    // mainFiles: below the run folder, in the order they are tried.
    ResultFiles(std::string runFolder, const char* program, int count, const char* inputFile,
                std::vector<std::string> mainFiles);
    // Null for an unused index.
    virtual const char* nameAt(int index) const = 0;
    // Null where the file name serves.
    virtual const char* descriptionAt(int index) const = 0;

    std::string runFolder_;

  private:
    const char* program_;
    int count_;
    const char* inputFile_;
    std::vector<std::string> mainFiles_;
};

} // namespace tramo

class TramoOutput final : public tramo::ResultFiles {
  public:
    explicit TramoOutput(std::string runFolder);

    static constexpr int Count = 28;
    // The folder of the index under the run folder; `several` tells a name
    // that stands for several files.
    std::string folderFor(int index, bool* several = nullptr) const;
    void removeOldFiles() const override;
    int readSeries(int index, std::vector<std::string>& headers, series* s, bool finish) const override;

  private:
    const char* nameAt(int index) const override;
    const char* descriptionAt(int index) const override;
};

class SeatsOutput final : public tramo::ResultFiles {
  public:
    explicit SeatsOutput(std::string runFolder);

    static constexpr int Count = 112;
    std::string folderFor(int index) const;
    void removeOldFiles() const override;
    int readSeries(int index, std::vector<std::string>& headers, series* s, bool finish) const override;

  private:
    const char* nameAt(int index) const override;
    const char* descriptionAt(int index) const override;
};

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

class TramoOutput {
  public:
    explicit TramoOutput(std::string runFolder) : runFolder_(std::move(runFolder)) {}
    virtual ~TramoOutput() = default;

    static constexpr int Count = 28;
    std::string fileName(int index) const;
    std::string fileDescription(int index) const;
    // The folder of the index under the run folder; `several` tells a name
    // that stands for several files.
    std::string folderFor(int index, bool* several = nullptr) const;
    void removeOldFiles() const;
    bool loadMainText(TextObject& text) const;
    int readSeries(int index, std::vector<std::string>& headers, series* s, bool finish) const;
    void labelSeries(series& s, int index) const;

  private:
    std::string runFolder_;
};

class SeatsOutput {
  public:
    explicit SeatsOutput(std::string runFolder) : runFolder_(std::move(runFolder)) {}
    virtual ~SeatsOutput() = default;

    static constexpr int Count = 112;
    std::string fileName(int index) const;
    std::string fileDescription(int index) const;
    std::string folderFor(int index) const;
    void removeOldFiles() const;
    bool loadMainText(TextObject& text) const;
    int readSeries(int index, std::vector<std::string>& headers, series* s, bool finish) const;
    void labelSeries(series& s, int index) const;

  private:
    std::string runFolder_;
};

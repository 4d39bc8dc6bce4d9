// tsd_file.h - TSD text series files: the header, the values, reading and writing blocks.
//
// A TSD file holds series blocks one after another. A block is two header
// lines and data lines of five values each:
//
//   line 1: columns 1-16 the name, 17-80 the description;
//   line 2: 17-32 the source, 33-44 the modification time MM/DD/YYhhmm,
//           45-52 the start date, 53-60 the end date, 61 the frequency
//           letter (A, S, Q, M, W, D), for daily data the seven day
//           switches in columns 74-80 (74 and 80 the weekend days);
//   data:   fields of 15 characters, "% 15.8E" (NA written as 1e15).
//
// Dates in the header are YYYY01 (annual), YYYY0P (half-years and
// quarters), YYYYMM (months) and YYYYMMDD (weeks and days). On reading,
// 1e15, 1e-37 and 999999920000000 are missing values.
//
// The writer writes a series from its first to its last value that is not
// NA; a series that is NA throughout is left out (its block could only
// carry dates outside the range). A value whose exponent needs three digits
// is written with one mantissa digit less, so that every field stays 15
// characters wide.
//
// The reader checks every header (errors 252 to 255 and 250, as the header
// fields say) before a series is made, and a scan of the whole file
// (`scanTSDFile`) finds the common frequency and range first.
#pragma once

#include "core/vstring.h"

#include <cstddef>
#include <string>

class FileSpecification;
class basedate;
class series;
class workfile;

// The header of one series as read.
struct TSDInfo {
    std::string name;        // trimmed, upper case
    std::string description; // trimmed
    std::string source;      // trimmed
    std::string start;       // date text of the start ("1990.1", "01/15/1990")
    std::string end;         // date text of the end
    std::string timeStamp;   // columns 33-40
    int frequency = 6;       // a frequency code; undated until a header is read
};

// The result of a scan over a whole file.
struct TSDBounds {
    int observations = 0;
    int seriesCount = 0;
    int frequency = 6;
    std::string start;
    std::string end;
};

// Reads the two header lines at the current position.
bool readTSDHeader(FileSpecification& file, TSDInfo& info);
// The checks and fields of the two header lines of a block.
bool parseTSDHeader(const std::string& line1, const std::string& line2, TSDInfo& info);
// The number of observations a header spans (0 when its end lies before
// its start); -1 with the error pending.
int tsdObservationCount(const TSDInfo& info);
// The line of a text that starts at `at`, without its line end (CR LF or
// LF); `at` moves past it. False at the end of the text.
bool nextTSDLine(const std::string& text, std::size_t& at, std::string& line);
// The count values of a block whose data lines start at `at` in a text
// (missing-value codes read as NA; error 49 when the lines run out).
bool readTSDValues(const std::string& text, std::size_t at, int count, double* values);
// The frequency code of header line 2 (columns 61 and 74-80); -1 with the
// error raised.
int tsdFrequencyOfLine(const std::string& line2);
// The date text of a header date field.
std::string tsdDateToText(const std::string& field, int frequency, int dayFirst);
// Scans the file from its start and rewinds it; false with an error pending.
bool scanTSDFile(FileSpecification& file, bool mixedFrequencies, TSDBounds& bounds);
// Opens the file for reading and scans it; false with an error pending and
// the file closed.
bool openScannedTSDFile(FileSpecification& file, bool mixedFrequencies, TSDBounds& bounds);

// Reads the next series block into a new series of the workfile (which
// must be the active one; a holding workfile holds it); the series, or
// null with an error pending. A header name that is no valid name is made
// one; one that cannot be, or is taken, becomes the next free "SER" name.
series* readTSDSeries(workfile& wf, FileSpecification& file);

// The header date field of an observation of the base.
std::string formatTSDDate(const basedate& base, int obs);
// One value field of 15 characters (NA as 1e15).
std::string formatTSDValue(double value);
// Appends the block of a series of the workfile to `out`; nothing for a
// series that is NA throughout. Error 250 for an undated workfile.
bool writeTSDSeries(const series& s, const workfile& wf, std::string& out);
// Appends the block of observations first to last of the series under the
// name given (its first 16 characters).
bool writeTSDBlock(const series& s, const workfile& wf, const std::string& name, int first, int last,
                   std::string& out);
// Appends the blocks of every series of the workfile (RESID and the
// constant series aside), in list order.
bool saveWorkfileTSD(const workfile& wf, std::string& out);

// Keeps a workfile active while a block is read into it or written from it.
class TSDActiveWorkfile {
  public:
    explicit TSDActiveWorkfile(workfile* wf);
    ~TSDActiveWorkfile();
    TSDActiveWorkfile(const TSDActiveWorkfile&) = delete;
    TSDActiveWorkfile& operator=(const TSDActiveWorkfile&) = delete;

  private:
    workfile* previous_;
};

// TSDFETCH: every series of the file into the active workfile, converted
// by the method word; series of a frequency that cannot be converted are
// named together in one error 250 at the end.
void fetchTSDFile(const vstring& path, int method);
// Writes `text` as the file at the full path (created anew).
bool writeTSDText(const vstring& path, const std::string& text);

// x12_files.h - the texts of the X12 input files and the readers of its result files.
//
// The outside X12 program reads a specification file ("QXX12TMP.SPC") and a
// data file ("QXX12TMP.DAT") and leaves an error file, an output file, one
// file per saved table and the spectrum files. This file holds the pure
// halves of both directions, free of the workfile: the builders turn the
// options and the facts of the series into the bytes of the two input files
// (CR LF line ends written explicitly), and the readers take the result
// files' bytes apart. The result files come from an outside program and
// are read as untrusted input: every record is checked and nothing is
// allocated from a count the file gives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class X12Options;

// What the specification file says of the series.
struct X12SeriesFacts {
    std::string displayName;  // written into the title, cleaned of quotes and control bytes
    std::string name;
    std::string dataPath;     // full path of the data file
    int startYear = 0;
    int startPeriod = 0;
    bool quarterly = false;
    bool hasModelSpan = false;
    int spanFirstYear = 0, spanFirstPeriod = 0, spanLastYear = 0, spanLastPeriod = 0;
};

// The data file: " " + value in "%.12g" + CR LF per value.
std::string x12DataText(const double* values, int count);
// The series block.
std::string x12SeriesBlock(const X12SeriesFacts& facts);
// The model blocks (transform ... history), each under its condition.
std::string x12ModelBlocks(const X12Options& options);
// The x11 block.
std::string x12X11Block(const X12Options& options);
// The lines of a user specification file, each followed by CR LF (a final
// line without a line end included); false when the file has no line.
bool x12UserSpecText(std::string_view bytes, std::string& out);
// The title text: double quotes become single quotes, control bytes blanks.
std::string x12TitleText(std::string_view displayName);

// The error file taken apart: blank lines dropped, leading blanks dropped,
// the two heading lines skipped; `reportsError` when a remaining line
// starts with "ERROR:". `hasLines` is false for a file without a non-blank
// line.
struct X12ErrorReport {
    bool hasLines = false;
    bool reportsError = false;
    std::vector<std::string> lines;
};
X12ErrorReport readX12ErrorFile(std::string_view bytes);

// Records of a table or spectrum file: after two heading lines, records of
// an unsigned index and `columns` numbers separated by white space. At most
// `maxRecords` records are read into `out` (columns numbers each); the
// number read whole is returned: reading stops at the end of the bytes or
// at the first token that is not what the record needs.
int readX12Records(std::string_view bytes, int columns, int maxRecords, std::vector<double>& out);

// Rows of a spectrum file.
constexpr int X12SpectrumRows = 61;
// Largest result file read (the output text included).
constexpr std::size_t X12MaxResultFileBytes = std::size_t(64) << 20;

// x11_files.h - the texts of the X11 input files and the reader of its table file.
//
// An X11 run reads its standard input (the names of the control and the
// error file), the control file (four namelist blocks: the series, the
// options of monthly data, the tables to write and the run with its title
// and file names) and the data file, and leaves an error file, a results
// file and a table file. This file holds the pure halves, free of the
// workfile: the builders turn the facts of one run into the bytes of the
// input files (CR LF line ends written explicitly, as the program's text
// files have them) and the reader takes the table file's numbers one by
// one. The table file comes from an outside program and is untrusted:
// reading stops at its end or at the first token that is not a number, and
// nothing is allocated from what it says.
#pragma once

#include <string>
#include <string_view>

// What the control file says of one run.
struct X11RunFacts {
    bool quarterly = false;
    std::string code;           // series code: 6 characters, blank padded, upper case
    int firstYear = 0, firstPeriod = 0, lastYear = 0, lastPeriod = 0;
    bool slidingSpans = false;
    bool factors = false;       // table D10 wanted (a factor series)
    bool additive = false;
    int tradingDay = 0;         // 0 never, 1 always, 2 if significant
    int holiday = 0;
    std::string temporaryFolder; // the folder of the table file, without a final separator
    std::string dataPath;
    std::string resultsPath;
};

// The series code of a name: its first 6 characters, blank padded, upper case.
std::string x11SeriesCode(std::string_view name);
// The date text of a year: the last two digits when the run ends before
// 2000, the whole year otherwise.
std::string x11YearText(int year, int lastYear);

// The batch line: program + " < " + CTC file.
std::string x11BatchText(const std::string& programPath, const std::string& ctcPath);
// The standard input: the control file's and the error file's paths.
std::string x11CtcText(const std::string& controlPath, const std::string& errorPath);
// One line per value: " " + "%32.20f" + CR LF.
std::string x11DataText(const double* values, int count);

// The four blocks of the control file, and all of them in order.
std::string x11SeriesNamelist(const X11RunFacts& facts);
std::string x11OptionNamelist(const X11RunFacts& facts); // empty for quarterly data
std::string x11TableNamelist(const X11RunFacts& facts);
std::string x11RunBlock(const X11RunFacts& facts);
std::string x11ControlText(const X11RunFacts& facts);

// The numbers of a table file, one at a time.
class X11NumberReader {
  public:
    explicit X11NumberReader(std::string_view bytes) : bytes_(bytes) {}
    // The next number; false at the end or at a token that is not a number.
    bool next(double& value);
    // Passes over n numbers; false when they are not all there.
    bool skip(int n);

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// An output line of an old program with its "19**" year mended: the year
// takes the place of the "19**" of the first " 19** " in the line.
std::string x11MendedYearLine(std::string_view line, int year);

// databank_text.h - databank text files of one series: the header reader and the fetch.
//
// A databank text file (".DB") holds one series as plain text, one item a
// line: comment lines that start with the letter c or a double quote (the
// "Last updated" stamp, the description, a "Name:" line), then the frequency
// number (-1 annual, -2 semi-annual, -4 quarterly, -12 monthly, -52 weekly,
// -5 and -7 daily; a positive number is the first observation of an undated
// series),
// the first observation, for dated series the last observation, and one
// value a line ("NA" for a missing value). An undated file gives its last
// observation number on the line after the first one:
//
//     "cLast updated: 03/15/99 - 10:30"
//     "cGross domestic product"
//     -4
//     1990.1
//     1990.4
//     101.5
//     NA
//     ...
//
// A series without any value is written with the observation lines 0 and
// -1 and no value lines (an undated one: the lines 0 and -1 without a
// frequency line); it reads back as a series that is NA throughout.
//
// `writeDbTextFile` writes such a file; `readDbTextFileHeader` reads the lines up to the observation texts;
// `fetchDbTextFile` (workfile_io.h) reads the whole file into a holding
// workfile over the file's own dates, from which `HelperWF::moveIntoWorkfile`
// brings the series into the active workfile.
#pragma once

#include "core/vstring.h"

#include <cstdint>

class FileSpecification;
class series;
class workfile;

// The header of a databank text file.
struct dbFilePeek {
    vstring description;        // the comment lines, joined by tabs
    std::int32_t updateTime = 0; // calendar time of the "Last updated" line, 0 when none
    std::int32_t marker = 0;     // the frequency number, or the first observation (undated)
    vstring startText;           // the first observation (undated: the last one)
    vstring endText;             // the last observation (dated series only)
    vstring storedName;          // the "Name:" line's name, upper case
};

// Reads the header from the open text stream into peek. Mode 0 uses every
// comment line, 1 ignores them, 2 ignores the first and uses the rest.
// False with the error pending (43 for a frequency line that is no number;
// the file is then closed).
bool readDbTextFileHeader(FileSpecification& file, dbFilePeek& peek, int mode = 0);

// The calendar time of a "Last updated: mm/dd/yy - hh:mm" text; 0 when it
// holds no time ("Last updated: unknown").
std::int32_t lastUpdatedFromText(const vstring& text);

// The frequency code of a negative frequency number of a databank text
// file; -1 for a number no frequency has.
int frequencyOfDbMarker(std::int32_t marker);

// The frequency number a frequency code is written with; 0 for undated
// data and for a code no file frequency has.
std::int32_t dbMarkerOfFrequency(int frequency);

// Writes the series of the workfile (its values over the workfile's range,
// or over its current sample when currentSampleOnly is set, without the
// leading and trailing NA observations) as a databank text file at path
// (a full path). The "Name:" line is written only when the file's base name
// differs from the series name (letter case aside). An existing file is
// replaced only with overwrite, else error 802. Nothing is written while an
// error is pending; true when no error is pending at the end.
bool writeDbTextFile(const series& s, const vstring& path, bool currentSampleOnly, const workfile& wf,
                     bool overwrite);

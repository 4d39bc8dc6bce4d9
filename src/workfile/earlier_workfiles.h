// earlier_workfiles.h - workfiles of the earlier product: the Macintosh and DOS layouts.
//
// The earlier product kept nothing but series over one range, in two
// layouts. The Macintosh workfile (file kind 5, ".MAC" or a name ending in
// "macw") is one binary file with big-endian numbers and IEEE singles. The
// DOS workfile (file kind 3) is a pair: a text header ".H" (the range, the
// sample and the series names) and a binary data file ".WF" whose values
// are Microsoft Binary Format (MBF) singles, RESID first.
//
// A reader fills a new, empty workfile that the caller has made active: it
// creates the range from the file's header, makes one series per value
// block and names it from the file, and sets the workfile sample. The files
// are untrusted: every count is checked against the file's size before
// anything is made for it, and a damaged file ends in the file errors (47
// for a file that ends inside a value block, 49 for a missing name line,
// 51 for a header this layout cannot hold), with the caller left to drop the
// half-filled workfile. A writer exports the series of a workfile (RESID and
// the constant series aside) and drops every other object; values lose
// everything beyond single precision. Writes are atomic: a failed write
// leaves the files that were there before as they were.
#pragma once

#include "core/vstring.h"

#include <cstdint>
#include <memory>

class basedate;
class IOSpecification;
class workfile;

// The MBF word of 1e-37, which both sides read as NA.
constexpr std::uint32_t mbfNACode = 0x06081CEA;
// The single the Macintosh writer stores for NA.
constexpr std::uint32_t MacSingleNA = 0x7FC000FF;
// "File does not meet .WF1 workfile specification".

// What a writer stores for a frequency: periods per year, start year and
// period, the display step and the display format (unquoted).
struct LegacyFrequency {
    int periodsPerYear = 1;
    int startYear = 1;
    int startPeriod = 0;
    float step = 1.0f;
    const char* format = "##### ";
};
// The row for a date base. Annual and undated data are one period per year
// from the base's first year (or label); the Macintosh layout keeps the
// base's period there, the DOS layout 0. Frequencies the layouts cannot hold
// (weekly, daily, semi-annual) become undated data labelled 1 to n.
LegacyFrequency legacyFrequencyOf(const basedate& base, bool macintosh);

// Builds the workfile's range from a header: one period per year is annual
// (undated when the start year is 1), 4 quarterly and 12 monthly; any other
// count is error 51 and nothing is built. The start and end texts handed to
// `workfile::create` come back in the two texts; create's errors stay
// pending. True on success.
bool createFromLegacyHeader(workfile& wf, int n, int periodsPerYear, int startYear, int startPeriod,
                            vstring& startText, vstring& endText);

// MBF singles: exponent E in the top byte, the sign in bit 23, a 23-bit
// mantissa M below it; the value is (-1)^sign (1 + M / 2^23) 2^(E - 129).
// The word 0 is 0.0 and mbfNACode is NA.
double mbfToDouble(std::uint32_t word);
// NA becomes 1e-37 (so mbfNACode), then encodeMbf.
std::uint32_t doubleToMbf(double x);
// 0 and NaN give 0; an infinity or a value of 2^127 and more gives
// mbfNACode; a value below the smallest exponent gives 0. The mantissa is
// truncated, not rounded.
std::uint32_t encodeMbf(double x);

// True when the 4 bytes (a single in machine order) have every exponent
// bit set: a NaN or an infinity.
bool isFloatNaN(const void* bytes);

// A big-endian 16-bit length and that many characters, no terminator.
// Reading does nothing while an error is pending; a file that ends inside
// the string is error 47. A text longer than 65535 characters is written
// cut to that length.
void readCountedString(vstring& text, IOSpecification& stream);
void writeCountedString(const vstring& text, IOSpecification& stream);

// The readers: the workfile must be new, empty and active; it is named
// after the file's base name and left unmodified. The DOS reader takes the
// path without its extension and opens ".H" and ".wf" beside it.
void readMacFile(workfile& wf, const vstring& path);
// The Macintosh reader over the bytes of a stream; path names it (and the
// workfile) as the file's path would.
void readMacFile(workfile& wf, std::unique_ptr<IOSpecification> stream, const vstring& path);
void readDosFile(workfile& wf, const vstring& path);
// The writers. The DOS writer replaces the path's extension by ".H" and
// ".WF". The sample a Macintosh file records is always the whole range; a
// DOS header records the first date pair of the workfile sample.
void writeMacFile(workfile& wf, const vstring& path);
void writeDosFile(workfile& wf, const vstring& path);

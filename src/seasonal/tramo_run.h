// tramo_run.h - the TRAMO/SEATS procedure of a series and one run of the outside library.
//
// `runTramoSeatsProc` (the series word TRAMOSEATS, also TRAMO, and the
// series' TRAMO/SEATS menu view) prepares the run folder under the
// settings' TempPath, checks the sample, reads the options from the option
// words (in a program always) or from the options sheet, validates them and
// runs `TramoSeats`, whose output text the series shows.
//
// `TramoSeats` clears the results of the last run, checks that the
// library's companion files ("tramo.dll", "seats.dll", "intramo.dll",
// "input.dll", "entry.dll", found without regard to case in the folder of
// `tramoProgramFolder`) are there before it writes anything (9 naming the
// first missing one), writes the input file of each step and calls
// `tramo_borland` and/or `seats_borland` of "tramseat.dll", loaded at run
// time. Each call runs with the current folder at the run folder, restored
// afterwards. It then loads the output texts and reads the saved series
// (the base name followed by _HAT, _LIN, _POL, _SA, _TRD, _IR, _SF, _CYC).
#pragma once

#include <string>

class TextObject;
class qxTramoSeatsOptions;
class sample;
class series;
class vstring;
struct TramoSeatsTransfer;

TextObject* runTramoSeatsProc(series& s, const vstring* options, const vstring* argument);

// The run of checked options over the sample (the procedure's last step):
// the output text, or null with the error pending. Nothing runs without a
// program folder.
TextObject* runTramoSeatsOptions(series& s, const sample& smpl, qxTramoSeatsOptions& options);

// The options sheet of the menu run: edits the record (and the options'
// regressor and outlier lists); false on Cancel. Installed by the desktop
// program; without it the menu run is refused with 400.
using TramoSheetFunction = bool (*)(TramoSeatsTransfer& record, qxTramoSeatsOptions& options, const series& s);
void installTramoSheet(TramoSheetFunction sheet);

// The library's entry points as the run calls them: every argument by
// reference, paths in 180-byte blank-padded buffers, the length 180 beside
// each.
extern "C" {
using TramoEntry = void (*)(int*, int*, char*, int*, char*, int*, int*, char*, int*, char*, int*, char*, int*);
using SeatsEntry = void (*)(char*, int*, char*, int*, char*, int*, char*, int*, int*, int*, int*);
}

namespace tramo {
constexpr int LibraryPathLength = 180;
// Fills the 180 bytes with blanks and copies the text into their start (a
// longer text is cut); buffer[180] becomes 0.
void toLibraryPath(const std::string& text, char* buffer);
} // namespace tramo

// Installs the TRAMO/SEATS view builder of series.
void installTramoSeatsServices();

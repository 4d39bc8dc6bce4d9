// x12_proc.h - the X12 procedure of a series (the series word X12 and its menu view).
//
// `runX12Proc` checks the sample (quarterly or monthly, no breaks, no NA
// inside), takes the base name from the first word of the arguments (the
// series' name when none; cut to 20 characters), reads the option words
// (or, for a menu call without them, shows the "X12 Options" sheet:
// x12_sheet.h), validates them, makes the output series of the SAVE words and carries
// the run through `X12Adjuster`. It answers the run's output text, which
// the series shows as its view; errors stay pending for the caller. On
// success every output series gets the history line that replays the run,
// e.g. "x.x12(mode=a,save="d11") x_sa".
#pragma once

class TextObject;
class series;
class vstring;

TextObject* runX12Proc(series& s, const vstring* options, const vstring* arguments);

// Installs the seasonal layer's view builders (X12, SEASPLOT).
void installSeasonalServices();

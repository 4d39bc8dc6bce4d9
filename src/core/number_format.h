// number_format.h - numbers as text: the fixed-width formats of tables and reports.
//
// Three entry points shape a number into a field: `formatNumber` under a
// digits setting (W.D fixed, 0.0S scientific, -W general, 0 shortest),
// `formatFixedWidth` under a width and a number of decimals, and
// `formatPicture` under a picture text. All three end in one picture
// routine that formats with printf, drops decimals while the text is wider
// than its field, shows a number that still does not fit as a blank and
// asterisks, right-aligns the rest, and centres "NA" for a missing value.
// Their text is built in the text scratch buffer, behind its first 64
// bytes, and stays valid until the next routine writes there: callers copy
// it (the assign* forms below do). The formatters never fail. The smaller
// helpers return temporaries of the calling thread's ring.
#pragma once

#include "core/vstring.h"

#include <cstdint>

// Decimal text of an integer.
vstring& intToString(int value);
vstring& longToString(long long value);
// The decimal digits of a non-negative value with leading zeros up to width
// digits; a negative value as plain decimal text.
vstring& zeroPaddedInt(int value, int width);
// Four upper-case hexadecimal digits of the low 16 bits of a value.
vstring& shortHexString(std::uint32_t value);
// "NA" for NA, otherwise "%.10g".
vstring& numberToString(double x);
// "NA" for NA, otherwise the value under a caller's printf format. The
// format must hold exactly one floating conversion (f F e E g G a A, with
// flags, width and precision) among literal text and "%%"; any other format
// gives the "%.10g" text instead.
vstring& formatValue(double x, const char* format);

// The text of x under a digits setting d: 0 gives "%.12g" ("NA" for NA);
// W.D (d > 1) fixed with D decimals in width W; 0.0S (0 < d <= 1) scientific
// with S significant digits; -W (d < 0) the general form in width W.
const char* formatNumber(double x, float digits);
// The text of x with width w and k decimals: w = 0 gives "%.14g"; w > 0 fixed
// with k decimals in the least width that holds the number; w < 0 the general
// form in width -w.
const char* formatFixedWidth(double x, std::int8_t width, std::int8_t decimals);
// The text of x shaped by a picture: its length is the width, a "." places
// the decimals, "^^^^" asks for an exponent and "!!!!" allows one.
const char* formatPicture(double x, const char* picture);

// The same, copied into a string (in place).
vstring& assignNumber(vstring& target, double x, float digits);
vstring& assignFixed(vstring& target, double x, std::int8_t width, std::int8_t decimals);
vstring& assignPicture(vstring& target, double x, const char* picture);
// formatNumber with `before` blanks in front and `after` blanks behind.
vstring& assignNumberPadded(vstring& target, double x, float digits, int before, int after);

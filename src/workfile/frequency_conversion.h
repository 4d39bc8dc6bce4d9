// frequency_conversion.h - the conversion method word of a series; converting between frequencies.
//
// A series keeps a 16-bit method word: the high-to-low method in bits 0-3
// (1 average, 2 sum, 3 first, 4 last, 5 maximum, 6 minimum, 7 not allowed;
// 0 or 8 and above mean the default), the NA flag in bit 7 (a missing value
// inside a period makes the period missing), and the low-to-high method in
// bits 8-11 (1 constant match average, 2 constant match sum, 3 quadratic
// match average, 4 quadratic match sum, 5 linear match last, 6 cubic match
// last, 7 not allowed; 0 or above 7 mean the default). The setting
// "FrequencyConversion" is a word of the same layout that supplies the
// defaults. SETCONVERT and the C= option of the fetch and copy commands set
// the word from option letters (`parseConversionOptions`).
//
// `convertSeriesValues` rebuilds one column of values over another date base:
// aggregated over each target period when the source frequency ranks above
// the target's (high to low), spread over the target observations of each
// source period when it ranks below (low to high). Periods are matched by
// calendar: a week belongs to the month, quarter or year of its own date,
// and a day belongs to the week whose date is that day or up to six days
// later. Target observations that no source period reaches stay NA, and a
// value is never taken from outside the source range: with the NA flag, a
// target period that the source covers only in part is NA.
#pragma once

#include "core/dates.h"
#include "core/vstring.h"

#include <cstdint>

// Method numbers of the two directions.
enum HighToLowMethod : int {
    ConvertAverage = 1,
    ConvertSum = 2,
    ConvertFirst = 3,
    ConvertLast = 4,
    ConvertMaximum = 5,
    ConvertMinimum = 6,
    ConvertNotAllowed = 7,
};
enum LowToHighMethod : int {
    ConvertConstantAverage = 1,
    ConvertConstantSum = 2,
    ConvertQuadraticAverage = 3,
    ConvertQuadraticSum = 4,
    ConvertLinearLast = 5,
    ConvertCubicLast = 6,
    ConvertUpNotAllowed = 7,
};

constexpr std::uint16_t ConversionNAFlag = 0x80;
constexpr int DefaultConversionSetting = 0x101;

// The method word of option letters: A S F L X M set the high-to-low
// method, R D Q T I C the low-to-high method (each clears bits 4-7), N sets
// the NA flag at the end, blanks are skipped. Any other character (lower
// case included) raises 806 with the whole text; the word read up to it,
// without the NA flag, is returned. "AN" and "NA" give 0x81, "S D" 0x202.
std::uint16_t parseConversionOptions(const vstring& text);

// A method word resolved for one direction: the method and the NA flag.
struct ConversionChoice {
    int method = 1;
    bool propagateNA = false;
};
// The high-to-low method of a word, with the defaults of the setting.
ConversionChoice resolveHighToLow(std::uint16_t word, int setting);
// The low-to-high method of a word, with the defaults of the setting.
ConversionChoice resolveLowToHigh(std::uint16_t word, int setting);
// The setting "FrequencyConversion" (0x101 without settings).
int conversionSetting();

// Where observation a of base A lies against the period of observation b
// of base B, at the coarser of the two frequencies: 1 after, 0 in, -1
// before. Undated bases compare as their positions.
int comparePeriods(const basedate& a, int obsA, const basedate& b, int obsB);

// One column of values to convert.
struct ConversionSource {
    const basedate* base = nullptr;
    const double* values = nullptr;
    int count = 0;
    std::uint16_t storedWord = 0; // the series' own method word
    vstring name;                 // for the message of error 823
};

// Writes targetCount values over the target base from the source, by the
// command's word where it holds a method for the direction needed, else by
// the series' word, the setting filling in defaults. Every target value is
// written (NA where nothing reaches it). Same frequency: values aligned by
// date. An undated source places its first observation, numbered s, at
// target observation s - 1; an undated target keeps the positions. Returns
// false with an error pending: 823 ("for the series NAME") for a method 7.
bool convertSeriesValues(const ConversionSource& source, const basedate& target, double* out,
                         int targetCount, std::uint16_t commandWord);

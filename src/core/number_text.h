// number_text.h - reading and writing numbers as text, the same under every process locale.
//
// Every place that turns text into a number or a number into text goes
// through these functions, so a program, a workfile or a settings file reads
// and prints alike whatever locale the desktop sets: the decimal point is
// always ".", and "1,5" is never one and a half.
//
// Readers. `readDouble`, `readFloat`, `readInteger` and `readUnsigned` accept
// exactly what strtod, strtof, strtoll and strtoull accept in the "C"
// locale: leading blanks (space, tab, line feed, vertical tab, form feed,
// carriage return), one sign, then the longest number the text begins with
// (for the real readers also "0x" hexadecimal, "inf", "infinity", "nan" and
// "nan(...)" in either case). end, when given, receives the first character
// after the number, or text itself when there is none (the value is then 0).
// Out of range, a real is the signed largest value (infinity) or a signed
// zero; an integer saturates at its limits, as the C functions do.
//
// Writers. `formatDouble` prints one value under a printf conversion
// (flags "-+ #0", width, precision, one of "fFeEgGaA"), byte for byte what
// printf prints in the "C" locale; it is built on std::to_chars.
// `printDouble` takes a whole printf format with literal text and "%%"
// around its double conversions and behaves as snprintf does with one
// double argument.
#pragma once

#include <cstddef>
#include <string>

double readDouble(const char* text, const char** end = nullptr);
float readFloat(const char* text, const char** end = nullptr);
long long readInteger(const char* text, const char** end = nullptr);
// A minus sign negates modulo 2^64, as strtoull does.
unsigned long long readUnsigned(const char* text, const char** end = nullptr);

// One printf conversion of a double.
struct NumberFormat {
    bool leftAlign = false; // "-"
    bool plusSign = false;  // "+"
    bool spaceSign = false; // " "
    bool alternate = false; // "#"
    bool zeroPad = false;   // "0"
    int width = 0;
    int precision = -1; // -1: none given
    char conversion = 'g';
};

// Reads one conversion at p (just after its "%"): flags, width, precision,
// an optional "l" or "L" and the conversion letter. True when it is a
// conversion of a double; p then points after it.
bool parseNumberFormat(const char*& p, NumberFormat& format);
std::string formatDouble(double value, const NumberFormat& format);

// The text printf(format, value) prints in the "C" locale, where every
// double conversion of format prints value; any other conversion is copied
// as it stands.
std::string printDouble(const char* format, double value);
// As snprintf(out, size, format, value): the length of the whole text,
// of which at most size - 1 bytes and a NUL are stored.
int printDouble(char* out, std::size_t size, const char* format, double value);

// wildcard.h - matching object names against patterns with "*" and "?".
//
// "*" stands for any run of characters (the empty run included) and "?" for
// exactly one character; every other character stands for itself. A name or
// a pattern ends at its first byte below 0x21 or above 0x7F (a blank, a
// control character, the terminating NUL or a byte with the high bit set)
// and after at most 128 bytes, so a pattern with a blank in it is read only
// up to the blank. Every name match of the engine ignores letter case and
// goes through `matchWildcardNoCase`.
//
// RENAME and COPY build a new name from a source pattern and a destination
// pattern: what each wildcard of the source matched in the name goes into the
// corresponding wildcard of the destination ("*" to "X_*" turns GDP into
// X_GDP). The two patterns must hold the same wildcards in the same order
// (`patternsConsistent`), and the name must match the source pattern.
#pragma once

class vstring;

// The longest part of a name or pattern that takes part in a match.
constexpr int MaxWildcardTextLength = 128;

// 1 when the name matches the pattern, else 0. With ignoreCase set two
// letters are equal when their lower-case forms are.
int matchWildcard(const char* name, const char* pattern, int ignoreCase);

// matchWildcard with letter case ignored.
int matchWildcardNoCase(const char* name, const char* pattern);

// True when the text holds a "*" or a "?".
bool hasWildcardChars(const char* text);

// 1 when a new name can be built from the two patterns: the destination holds
// exactly the wildcards of the source in the same order, and no two stars of
// the source have only "?" (or nothing) between them. Literal characters of
// either pattern are free. The lengths cut the texts further (at most the
// match length).
int patternsConsistent(const char* source, int sourceLength, const char* destination,
                       int destinationLength);

// Writes the name built from the patterns, NUL-terminated, to output (which
// must hold the destination's length plus the name's length plus 1 bytes)
// and its length to *outputLength; returns 1. Returns 0 and writes nothing
// when the patterns are not consistent. The name must match the source
// pattern; characters taken from it keep their case.
int buildNameFromPatterns(char* output, int* outputLength, const char* name, const char* source,
                          const char* destination, int ignoreCase);

// buildNameFromPatterns with letter case ignored, into result; 1. On failure
// raises 828 and leaves result unchanged; 0.
int renameByPattern(const vstring& name, vstring& result, const vstring& source,
                    const vstring& destination);

// Output names from a pattern: with "*" or "?" each blank-separated name of
// the list renamed from the source pattern "*" to the pattern (X Y with *_F
// gives X_F Y_F), otherwise the pattern itself; upper-cased, a temporary.
// Empty for an empty list, and empty with error 828 pending when the
// pattern does not fit.
vstring& applyNamePattern(const vstring& names, const vstring& pattern);

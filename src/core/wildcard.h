// wildcard.h - matching object names against patterns with "*" and "?".
//
// "*" stands for any run of characters (the empty run included) and "?" for
// exactly one character; every other character stands for itself. A name or
// a pattern ends at its first byte below 0x21 or above 0x7F (a blank, a
// control character, the terminating NUL or a byte with the high bit set)
// and after at most 128 bytes, so a pattern with a blank in it is read only
// up to the blank. Every name match of the engine ignores letter case and
// goes through `matchWildcardNoCase`.
#pragma once

// The longest part of a name or pattern that takes part in a match.
constexpr int MaxWildcardTextLength = 128;

// 1 when the name matches the pattern, else 0. With ignoreCase set two
// letters are equal when their lower-case forms are.
int matchWildcard(const char* name, const char* pattern, int ignoreCase);

// matchWildcard with letter case ignored.
int matchWildcardNoCase(const char* name, const char* pattern);

// True when the text holds a "*" or a "?".
bool hasWildcardChars(const char* text);

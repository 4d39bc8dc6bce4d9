// wildcard.cpp - the wildcard match of object names.
//
// The match first compares the pattern's prefix (up to its first "*")
// position by position, then places each following segment between stars at
// its leftmost occurrence in the rest of the name; the last segment must end
// the name. Placing segments leftmost is enough: a later segment can only
// find more room when an earlier one is placed as early as possible. The
// work is linear in the pattern's length times the name's length at worst,
// and both are cut at 128 bytes.
#include "core/wildcard.h"

namespace {

// The length of the part of a text that takes part in a match.
int matchLength(const char* text) {
    int n = 0;
    if (text == nullptr) return 0;
    while (n < MaxWildcardTextLength) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        if (c < 0x21 || c > 0x7F) break;
        ++n;
    }
    return n;
}

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameChar(char patternChar, char nameChar, bool ignoreCase) {
    if (patternChar == '?') return true;
    if (patternChar == nameChar) return true;
    return ignoreCase && lowered(patternChar) == lowered(nameChar);
}

// True when the segment (no "*" in it) equals the name's characters at `at`.
bool segmentAt(const char* segment, int segmentLength, const char* name, int at, bool ignoreCase) {
    for (int k = 0; k < segmentLength; ++k)
        if (!sameChar(segment[k], name[at + k], ignoreCase)) return false;
    return true;
}

} // namespace

int matchWildcard(const char* name, const char* pattern, int ignoreCase) {
    const bool fold = ignoreCase != 0;
    const int n = matchLength(name);
    const int m = matchLength(pattern);
    int p = 0; // position in the pattern
    int q = 0; // position in the name

    // The prefix up to the first "*".
    while (p < m && pattern[p] != '*') {
        if (q >= n || !sameChar(pattern[p], name[q], fold)) return 0;
        ++p;
        ++q;
    }
    if (p == m) return q == n ? 1 : 0;

    for (;;) {
        while (p < m && pattern[p] == '*')
            ++p;
        const int start = p;
        while (p < m && pattern[p] != '*')
            ++p;
        const int length = p - start;
        if (length == 0) return 1; // the pattern ends with "*"
        if (p == m) {
            // The last segment must end the name.
            if (n - q < length) return 0;
            return segmentAt(pattern + start, length, name, n - length, fold) ? 1 : 0;
        }
        int found = -1;
        for (int at = q; at + length <= n; ++at) {
            if (segmentAt(pattern + start, length, name, at, fold)) {
                found = at;
                break;
            }
        }
        if (found < 0) return 0;
        q = found + length;
    }
}

int matchWildcardNoCase(const char* name, const char* pattern) {
    return matchWildcard(name, pattern, 1);
}

bool hasWildcardChars(const char* text) {
    if (text == nullptr) return false;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p == '*' || *p == '?') return true;
    return false;
}

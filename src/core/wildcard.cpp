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

#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <algorithm>
#include <cstring>
#include <string>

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

int patternsConsistent(const char* source, int sourceLength, const char* destination,
                       int destinationLength) {
    const int m = std::min(matchLength(source), sourceLength);
    const int k = std::min(matchLength(destination), destinationLength);
    int d = 0;
    bool literalSeen = true; // a literal since the last "*" of the source
    for (int s = 0; s < m; ++s) {
        const char c = source[s];
        if (c == '*') {
            if (!literalSeen) return 0;
            while (d < k && destination[d] != '*') {
                if (destination[d] == '?') return 0;
                ++d;
            }
            if (d == k) return 0;
            ++d;
            literalSeen = false;
        } else if (c == '?') {
            while (d < k && destination[d] != '?') {
                if (destination[d] == '*') return 0;
                ++d;
            }
            if (d == k) return 0;
            ++d;
        } else {
            literalSeen = true;
        }
    }
    for (; d < k; ++d)
        if (destination[d] == '*' || destination[d] == '?') return 0;
    return 1;
}

namespace {

// Builds the new name; the patterns are consistent and the name matches.
class NameBuilder {
  public:
    NameBuilder(const char* name, const char* source, const char* destination, bool fold)
        : name_(name), source_(source), dest_(destination), n_(matchLength(name)),
          m_(matchLength(source)), k_(matchLength(destination)), fold_(fold) {}

    std::string build() {
        // The source prefix: each "?" fills the destination's next "?".
        int s = 0;
        for (; s < m_ && source_[s] != '*'; ++s)
            if (source_[s] == '?' && s < n_) fillNextQuestion(name_[s]);
        q_ = std::min(s, n_);
        copyDestinationToStar();
        if (s == m_) {
            copyDestinationToEnd();
            return out_;
        }
        while (s < m_) {
            ++s;  // past the source's "*"
            ++d_; // past the destination's "*"
            const int start = s;
            while (s < m_ && source_[s] != '*')
                ++s;
            const int length = s - start;
            if (length == 0) {
                out_.append(name_ + q_, n_ - q_);
                copyDestinationToEnd();
                return out_;
            }
            // The last segment ends the name; any other is placed leftmost.
            // A name that does not match the source is never read past its end.
            int at = std::max(q_, n_ - length);
            if (s < m_) {
                at = q_;
                while (at + length <= n_ && !segmentAt(source_ + start, length, name_, at, fold_))
                    ++at;
                if (at + length > n_) at = n_;
            }
            out_.append(name_ + q_, at - q_);
            copyDestinationToStar(source_ + start, length, at);
            q_ = std::min(at + length, n_);
            if (s == m_) break;
        }
        copyDestinationToEnd();
        return out_;
    }

  private:
    // Copies the destination up to its next "?" and puts c in its place.
    void fillNextQuestion(char c) {
        while (d_ < k_ && dest_[d_] != '?')
            out_.push_back(dest_[d_++]);
        if (d_ < k_) {
            out_.push_back(c);
            ++d_;
        }
    }

    // Copies the destination up to its next "*" or end; each "?" takes the
    // name's character under the next "?" of the segment placed at `at`.
    void copyDestinationToStar(const char* segment = nullptr, int length = 0, int at = 0) {
        int next = 0;
        while (d_ < k_ && dest_[d_] != '*') {
            if (dest_[d_] == '?' && segment != nullptr) {
                while (next < length && segment[next] != '?')
                    ++next;
                if (next < length && at + next < n_) out_.push_back(name_[at + next]);
                ++next;
            } else {
                out_.push_back(dest_[d_]);
            }
            ++d_;
        }
    }

    void copyDestinationToEnd() {
        if (d_ < k_) out_.append(dest_ + d_, k_ - d_);
        d_ = k_;
    }

    const char* name_;
    const char* source_;
    const char* dest_;
    int n_, m_, k_;
    bool fold_;
    int q_ = 0; // position in the name
    int d_ = 0; // position in the destination
    std::string out_;
};

} // namespace

int buildNameFromPatterns(char* output, int* outputLength, const char* name, const char* source,
                          const char* destination, int ignoreCase) {
    if (!patternsConsistent(source, MaxWildcardTextLength, destination, MaxWildcardTextLength))
        return 0;
    const std::string built =
        NameBuilder(name != nullptr ? name : "", source, destination, ignoreCase != 0).build();
    built.copy(output, built.size());
    output[built.size()] = '\0';
    if (outputLength != nullptr) *outputLength = static_cast<int>(built.size());
    return 1;
}

int renameByPattern(const vstring& name, vstring& result, const vstring& source,
                    const vstring& destination) {
    std::string buffer(static_cast<std::size_t>(destination.length() + name.length() + 1), '\0');
    int length = 0;
    if (!buildNameFromPatterns(buffer.data(), &length, name.text(), source.text(),
                               destination.text(), 1)) {
        raiseError(err::InvalidWildcardPattern);
        return 0;
    }
    result.assignText(buffer.c_str());
    return 1;
}

vstring& applyNamePattern(const vstring& names, const vstring& pattern) {
    vstring& result = nextTempString();
    result.clear();
    if (errorPending() || names.empty()) return result;
    std::string out;
    if (std::strpbrk(pattern.text(), "*?") != nullptr) {
        const vstring source("*");
        const std::string list(names.text());
        std::size_t at = 0;
        while (at < list.size()) {
            const std::size_t a = list.find_first_not_of(" \t\r\n", at);
            if (a == std::string::npos) break;
            std::size_t b = list.find_first_of(" \t\r\n", a);
            if (b == std::string::npos) b = list.size();
            vstring made;
            if (!renameByPattern(vstring(list.substr(a, b - a).c_str()), made, source, pattern))
                return result;
            if (!out.empty()) out += ' ';
            out += made.text();
            at = b;
        }
    } else {
        out = pattern.text();
    }
    if (errorPending()) return result;
    result.assignUpper(out.c_str());
    return result;
}

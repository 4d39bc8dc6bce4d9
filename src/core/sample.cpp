// sample.cpp - sample flags, set operations, the SMPL text reader and the display forms.
//
// The flags are the object's data block, one int16 per observation. Every
// flag operation is a single pass over the range. The SMPL reader scans the
// upper-cased text token by token (blank-separated), reads date pairs with
// optional offsets, and leaves flags, counts and text as they were when the
// text is refused; a condition that fails after the pairs were set brings
// the previous text back (or, when that fails too, the whole range).
#include "core/sample.h"
#include "core/sample_runs.h"

#include "core/engine_services.h"

#include "core/disk_buffer.h"

#include "core/work_io_file.h"

#include "core/record_classes.h"

#include "core/keyword_table.h"
#include "core/labels.h"
#include "core/eval_value.h"
#include "core/na.h"
#include "core/number_text.h"
#include "core/pending_error.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>


// ---------------------------------------------------------------------------
// Integer offsets

namespace {

constexpr double IntegerExpressionLimit = 4194304.0;

bool isBlankChar(char c) {
    return isTextBlank(c);
}

bool isOperatorChar(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

// A constant expression of numbers, + - * / ^ and parentheses. A character
// it does not know (a name) marks the text as needing the compiler.
class ConstantExpression {
  public:
    explicit ConstantExpression(const char* text) : p_(text) {}

    // The value; `needsCompiler` set when the text is not a constant expression.
    double evaluate() {
        const double v = sum();
        skipBlanks();
        if (*p_ != '\0') needsCompiler = true;
        return v;
    }
    bool needsCompiler = false;

  private:
    void skipBlanks() {
        while (*p_ != '\0' && isBlankChar(*p_))
            ++p_;
    }
    double sum() {
        double v = product();
        for (;;) {
            skipBlanks();
            if (*p_ == '+') {
                ++p_;
                v += product();
            } else if (*p_ == '-') {
                ++p_;
                v -= product();
            } else {
                return v;
            }
        }
    }
    double product() {
        double v = unary();
        for (;;) {
            skipBlanks();
            if (*p_ == '*') {
                ++p_;
                v *= unary();
            } else if (*p_ == '/') {
                ++p_;
                const double d = unary();
                v = d == 0.0 ? NA : v / d;
            } else {
                return v;
            }
        }
    }
    double unary() {
        skipBlanks();
        if (*p_ == '-') {
            ++p_;
            return -unary();
        }
        if (*p_ == '+') {
            ++p_;
            return unary();
        }
        return power();
    }
    double power() {
        const double base = primary();
        skipBlanks();
        if (*p_ != '^') return base;
        ++p_;
        return std::pow(base, unary());
    }
    double primary() {
        skipBlanks();
        if (*p_ == '(') {
            ++p_;
            const double v = sum();
            skipBlanks();
            if (*p_ != ')') {
                needsCompiler = true;
                return NA;
            }
            ++p_;
            return v;
        }
        if (std::isdigit(static_cast<unsigned char>(*p_)) || *p_ == '.') {
            const char* end = nullptr;
            const double v = readDouble(p_, &end);
            p_ = end;
            return v;
        }
        needsCompiler = true;
        return NA;
    }

    const char* p_;
};

bool isPlainSignedInteger(const char* text) {
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    if (*p == '\0') return false;
    for (; *p != '\0'; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    return true;
}

} // namespace

int evalIntegerExpression(const vstring& given) {
    if (errorPending()) return 0;
    vstring text(given);
    text.trim();
    if (text.empty()) return 0;
    if (isPlainSignedInteger(text.text())) {
        const long long v = readInteger(text.text());
        if (v < INT_MIN || v > INT_MAX) {
            raiseError(err::OverflowOrIllegalFunctionCall);
            return 0;
        }
        return static_cast<int>(v);
    }
    if (expressionServices().evalInteger != nullptr) return expressionServices().evalInteger(text);
    ConstantExpression expression(text.text());
    const double v = expression.evaluate();
    if (expression.needsCompiler) {
        raiseError(err::NotYetImplemented);
        return 0;
    }
    if (isNA(v)) return 0;
    if (v < -IntegerExpressionLimit || v > IntegerExpressionLimit) {
        raiseError(err::OverflowOrIllegalFunctionCall);
        return 0;
    }
    return static_cast<int>(v);
}

// ---------------------------------------------------------------------------
// Scanning

vstring SampleScanner::nextToken() {
    const char* t = text.text();
    const int n = text.length();
    while (position < n && isBlankChar(t[position]))
        ++position;
    const int start = position;
    while (position < n && !isBlankChar(t[position]))
        ++position;
    return vstring(t + start, position - start);
}

vstring SampleScanner::rest() const {
    const int n = text.length();
    vstring r(text.text() + std::min(position, n), n - std::min(position, n));
    r.trim();
    return r;
}

namespace {

bool tokenIs(const vstring& token, const char* word) {
    return std::strcmp(token.text(), word) == 0;
}

// Index of the "IF" token (a blank or the start before it, a blank or the
// end after it), -1 when there is none.
int findIfToken(const vstring& text, int from = 0) {
    const char* t = text.text();
    const int n = text.length();
    for (int i = from; i + 1 < n; ++i) {
        if (t[i] != 'I' || t[i + 1] != 'F') continue;
        if (i > 0 && !isBlankChar(t[i - 1])) continue;
        if (i + 2 < n && !isBlankChar(t[i + 2])) continue;
        return i;
    }
    return -1;
}

vstring upperCased(const vstring& text) {
    vstring r(text);
    char* p = r.data();
    for (int i = 0; i < r.length(); ++i)
        p[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[i])));
    return r;
}

void applyCaseTo(vstring& text, bool lower) {
    char* p = text.data();
    for (int i = 0; i < text.length(); ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        p[i] = static_cast<char>(lower ? std::tolower(c) : std::toupper(c));
    }
}

} // namespace

vstring sample::datePartOf(const vstring& text) {
    const int at = findIfToken(text);
    if (at < 0) return text;
    return vstring(text.text(), at);
}

vstring sample::conditionOf(const vstring& text) {
    const int at = findIfToken(text);
    if (at < 0) return vstring();
    vstring r(text.text() + at + 2, text.length() - at - 2);
    r.trim();
    return r;
}

// ---------------------------------------------------------------------------
// Construction

sample::sample(int n, const basedate* base) {
    ActiveWorkfile* wf = activeWorkfile;
    if (n < 0) n = wf != nullptr ? wf->observationCount() : 0;
    if (base == nullptr && wf != nullptr) base = wf->dateBase();
    if (base != nullptr) setDateBase(*base);
    if (allocateFlags(n, 1)) selectAll();
}

sample::sample(int frequency, const char* startText, int n) {
    vstring start(startText);
    if (!setFrequency(frequency, start, 0)) return;
    if (allocateFlags(n, 1)) selectAll();
}

sample::sample(const sample& other) : nobject(), basedate(other) {
    copyFrom(other);
}

sample::~sample() {
    freeObsIndex();
}

bool sample::allocateFlags(int n, int extra) {
    if (n < 0 || n > MaxWorkfileObservations) {
        if (!errorPending()) raiseError(err::TooManyObservations); // too many observations
        return false;
    }
    if (allocData((static_cast<std::int64_t>(n) + extra) * 2) == nullptr) return false;
    obsCount = n;
    return true;
}

void sample::setDateBase(const basedate& base) {
    static_cast<basedate&>(*this) = base;
}

void sample::markChanged() {
    markModified();
    ActiveWorkfile* wf = activeWorkfile;
    if (wf != nullptr && wf->currentSample() == this) wf->setModifiedFlag();
}

// ---------------------------------------------------------------------------
// Selection

void sample::selectAll() {
    if (flags() == nullptr) return;
    std::fill_n(flags(), obsCount, std::int16_t{1});
    first = 0;
    last = obsCount > 0 ? obsCount - 1 : 0;
    includedCount = obsCount;
    gaps = 0;
    excludedCount = 0;
    vstring t(formatObs(0));
    t.appendChar(' ');
    t.append(formatObs(obsCount - 1));
    text.takeFrom(t);
    markModified();
}

void sample::selectEmptyAt(int obs) {
    if (flags() != nullptr) std::fill_n(flags(), obsCount, std::int16_t{0});
    first = last = obs;
    includedCount = 0;
    gaps = 0;
    vstring date(formatObs(obs));
    vstring t(date);
    t.appendChar(' ');
    t.append(date);
    text.takeFrom(t);
}

void sample::setRange(int from, int to) {
    if (flags() == nullptr) return;
    from = std::max(from, 0);
    to = std::min(to, obsCount - 1);
    if (to < from) {
        selectEmptyAt(to);
        return;
    }
    std::int16_t* f = flags();
    std::fill(f, f + from, std::int16_t{0});
    std::fill(f + from, f + to + 1, std::int16_t{1});
    std::fill(f + to + 1, f + obsCount, std::int16_t{0});
    first = from;
    last = to;
    recount();
}

void sample::setFlagsFromRange() {
    first = std::max(first, 0);
    last = std::min(last, obsCount - 1);
    if (last < first) {
        selectEmptyAt(last);
        return;
    }
    setRange(first, last);
}

void sample::recount() {
    std::int16_t* f = flags();
    includedCount = 0;
    gaps = 0;
    if (f == nullptr || obsCount <= 0) {
        first = last = 0;
        return;
    }
    first = std::clamp(first, 0, obsCount - 1);
    last = std::clamp(last, first, obsCount - 1);
    while (first < last && f[first] == 0)
        ++first;
    while (last > first && f[last] == 0)
        --last;
    // Eight flags at a time: a lane's comparison is -1 where it holds, so
    // subtracting the masks counts the included flags and the starts of
    // runs after an excluded one. A lane's count stays within 16 bits
    // because the totals are taken every 32,767 steps.
    using Flags8 = std::int16_t __attribute__((vector_size(8 * sizeof(std::int16_t))));
    constexpr int Lanes = 8;
    constexpr int StepsPerTotal = 32767;
    int included = f[first] != 0 ? 1 : 0;
    int breaks = 0;
    int i = first + 1;
    while (last - i + 1 >= Lanes) {
        Flags8 on = {}, starts = {};
        for (int step = 0; step < StepsPerTotal && last - i + 1 >= Lanes; ++step, i += Lanes) {
            Flags8 now, before;
            std::memcpy(&now, f + i, sizeof now);
            std::memcpy(&before, f + i - 1, sizeof before);
            const Flags8 set = now != 0;
            on -= set;
            starts -= set & (before == 0);
        }
        for (int lane = 0; lane < Lanes; ++lane) {
            included += on[lane];
            breaks += starts[lane];
        }
    }
    for (; i <= last; ++i) {
        const int set = f[i] != 0 ? 1 : 0;
        included += set;
        breaks += set & (f[i - 1] == 0 ? 1 : 0);
    }
    includedCount = included;
    gaps = breaks;
}

void sample::copyFrom(const sample& other) {
    if (this == &other || errorPending()) return;
    const int n = other.obsCount;
    if (block == nullptr || n != obsCount) {
        if (allocData(static_cast<std::int64_t>(n) * 2) == nullptr) return;
    }
    setDateBase(other);
    obsCount = n;
    if (n > 0) std::memcpy(flags(), other.flags(), static_cast<std::size_t>(n) * 2);
    first = other.first;
    last = other.last;
    gaps = other.gaps;
    includedCount = other.includedCount;
    excludedCount = other.excludedCount;
    text.assign(other.text);
    freeObsIndex();
    markModified();
}

int sample::equals(const sample& other) const {
    if (frequency != other.frequency || start.year != other.start.year ||
        start.period != other.start.period || start.day != other.start.day ||
        obsCount != other.obsCount)
        return 0;
    if (obsCount == 0) return 1;
    const int lo = std::max(std::min(first, other.first), 0);
    const int hi = std::min(std::max(last, other.last), obsCount - 1);
    if (hi < lo) return 1;
    return std::memcmp(flags() + lo, other.flags() + lo,
                       static_cast<std::size_t>(hi - lo + 1) * 2) == 0
               ? 1
               : 0;
}

void sample::combineFlags(const sample* const* samples, int count, bool intersect) {
    std::int16_t* f = flags();
    if (f == nullptr) return;
    std::fill_n(f, obsCount, static_cast<std::int16_t>(intersect ? 1 : 0));
    for (int k = 0; k < count; ++k) {
        const sample* s = samples[k];
        if (s == nullptr) continue;
        const std::int16_t* g = s->flags();
        const int n = std::min(obsCount, s->obsCount);
        if (intersect) {
            for (int i = 0; i < n; ++i)
                f[i] = static_cast<std::int16_t>((f[i] != 0 && g[i] != 0) ? 1 : 0);
            // A shorter sample has none of the observations past its end.
            std::fill(f + n, f + obsCount, std::int16_t{0});
        } else {
            for (int i = 0; i < n; ++i)
                f[i] = static_cast<std::int16_t>((f[i] != 0 || g[i] != 0) ? 1 : 0);
        }
    }
    first = 0;
    last = obsCount - 1;
    recount();
}

void sample::setUnion(const sample* const* samples, int count) {
    combineFlags(samples, count, false);
}

void sample::setIntersection(const sample* const* samples, int count) {
    combineFlags(samples, count, true);
}

// ---------------------------------------------------------------------------
// SMPL text

vstring sample::nextSampleToken(SampleScanner& scanner) const {
    vstring token = scanner.nextToken();
    const char* t = token.text();
    int replaced = 0;
    int obs = 0;
    if (std::strncmp(t, "@FIRST", 6) == 0) {
        replaced = 6;
        obs = 0;
    } else if (std::strncmp(t, "@LAST", 5) == 0) {
        replaced = 5;
        obs = obsCount - 1;
    }
    if (replaced == 0) return token;
    vstring r(formatObs(obs));
    r.appendText(t + replaced);
    return r;
}

int sample::readSampleDate(SampleScanner& scanner, const vstring& token) const {
    if (errorPending()) return 0;
    const char* t = token.text();
    const char* sign = std::strpbrk(t, "+-");
    vstring date;
    vstring offset;
    if (sign != nullptr) {
        date = vstring(t, static_cast<int>(sign - t));
        offset = vstring(sign);
    } else {
        date = token;
        const int before = scanner.position;
        const vstring next = scanner.nextToken();
        if (next.empty() || (next[0] != '+' && next[0] != '-')) {
            scanner.position = before;
            return parseDate(date);
        }
        offset = next;
    }
    for (;;) {
        while (offset.length() > 0 && isOperatorChar(offset[offset.length() - 1])) {
            const vstring next = scanner.nextToken();
            if (next.empty()) break;
            offset.append(next);
        }
        const int before = scanner.position;
        const vstring next = scanner.nextToken();
        if (!next.empty() && isOperatorChar(next[0])) {
            offset.append(next);
            continue;
        }
        scanner.position = before;
        break;
    }
    const int obs = parseDate(date);
    if (errorPending()) return 0;
    const int shift = evalIntegerExpression(offset);
    if (errorPending()) return 0;
    return obs + shift;
}

int sample::setFromText(const vstring& given, int ignoreCondition) {
    return applyText(given, ignoreCondition, true);
}

int sample::applyText(const vstring& given, int ignoreCondition, bool restoreOnFailure) {
    if (errorPending()) return 0;
    vstring trimmed(given);
    trimmed.trim();
    if (trimmed.empty()) {
        raiseError(err::IllegalSampleSpecification);
        return 0;
    }
    vstring upper = upperCased(trimmed);
    SampleScanner scanner(upper);
    vstring token = nextSampleToken(scanner);

    if (tokenIs(token, "IF")) {
        vstring rebuilt;
        const int at = findIfToken(text);
        if (at >= 0) {
            rebuilt = vstring(text.text(), at);
        } else {
            rebuilt = text;
            rebuilt.appendText("  ");
        }
        if (!tokenIs(upper, "IF")) rebuilt.append(upper);
        scanner = SampleScanner(rebuilt);
        token = nextSampleToken(scanner);
    }

    struct Pair {
        int from, to;
    };
    std::vector<Pair> pairs;
    vstring normalized;
    int lastStart = 0;
    int lastEnd = 0;

    const unsigned char lead = token.empty() ? 0 : static_cast<unsigned char>(token[0]);
    if (lead >= '@') {
        if (tokenIs(token, "@ALL")) {
            pairs.push_back({0, obsCount - 1});
            normalized.append(formatObs(0));
            normalized.appendChar(' ');
            normalized.append(formatObs(obsCount - 1));
            token = scanner.nextToken();
            if (!token.empty() && !tokenIs(token, "IF")) raiseError(err::RangeErrorInSmpl);
        } else {
            ActiveWorkfile* wf = activeWorkfile;
            nobject* found =
                wf != nullptr ? wf->findObject(token.text(), TypeSample, true) : nullptr;
            if (wf == nullptr) raiseErrorArgs(err::NotDefined, token, vstring());
            if (found == nullptr) return 0;
            setFromSampleObject(*static_cast<sample*>(found), scanner.rest());
            return errorPending() ? 0 : 1;
        }
    } else {
        int previousEnd = -1;
        while (!token.empty() && !tokenIs(token, "IF") && !errorPending()) {
            if (static_cast<int>(pairs.size()) >= MaxSampleDatePairs) {
                raiseError(err::IllegalSampleSpecification);
                break;
            }
            const int d = readSampleDate(scanner, token);
            if (errorPending()) break;
            lastStart = lastEnd = d;
            if (d <= previousEnd) {
                raiseError(err::RangeErrorInSmpl);
                break;
            }
            const vstring second = nextSampleToken(scanner);
            if (second.empty()) {
                raiseError(err::RangeErrorInSmpl);
                break;
            }
            const int c = readSampleDate(scanner, second);
            if (errorPending()) break;
            lastEnd = c;
            normalized.append(formatObs(d));
            normalized.appendChar(' ');
            normalized.append(formatObs(c));
            normalized.appendText("  ");
            if (c < d || c >= obsCount) {
                raiseError(err::RangeErrorInSmpl);
                break;
            }
            pairs.push_back({d, c});
            previousEnd = c;
            token = nextSampleToken(scanner);
        }
        if (pendingErrorCode() == err::RangeErrorInSmpl &&
            (lastStart < 0 || lastEnd >= obsCount || lastStart >= obsCount)) {
            clearError();
            raiseError(err::SampleOutsideRange);
        }
    }
    if (errorPending()) return 0;
    if (pairs.empty()) {
        raiseError(err::IllegalSampleSpecification);
        return 0;
    }

    const vstring previousText(text);
    std::int16_t* f = flags();
    std::fill_n(f, obsCount, std::int16_t{0});
    for (const Pair& p : pairs)
        std::fill(f + p.from, f + p.to + 1, std::int16_t{1});
    first = pairs.front().from;
    last = pairs.back().to;
    normalized.trim();

    if (tokenIs(token, "IF") && !ignoreCondition) {
        vstring condition = scanner.rest();
        if (!condition.empty()) {
            text = normalized;
            applyCondition(condition, 0);
            text = previousText;
            if (!errorPending()) {
                normalized.appendText(" IF ");
                normalized.append(condition);
            }
        }
    }

    if (errorPending()) {
        if (restoreOnFailure) {
            GlobalErrorHolder hold;
            if (!applyText(previousText, 0, false)) {
                clearError();
                selectAll();
            }
        }
        text = previousText;
    } else {
        recount();
        text = normalized;
    }
    excludedCount = 0;
    markChanged();
    return errorPending() ? 0 : 1;
}

void sample::setFromSampleObject(const sample& other, const vstring& rest) {
    if (errorPending()) return;
    SampleScanner scanner(upperCased(rest));
    const vstring token = scanner.nextToken();
    if (!tokenIs(token, "IF")) {
        copyFrom(other);
        return;
    }
    sample saved(*this);
    copyFrom(other);
    vstring condition = scanner.rest();
    applyCondition(condition, 1);
    if (errorPending()) {
        GlobalErrorHolder hold;
        copyFrom(saved);
        return;
    }
    vstring t;
    SampleScanner dates(datePartOf(other.text));
    for (vstring d = dates.nextToken(); !d.empty(); d = dates.nextToken()) {
        t.append(d);
        t.appendChar(' ');
    }
    t.appendText("IF");
    const vstring otherCondition = conditionOf(other.text);
    if (otherCondition.empty()) {
        t.appendChar(' ');
        t.append(condition);
    } else {
        t.appendText(" (");
        t.append(otherCondition);
        t.appendText(") AND (");
        t.append(condition);
        t.appendChar(')');
    }
    text.takeFrom(t);
    excludedCount = 0;
    markChanged();
}

void sample::applyCondition(vstring& condition, int recountAfter) {
    if (errorPending()) return;
    if (expressionServices().compileSampleCondition == nullptr) {
        raiseError(err::NotYetImplemented);
        return;
    }
    std::unique_ptr<SampleCondition> compiled(expressionServices().compileSampleCondition(condition, datePartOf(text)));
    if (compiled == nullptr || errorPending()) return;
    condition = compiled->normalizedText();
    const int m = -compiled->minLag();
    compiled->bindData();
    std::int16_t* f = flags();
    const int hi = std::min(last, obsCount - 1);
    for (int i = std::max(first, 0); i <= hi && !errorPending(); ++i) {
        if (f[i] == 0) continue;
        const double v = i < m ? 0.0 : compiled->evaluateAt(i);
        if (isNA(v) || v == 0.0) f[i] = 0;
    }
    if (recountAfter) recount();
}

void sample::textRange(int& lowest, int& highest) const {
    lowest = obsCount;
    highest = 0;
    SampleScanner scanner(upperCased(text));
    for (vstring token = nextSampleToken(scanner); !token.empty() && !tokenIs(token, "IF");
         token = nextSampleToken(scanner)) {
        if (!std::isdigit(static_cast<unsigned char>(token[0]))) continue;
        const int obs = readSampleDate(scanner, token);
        if (errorPending()) return;
        lowest = std::min(lowest, obs);
        highest = std::max(highest, obs);
    }
}

int sample::reapplyText() {
    if (errorPending()) return 0;
    const vstring own(text);
    if (applyText(own, 0, false)) return 1;
    if (pendingErrorCode() == err::SampleOutsideRange)
        clearError();
    else
        reportError();
    clearError();
    selectAll();
    return 0;
}

int sample::adjustToRange() {
    ActiveWorkfile* wf = activeWorkfile;
    if (wf == nullptr || wf->currentSample() == nullptr || wf->currentSample() == this) return 1;
    const vstring own(text);
    copyFrom(*wf->currentSample());
    text = own;
    return errorPending() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Display forms

vstring& sample::formatText(const sample& s, int lowerCase, const vstring* given) {
    vstring& out = nextTempString();
    out.assign(given != nullptr ? *given : s.text);
    const int at = findIfToken(out, 1);
    const int dateEnd = at > 0 ? at : out.length();
    char letter = 0;
    if (s.frequency == FreqQuarterly) letter = 'Q';
    if (s.frequency == FreqMonthly) letter = 'M';
    if (s.frequency == FreqSemiannual) letter = 'S';
    char* p = out.data();
    if (letter != 0) {
        const char replacement = dateSettings.freqInDateFormat != 0 ? letter : ':';
        for (int i = 0; i < dateEnd; ++i) {
            if (p[i] == '@') {
                while (i < dateEnd && !isBlankChar(p[i]))
                    ++i;
                continue;
            }
            if ((p[i] >= '!' && p[i] <= '/') || static_cast<unsigned char>(p[i]) > '9')
                p[i] = replacement;
        }
    }
    for (int i = dateEnd; i < out.length(); ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        p[i] = static_cast<char>(lowerCase ? std::tolower(c) : std::toupper(c));
    }
    return out;
}

vstring& displaySampleText(const vstring* given) {
    const char* t = given != nullptr ? given->text() : "";
    while (*t != '\0' && isBlankChar(*t))
        ++t;
    ActiveWorkfile* wf = activeWorkfile;
    if (*t == '\0' || std::isdigit(static_cast<unsigned char>(*t))) {
        if (wf != nullptr && wf->currentSample() != nullptr) {
            const bool empty = given == nullptr || given->empty();
            return sample::formatText(*wf->currentSample(), dialogLowerCase,
                                      empty ? nullptr : given);
        }
    }
    vstring& out = nextTempString();
    out.assign(given != nullptr ? *given : vstring());
    applyCaseTo(out, dialogLowerCase != 0);
    return out;
}

// ---------------------------------------------------------------------------
// Index arrays and iteration

void sample::buildObsIndex() {
    freeObsIndex();
    if (errorPending() || flags() == nullptr) return;
    auto list = std::make_unique<Array<int>>(std::max(includedCount, 0));
    auto map = std::make_unique<Array<int>>(std::max(last - first + 1, 0));
    if (errorPending()) return;
    const std::int16_t* f = flags();
    int k = 0;
    for (int i = first; i <= last && i < obsCount; ++i) {
        if (i >= 0 && f[i] != 0) {
            (*list)[k] = i;
            (*map)[i - first] = k++;
        } else {
            (*map)[i - first] = -1;
        }
    }
    includedList = std::move(list);
    positionMap = std::move(map);
}

void sample::freeObsIndex() {
    includedList.reset();
    positionMap.reset();
}

int sample::includedObs(int k) const {
    if (includedList == nullptr || k < 0 || k >= includedCount) return -1;
    return (*includedList)[k];
}

int sample::positionOfObs(int obs) const {
    if (positionMap == nullptr || obs < first || obs > last) return -1;
    return (*positionMap)[obs - first];
}

int sample::beginIncluded() {
    cursor = first;
    return nextIncluded();
}

int sample::nextIncluded() {
    const std::int16_t* f = flags();
    if (f == nullptr) return -1;
    const int hi = std::min(last, obsCount - 1);
    if (cursor < 0) cursor = 0;
    while (cursor <= hi && f[cursor] == 0)
        ++cursor;
    if (cursor > hi) return -1;
    return cursor++;
}

int sample::advanceIncluded() {
    return nextIncluded();
}

// ---------------------------------------------------------------------------
// Protocol slots

namespace {

const KeywordEntry* sampleMemberTable() {
    static const KeywordEntry table[] = {{"@OBS", SampleObsMemberToken, SampleObsMemberValue},
                                         {nullptr, 0, 0}};
    return table;
}

const KeywordEntry sampleProcTable[] = {{"SET", SampleSetProcedure, SampleSetProcedure},
                                        {nullptr, -1, -1}};

} // namespace

const KeywordEntry* sample::memberTable() const {
    return sampleMemberTable();
}

EvalValue sample::evalMember(const vstring& word) {
    if (errorPending()) return {};
    int value = 0;
    lookupKeyword(sampleMemberTable(), word, &value);
    if (value == SampleObsMemberValue) {
        // The count of included observations, as a new scalar object.
        if (numericServices().makeScalar == nullptr) {
            raiseError(err::NotYetImplemented);
            return {};
        }
        object* count = numericServices().makeScalar(includedCount);
        if (count == nullptr) return {};
        return {count, true};
    }
    raiseErrorArgs(err::NotMemberOrProcedure, word, name());
    return {};
}

const NobAttr& sample::viewProcTable() const {
    static const NobAttr attributes(sampleProcTable, nullptr, 810, nullptr, nullptr, nullptr);
    return attributes;
}

nobject* sample::copy(const vstring& newName) {
    if (errorPending()) return nullptr;
    auto* made = new sample(*this);
    if (!newName.empty() && !made->rename(newName, 1, 1)) {
        delete made;
        return nullptr;
    }
    return made;
}

int sample::runProc(int& code, const vstring*, const vstring& arguments) {
    if (errorPending()) return 0;
    if (code != SampleSetProcedure) {
        code = -1;
        return 0;
    }
    // SET runs SMPL with its arguments on this sample.
    if (commandServices().runSmplOn == nullptr) {
        raiseError(err::NotYetImplemented);
        return 0;
    }
    commandServices().runSmplOn(*this, arguments);
    return errorPending() ? 0 : 1;
}

int sample::show(int, int) {
    if (errorPending()) return 0;
    // Showing a sample is SMPL alone on it: the Sample dialog edits it.
    if (commandServices().runSmplOn == nullptr) {
        raiseError(err::NotYetImplemented);
        return 0;
    }
    commandServices().runSmplOn(*this, vstring());
    return errorPending() ? 0 : 1;
}

int sample::save(workIOFile& file) {
    return saveSampleRecord(*this, file);
}

// ---------------------------------------------------------------------------
// Samples

int saveSampleRecord(const sample& item, workIOFile& file) {
    return saveSampleRecord(item, file, file.saveTarget());
}

int saveSampleRecord(const sample& item, workIOFile& file, DiskLink& out) {
    if (errorPending()) return 0;
    const std::int32_t n = item.flags() != nullptr ? item.obsCount : 0;
    diskBuffer record(file, RecordClassSample, std::int64_t(n) + SampleRecordHeadSize);
    DiskLink textLink;
    writeTextRecord(file, item.text, RecordClassCommandString, textLink);
    record.putLink(textLink);
    record.putInt(n);
    record.putInt(item.first);
    record.putInt(item.last);
    record.putInt(item.gaps);
    record.putInt(item.includedCount);
    record.putInt(item.excludedCount);
    record.putDateBase(item);
    if (errorPending()) return 0;
    // One byte per observation: the low byte of its flag.
    const std::int16_t* flags = item.flags();
    unsigned char* bytes = record.bytes() + SampleRecordHeadSize;
    for (std::int32_t i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(static_cast<std::uint16_t>(flags[i]) & 0xFF);
    record.writeRecord(out);
    return errorPending() ? 0 : 1;
}

std::int32_t peekSampleObsCount(const diskBuffer& record) {
    if (errorPending()) return 0;
    constexpr int CountOffset = RecordLinkSize;
    if (record.size() < CountOffset + 4) {
        raiseError(err::RecordOverRead);
        return 0;
    }
    return filebytes::load32(record.bytes() + CountOffset, record.swapped());
}

namespace {

// True when a date word of a stored text writes its year as a sample writes
// it: a dated base's year in full, with no leading zero. A year of up to two
// digits is read within the century of the pivot, so "0004:4" would read as
// 2004:4 while it shows a year 4; a sample never writes that.
bool yearWrittenInFull(const sample& s, const std::string& word) {
    if (!s.isDated()) return true;
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < word.size();) {
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) ++i;
        runs.push_back(word.substr(start, i - start));
    }
    if (runs.empty()) return false;
    const std::string& year = s.dateKind == DateKindCalendar ? runs.back() : runs.front();
    return year.size() <= 2 || year[0] != '0';
}

// True when the SMPL text stored with a sample can be what made its flags:
// printable, its date part ascending pairs of dates of the sample's base
// with their years written in full, and no included observation outside those pairs. Fewer included ones are
// fine: a condition, NA or lags may have dropped some. Dates beyond the
// range are kept as numbers, so a sample saved before the range shrank
// still opens.
bool storedTextHoldsFlags(const sample& s, const vstring& text) {
    for (int i = 0; i < text.length(); ++i)
        if (static_cast<unsigned char>(text[i]) < ' ') return false;
    std::vector<std::string> words;
    const vstring dates = sample::datePartOf(upperCased(text));
    for (int i = 0; i < dates.length();) {
        if (isBlankChar(dates[i])) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < dates.length() && !isBlankChar(dates[i])) ++i;
        words.emplace_back(dates.text() + start, std::size_t(i - start));
    }
    if (words.empty() || words.size() % 2 != 0) return false;
    std::vector<std::int16_t> covered(static_cast<std::size_t>(s.obsCount), 0);
    std::int64_t previousEnd = std::numeric_limits<std::int64_t>::min();
    for (std::size_t w = 0; w < words.size(); w += 2) {
        if (!std::isdigit(static_cast<unsigned char>(words[w][0])) ||
            !std::isdigit(static_cast<unsigned char>(words[w + 1][0])) ||
            !yearWrittenInFull(s, words[w]) || !yearWrittenInFull(s, words[w + 1]))
            return false;
        const int from = s.parseDateText(words[w].c_str());
        const int to = s.parseDateText(words[w + 1].c_str());
        if (errorPending()) {
            clearError();
            return false;
        }
        if (to < from || from <= previousEnd) return false;
        previousEnd = to;
        for (std::int64_t t = std::max(from, 0); t <= std::min(to, s.obsCount - 1); ++t)
            covered[static_cast<std::size_t>(t)] = 1;
    }
    const std::int16_t* f = s.flags();
    for (int t = 0; t < s.obsCount; ++t)
        if (f[t] != 0 && covered[static_cast<std::size_t>(t)] == 0) return false;
    return true;
}

} // namespace

sample* readSampleRecord(diskBuffer& record, workIOFile&) {
    if (errorPending()) return nullptr;
    record.setPosition(0);
    const std::int32_t n = peekSampleObsCount(record);
    if (errorPending()) return nullptr;
    if (n < 0 || n > MaxWorkfileObservations) {
        raiseError(err::NotWorkfileFormat);
        return nullptr;
    }
    if (std::int64_t(n) + SampleRecordHeadSize > record.size()) {
        raiseError(err::RecordOverRead);
        return nullptr;
    }
    const vstring text = record.getString();
    record.getInt(); // n, taken above
    const std::int32_t first = record.getInt();
    const std::int32_t last = record.getInt();
    record.getInt(); // gaps and the included count: recounted below
    record.getInt();
    const std::int32_t excluded = record.getInt();
    const basedate base = record.getDateBase();
    if (errorPending()) return nullptr;

    auto* made = new sample(n, &base);
    if (errorPending() || (n > 0 && made->flags() == nullptr)) {
        raiseErrorIfNone(err::OutOfMemory);
        delete made;
        return nullptr;
    }
    made->text = text;
    made->excludedCount = excluded;
    std::int16_t* flags = made->flags();
    const unsigned char* bytes = record.bytes() + SampleRecordHeadSize;
    // A sample writes 0 or 1 for each observation; any other byte would be
    // taken as included by some readers and not by others.
    for (std::int32_t i = 0; i < n; ++i) {
        if (bytes[i] > 1) {
            raiseError(err::NotWorkfileFormat);
            delete made;
            return nullptr;
        }
        flags[i] = static_cast<std::int16_t>(bytes[i]);
    }
    if (n > 0 && !text.empty() && !storedTextHoldsFlags(*made, text)) {
        raiseErrorIfNone(err::NotWorkfileFormat);
        delete made;
        return nullptr;
    }
    // The span and counts follow from the flags, so a damaged record cannot
    // leave a span or counts that disagree with them. An empty sample keeps
    // the observation it was emptied at.
    made->first = 0;
    made->last = n > 0 ? n - 1 : 0;
    made->recount();
    if (made->includedCount == 0 && first == last && first >= 0 && first < n)
        made->first = made->last = first;
    return made;
}

// ---------------------------------------------------------------------------
// What the series kernels read of a sample

SampleSpan sampleSpan(const sample& s) {
    SampleSpan span;
    span.flags = s.flags();
    span.first = s.first;
    span.last = s.last;
    span.included = s.includedCount;
    span.count = span.flags != nullptr ? s.obsCount : 0;
    return span;
}

const std::int16_t* sampleFlags(const sample& s) {
    return s.flags();
}

const basedate* sampleDateBase(const sample& s) {
    return &s;
}

const sample* activeSample() {
    return activeWorkfile != nullptr ? activeWorkfile->currentSample() : nullptr;
}

namespace {

vstring& historySampleText(const sample& s, int extra) {
    return sample::formatText(s, extra, nullptr);
}

} // namespace

void installSampleServices() {
    sampleServices().activeSample = activeSample;
    sampleServices().formatSampleText = historySampleText;
}

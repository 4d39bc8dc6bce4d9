// sample_adjust.cpp - narrowing a sample to the observations an estimation can use.
//
// Before an estimator, a statistic or a forecast runs, it copies the current
// sample and narrows the copy: observations where a variable, one of its
// lags or one of the AR lags is missing, observations whose lags or leads
// would reach outside the workfile, and, for binary models, observations
// whose dependent variable is not 0 or 1. Every estimator goes through these
// operations, so NA exclusion and lag trimming have one road. The
// variables come as a `SampleDataList`: per member a data pointer with its
// shift and readable length, and the member's observation offset. The
// loops run member by member over contiguous data; the result does not
// depend on the order, since each observation is excluded at most once.
//
// The copy's text still names the date pairs asked for. `sample::makeOutputHeader` moves each
// pair's ends inwards past the excluded observations, so the text names the observations actually
// used, and counts what the move trimmed: those observations were dropped at the ends ("after
// adjusting endpoints"), the rest of `excludedCount` lies inside the pairs.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "platform/worker_pool.h"

#include <algorithm>

#include <string>
#include <vector>

namespace {

struct DatePair {
    int from;
    int to;
};

// The pairs of the text's date part; empty when a date does not read.
std::vector<DatePair> readPairs(const sample& s, const vstring& datePart) {
    std::vector<DatePair> pairs;
    SampleScanner scanner(datePart);
    for (;;) {
        const vstring a = scanner.nextToken();
        if (a.empty()) break;
        const vstring b = scanner.nextToken();
        if (b.empty()) return {};
        const int from = s.parseDate(a);
        const int to = s.parseDate(b);
        if (errorPending() || from < 0 || to < from || to >= s.obsCount) return {};
        pairs.push_back({from, to});
    }
    return pairs;
}

} // namespace

int sample::makeOutputHeader(vstring* header) {
    if (errorPending()) return 0;
    const vstring datePart = datePartOf(text);
    const vstring condition = conditionOf(text);
    std::vector<DatePair> pairs;
    {
        GlobalErrorHolder held;
        pairs = readPairs(*this, datePart);
        clearError();
    }
    if (pairs.empty()) pairs.push_back({first, last});

    int trimmed = 0;
    std::string rewritten;
    for (DatePair pair : pairs) {
        int i = pair.from;
        int j = pair.to;
        if (i > last) break;
        while (i < j && !isIncluded(i)) {
            ++i;
            ++trimmed;
        }
        while (j >= i && !isIncluded(j)) {
            --j;
            ++trimmed;
        }
        if (j < i) continue;
        if (!rewritten.empty()) rewritten += "  ";
        rewritten += formatObs(i).text();
        rewritten += ' ';
        rewritten += formatObs(j).text();
    }
    if (!condition.empty()) {
        rewritten += " IF ";
        rewritten += condition.text();
    }
    text = vstring(rewritten.c_str());
    excludedCount = excludedCount > trimmed ? excludedCount - trimmed : 0;
    if (header == nullptr) return trimmed;

    std::string line = trimmed > 0 ? "Sample(adjusted): " : "Sample: ";
    line += text.text();
    header[0] = vstring(line.c_str());
    header[1] = vstring(("Included observations: " + std::to_string(includedCount)).c_str());
    header[2].clear();
    vstring* lastLine = &header[1];
    if (excludedCount > 0) {
        header[2] = vstring(("Excluded observations: " + std::to_string(excludedCount)).c_str());
        lastLine = &header[2];
    }
    if (trimmed > 0) lastLine->appendText(" after adjusting endpoints");
    return trimmed;
}

// ---------------------------------------------------------------------------
// The data list

double SampleDataMember::at(int t) const {
    const long long i = static_cast<long long>(t) + dataShift;
    return data != nullptr && i >= 0 && i < length ? data[i] : NA;
}

int SampleDataList::minLag() const {
    int lag = 0;
    for (const SampleDataMember& m : members)
        lag = std::min(lag, m.offset);
    return lag;
}

int SampleDataList::maxLag() const {
    int lag = 0;
    for (const SampleDataMember& m : members)
        lag = std::max(lag, m.offset);
    return lag;
}

namespace {

// Clears the flag of an observation; 1 when it was included.
inline int dropObs(std::int16_t* flags, int t) {
    const int was = flags[t] != 0 ? 1 : 0;
    flags[t] = 0;
    return was;
}

// Excludes the included observations of first..last at which the member,
// read lag observations back, is missing or unreadable; the count.
int dropMissing(std::int16_t* flags, int first, int last, const SampleDataMember& m, int lag) {
    int removed = 0;
    const long long shift = static_cast<long long>(m.dataShift) - lag;
    const long long lo = std::max<long long>(first, -shift);
    const long long hi = std::min<long long>(last, m.length - 1 - shift);
    for (long long t = first; t <= last && t < lo; ++t)
        removed += dropObs(flags, static_cast<int>(t));
    for (long long t = std::max<long long>(first, hi + 1); t <= last; ++t)
        removed += dropObs(flags, static_cast<int>(t));
    if (m.data == nullptr) {
        for (long long t = lo; t <= hi; ++t)
            removed += dropObs(flags, static_cast<int>(t));
        return removed;
    }
    const double* v = m.data + shift;
    for (long long t = lo; t <= hi; ++t)
        if (flags[t] != 0 && isNA(v[t])) {
            flags[t] = 0;
            ++removed;
        }
    return removed;
}

// Observations per chunk of the NA test: a sample of fewer runs on the
// calling thread alone.
constexpr std::size_t MissingChunk = 32768;

} // namespace

// ---------------------------------------------------------------------------
// NA exclusion and lag trimming

int sample::trimForMemberReach(const SampleDataList& list, int reach, int fromMember,
                               int lastMember) {
    std::int16_t* f = flags();
    if (f == nullptr || obsCount <= 0) return 0;
    int removed = 0;
    // The end: no member may reach past the last observation.
    int e = last;
    int smallest = 0;
    for (int i = std::max(0, fromMember); i <= lastMember; ++i) {
        const int k = list.members[static_cast<std::size_t>(i)].offset;
        if (e + k >= obsCount) e = obsCount - k - 1;
        smallest = std::min(smallest, k);
    }
    for (int t = std::max(e + 1, 0); t < obsCount; ++t)
        removed += dropObs(f, t);
    // The start: neither a member's lag nor a lag of `reach` may reach
    // before the first observation.
    const int s = reach - smallest;
    for (int t = 0; t < std::min(s, obsCount); ++t)
        removed += dropObs(f, t);
    first = std::max(first, std::min(s, obsCount - 1));
    last = std::max(0, std::min(last, e));
    if (first > last) first = last;
    return removed;
}

void sample::finishExclusion(int removed) {
    recount();
    excludedCount += removed;
    markModified();
}

int sample::excludeNA(const SampleDataList& list, const ArLagSet* arLags, int extraLags,
                      int fromMember, int toMember) {
    if (errorPending()) return 0;
    std::int16_t* f = flags();
    if (f == nullptr || obsCount <= 0) return 0;
    const int lastMember =
        toMember >= 9999 ? list.count() - 1 : std::min(toMember, list.count() - 1);
    const int from = std::max(0, fromMember);
    std::vector<int> extra;
    int m = 0;
    if (arLags != nullptr) {
        extra = arLags->lags;
        m = arLags->largest;
    } else {
        for (int l = 1; l <= extraLags; ++l)
            extra.push_back(l);
        m = std::max(0, extraLags);
    }
    int removed = trimForMemberReach(list, m, from, lastMember);
    // Every member at its lags over each chunk of the sample's span, the
    // chunks on the worker pool: a chunk writes only its own flags.
    const int spanFirst = first;
    removed += platform::parallelReduce(
        std::size_t(last - first + 1), MissingChunk, 0,
        [&](std::size_t begin, std::size_t end) {
            const int lo = spanFirst + static_cast<int>(begin);
            const int hi = spanFirst + static_cast<int>(end) - 1;
            int dropped = 0;
            for (int i = from; i <= lastMember; ++i) {
                const SampleDataMember& member = list.members[static_cast<std::size_t>(i)];
                dropped += dropMissing(f, lo, hi, member, 0);
                for (int l : extra)
                    if (l != 0) dropped += dropMissing(f, lo, hi, member, l);
            }
            return dropped;
        },
        [](int a, int b) { return a + b; });
    finishExclusion(removed);
    return removed;
}

int sample::excludeNAOfSeries(const SampleDataMember& member) {
    SampleDataList list;
    list.members.push_back(member);
    return excludeNA(list, nullptr, 0, 0, 9999);
}

int sample::excludeNAOfSpec(const SampleSpecData& spec) {
    return excludeNA(spec.list, spec.arLags, 0, 0, 9999);
}

int sample::trimForLags(int lag, int lead) {
    if (errorPending()) return 0;
    std::int16_t* f = flags();
    if (f == nullptr) return 0;
    int dropped = 0;
    while (first + lag < 0 && first < last) {
        f[first++] = 0;
        ++dropped;
    }
    while (last + lead >= obsCount && first < last) {
        f[last--] = 0;
        ++dropped;
    }
    recount();
    excludedCount += dropped;
    markModified();
    return dropped;
}

int sample::trimForLagsOfObject(const SampleDataMember& member) {
    return trimForLags(std::min(0, member.offset), std::max(0, member.offset));
}

int sample::trimForListLags(const SampleDataList& list) {
    if (errorPending()) return 0;
    std::int16_t* f = flags();
    if (f == nullptr || obsCount <= 0) return 0;
    const int a = list.minLag();
    const int b = list.maxLag();
    int removed = 0;
    const int start = std::min(-a, obsCount);
    for (int t = 0; t < start; ++t)
        removed += dropObs(f, t);
    const int end = std::max(obsCount - b, 0);
    for (int t = end; t < obsCount; ++t)
        removed += dropObs(f, t);
    first = std::max(first, std::min(start, obsCount - 1));
    last = std::max(0, std::min(last, end - 1));
    if (first > last) first = last;
    recount();
    excludedCount += removed;
    markModified();
    return removed;
}

void sample::extendForLags(int n, const SampleDataList* list, int fromMember) {
    if (errorPending()) return;
    std::int16_t* f = flags();
    if (f == nullptr) return;
    int earliest = first;
    for (int i = first; i <= last; ++i) {
        if (f[i] == 0) continue;
        for (int k = i - 1; k >= std::max(i - n, 0); --k)
            f[k] = 1;
        earliest = std::min(earliest, std::max(i - n, 0));
    }
    first = earliest;
    excludedCount = 0;
    if (list != nullptr) {
        excludeNA(*list, nullptr, 0, fromMember, 9999);
        return;
    }
    recount();
    markModified();
}

int sample::excludeNonBinary(const SampleDataMember& member) {
    if (errorPending()) return 0;
    std::int16_t* f = flags();
    if (f == nullptr) return 0;
    int removed = 0;
    for (int t = first; t <= last; ++t) {
        if (f[t] == 0) continue;
        const double v = member.at(t);
        if (!isNA(v) && v != 0.0 && v != 1.0) removed += dropObs(f, t);
    }
    recount();
    excludedCount += removed;
    markModified();
    return removed;
}

int sample::excludeNAForForecast(const SampleSpecData& spec, int dynamic, int ignoreARMA) {
    if (errorPending()) return 0;
    std::int16_t* f = flags();
    if (f == nullptr || obsCount <= 0) return 0;
    const ArLagSet* ar = ignoreARMA ? nullptr : spec.arLags;
    if (ar == nullptr && !dynamic) return excludeNA(spec.list, nullptr, 0, 1, 9999);
    const SampleDataList& list = spec.list;
    const int m = ar != nullptr ? ar->largest : 0;
    int c = 0;
    for (int i = 1; i < list.count(); ++i)
        c = std::min(c, list.members[static_cast<std::size_t>(i)].offset);
    const int s = m - c;
    int removed = 0;
    if (first < s) {
        for (int t = 0; t < std::min(s, obsCount); ++t)
            f[t] = 0;
        removed += s - first;
        first = std::min(s, obsCount - 1);
        if (s > last) last = first;
    }
    const void* dependent = list.count() > 0 ? list.members[0].source : nullptr;
    // The checks that do not depend on where the forecast starts: the other
    // variables at every observation and, unless dynamic, the AR lags.
    for (int i = 0; i < list.count(); ++i) {
        const SampleDataMember& member = list.members[static_cast<std::size_t>(i)];
        const bool ownLags = member.source != nullptr && member.source == dependent;
        if (!ownLags) removed += dropMissing(f, first, last, member, 0);
        if (ar != nullptr && !dynamic)
            for (int g : ar->lags)
                if (g != 0) removed += dropMissing(f, first, last, member, g);
    }
    // At the first observation: the dependent variable's own lags and, in
    // a dynamic forecast, the AR lags; an observation that fails moves the
    // start on by one.
    while (first <= last && s <= last) {
        if (f[first] == 0) {
            ++first;
            continue;
        }
        bool fails = false;
        for (int i = 1; i < list.count() && !fails; ++i) {
            const SampleDataMember& member = list.members[static_cast<std::size_t>(i)];
            if (member.source != nullptr && member.source == dependent && isNA(member.at(first)))
                fails = true;
        }
        if (ar != nullptr && dynamic)
            for (int i = 0; i < list.count() && !fails; ++i)
                for (int g : ar->lags)
                    if (isNA(list.members[static_cast<std::size_t>(i)].at(first - g))) {
                        fails = true;
                        break;
                    }
        if (!fails) break;
        f[first++] = 0;
        ++removed;
    }
    if (first > last || s > last) {
        for (int t = 0; t < obsCount; ++t)
            f[t] = 0;
        first = last = std::min(std::max(last, 0), obsCount - 1);
        includedCount = 0;
        gaps = 0;
        raiseError(err::MissingDataPreventsComputing);
        return removed;
    }
    recount();
    excludedCount += removed;
    markModified();
    return removed;
}

void sample::adjustForEquationLags(const SampleSpecData& spec, std::unique_ptr<sample>& maSample,
                                   std::unique_ptr<sample>& lagSample, int dynamic) {
    if (errorPending() || spec.arLags == nullptr) return;
    const ArLagSet& ar = *spec.arLags;
    if (!lagSample) lagSample = std::make_unique<sample>(obsCount, this);
    if (errorPending()) return;
    const int a = first;
    const int b = dynamic ? a - 1 : last;
    if (!ar.hasMa) {
        lagSample->setRange(a - ar.largest, b);
        lagSample->excludeNA(spec.list, nullptr, 0, 0, 9999);
        return;
    }
    if (!maSample) maSample = std::make_unique<sample>(obsCount, this);
    if (errorPending()) return;
    int d = std::min(first, ar.maStart);
    if (first <= 0 || ar.maStart <= 0) d = 0;
    if (b < 0 || b < d) {
        maSample->selectEmptyAt(d);
    } else {
        maSample->setRange(d, b);
        maSample->excludeNA(spec.list, &ar, 0, 0, 9999);
    }
    lagSample->copyFrom(*maSample);
    if (std::int16_t* lf = lagSample->flags();
        lf != nullptr && lagSample->first >= 0 && lagSample->first < lagSample->obsCount)
        lf[lagSample->first] = 1;
    lagSample->recount();
    if (ar.count() > 0) lagSample->extendForLags(ar.largest, &spec.list, 0);
}

void sample::splitForForecast(sample& maSample, sample* lagSample, sample* forecastOut,
                              int dynamic) {
    if (errorPending()) return;
    if (forecastOut == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    sample& out = *forecastOut;
    out.copyFrom(*this);
    const int delta = lagSample != nullptr ? maSample.first - lagSample->first : 0;
    first = std::max(first, maSample.first);
    last = std::max(last, maSample.first);
    if (dynamic)
        maSample.last = std::max(maSample.last, out.first - 1);
    else
        maSample.last = last;
    maSample.setFlagsFromRange();
    if (lagSample != nullptr) {
        lagSample->first = std::max(0, maSample.first - delta);
        lagSample->last = maSample.last;
        lagSample->setFlagsFromRange();
    }
    setFlagsFromRange();
    if (dynamic)
        out.setFlagsFromRange();
    else
        out.selectEmptyAt(last);
}

int sample::makeContiguous(int announce) {
    if (errorPending()) return 0;
    int changed = 0;
    std::int16_t* f = flags();
    if (f != nullptr && gaps > 0) {
        if (announce) setStatusLineText("Procedure requires continuous Sample - Adjusting");
        int start = last;
        while (start > 0 && f[start - 1] != 0)
            --start;
        for (int t = first; t < start; ++t)
            f[t] = 0;
        first = start;
        recount();
        markModified();
        changed = 1;
    }
    makeOutputHeader(nullptr);
    return changed;
}

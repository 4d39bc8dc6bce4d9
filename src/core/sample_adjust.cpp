// sample_adjust.cpp - the header lines a narrowed estimation sample writes.
//
// An estimator copies the current sample and drops the observations where
// its data are missing; the copy's text still names the date pairs asked
// for. `sample::makeOutputHeader` moves each pair's ends inwards past the
// excluded observations, so the text names the observations actually used,
// and counts what the move trimmed: those observations were dropped at the
// ends ("after adjusting endpoints"), the rest of `excludedCount` lies
// inside the pairs.
#include "core/pending_error.h"
#include "core/sample.h"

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

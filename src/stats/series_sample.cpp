// series_sample.cpp - the sample of a one-series test view (see series_sample.h).
#include "stats/series_sample.h"

#include "core/pending_error.h"
#include "workfile/member_list.h"
#include "workfile/series.h"

const sample* viewSample(const sample* given) {
    const sample* s = given != nullptr ? given : activeSample();
    if (s == nullptr) raiseError(err::InsufficientObservations);
    return s;
}

std::optional<sample> seriesViewSample(const series& x) {
    std::optional<sample> used;
    const sample* current = viewSample(nullptr);
    if (current == nullptr) return used;
    used.emplace(*current);
    used->excludeNAOfSeries(sampleMemberOf(x, 0));
    if (errorPending()) {
        used.reset();
    } else if (used->includedCount <= 0) {
        raiseError(err::InsufficientObservations);
        used.reset();
    }
    return used;
}

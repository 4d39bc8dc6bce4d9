// series_sample.cpp - the sample of a one-series test view (see series_sample.h).
#include "stats/series_sample.h"

#include "core/pending_error.h"
#include "workfile/member_list.h"
#include "workfile/series.h"

std::optional<sample> seriesViewSample(const series& x) {
    std::optional<sample> used;
    const sample* current = activeSample();
    if (current == nullptr) {
        raiseError(err::InsufficientObservations);
        return used;
    }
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

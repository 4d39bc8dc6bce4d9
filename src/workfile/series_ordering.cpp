// series_ordering.cpp - ranks, dense ranks, quantile groups and sorts of a series over a sample.
//
// The series forms of the Vector orderings (numeric/ordering.cpp). The sort
// index covers the observations the sample includes and at which the
// series is not NA, so missing values are left out rather than ordered;
// its positions are observation numbers, and the index operations write
// each result at its own observation. The sorts in place work over the
// sample as it is: the values of the included observations, NA among them,
// are rearranged among those same observations.
#include "workfile/series.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "numeric/ordering.h"
#include "numeric/sort_index.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

// Which observations an index covers: every included one, or only those
// where the values are not NA as well.
enum class Coverage { Sample, SampleWithoutNA };

// The index over the sample's observations, or null (error pending) when
// there is no sample or an error is pending.
std::unique_ptr<Index> indexOver(const sample* s, const series& values, Coverage coverage) {
    if (errorPending()) return nullptr;
    if (s == nullptr) {
        raiseError(err::IllegalSampleSpecification);
        return nullptr;
    }
    const int n = values.observationCount();
    std::vector<std::int32_t> codes;
    try {
        codes.assign(std::size_t(n), -1);
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return nullptr;
    }
    const double* v = values.values();
    const int last = std::min(s->last, std::min(s->obsCount, n) - 1);
    for (int t = std::max(s->first, 0); t <= last; ++t)
        if (s->isIncluded(t) && (coverage == Coverage::Sample || !isNA(v[t])))
            codes[std::size_t(t)] = 0;
    auto index = std::make_unique<Index>(codes.data(), n, 1, 0);
    if (errorPending()) return nullptr;
    return index;
}

// The index sorted by the series' values; null when a break was asked for.
std::unique_ptr<Index> sortedOver(const sample* s, const series& values, int descending,
                                  Coverage coverage, const double* keys = nullptr) {
    std::unique_ptr<Index> index = indexOver(s, values, coverage);
    if (index == nullptr) return nullptr;
    index->sortByKey(keys != nullptr ? keys : values.values(), descending, TieMode::AsSorted);
    if (errorPending() || pumpMessages() != 0) return nullptr;
    return index;
}

series* seriesDestination(nobject& destination) {
    if (destination.typeCode() != TypeSeries) {
        raiseErrorIfNone(err::TypeMismatch);
        return nullptr;
    }
    return static_cast<series*>(&destination);
}

} // namespace

void series::sortAlong(const Vector& key, const sample* s, int descending) {
    if (errorPending()) return;
    if (key.typeCode() != TypeSeries) {
        raiseError(err::TypeMismatch);
        return;
    }
    const auto& keySeries = static_cast<const series&>(key);
    if (keySeries.observationCount() != observationCount()) {
        raiseError(err::MatrixSizeError);
        return;
    }
    std::unique_ptr<Index> positions = indexOver(s, *this, Coverage::Sample);
    std::unique_ptr<Index> sorted =
        sortedOver(s, *this, descending, Coverage::Sample, keySeries.values());
    if (positions == nullptr || sorted == nullptr) return;
    Vector::reorderByIndexes(*this, *sorted, *positions);
    if (!errorPending()) markModified();
}

void series::sortValues(const sample* s, int descending) {
    std::unique_ptr<Index> positions = indexOver(s, *this, Coverage::Sample);
    std::unique_ptr<Index> sorted = sortedOver(s, *this, descending, Coverage::Sample);
    if (positions == nullptr || sorted == nullptr) return;
    Vector::reorderByIndexes(*this, *sorted, *positions);
    if (!errorPending()) markModified();
}

int series::ranks(nobject& destination, const sample* s, int tieMethod, int descending) {
    series* out = seriesDestination(destination);
    if (out == nullptr) return 0;
    std::unique_ptr<Index> index = sortedOver(s, *this, descending, Coverage::SampleWithoutNA);
    if (index == nullptr) return 0;
    Vector::setRanks(*out, *index, tieMethod);
    if (errorPending()) return 0;
    out->markModified();
    return index->groupCount();
}

int series::distinctRanks(nobject& destination, const sample* s, int descending) {
    series* out = seriesDestination(destination);
    if (out == nullptr) return 0;
    std::unique_ptr<Index> index = sortedOver(s, *this, descending, Coverage::SampleWithoutNA);
    if (index == nullptr) return 0;
    Vector::denseRanks(*out, *index);
    if (errorPending()) return 0;
    out->markModified();
    return index->groupCount();
}

int series::quantileGroups(nobject& destination, int groups, const sample* s, int tieMethod,
                           int descending) {
    series* out = seriesDestination(destination);
    if (out == nullptr) return 0;
    std::unique_ptr<Index> index = sortedOver(s, *this, descending, Coverage::SampleWithoutNA);
    if (index == nullptr) return 0;
    const int highest = Vector::quantileGroupNumbers(*out, *index, groups, tieMethod);
    if (!errorPending()) out->markModified();
    return highest;
}

void series::plottingPositions(nobject& destination, const sample* s, int method, int descending) {
    Vector* out = vectorDestination(destination);
    if (out == nullptr) return;
    std::unique_ptr<Index> index = sortedOver(s, *this, descending, Coverage::SampleWithoutNA);
    if (index != nullptr) Vector::computePlottingPositions(*out, *index, method);
}

void series::distinctValues(nobject& destination, const sample* s, int descending) {
    Vector* out = vectorDestination(destination);
    if (out == nullptr) return;
    std::unique_ptr<Index> index = sortedOver(s, *this, descending, Coverage::SampleWithoutNA);
    if (index != nullptr) Vector::copyByIndex(*out, *this, *index);
}

void series::scores(nobject& destination, const sample* s, int method, int distribution,
                    int descending) {
    Vector* out = vectorDestination(destination);
    if (out == nullptr) return;
    std::unique_ptr<Index> index = sortedOver(s, *this, descending, Coverage::SampleWithoutNA);
    if (index != nullptr) Vector::theoreticalQuantiles(*out, *index, method, distribution);
}

void series::quantileGrid(nobject& destination, int points, const sample* s, int method,
                          int descending) {
    Vector* out = vectorDestination(destination);
    if (out == nullptr) return;
    std::unique_ptr<Index> index = sortedOver(s, *this, descending, Coverage::SampleWithoutNA);
    if (index != nullptr) Vector::empiricalQuantiles(*out, *this, points, *index, method);
}

// stats_services.cpp - the statistics views that series and groups build by view number.
//
// The series and group classes live below this layer; they reach these
// views through statisticsServices(), which `installStatisticsServices`
// fills at start-up.
#include "stats/groupviews.h"

#include "core/engine_services.h"
#include "core/pending_error.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile_list.h"

nobject* seriesStatisticsView(series& x, int n) {
    if (errorPending() || n != SeriesStatsView) return nullptr;
    // The one-member list holds the series without owning it.
    series_list one(1);
    if (one.addMember(&x, 0, 0, AtListEnd, 1, nullptr) < 0 || errorPending()) return nullptr;
    return groupStatsTable(one, nullptr, 0);
}

nobject* groupStatisticsView(series_list& group, int n) {
    if (errorPending()) return nullptr;
    switch (n) {
    case GroupView::Correlations:
    case GroupView::Covariances: {
        auto* table = new CovaTable(&group, n == GroupView::Correlations, currentWorkfile());
        if (errorPending()) {
            delete table;
            return nullptr;
        }
        return table;
    }
    case GroupView::StatsCommon:
    case GroupView::StatsIndividual:
        return groupStatsTable(group, nullptr, n == GroupView::StatsCommon);
    case GroupView::PairwiseCovariances:
    case GroupView::PairwiseCorrelations:
        return pairwiseMatrixView(group, n == GroupView::PairwiseCorrelations);
    default:
        return nullptr;
    }
}

namespace {

nobject* seriesView(nobject& object, int n) {
    auto* x = dynamic_cast<series*>(&object);
    return x != nullptr ? seriesStatisticsView(*x, n) : nullptr;
}

nobject* groupView(nobject& object, int n) {
    auto* group = dynamic_cast<series_list*>(&object);
    return group != nullptr ? groupStatisticsView(*group, n) : nullptr;
}

} // namespace

void installStatisticsServices() {
    statisticsServices().seriesView = seriesView;
    statisticsServices().groupView = groupView;
}

// stats_services.cpp - the statistics views of series and groups, installed as their view builders.
//
// The series and group classes live below this layer and choose their
// views there (workfile/series_views.cpp, workfile/group_views.cpp); they
// reach the views built here through the view builders of
// workfile/view_builders.h, which `installStatisticsServices` fills at
// start-up: the statistics table (common or individual samples) and the
// covariance and correlation matrices (common sample or pairwise), and
// the histogram and the correlogram of a series (seriesviews.h) and its
// statistics by classification (bystat.h), the one-way and N-way
// tabulations (xtab.h).
#include "stats/bds.h"
#include "stats/bystat.h"
#include "stats/equality.h"
#include "stats/groupviews.h"
#include "stats/exp_smoothing.h"
#include "stats/hp_filter.h"
#include "stats/matrixviews.h"
#include "stats/pcomp.h"
#include "stats/resample.h"
#include "stats/seasonal_driver.h"
#include "stats/seriesviews.h"
#include "stats/unitroot.h"
#include "stats/view_object.h"
#include "stats/xtab.h"

#include "core/kept_unless_error.h"
#include "core/pending_error.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile_list.h"

namespace {

// The STATS views: a series' one-member list, a group's members.
nobject* statsTableView(const ViewRequest& request) {
    auto* list = requestedObject<var_list>(request);
    if (list == nullptr) return nullptr;
    return groupStatsTable(*list, request.range, request.type == 1 ? 0 : 1);
}

nobject* covarianceView(const ViewRequest& request) {
    auto* group = requestedObject<series_list>(request);
    if (group == nullptr) return nullptr;
    const int correlation = (request.type & CovarianceCorrelation) != 0 ? 1 : 0;
    if ((request.type & CovariancePairwise) != 0) return pairwiseMatrixView(*group, correlation);
    auto* table = new CovaTable(group, correlation, currentWorkfile());
    return keptUnlessError(table);
}

} // namespace

void installStatisticsServices() {
    installViewBuilder(ViewKind::StatsTable, statsTableView);
    installViewBuilder(ViewKind::CovarianceTable, covarianceView);
    installHistogramViewBuilder();
    installCorrelogramViewBuilder();
    installUnitRootViewBuilder();
    installStatsByClassificationViewBuilder();
    installGrangerViewBuilder();
    installHpFilterViewBuilder();
    installSmoothViewBuilder();
    installResampleViewBuilder();
    installTabulationViewBuilders();
    installCrossCorrelogramViewBuilder();
    installHypothesisTestViewBuilder();
    installPcompViewBuilder();
    installSeasonalAdjustViewBuilder();
    installEqualityTestViewBuilders();
    installBdsViewBuilder();
    installMatrixViewServices();
}

// cova_table.cpp - covariance and correlation matrices of a group, over the common sample or pair
// by pair.
//
// `CovaTable` owns the symmetric matrix it shows (the spreadsheet base
// discards it with the table) and reads the group only for the names of
// the row and column heads. The pairwise views are labelled matrix sheets
// over the group's pairwise matrix.
#include "stats/groupviews.h"
#include "stats/series_sample.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

namespace {

TriangularMatrix* commonSampleMatrix(series_list* group, int correlation, workfile* wf) {
    if (errorPending() || group == nullptr) return nullptr;
    const sample* s = wf != nullptr ? wf->currentSample() : activeSample();
    return group->covarianceOrCorrelation(correlation, s);
}

int sideOf(series_list* group) {
    return 1 + (group != nullptr ? group->count() : 0);
}

} // namespace

CovaTable::CovaTable(series_list* shown, int correlation, workfile* wf)
    : SquareMatrixSheet(commonSampleMatrix(shown, correlation, wf), sideOf(shown), wf,
                        GroupStatsColumnWidth, correlation) {
    if (errorPending()) return;
    group = shown;
}

bool CovaTable::headLabel(int i, vstring& label) const {
    if (group == nullptr) return false;
    label = group->memberName(i);
    return true;
}

Table* pairwiseMatrixView(series_list& group, int correlation) {
    if (errorPending()) return nullptr;
    const sample* s = viewSample(nullptr);
    if (s == nullptr) return nullptr;
    TriangularMatrix* matrix = group.pairwiseCovariance(correlation != 0, nullptr, *s);
    if (matrix == nullptr || errorPending()) {
        delete matrix;
        return nullptr;
    }
    const vstring labels(group.namesText(1, 0));
    auto* view = new LabeledMatrixTable(
        matrix, currentWorkfile(), labels, labels,
        vstring(correlation ? "Pairwise Correlation Matrix" : "Pairwise Covariance Matrix"), 1);
    if (errorPending()) {
        delete view;
        return nullptr;
    }
    return view;
}

// sspace_views.cpp - the gradient sheet and graphs of a state space object, MAKEGRADS, and the
// filter and smoother moments as data members.
//
// Every operation here runs in one frame: the estimates go into the
// workfile's coefficient vectors (the values there are kept), a handler is
// built for the work and freed again, and the kept values go back, also
// when the work failed.
#include "statespace/state_space.h"

#include "statespace/kalman_filter.h"
#include "statespace/kalman_smoother.h"
#include "statespace/ss_handler.h"
#include "statespace/ss_series.h"

#include "core/error_codes.h"
#include "estimation/derivative_views.h"
#include "core/eval_value.h"
#include "core/na.h"
#include "core/option_list.h"
#include "core/kept_unless_error.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/views.h"
#include "numeric/matrix.h"
#include "table/spreadsheet.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> wordsOf(const char* text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The errors of a gradient operation on an object without coefficients.
void noCoefficients(const StateSpace& space) {
    if (space.estimated == 1)
        raiseErrorArgs(err::NoCoefficientsSpecified, vstring(), vstring("in state space"));
    else
        raiseErrorArgs(err::EstimatesNotValid, vstring("Sspace"),
                       vstring(". Please initialize sspace."));
}

struct FilterMember {
    const char* name;
    std::uint32_t bit;
    bool smoother;
    // Row width: 0 m, 1 p, 2 m(m+1)/2, 3 p(p+1)/2, 4 m p.
    int shape;
};

constexpr FilterMember FilterMembers[] = {
    {"@PRED_SIGNAL", 0x1, false, 1},        {"@PRED_SIGNALCOV", 0x2, false, 3},
    {"@PRED_SIGNALSE", 0x4, false, 1},      {"@PRED_ERRCOV", 0x10, false, 3},
    {"@PRED_ERRCOVINV", 0x20, false, 3},    {"@PRED_ERR", 0x8, false, 1},
    {"@PRED_ERRSE", 0x40, false, 1},        {"@PRED_ERRSTD", 0x80, false, 1},
    {"@CURR_ERR", 0x800, false, 1},         {"@CURR_GAIN", 0x100, false, 4},
    {"@PRED_STATEERR", 0x200, false, 0},    {"@CURR_STATE", 0x400, false, 0},
    {"@CURR_STATECOV", 0x1000, false, 2},   {"@CURR_STATESE", 0x2000, false, 0},
    {"@PRED_STATE", 0x4000, false, 0},      {"@PRED_STATECOV", 0x8000, false, 2},
    {"@PRED_STATESE", 0x10000, false, 0},   {"@SM_R", 0x1, true, 0},
    {"@SM_E", 0x2, true, 1},                {"@SM_N", 0x4, true, 2},
    {"@SM_D", 0x8, true, 3},                {"@SM_DERIV", 0x10, true, 1},
    {"@SM_SIGNAL", 0x20, true, 1},          {"@SM_SIGNALCOV", 0x40, true, 3},
    {"@SM_SIGNALSE", 0x80, true, 1},        {"@SM_SIGNALERR", 0x100, true, 1},
    {"@SM_SIGNALERRCOV", 0x200, true, 3},   {"@SM_SIGNALERRSE", 0x400, true, 1},
    {"@SM_SIGNALERRSTD", 0x800, true, 1},   {"@SM_STATE", 0x1000, true, 0},
    {"@SM_STATECOV", 0x2000, true, 2},      {"@SM_STATESE", 0x4000, true, 0},
    {"@SM_STATEERR", 0x8000, true, 0},      {"@SM_STATEERRCOV", 0x10000, true, 2},
    {"@SM_STATEERRSE", 0x20000, true, 0},   {"@SM_STATEERRSTD", 0x40000, true, 0},
    {"@SM_CROSSERRCOV", 0x80000, true, 4},
};

} // namespace

int lookupFilterMember(const StateSpace& space, const vstring& name, std::uint32_t& bit,
                       bool& fromSmoother, int& width) {
    if (errorPending()) return 0;
    const int m = space.stateCount;
    const int p = space.signalCount;
    for (const FilterMember& entry : FilterMembers) {
        if (std::strcmp(entry.name, name.text()) != 0) continue;
        bit = entry.bit;
        fromSmoother = entry.smoother;
        switch (entry.shape) {
        case 0: width = m; break;
        case 1: width = p; break;
        case 2: width = m * (m + 1) / 2; break;
        case 3: width = p * (p + 1) / 2; break;
        default: width = m * p; break;
        }
        return 1;
    }
    raiseError(err::InternalError);
    return 0;
}

// ---------------------------------------------------------------------------
// Gradients

series_list* SSHandler::makeGradientGroup(const vstring& names, bool unnamed) {
    if (errorPending()) return nullptr;
    const int k = coefficientCount;
    if (k == 0) {
        noCoefficients(space);
        return nullptr;
    }
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    allocateWork();
    if (errorPending() || gradients == nullptr) return nullptr;
    // Column j + 1 of the work matrix: the derivative of each observation's
    // contribution by coefficient j, NA where it has none.
    fillGradients(*gradients, 0);
    if (errorPending()) return nullptr;
    auto group = std::make_unique<series_list>(30);
    const std::vector<std::string> words = wordsOf(names.text());
    addResultSeries(*group, *wf, k, words, words, unnamed, "GRAD");
    const int first = estSample->first;
    const int n = observations();
    for (int j = 0; j < group->count() && !errorPending(); ++j) {
        if (group->memberLag(j) != 0) {
            raiseErrorArgs(err::NotAllowed, vstring("Leads and lags"),
                           vstring("in output series list"));
            break;
        }
        auto* s = dynamic_cast<series*>(group->memberAt(j));
        if (s == nullptr) {
            raiseErrorArgs(err::ExistsWithDifferentType, vstring(group->memberLabel(j)), vstring());
            break;
        }
        double* values = s->values();
        const int total = s->observationCount();
        for (int t = 0; t < total; ++t) values[t] = NA;
        const double* column = gradients->cellAddress(j + 1, 0);
        for (int r = 0; r < n && first + r < total; ++r)
            if (first + r >= 0) values[first + r] = column[r];
        s->markModified();
    }
    if (!errorPending() && group->count() != k) raiseError(err::InternalError);
    if (errorPending()) return nullptr;
    return group.release();
}

nobject* StateSpace::gradientView(bool sheet) {
    if (errorPending()) return nullptr;
    if (estimated != 1) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("Sspace"),
                       vstring(". Please initialize sspace estimates"));
        return nullptr;
    }
    if (coefficientCount == 0) {
        raiseErrorArgs(err::NoCoefficientsSpecified, vstring(), vstring("in state space"));
        return nullptr;
    }
    std::unique_ptr<series_list> group;
    std::unique_ptr<sample> rows;
    runAtEstimates(*this, [&](SSHandler& handler) {
        group.reset(handler.makeGradientGroup(coefficientNames, true));
        if (group != nullptr && !errorPending())
            rows = std::make_unique<sample>(*handler.estSample);
    });
    if (errorPending() || group == nullptr || rows == nullptr) return nullptr;
    return seriesGroupView(std::move(group), std::move(rows), sheet,
                           vstring("Gradients of the likelihood function"));
}

void StateSpace::makeGradientSeries(const vstring& names, const vstring* options) {
    if (errorPending()) return;
    if (coefficientCount == 0) {
        noCoefficients(*this);
        return;
    }
    std::unique_ptr<series_list> group;
    runAtEstimates(*this, [&](SSHandler& handler) {
        group.reset(handler.makeGradientGroup(names, false));
    });
    if (errorPending() || group == nullptr) return;
    group->markMembersModified();
    refreshWorkfileWindow();
    if (options == nullptr) {
        // The series stay; inside a program nobody would see the group.
        if (!programRunning()) group.release()->show(0, 1);
        return;
    }
    const vstring groupName(getOptionValue('N', options));
    if (!groupName.empty() && !group->rename(groupName, 1, 1)) {
        reportPendingError();
        group.release()->show(0, 1);
        return;
    }
    if (!programRunning())
        group.release()->show(0, 1);
    else if (!groupName.empty())
        group.release(); // the workfile holds it under its name
}

// ---------------------------------------------------------------------------
// Filter and smoother members

void StateSpace::fillFilterMember(std::uint32_t bit, bool fromSmoother, Matrix& matrix) {
    if (errorPending()) return;
    runAtEstimates(*this, [&](SSHandler& handler) {
        if (handler.observations() != matrix.rowCount()) matrix.resize(matrix.columnCount(),
                                                                        handler.observations(),
                                                                        NA, 0);
        if (errorPending()) return;
        if (!fromSmoother) {
            handler.filter->copyMoment(bit, matrix, 0);
            return;
        }
        handler.smoother = std::make_unique<kalman_smoother>(*handler.filter);
        if (!errorPending()) handler.smoother->copyMoment(bit, matrix, 0);
    });
}

EvalValue StateSpace::filterMember(const vstring& name) {
    std::uint32_t bit = 0;
    bool fromSmoother = false;
    int width = 0;
    if (lookupFilterMember(*this, name, bit, fromSmoother, width) == 0) return {};
    const int rows = sampleObs > 0 ? sampleObs : 1;
    std::unique_ptr<Matrix> made;
    if (width < 2)
        made = std::make_unique<Vector>(rows);
    else
        made = std::make_unique<Matrix>(width, rows);
    if (errorPending()) return {};
    fillFilterMember(bit, fromSmoother, *made);
    if (errorPending()) return {};
    return {made.release(), true};
}

// ---------------------------------------------------------------------------
// Initial and final state tables

nobject* StateSpace::stateTable(bool vector, bool initial) {
    if (errorPending()) return nullptr;
    if (!initial && estimated != 1) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("Sspace"), vstring());
        return nullptr;
    }
    std::unique_ptr<nvMatrix> made;
    if (estimated == 1) {
        const Vector* v = initial ? initState.get() : finalState.get();
        const TriangularMatrix* c = initial ? initStateCov.get() : finalStateCov.get();
        if (vector && v != nullptr) made = std::make_unique<Vector>(*static_cast<const nobject*>(v));
        if (!vector && c != nullptr)
            made = std::make_unique<TriangularMatrix>(*static_cast<const nobject*>(c));
        if (made == nullptr) {
            raiseErrorArgs(err::EstimatesNotValid, vstring("Sspace"), vstring());
            return nullptr;
        }
    } else {
        // The prior of the specification, or its defaults (0 and an all-NA
        // variance), as a handler sets it up.
        runAtEstimates(*this, [&](SSHandler& handler) {
            if (vector)
                made = std::make_unique<Vector>(
                    *static_cast<const nobject*>(&handler.initStateWork));
            else
                made = std::make_unique<TriangularMatrix>(
                    *static_cast<const nobject*>(&handler.initStateCovWork));
        });
        if (errorPending() || made == nullptr) return nullptr;
    }
    vstring title(initial ? "Initial State " : "Final State ");
    title.append(vector ? "Vector" : "Covariance Matrix");
    auto* table = new LabeledMatrixTable(made.release(), currentWorkfile(),
                                         vector ? vstring() : stateNames, stateNames, title, 1);
    return keptUnlessError(table);
}

// ---------------------------------------------------------------------------
// Residual correlation and covariance

TriangularMatrix* SSHandler::residualMoment(bool correlation, bool standardized) {
    if (errorPending()) return nullptr;
    Matrix residuals(filter->signals(), observations());
    if (errorPending()) return nullptr;
    filter->copyMoment(standardized ? KalmanBit::PredErrStd : KalmanBit::PredErr, residuals, 0);
    if (errorPending()) return nullptr;
    // Observations where a signal is missing are left out.
    TriangularMatrix* made = correlation ? residuals.correlationMatrix(nullptr)
                                         : residuals.covarianceMatrix(nullptr);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

nobject* StateSpace::residualMatrixTable(bool correlation) {
    if (errorPending()) return nullptr;
    if (estimated != 1) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("Sspace"), vstring());
        return nullptr;
    }
    std::unique_ptr<TriangularMatrix> made;
    runAtEstimates(*this, [&](SSHandler& handler) {
        made.reset(handler.residualMoment(correlation, true));
    });
    if (errorPending() || made == nullptr) return nullptr;
    vstring title("Residual ");
    title.append(correlation ? "Correlation" : "Covariance");
    title.append(" Matrix");
    auto* table = new LabeledMatrixTable(made.release(), currentWorkfile(), signalDependents,
                                         signalDependents, title, 1);
    return keptUnlessError(table);
}

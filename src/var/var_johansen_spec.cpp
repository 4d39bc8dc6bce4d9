// var_johansen_spec.cpp - the Johansen settings of a VAR and their record 50.
//
// Record 50 is 58 bytes: the link of the lag text, the convergence, the
// LR statistic and log likelihood of the VEC's restriction test (doubles),
// then eight 16-bit integers (trend case, restriction flag, iteration
// limit, rank, and the VEC's convergence, identification, iterations and
// degrees of freedom). The reader checks the ranges the engine indexes
// with: a damaged record is error 51.
#include "var/var_johansen_spec.h"

#include "core/disk_buffer.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/work_io_file.h"
#include "estimation/estimation_options.h"
#include "var/lag_text.h"
#include "var/var.h"

#include <vector>

JohansenSpec::JohansenSpec(const VAR* owner) : vecLRStatistic(NA), vecLogLikelihood(NA) {
    maxIterations = defaultIterationLimit();
    convergence = defaultConvergence();
    if (owner != nullptr) lagText = owner->lagText;
    if (maxIterations > JohansenMaxIterationsCap) maxIterations = JohansenMaxIterationsCap;
}

int JohansenSpec::save(workIOFile& file) {
    if (errorPending()) return 0;
    DiskLink& target = file.saveTarget();
    diskBuffer record(file, RecordClassJohansenSpec, JohansenRecordSize);
    if (lagText.empty()) record.putLink(DiskLink{});
    else record.putString(lagText, RecordClassCommandString);
    record.putDouble(convergence);
    record.putDouble(vecLRStatistic);
    record.putDouble(vecLogLikelihood);
    for (int value : {trendCase, restrict, maxIterations, cointRank, vecConverged, vecIdentified,
                      vecIterations, vecDegrees})
        record.putShort(static_cast<std::int16_t>(value));
    if (errorPending()) return 0;
    record.writeRecord(target);
    return errorPending() ? 0 : 1;
}

JohansenSpec::JohansenSpec(diskBuffer& record) : vecLRStatistic(NA), vecLogLikelihood(NA) {
    if (errorPending()) return;
    lagText.clear();
    if (record.size() < JohansenRecordSize) {
        raiseErrorIfNone(err::NotWorkfileFormat);
        return;
    }
    record.setPosition(0);
    lagText = record.getString();
    convergence = record.getDouble();
    vecLRStatistic = record.getDouble();
    vecLogLikelihood = record.getDouble();
    int* shorts[] = {&trendCase,    &restrict,      &maxIterations, &cointRank,
                     &vecConverged, &vecIdentified, &vecIterations, &vecDegrees};
    for (int* field : shorts)
        *field = record.getShort();
    if (errorPending()) return;
    std::vector<int> lags;
    if (!lagText.empty()) parseLagIntervals(lagText, lags);
    if (errorPending()) clearError();
    else if (trendCase >= 0 && trendCase <= 5 && (restrict == 0 || restrict == 1) &&
             cointRank >= 0 && cointRank <= VarEndogenousLimit && !lagText.empty())
        return;
    raiseErrorIfNone(err::NotWorkfileFormat);
}

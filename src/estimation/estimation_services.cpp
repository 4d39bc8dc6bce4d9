// estimation_services.cpp - installs the readers of the equation records.
#include "estimation/estimation_services.h"

#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/work_io_file.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"

namespace {

template <class T, class... Extra>
object* readRecordAs(diskBuffer& record, workIOFile& file, Extra... extra) {
    if (errorPending()) return nullptr;
    auto* made = new T(record, file, extra...);
    if (!errorPending()) return made;
    delete made;
    return nullptr;
}

object* equationReader(diskBuffer& record, workIOFile& file, object*) {
    return readRecordAs<Equation>(record, file, static_cast<int>(TypeEquation));
}
object* estimatesReader(diskBuffer& record, workIOFile& file, object*) {
    return readRecordAs<EqEstimates>(record, file);
}
object* statisticsReader(diskBuffer& record, workIOFile& file, object*) {
    return readRecordAs<summary_stat>(record, file);
}

} // namespace

void installEstimationServices() {
    setRecordReader(RecordClassEquation, equationReader);
    setRecordReader(RecordClassEqEstimates, estimatesReader);
    setRecordReader(RecordClassEstimationStats, statisticsReader);
}

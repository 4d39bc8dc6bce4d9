// series_generation.cpp - GENR's evaluation of an assignment over a sample.
//
// The sample is walked as runs of included observations (core/sample_runs.h);
// the column path evaluates each run in blocks of EvaluationBlockSize straight
// into the target's data. Failures are collected per observation and turned
// into one pending error at the end.
#include "expr/series_generation.h"

#include "core/dependency.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/sample_runs.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "expr/stack_evaluator.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <vector>

namespace {

// The failures of one assignment: the first code, and whether another one
// differed from it.
struct Failures {
    int first = 0;
    bool mixed = false;
    vstring argument1, argument2;
    void note(int code) {
        if (first == 0)
            first = code;
        else if (code != first)
            mixed = true;
    }
};

template <class F> void forEachRun(const sample& over, int n, F f) {
    const SampleSpan span = sampleSpan(over);
    if (span.flags == nullptr || span.included == 0) return;
    const std::int64_t end =
        std::min<std::int64_t>(span.last + 1, std::min<std::int64_t>(span.count, n));
    std::int64_t t = std::max<std::int64_t>(span.first, 0);
    while (t < end) {
        t = series_detail::skipWhile(span.flags, t, end, false);
        if (t >= end) break;
        const std::int64_t runEnd = series_detail::skipWhile(span.flags, t, end, true);
        f(static_cast<int>(t), static_cast<int>(runEnd));
        t = runEnd;
    }
}

} // namespace

int assignOverSample(RPNequation& eq, const sample& over, int mode) {
    if (errorPending()) return 0;
    eq.bindData();
    double* target = eq.targetData;
    if (target == nullptr) {
        raiseError(err::InternalError);
        return 0;
    }
    const int n = eq.observationCount;
    Failures failures;
    const bool oneAtATime =
        mode == 1 || (mode == 0 && (eq.readsTarget() || eq.needsObservationOrder()));
    if (oneAtATime) {
        forEachRun(over, n, [&](int from, int to) {
            for (int t = from; t < to; ++t) {
                double v = evaluateAt(eq, t);
                if (errorPending()) {
                    if (failures.first == 0) {
                        failures.argument1 = pendingError.argument1;
                        failures.argument2 = pendingError.argument2;
                    }
                    failures.note(pendingErrorCode());
                    clearError();
                    v = NA;
                }
                target[t] = v;
            }
        });
    } else {
        std::vector<std::uint16_t> errors(EvaluationBlockSize);
        forEachRun(over, n, [&](int from, int to) {
            for (int t = from; t < to; t += EvaluationBlockSize) {
                const int count = std::min(EvaluationBlockSize, to - t);
                if (!evaluateBlock(eq, t, count, target + t, errors.data())) continue;
                for (int i = 0; i < count; ++i)
                    if (errors[static_cast<std::size_t>(i)] != 0)
                        failures.note(errors[static_cast<std::size_t>(i)]);
            }
        });
    }
    if (failures.first != 0) {
        if (failures.mixed) {
            raiseError(err::OverflowOrIllegalFunctionCall);
        } else if (!failures.argument1.empty() || !failures.argument2.empty()) {
            raiseErrorArgs(failures.first, failures.argument1, failures.argument2);
        } else {
            raiseEvaluationError(failures.first);
        }
        addErrorDetailText("- Missing data generated");
        return 0;
    }
    return 1;
}

int generateSeries(const vstring& text, const sample* over, vstring* compiledText) {
    if (errorPending()) return 0;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return 0;
    }
    RPNequation eq;
    bool created = false;
    parseAndCompile(eq, text, CompileFlag::SeriesAssignment, &created);
    if (errorPending()) {
        if (created && !eq.targetName.empty()) {
            // A failed compile leaves no new series behind.
            PendingError saved = pendingError;
            clearError();
            wf->deleteObject(eq.targetName.text(), TypeSeries, false);
            clearError();
            pendingError = saved;
        }
        return 0;
    }
    if (compiledText != nullptr) *compiledText = eq.text;
    const sample* s = over != nullptr ? over : wf->currentSample();
    if (s == nullptr) {
        raiseError(err::NoWorkfile);
        return 0;
    }
    const int ok = assignOverSample(eq, *s, 0);
    // The target's dependents (formula series, groups) hear of the change.
    if (!eq.seriesList.empty() && eq.seriesList[0].object != nullptr)
        notifyDependents(*eq.seriesList[0].object, 1);
    return ok;
}

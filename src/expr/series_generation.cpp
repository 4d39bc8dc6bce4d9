// series_generation.cpp - GENR's evaluation of an assignment over a sample.
//
// The sample is walked as runs of included observations (core/sample_runs.h);
// the column path evaluates each run in blocks of EvaluationBlockSize straight
// into the target's data. Failures are collected per observation and turned
// into one pending error at the end. A program whose operations are all pure
// (expr/stack_evaluator.h) and that does not read its target splits the
// sample's extent into chunks of a fixed size that the worker pool runs on
// every core; each chunk notes its failures in observation order and the
// chunks' notes are combined in chunk order, so the values, the error and its
// text are those of one pass.
#include "expr/series_generation.h"

#include "core/dependency.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/sample_runs.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "expr/stack_evaluator.h"
#include "numeric/random.h"
#include "platform/worker_pool.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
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
    // The failures of a later part of the sample.
    void merge(const Failures& later) {
        if (later.first == 0) return;
        note(later.first);
        if (later.mixed) mixed = true;
    }
};

// The observations of the sample that the evaluation covers: those of the
// workfile between the sample's first and last included ones.
struct Extent {
    SampleSpan span;
    std::int64_t from = 0, to = 0;
};

Extent extentOf(const sample& over, int n) {
    Extent x;
    x.span = sampleSpan(over);
    if (x.span.flags == nullptr || x.span.included == 0) return x;
    x.from = std::max<std::int64_t>(x.span.first, 0);
    x.to = std::max(
        x.from, std::min<std::int64_t>(x.span.last + 1, std::min<std::int64_t>(x.span.count, n)));
    return x;
}

template <class F> void forEachRun(const sample& over, int n, F f) {
    const Extent x = extentOf(over, n);
    if (x.from < x.to)
        forEachRun(x.span, x.from, x.to, [&](std::int64_t from, std::int64_t to) {
            f(static_cast<int>(from), static_cast<int>(to));
            return true;
        });
}

// The column evaluation of [lo, hi) of the extent into the target, in
// blocks of EvaluationBlockSize starting at each run; the failures are
// noted in observation order.
void evaluateColumns(RPNequation& eq, const SampleSpan& span, std::int64_t lo, std::int64_t hi,
                     double* target, Failures& failures) {
    std::uint16_t errors[EvaluationBlockSize];
    forEachRun(span, lo, hi, [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t t = from; t < to; t += EvaluationBlockSize) {
            const int count = static_cast<int>(std::min<std::int64_t>(EvaluationBlockSize, to - t));
            if (!evaluateBlock(eq, static_cast<int>(t), count, target + t, errors)) continue;
            for (int i = 0; i < count; ++i)
                if (errors[i] != 0) failures.note(errors[i]);
        }
        return true;
    });
}

// Observations a thread takes at a time in an extent of `size`: four
// blocks, or one block when the extent holds fewer than sixteen, so that a
// short series still spreads over the cores. The split depends on the
// workfile and the sample, never on the number of threads.
std::size_t parallelGrain(std::size_t size) {
    constexpr std::size_t Block = EvaluationBlockSize;
    return size < 16 * Block ? Block : 4 * Block;
}

// Threads that take part in the chunks of an extent of `size` (0: every
// thread). The one-block chunks of a short extent take about as long as
// waking a worker does, so more than three threads make it slower (a
// formula over 10,000 observations: 0.16 ms on three threads, 0.22 ms on
// fifteen). Which thread runs a chunk never changes a result.
std::size_t parallelThreads(std::size_t size) {
    constexpr std::size_t Block = EvaluationBlockSize;
    return size < 16 * Block ? 3 : 0;
}

// The part of a drawing program before its draw at code index prefixEnd,
// evaluated once over the extent: for each observation the error code of
// that part (0 outside the sample; where one is set, the observation
// evaluated alone fails before it draws), and for each chunk of the pool
// its blocks' stacks at the draw, in observation order, for the rest of the
// program to run on once the draws are made.
struct HeldPrefix {
    std::vector<std::uint16_t> errors;
    std::vector<std::vector<HeldBlock>> chunks;
};

// When alongside is given it runs as one more chunk of the same job (the
// speculative draws below), and failed is set as soon as a block of the
// part fails.
HeldPrefix evaluateBeforeDraw(RPNequation& eq, int prefixEnd, const Extent& x,
                              const std::function<void()>& alongside, std::atomic<bool>& failed) {
    const std::size_t size = static_cast<std::size_t>(x.to - x.from);
    HeldPrefix held;
    held.errors.assign(size, 0);
    const std::size_t grain = parallelGrain(size);
    const std::size_t chunks = platform::chunkCount(size, grain);
    held.chunks.resize(chunks);
    const ProgramPrefix prefix(eq, prefixEnd);
    const std::size_t extra = alongside ? 1 : 0;
    platform::parallelChunks(chunks + extra, [&](std::size_t chunk) {
        if (chunk < extra) {
            alongside();
            return;
        }
        const std::size_t c = chunk - extra;
        const std::size_t begin = c * grain;
        const std::size_t end = std::min(size, begin + grain);
        std::vector<HeldBlock>& blocks = held.chunks[c];
        forEachRun(x.span, x.from + static_cast<std::int64_t>(begin), x.from + static_cast<std::int64_t>(end),
                   [&](std::int64_t from, std::int64_t to) {
                       for (std::int64_t t = from; t < to; t += EvaluationBlockSize) {
                           const int count = static_cast<int>(std::min<std::int64_t>(EvaluationBlockSize, to - t));
                           blocks.emplace_back();
                           if (evaluatePrefixBlock(eq, static_cast<int>(t), count,
                                                   held.errors.data() + (t - x.from), blocks.back()))
                               failed.store(true, std::memory_order_relaxed);
                       }
                       return true;
                   });
    }, parallelThreads(size));
    return held;
}

// Draws of a run this short are made on one thread anyway; while workers
// are there, they are made alongside the part before the draw, as if no
// observation failed there, and taken back when one did.
constexpr std::int64_t SpeculativeDraws = 32768;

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
    // A program that draws once per observation has its sample's draws made
    // first, in observation order (the same numbers the observations would
    // draw one by one), and is evaluated by columns. An observation where an
    // operation before the draw fails makes no draw, as it would not when
    // evaluated alone.
    int prefixEnd = 0;
    const std::int32_t ahead = mode == 0 && !eq.readsTarget() ? drawnAhead(eq, prefixEnd) : 0;
    std::unique_ptr<double[]> draws;
    HeldPrefix held;
    if (ahead != 0) {
        const Extent x = extentOf(over, n);
        if (x.from < x.to) {
            draws.reset(new double[static_cast<std::size_t>(x.to - x.from)]);
            double* d = draws.get() - x.from;
            // The draws of the sample's observations in order, none where
            // skipped has an error; false when stop was seen set (between
            // pieces) before they were all made.
            auto drawRuns = [&](const std::vector<std::uint16_t>& skipped,
                                const std::atomic<bool>* stop) {
                auto drawsHere = [&](std::int64_t t) { return skipped.empty() || skipped[t - x.from] == 0; };
                bool complete = true;
                forEachRun(over, n, [&](int from, int to) {
                    for (int t = from; t < to && complete;) {
                        if (!drawsHere(t)) {
                            d[t++] = NA;
                            continue;
                        }
                        // Pieces of a block while stop may be set.
                        const int limit = stop == nullptr ? to : std::min(to, t + EvaluationBlockSize);
                        int end = t + 1;
                        if (skipped.empty())
                            end = limit;
                        else
                            while (end < limit && drawsHere(end))
                                ++end;
                        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
                            complete = false;
                            break;
                        }
                        if (ahead == op::Nrnd) {
                            drawStandardNormals(d + t, static_cast<std::size_t>(end - t));
                        } else {
                            for (int k = t; k < end; ++k)
                                d[k] = uniformDraw();
                        }
                        eq.lastDraw = d[end - 1];
                        t = end;
                    }
                });
                return complete;
            };
            std::atomic<bool> failed{false};
            bool drawn = false;
            if (prefixEnd != 0) {
                std::int64_t included = 0;
                forEachRun(over, n, [&](int from, int to) { included += to - from; });
                if (platform::workerCount() > 1 && included <= SpeculativeDraws) {
                    const RandomState before = saveRandomState();
                    const double lastBefore = eq.lastDraw;
                    try {
                        held = evaluateBeforeDraw(
                            eq, prefixEnd, x, [&] { drawn = drawRuns({}, &failed); }, failed);
                    } catch (...) {
                        // Out of memory: the statement made no draws.
                        restoreRandomState(before);
                        eq.lastDraw = lastBefore;
                        throw;
                    }
                    if (!drawn || failed.load()) {
                        restoreRandomState(before);
                        eq.lastDraw = lastBefore;
                        drawn = false;
                    }
                } else {
                    held = evaluateBeforeDraw(eq, prefixEnd, x, nullptr, failed);
                }
            }
            if (!drawn) drawRuns(held.errors, nullptr);
        }
        eq.presetDraws = draws.get();
        eq.presetFirst = x.from;
    }
    const bool oneAtATime =
        mode == 1 || (mode == 0 && ahead == 0 && (eq.readsTarget() || eq.needsObservationOrder()));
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
    } else if (!held.chunks.empty()) {
        // The part before the draw ran above; the rest runs on its stacks,
        // chunk by chunk on any thread, the failures combined in chunk order.
        std::vector<Failures> chunkFailures(held.chunks.size());
        const Extent x = extentOf(over, n);
        platform::parallelFor(held.chunks.size(), 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t c = begin; c < end; ++c)
                for (const HeldBlock& block : held.chunks[c]) {
                    std::uint16_t* errors = held.errors.data() + (block.first - x.from);
                    if (!resumeBlock(eq, prefixEnd, block, target + block.first, errors)) continue;
                    for (int i = 0; i < block.count; ++i)
                        if (errors[i] != 0) chunkFailures[c].note(errors[i]);
                }
        }, parallelThreads(static_cast<std::size_t>(x.to - x.from)));
        for (const Failures& f : chunkFailures)
            failures.merge(f);
    } else {
        const Extent x = extentOf(over, n);
        if (x.from < x.to && evaluatesOnAnyThread(eq) && !eq.readsTarget()) {
            // Every observation depends only on its own operands and nothing
            // reads the target: the chunks run on any thread, and their
            // failures are combined in chunk order, as one pass would note them.
            const std::size_t size = static_cast<std::size_t>(x.to - x.from);
            const std::size_t grain = parallelGrain(size);
            std::vector<Failures> chunkFailures(platform::chunkCount(size, grain));
            platform::parallelFor(size, grain, [&](std::size_t begin, std::size_t end) {
                Failures& f = chunkFailures[begin / grain];
                evaluateColumns(eq, x.span, x.from + static_cast<std::int64_t>(begin),
                                x.from + static_cast<std::int64_t>(end), target, f);
            }, parallelThreads(size));
            for (const Failures& f : chunkFailures)
                failures.merge(f);
        } else if (x.from < x.to) {
            evaluateColumns(eq, x.span, x.from, x.to, target, failures);
        }
    }
    eq.presetDraws = nullptr;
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

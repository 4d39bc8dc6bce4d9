// least_squares.cpp - the estimation run, linear least squares and its statistics and
// covariances.
//
// Linear least squares, weighted least squares and linear two-stage least
// squares find a triangular factor R with R'R = X'WX in one of two ways.
//
// Well-conditioned regressors take the fast road (`crossProductSolve`): the
// cross-product matrix X'WX is formed in one pass over the rows and factored
// by Cholesky (numeric/cholesky.cpp), and the first solution, whose error
// grows with the square of the condition, is corrected once from residuals
// formed in long double (the corrected semi-normal equations). The road is
// taken only while the reciprocal condition of R with unit columns (1-norm)
// is at least 1e-2, where that one correction brings the solution to the
// accuracy of the QR road.
//
// Every other fit, and one whose Cholesky factor fails, takes the QR road and
// never forms the cross product: the rows are folded into the Householder
// triangular factor R of [X y] block by block (platform/linalg), so the last
// column of R holds Q'y and the coefficients are R11^-1 Q'y. The rank test
// reads this factor: |r_jj| / ||x_j|| is the share of regressor j that the
// regressors before it do not explain; below 1e-8 (a squared share of 1e-16)
// the fit could not keep about seven correct digits, and the matrix counts
// as near singular: error 15. (A regressor that is an exact multiple of
// another has a share at rounding level, about 1e-16; a share is never below
// the reciprocal condition, so no fit of the fast road could fail the test.)
// When the factor shows lost digits (a squared share below 1e-2), three steps
// of iterative refinement with residuals accumulated in long double correct
// the solution (each solves R'R d = X'r with the same factor), and the
// residuals are then formed in long double too.
//
// On either road the coefficient covariance is R^-1 R^-T from the factor,
// scaled by s^2, or the White or Newey-West sandwich around it. An exact fit
// (residuals of rounding size) has SSR 0 and a zero covariance, and the
// coefficients of rounding size become 0 (`markExactFit`).
//
// The passes over the rows (the cross product, the correction, the
// refinement steps and the residual pass, which also sums what the summary
// statistics read) run in chunks of PassChunk observations on the worker
// pool; each chunk keeps its own sums and the sums are folded in chunk
// order (the squares about the mean by the pairwise update of the chunks'
// own), so every run and every number of threads gives the same bits, and
// a sample of one chunk is summed as one sequence. The QR fold itself runs
// on one thread.
//
// A plain least-squares fit (no weights, instruments or ARMA terms) on the
// fast road reads its columns three times: the NA screening of the sample
// and the cross product in one sweep (`screenWithCrossProduct`, called by
// the preparation), the correction, which also writes the base residuals
// and sums the dependent variable, and the residual pass, which forms the
// final residuals, their sum of squares and the Durbin-Watson sums. The
// correction needs the whole cross product solved and the residual pass
// the corrected solution, so neither joins the sweep before it without
// changing the digits.
//
// Every successful estimation ends the same way: the sample header lines,
// the residual series, the summary statistics (weighted and unweighted
// under weights) and the covariance go into the equation's `EqEstimates`;
// only then is `hasEstimates` set.
#include "estimation/eq_handler.h"

#include "core/dependency.h"
#include "core/engine_clock.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "estimation/equation.h"
#include "estimation/estimation_lists.h"
#include "estimation/estimation_option_words.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "expr/stack_evaluator.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "platform/lane_dot.h"
#include "platform/linalg.h"
#include "platform/worker_pool.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Rows gathered per fold into the triangular factor.
constexpr int FoldRows = 2048;
// A regressor is collinear when its squared diagonal cell of R is below
// this share of its squared length.
constexpr double SingularTolerance = 1e-16;
// Below this share the factor has lost digits and the solution is refined.
constexpr double RefineBelow = 1e-2;
constexpr int RefinementSteps = 3;
// First-stage instruments are dropped as collinear below this share, and so
// are the regressors of an auxiliary regression.
constexpr double InstrumentTolerance = 1e-9;
constexpr double AuxiliaryTolerance = 1e-9;
// The least reciprocal condition of the column-scaled regressors for which
// the cross-product solve is used.
constexpr double CrossProductCondition = 1e-2;
// Observations per step of the correction pass.
constexpr int CorrectionChunk = 1024;
// A fit is exact when the sum of squared residuals is at most this share of
// the dependent's sum of squares about its mean (of its plain sum of squares
// when it does not vary): residuals below 1e-12 of the data are rounding.
// Its SSR is then 0; a coefficient whose term's sum of squares is at most
// this share of the dependent's is rounding too and becomes 0.
constexpr double ExactFitShare = 1e-24;
// Observations per stretch of the cross product.
constexpr int CrossRows = 256;
// Observations per chunk of the passes over the rows that run on the
// worker pool (a multiple of CrossRows, CorrectionChunk and ResidualRows).
// Chunks are counted from the sample's first observation; each keeps its
// own sums, and the sums are folded in chunk order, so every run and every
// number of threads gives the same bits. A sample of at most one chunk is
// summed in one sequence from its first observation, as one thread would.
constexpr int PassChunk = 32768;
// Observations per block of the NA screening in the cross product's sweep
// (a column's block long enough to stream from memory, the block of every
// column within the second-level cache while the cross product takes it).
constexpr int ScreenRows = 2048;
// Observations per stretch of the residuals (they stay in the cache while
// every column is taken off).
constexpr int ResidualRows = 2048;
static_assert(PassChunk % CrossRows == 0 && PassChunk % CorrectionChunk == 0 &&
              PassChunk % ResidualRows == 0 && PassChunk % ScreenRows == 0);

// Calls use(from, to) for the part of each run of included observations
// that lies in [begin, end], in order.
template <class Use>
void forEachRunWithin(const std::vector<std::pair<int, int>>& runs, int begin, int end, Use&& use) {
    auto run = std::lower_bound(runs.begin(), runs.end(), begin,
                                [](const std::pair<int, int>& r, int t) { return r.second < t; });
    for (; run != runs.end() && run->first <= end; ++run)
        use(std::max(run->first, begin), std::min(run->second, end));
}

// The observations first..last of the runs in chunks of PassChunk: first
// and last of the runs, and the number of chunks.
struct PassChunks {
    int first = 0;
    int last = -1;
    std::size_t count() const {
        return last >= first ? platform::chunkCount(std::size_t(last - first + 1), PassChunk) : 0;
    }
    int begin(std::size_t chunk) const { return first + static_cast<int>(chunk) * PassChunk; }
    int end(std::size_t chunk) const { return std::min(last, begin(chunk) + PassChunk - 1); }
};

PassChunks chunksOf(const std::vector<std::pair<int, int>>& runs) {
    PassChunks chunks;
    if (!runs.empty()) {
        chunks.first = runs.front().first;
        chunks.last = runs.back().second;
    }
    return chunks;
}

// Runs body(chunk) for every chunk on the worker pool.
template <class Body> void forEachChunk(const PassChunks& chunks, Body&& body) {
    platform::parallelChunks(chunks.count(), [&](std::size_t chunk) { body(chunk); });
}

struct FoldResult {
    std::vector<double> r; // p x p, column-major, upper triangle
    std::vector<double> norms;
    double smallestShare = 1.0;
};

// Folds the included observations of the columns (each row multiplied by
// the weight when given) into the p x p factor R. The rows of a fold are
// gathered column by column, each stretch of consecutive observations
// copied as it stands.
FoldResult foldColumns(const std::vector<const DataColumn*>& columns,
                       const std::vector<std::pair<int, int>>& runs, const DataColumn* weight) {
    const int p = static_cast<int>(columns.size());
    FoldResult out;
    out.r.assign(static_cast<std::size_t>(p) * p, 0.0);
    out.norms.assign(static_cast<std::size_t>(p), 0.0);
    std::vector<double> block(static_cast<std::size_t>(FoldRows) * p);
    int rows = 0;
    // Rows t0.. of the run into rows `rows`.. of the block.
    auto gather = [&](int t0, int count) {
        for (int j = 0; j < p; ++j) {
            const DataColumn& c = *columns[static_cast<std::size_t>(j)];
            double* into = block.data() + static_cast<std::size_t>(j) * FoldRows + rows;
            const double* wt = weight != nullptr ? weight->base + weight->shift + t0 : nullptr;
            if (c.constant) {
                for (int r = 0; r < count; ++r)
                    into[r] = wt != nullptr ? wt[r] : 1.0;
            } else {
                const double* v = c.base + c.shift + t0;
                if (wt != nullptr) {
                    for (int r = 0; r < count; ++r)
                        into[r] = wt[r] * v[r];
                } else {
                    std::copy(v, v + count, into);
                }
            }
        }
        rows += count;
    };
    auto flush = [&] {
        if (rows == 0) return;
        for (int j = 0; j < p; ++j) {
            const double* v = block.data() + static_cast<std::size_t>(j) * FoldRows;
            double norm = 0.0;
            for (int r = 0; r < rows; ++r)
                norm += v[r] * v[r];
            out.norms[static_cast<std::size_t>(j)] += norm;
        }
        linalg::qrFoldRows(p, rows, out.r.data(), p, block.data(), FoldRows);
        rows = 0;
    };
    for (const auto& run : runs) {
        for (int t = run.first; t <= run.second;) {
            const int count = std::min(FoldRows - rows, run.second - t + 1);
            gather(t, count);
            t += count;
            if (rows == FoldRows) flush();
        }
    }
    flush();
    return out;
}

// The lower triangle of the p x p cross product of the columns over the
// included observations (each row multiplied by the weight when given), in
// stretches of CrossRows observations that stay in the first-level cache
// while every pair of columns is multiplied. Unweighted series are read in
// place; the constant reads a stretch of ones. Each chunk of the rows has
// its own sums, added in chunk order.
std::vector<double> crossProductOfColumns(const std::vector<const DataColumn*>& columns,
                                          const std::vector<std::pair<int, int>>& runs,
                                          const DataColumn* weight) {
    const int p = static_cast<int>(columns.size());
    const std::size_t cells = static_cast<std::size_t>(p) * p;
    const std::vector<double> ones(static_cast<std::size_t>(CrossRows), 1.0);
    const PassChunks chunks = chunksOf(runs);
    std::vector<std::vector<double>> partial(chunks.count());
    forEachChunk(chunks, [&](std::size_t chunk) {
        std::vector<double> out(cells, 0.0);
        std::vector<double> block(weight != nullptr ? static_cast<std::size_t>(CrossRows) * p : 0);
        std::vector<const double*> at(static_cast<std::size_t>(p));
        forEachRunWithin(runs, chunks.begin(chunk), chunks.end(chunk), [&](int lo, int hi) {
            for (int from = lo; from <= hi; from += CrossRows) {
                const int count = std::min(CrossRows, hi - from + 1);
                for (int j = 0; j < p; ++j) {
                    const DataColumn& c = *columns[static_cast<std::size_t>(j)];
                    const double* v = c.constant ? ones.data() : c.base + c.shift + from;
                    if (weight != nullptr) {
                        const double* wt = weight->base + weight->shift + from;
                        double* into = block.data() + static_cast<std::size_t>(j) * CrossRows;
                        for (int r = 0; r < count; ++r)
                            into[r] = wt[r] * v[r];
                        v = into;
                    }
                    at[static_cast<std::size_t>(j)] = v;
                }
                linalg::crossProductAdd(p, count, at.data(), out.data(), p);
            }
        });
        partial[chunk] = std::move(out);
    });
    std::vector<double> out(cells, 0.0);
    for (const std::vector<double>& part : partial)
        for (std::size_t i = 0; i < cells; ++i)
            out[i] += part[i];
    return out;
}

// Screens the observations lo..hi of the sample (flags) for the members as
// excluding missing values does: an observation stays when its flag is set
// and every member is readable and not NA there. keep[i] is 1 for
// observation lo + i that stays, else 0; the flags of the others are
// cleared, and the number of those that were included is returned. (The
// NA test reads the mask once, and keep is of a type that no double
// aliases, so that the loop over a member's values vectorizes.)
int screenObservations(const SampleDataList& list, std::int16_t* flags, int lo, int hi,
                       std::uint32_t* keep) {
    const int count = hi - lo + 1;
    for (int i = 0; i < count; ++i)
        keep[i] = flags[lo + i] != 0 ? 1 : 0;
    const std::uint32_t mask = NAMask;
    for (const SampleDataMember& m : list.members) {
        // The observations where the member is readable.
        const long long from = std::max<long long>(lo, -static_cast<long long>(m.dataShift));
        const long long to =
            m.data == nullptr
                ? from - 1
                : std::min<long long>(hi, static_cast<long long>(m.length) - 1 - m.dataShift);
        for (long long t = lo; t < std::min<long long>(from, hi + 1); ++t)
            keep[t - lo] = 0;
        for (long long t = std::max<long long>(to + 1, lo); t <= hi; ++t)
            keep[t - lo] = 0;
        if (to < from) continue;
        const double* v = m.data + m.dataShift + from;
        std::uint32_t* into = keep + (from - lo);
        const int length = static_cast<int>(to - from + 1);
        // An NA has every exponent bit set (the mask holds them): adding 1
        // to the exponent field carries into the sign bit exactly then. A
        // stretch where no value carries has no NA.
        constexpr std::uint64_t Exponent = 0x7FF0000000000000ull;
        constexpr std::uint64_t ExponentOne = 0x0010000000000000ull;
        std::uint64_t carries = 0;
        for (int i = 0; i < length; ++i) {
            std::uint64_t bits;
            std::memcpy(&bits, v + i, sizeof bits);
            carries |= (bits & Exponent) + ExponentOne;
        }
        if ((carries >> 63) == 0 && (mask & 0x7FF00000u) == 0x7FF00000u) continue;
        for (int i = 0; i < length; ++i) {
            std::uint64_t bits;
            std::memcpy(&bits, v + i, sizeof bits);
            into[i] &= (static_cast<std::uint32_t>(bits >> 32) & mask) != mask ? 1u : 0u;
        }
    }
    int removed = 0;
    for (int i = 0; i < count; ++i)
        if (keep[i] == 0 && flags[lo + i] != 0) {
            flags[lo + i] = 0;
            ++removed;
        }
    return removed;
}

// The share |r_jj|^2 / ||x_j||^2 of column j (0 for an empty column).
double diagonalShare(const FoldResult& f, int p, int j) {
    const double d = f.r[static_cast<std::size_t>(j) * p + j];
    const double norm = f.norms[static_cast<std::size_t>(j)];
    if (!(norm > 0.0)) return 0.0;
    return d * d / norm;
}

// The correction d that solves R'R d = g, where g is the sum of the chunks'
// partial sums added in chunk order and R the k x k upper factor
// (column-major).
std::vector<double> correctionFromPartials(const std::vector<std::vector<long double>>& partial,
                                           int k, const std::vector<double>& r) {
    std::vector<long double> g(static_cast<std::size_t>(k), 0.0L);
    for (const std::vector<long double>& part : partial)
        for (int j = 0; j < k; ++j)
            g[static_cast<std::size_t>(j)] += part[static_cast<std::size_t>(j)];
    std::vector<double> d(g.begin(), g.end());
    linalg::upperTriangularSolve(true, k, r.data(), k, d.data());
    linalg::upperTriangularSolve(false, k, r.data(), k, d.data());
    return d;
}

} // namespace

// The sweep walks each chunk in blocks of CrossRows observations: a block
// is screened column by column, then its observations extend the runs kept,
// and every stretch of a run that reaches CrossRows observations (or the
// run's or the chunk's end) is added to the chunk's cross product at once,
// while its rows are still in the cache. The chunks, the runs within them
// and the stretches are those crossProductOfColumns takes over the screened
// sample, so the cross product has the same bits; the observations before
// the first kept one and after the last are screened first, one by one,
// since the chunks count from the first kept observation.
int EqHandler::screenWithCrossProduct(const std::vector<const DataColumn*>& check) {
    if (errorPending()) return 0;
    sample& over = *estimationSample;
    const SampleDataList list = missingValueList(check);
    int removed = over.trimForMemberReach(list, 0, 0, list.count() - 1);
    std::int16_t* flags = over.flags();
    std::uint32_t one = 0;
    auto kept = [&](int t) {
        removed += screenObservations(list, flags, t, t, &one);
        return one != 0;
    };
    int firstKept = over.first;
    while (firstKept <= over.last && !kept(firstKept))
        ++firstKept;
    int lastKept = over.last;
    while (lastKept > firstKept && !kept(lastKept))
        --lastKept;
    // The fit's columns: the regressors, then the dependent part.
    std::vector<const DataColumn*> columns;
    for (std::size_t j = 1; j < variables.size(); ++j)
        columns.push_back(&variables[j]);
    columns.push_back(&variables[0]);
    const int p = static_cast<int>(columns.size());
    const std::size_t cells = static_cast<std::size_t>(p) * p;
    const std::vector<double> ones(static_cast<std::size_t>(CrossRows), 1.0);
    PassChunks chunks;
    if (firstKept <= over.last) {
        chunks.first = firstKept;
        chunks.last = lastKept;
    }
    struct Part {
        std::vector<double> cross;
        std::vector<std::pair<int, int>> runs;
        int removed = 0;
    };
    std::vector<Part> partial(chunks.count());
    forEachChunk(chunks, [&](std::size_t chunk) {
        const int begin = chunks.begin(chunk);
        const int end = chunks.end(chunk);
        Part part;
        part.cross.assign(cells, 0.0);
        std::vector<const double*> at(static_cast<std::size_t>(p));
        std::vector<std::uint32_t> keep(static_cast<std::size_t>(ScreenRows));
        auto add = [&](int from, int count) {
            for (int j = 0; j < p; ++j) {
                const DataColumn& c = *columns[static_cast<std::size_t>(j)];
                at[static_cast<std::size_t>(j)] = c.constant ? ones.data() : c.base + c.shift + from;
            }
            linalg::crossProductAdd(p, count, at.data(), part.cross.data(), p);
        };
        int runStart = -1;
        int from = 0;
        for (int lo = begin; lo <= end; lo += ScreenRows) {
            const int hi = std::min(end, lo + ScreenRows - 1);
            part.removed += screenObservations(list, flags, lo, hi, keep.data());
            for (int t = lo; t <= hi; ++t) {
                if (keep[t - lo] != 0) {
                    if (runStart < 0) runStart = from = t;
                    if (t - from + 1 == CrossRows) {
                        add(from, CrossRows);
                        from = t + 1;
                    }
                } else if (runStart >= 0) {
                    if (t > from) add(from, t - from);
                    part.runs.emplace_back(runStart, t - 1);
                    runStart = -1;
                }
            }
        }
        if (runStart >= 0) {
            if (end >= from) add(from, end - from + 1);
            part.runs.emplace_back(runStart, end);
        }
        partial[chunk] = std::move(part);
    });
    screenedCrossProduct.assign(cells, 0.0);
    sampleRuns.clear();
    for (const Part& part : partial) {
        for (std::size_t i = 0; i < cells; ++i)
            screenedCrossProduct[i] += part.cross[i];
        for (const auto& run : part.runs) {
            if (!sampleRuns.empty() && sampleRuns.back().second + 1 == run.first)
                sampleRuns.back().second = run.second;
            else
                sampleRuns.push_back(run);
        }
        removed += part.removed;
    }
    over.finishExclusion(removed);
    return removed;
}

TriangularMatrix* EqHandler::coefCovariance() const {
    return equation != nullptr && equation->estimates != nullptr ? equation->estimates->covariance
                                                                 : nullptr;
}

// ---------------------------------------------------------------------------
// The run

void EqHandler::estimate(series* given) {
    if (errorPending()) return;
    switch (familyCode) {
    case MethodCode::LeastSquares:
    case MethodCode::TwoStage:
    case MethodCode::Gmm:
    case MethodCode::AuxiliaryRegression:
        break;
    case MethodCode::CountFamily:
    case MethodCode::BinaryFamily:
    case MethodCode::CensoredFamily:
    case MethodCode::OrderedFamily:
        checkLimitedOptionWords();
        break;
    case MethodCode::Arch:
        break;
    default:
        raiseError(err::NotSupportedInVersion);
        return;
    }
    if (familyCode != MethodCode::Arch)
        checkLeastSquaresOptionWords(familyCode, equation->options, familyCommandWord(familyCode));
    if (errorPending()) return;
    residuals = given;
    if (residuals == nullptr) {
        // The workfile's residual series, made again when it was deleted.
        workfile* wf = currentWorkfile();
        nobject* found = wf != nullptr ? wf->findObject("RESID", 0, false) : nullptr;
        if (found != nullptr && found->typeCode() == TypeSeries)
            residuals = static_cast<series*>(found);
        else if (found == nullptr && wf != nullptr)
            residuals = new series(vstring("RESID"), 1, 1);
        if (errorPending()) return;
    }
    if (residuals == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    fuseScreening = true;
    prepareEstimation();
    fuseScreening = false;
    if (familyCode == MethodCode::BinaryFamily)
        prepareBinary();
    else if (familyCode == MethodCode::CountFamily)
        prepareCount();
    prepareResults();
    if (errorPending()) return;

    if (familyCode == MethodCode::Arch)
        estimateARCH();
    else if (familyCode == MethodCode::BinaryFamily)
        estimateBinary();
    else if (familyCode == MethodCode::CountFamily)
        estimateCount();
    else if (familyCode == MethodCode::OrderedFamily)
        estimateOrdered();
    else if (familyCode == MethodCode::CensoredFamily)
        estimateCensored();
    else if (arma != nullptr)
        estimateARMA();
    else if (familyCode == MethodCode::Gmm)
        gmmEstimate();
    else if (isLinear)
        linearLeastSquares();
    else
        nonlinearLeastSquares();

    pdlLagDistribution();
    if (!errorPending()) {
        for (const EqCoefficient& c : coefficients)
            if (c.object != nullptr) c.object->markModified();
        residuals->markModified();
        notifyDependents(*residuals, 1);
    }
    if (equation->estimates != nullptr)
        equation->estimates->estimationTime = static_cast<std::uint32_t>(engineTimeSeconds());
    if (!errorPending()) {
        equation->hasEstimates = 1;
        equation->estimates->takeCoefficientValues();
    }
}

void EqHandler::prepareResults() {
    if (errorPending()) return;
    const int k = coefCount;
    if (obsCount < k) {
        raiseError(err::InsufficientObservations);
        return;
    }
    if (k == 0) {
        raiseError(err::NoCoefficientsSpecified);
        return;
    }
    delete equation->estimates;
    equation->estimates = new EqEstimates(equation, k, k + pdlLagCount);
    equation->hasEstimates = 0;
    if (errorPending()) return;
    if (hasWeights) {
        vstring message("Weighting series: ");
        message.append(weightText);
        equation->estimates->addMessage(message);
    }
    clearStatusLine();
}

void EqHandler::zeroCoefficients() {
    for (const EqCoefficient& c : coefficients)
        if (double* cell = c.cell()) *cell = 0.0;
}

// ---------------------------------------------------------------------------
// Linear least squares

const std::vector<DataColumn>& EqHandler::regressorsOrInstruments(bool raw) {
    if (!raw && (familyCode == MethodCode::TwoStage || familyCode == MethodCode::Gmm)) {
        buildInstruments(variables);
        return instrumentFit;
    }
    return variables;
}

void EqHandler::buildInstruments(const std::vector<DataColumn>& x) {
    if (errorPending()) return;
    if (estimationSample == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    const int m = static_cast<int>(x.size());
    if (static_cast<int>(instruments.size()) + 1 < m) {
        raiseError(err::OrderConditionViolated);
        return;
    }
    const sample& over = *estimationSample;
    const DataColumn* w = hasWeights ? &weightSeries : nullptr;
    FoldResult fold;
    int q = 0;
    for (;;) {
        q = static_cast<int>(instruments.size());
        std::vector<const DataColumn*> columns;
        for (const DataColumn& z : instruments)
            columns.push_back(&z);
        for (int j = 1; j < m; ++j)
            columns.push_back(&x[static_cast<std::size_t>(j)]);
        fold = foldColumns(columns, includedRuns(over), w);
        const int p = static_cast<int>(columns.size());
        int collinear = -1;
        for (int i = 0; i < q && collinear < 0; ++i)
            if (!(diagonalShare(fold, p, i) >= InstrumentTolerance)) collinear = i;
        if (collinear < 0) break;
        instruments.erase(instruments.begin() + collinear);
        if (static_cast<int>(instruments.size()) + 1 < m) {
            raiseError(err::OrderConditionViolated);
            return;
        }
    }
    const int p = q + m - 1;
    instrumentFit.clear();
    instrumentFit.push_back(x[0]);
    for (int j = 1; j < m && !errorPending(); ++j) {
        if (pumpMessages() != 0) return;
        std::vector<double> pi(fold.r.begin() + static_cast<std::ptrdiff_t>(q - 1 + j) * p,
                               fold.r.begin() + static_cast<std::ptrdiff_t>(q - 1 + j) * p + q);
        linalg::upperTriangularSolve(false, q, fold.r.data(), p, pi.data());
        DataColumn fitted;
        fitted.own(over.first, over.last);
        fitted.name = x[static_cast<std::size_t>(j)].name;
        for (int t = over.first; t <= over.last; ++t) {
            if (!over.isIncluded(t)) continue;
            double v = 0.0;
            for (int i = 0; i < q; ++i)
                v += pi[static_cast<std::size_t>(i)] *
                     instruments[static_cast<std::size_t>(i)].at(t);
            fitted.owned[static_cast<std::size_t>(t - over.first)] = v;
        }
        instrumentFit.push_back(std::move(fitted));
    }
}

// The cross-product solve: R is the Cholesky factor of X'WX, formed from
// the rows in one pass, and the solution b0 of R'R b0 = X'Wy is corrected
// once (the corrected semi-normal equations): r = y - X b0 is formed in long
// double, and R'R d = X'W r gives b = b0 + d. The correction removes the
// error that forming the cross product adds, as long as the regressors are
// well conditioned; the reciprocal condition of R with its columns scaled to
// unit length (the regressors' own condition, exact in the 1-norm from the
// small inverse) must be at least CrossProductCondition, else the rows are
// folded by QR, which also decides collinearity. (A share |r_jj| / ||x_j||
// is never below that reciprocal condition, so the rank test cannot be
// reached here.)
bool EqHandler::crossProductSolve(const std::vector<DataColumn>& x,
                                  const std::vector<const DataColumn*>& columns,
                                  std::vector<double>& b) {
    const int k = static_cast<int>(x.size()) - 1;
    const int p = k + 1;
    if (k <= 0 || obsCount < k) return false;
    const DataColumn* w = hasWeights ? &weightSeries : nullptr;
    // The cross product the screening sweep formed, when it is this fit's.
    std::vector<double> a;
    if (!screenedCrossProduct.empty() && &x == &variables && w == nullptr &&
        screenedCrossProduct.size() == static_cast<std::size_t>(p) * p)
        a = std::move(screenedCrossProduct);
    else
        a = crossProductOfColumns(columns, sampleRuns, w);
    screenedCrossProduct.clear();
    // Cell (i, j) of the symmetric cross product from its lower triangle.
    auto at = [&](int i, int j) {
        return i >= j ? a[static_cast<std::size_t>(j) * p + i]
                      : a[static_cast<std::size_t>(i) * p + j];
    };
    const auto cell = [k](int row, int column) {
        return static_cast<std::size_t>(column) * k + row;
    };
    // X'WX = L L' by the numeric library's Cholesky (numeric/cholesky.cpp),
    // and R = L'. A pivot whose remaining share of its diagonal is below the
    // square of CrossProductCondition fails at once: its share |r_jj| /
    // ||x_j|| bounds the reciprocal condition, so the test below would
    // refuse the factor anyway.
    TriangularMatrix crossProduct(k);
    if (errorPending()) return false;
    for (int j = 0; j < k; ++j)
        for (int i = j; i < k; ++i)
            *crossProduct.cellAddress(j, i) = at(i, j);
    if (crossProduct.choleskyFactor(0, CrossProductCondition * CrossProductCondition) >= 0) {
        if (pendingErrorCode() == err::NearSingularMatrix) clearError();
        return false;
    }
    if (errorPending()) return false;
    std::vector<double> r(static_cast<std::size_t>(k) * k, 0.0);
    for (int j = 0; j < k; ++j)
        for (int i = 0; i <= j; ++i)
            r[cell(i, j)] = *crossProduct.cellAddress(i, j);
    // The 1-norm condition of the column-scaled factor.
    std::vector<double> scaled(r);
    for (int c = 0; c < k; ++c) {
        const double length = std::sqrt(at(c, c));
        for (int i = 0; i <= c; ++i)
            scaled[cell(i, c)] /= length;
    }
    auto norm1 = [&](const std::vector<double>& m) {
        double largest = 0.0;
        for (int c = 0; c < k; ++c) {
            double sum = 0.0;
            for (int i = 0; i <= c; ++i)
                sum += std::fabs(m[cell(i, c)]);
            largest = std::max(largest, sum);
        }
        return largest;
    };
    const double scaledNorm = norm1(scaled);
    if (linalg::upperTriangularInverse(k, scaled.data(), k) != 0) return false;
    const double reciprocalCondition = 1.0 / (scaledNorm * norm1(scaled));
    if (!(reciprocalCondition >= CrossProductCondition)) return false;

    std::vector<double> b0(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j)
        b0[static_cast<std::size_t>(j)] = at(k, j);
    linalg::upperTriangularSolve(true, k, r.data(), k, b0.data());
    linalg::upperTriangularSolve(false, k, r.data(), k, b0.data());

    // The residuals of b0 go straight into the residual series when they are
    // the fit's own (least squares without weights), so that the final
    // residuals need only the small difference to the corrected solution.
    const sample& over = *estimationSample;
    double* out = nullptr;
    if ((familyCode == MethodCode::LeastSquares ||
         familyCode == MethodCode::AuxiliaryRegression) &&
        w == nullptr && &x == &variables && residuals != nullptr &&
        residuals->values() != nullptr &&
        residuals->observationCount() > over.last) {
        out = residuals->values();
        for (const DataColumn& c : variables)
            if (c.base == out) out = nullptr;
    }
    std::vector<const double*> data(static_cast<std::size_t>(p));
    for (int j = 0; j < p; ++j) {
        const DataColumn& c = *columns[static_cast<std::size_t>(j)];
        data[static_cast<std::size_t>(j)] = c.base + c.shift;
    }
    const double* wdata = w != nullptr ? w->base + w->shift : nullptr;
    const std::vector<double> ones(static_cast<std::size_t>(CorrectionChunk), 1.0);
    // X'W r by chunks of the rows, each with its own sums, added in chunk
    // order.
    const PassChunks chunks = chunksOf(sampleRuns);
    std::vector<std::vector<long double>> partial(chunks.count());
    // With the base residuals stored, the dependent's sums that the
    // residual pass reads, chunk by chunk as that pass takes them.
    std::vector<ResidualSums> dependentSums(out != nullptr ? chunks.count() : 0);
    const double* y = data[static_cast<std::size_t>(k)];
    forEachChunk(chunks, [&](std::size_t chunk) {
        std::vector<long double> g(static_cast<std::size_t>(k), 0.0L);
        std::vector<double> rounded(static_cast<std::size_t>(CorrectionChunk));
        std::vector<const double*> rowsAt(static_cast<std::size_t>(k));
        ResidualSums sums;
        forEachRunWithin(sampleRuns, chunks.begin(chunk), chunks.end(chunk), [&](int lo, int hi) {
            for (int from = lo; from <= hi; from += CorrectionChunk) {
                const int length = std::min(CorrectionChunk, hi - from + 1);
                for (int j = 0; j < k; ++j)
                    rowsAt[static_cast<std::size_t>(j)] =
                        columns[static_cast<std::size_t>(j)]->constant
                            ? ones.data()
                            : data[static_cast<std::size_t>(j)] + from;
                double* e = out != nullptr ? out + from : rounded.data();
                linalg::extendedResiduals(length, k, rowsAt.data(), b0.data(), y + from, e);
                if (out != nullptr) {
                    for (int i = from; i < from + length; ++i) {
                        sums.sum += y[i];
                        sums.squares += y[i] * y[i];
                    }
                    sums.count += length;
                }
                if (wdata != nullptr) {
                    for (int i = 0; i < length; ++i)
                        rounded[static_cast<std::size_t>(i)] =
                            e[i] * (wdata[from + i] * wdata[from + i]);
                }
                const double* u = wdata != nullptr ? rounded.data() : e;
                for (int j = 0; j < k; ++j) {
                    g[static_cast<std::size_t>(j)] +=
                        laneDot(u, rowsAt[static_cast<std::size_t>(j)], length);
                }
            }
        });
        partial[chunk] = std::move(g);
        if (out != nullptr && sums.count > 0) {
            // The squares about the chunk's mean, from the chunk's rows
            // still in the cache.
            const double mean = sums.sum / sums.count;
            forEachRunWithin(sampleRuns, chunks.begin(chunk), chunks.end(chunk),
                             [&](int lo, int hi) {
                                 for (int t = lo; t <= hi; ++t)
                                     sums.tss += (y[t] - mean) * (y[t] - mean);
                             });
        }
        if (out != nullptr) dependentSums[chunk] = sums;
    });
    const std::vector<double> d = correctionFromPartials(partial, k, r);
    b.assign(static_cast<std::size_t>(k), 0.0);
    for (int j = 0; j < k; ++j)
        b[static_cast<std::size_t>(j)] = b0[static_cast<std::size_t>(j)] + d[static_cast<std::size_t>(j)];
    rFactor = std::move(r);
    if (out != nullptr) {
        baseCoefficients = std::move(b0);
        baseResidualsStored = true;
        dependentChunkSums = std::move(dependentSums);
    } else {
        extendedResiduals = true;
    }
    return true;
}

void EqHandler::qrSolve(const std::vector<DataColumn>& x, std::vector<double>& b) {
    if (errorPending()) return;
    extendedResiduals = false;
    baseResidualsStored = false;
    dependentChunkSums.clear();
    const int k = static_cast<int>(x.size()) - 1;
    const int p = k + 1;
    const DataColumn* w = hasWeights ? &weightSeries : nullptr;
    std::vector<const DataColumn*> columns;
    for (int j = 1; j <= k; ++j)
        columns.push_back(&x[static_cast<std::size_t>(j)]);
    columns.push_back(&x[0]);
    if (crossProductSolve(x, columns, b) || errorPending()) return;
    const FoldResult fold = foldColumns(columns, sampleRuns, w);
    // An auxiliary regression drops the regressors that the ones before
    // them explain but for a squared share below AuxiliaryTolerance, and
    // fits the others.
    if (familyCode == MethodCode::AuxiliaryRegression && &x == &variables && isListSpec &&
        pdlLagCount == 0) {
        std::vector<int> dropped;
        for (int j = 0; j < k; ++j)
            if (!(diagonalShare(fold, p, j) >= AuxiliaryTolerance)) dropped.push_back(j + 1);
        if (!dropped.empty() && static_cast<int>(dropped.size()) < k) {
            dropRegressors(dropped);
            qrSolve(variables, b);
            return;
        }
    }
    double smallest = 1.0;
    for (int j = 0; j < k; ++j) {
        const double share = diagonalShare(fold, p, j);
        if (!(share >= SingularTolerance)) {
            raiseError(err::NearSingularMatrix);
            return;
        }
        smallest = std::min(smallest, share);
    }
    rFactor.assign(static_cast<std::size_t>(k) * k, 0.0);
    for (int c = 0; c < k; ++c)
        for (int r = 0; r <= c; ++r)
            rFactor[static_cast<std::size_t>(c) * k + r] =
                fold.r[static_cast<std::size_t>(c) * p + r];
    b.assign(fold.r.begin() + static_cast<std::ptrdiff_t>(k) * p,
             fold.r.begin() + static_cast<std::ptrdiff_t>(k) * p + k);
    linalg::upperTriangularSolve(false, k, rFactor.data(), k, b.data());
    if (smallest >= RefineBelow) return;

    // Refinement steps: r = W(y - Xb) in extended precision, then
    // R'R d = X'W r through the factor. X'W r by chunks of the rows, each
    // with its own sums, added in chunk order.
    const PassChunks chunks = chunksOf(sampleRuns);
    for (int step = 0; step < RefinementSteps; ++step) {
        std::vector<std::vector<long double>> partial(chunks.count());
        forEachChunk(chunks, [&](std::size_t chunk) {
            std::vector<long double> g(static_cast<std::size_t>(k), 0.0L);
            forEachRunWithin(
                sampleRuns, chunks.begin(chunk), chunks.end(chunk), [&](int lo, int hi) {
                    for (int t = lo; t <= hi; ++t) {
                        const long double wt = w != nullptr ? w->at(t) : 1.0;
                        long double r = x[0].at(t);
                        for (int j = 0; j < k; ++j)
                            r -= static_cast<long double>(b[static_cast<std::size_t>(j)]) *
                                 columns[static_cast<std::size_t>(j)]->at(t);
                        r *= wt * wt;
                        for (int j = 0; j < k; ++j)
                            g[static_cast<std::size_t>(j)] +=
                                r * columns[static_cast<std::size_t>(j)]->at(t);
                    }
                });
            partial[chunk] = std::move(g);
        });
        const std::vector<double> d = correctionFromPartials(partial, k, rFactor);
        for (int j = 0; j < k; ++j)
            b[static_cast<std::size_t>(j)] += d[static_cast<std::size_t>(j)];
    }
    extendedResiduals = true;
}

void EqHandler::dropRegressors(const std::vector<int>& dropped) {
    auto withoutWords = [&](const vstring* text) {
        std::vector<std::string> words;
        std::string word;
        for (const char* c = text->text();; ++c) {
            if (*c == ' ' || *c == '\0') {
                if (!word.empty()) words.push_back(word);
                word.clear();
                if (*c == '\0') break;
            } else {
                word += *c;
            }
        }
        std::string out;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (std::find(dropped.begin(), dropped.end(), static_cast<int>(i) + 1) != dropped.end())
                continue;
            out += (out.empty() ? "" : " ") + words[i];
        }
        return std::make_unique<vstring>(out.c_str());
    };
    if (equation->meanCoefficientNames != nullptr)
        equation->meanCoefficientNames = withoutWords(equation->meanCoefficientNames.get());
    if (equation->coefficientNames != nullptr)
        equation->coefficientNames = withoutWords(equation->coefficientNames.get());
    const bool termsMatch = listTerms.size() == variables.size();
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
        const std::size_t j = static_cast<std::size_t>(*it);
        variables.erase(variables.begin() + static_cast<std::ptrdiff_t>(j));
        coefficients.erase(coefficients.begin() + static_cast<std::ptrdiff_t>(j - 1));
        if (termsMatch) listTerms.erase(listTerms.begin() + static_cast<std::ptrdiff_t>(j));
    }
    const int count = static_cast<int>(dropped.size());
    coefCount -= count;
    structuralCoefCount -= count;
    meanCoefCount -= count;
    parameterCount -= count;
    // The estimates are made again for the regressors kept.
    prepareResults();
}

void EqHandler::inverseFromFactor() {
    TriangularMatrix* v = coefCovariance();
    if (errorPending() || v == nullptr) return;
    const int k = static_cast<int>(std::lround(std::sqrt(static_cast<double>(rFactor.size()))));
    std::vector<double> inverse(rFactor);
    if (linalg::upperTriangularInverse(k, inverse.data(), k) != 0) {
        raiseError(err::NearSingularMatrix);
        return;
    }
    if (v->columnCount() != k) v->resizePacked(k, 0.0, 0);
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j <= i; ++j) {
            double sum = 0.0;
            for (int l = i; l < k; ++l)
                sum += inverse[static_cast<std::size_t>(l) * k + i] *
                       inverse[static_cast<std::size_t>(l) * k + j];
            *v->cellAddress(j, i) = sum;
        }
    }
}

void EqHandler::linearLeastSquares() {
    if (errorPending()) return;
    if (!isListSpec) zeroCoefficients();
    const std::vector<DataColumn>& x = regressorsOrInstruments(false);
    if (errorPending()) return;
    regressorData = &x;
    std::vector<double> b;
    qrSolve(x, b);
    if (errorPending()) return;
    // An auxiliary regression is least squares once its regressors are
    // chosen.
    if (familyCode == MethodCode::AuxiliaryRegression) {
        familyCode = MethodCode::LeastSquares;
        equation->familyCode = equation->methodCode = MethodCode::LeastSquares;
    }
    for (int i = 0; i < coefCount; ++i) {
        double* cell = coefficients[static_cast<std::size_t>(i)].cell();
        if (cell == nullptr) {
            raiseError(err::InternalError);
            return;
        }
        *cell = b[static_cast<std::size_t>(i)];
    }
    computeFitStatistics();
    inverseFromFactor();
    finishCovariance(1);
    if (!errorPending() && equation->estimates->statistics->value(Stat::Ssr) == 0.0)
        markExactFit(x);
}

// An exact fit: coefficients of rounding size become 0, the covariance is 0
// (so is every standard error, and no t-statistic is shown), and a line of
// the output says so.
void EqHandler::markExactFit(const std::vector<DataColumn>& x) {
    double dependentSquares = 0.0;
    for (const auto& run : sampleRuns)
        for (int t = run.first; t <= run.second; ++t)
            dependentSquares += dependentAt(t) * dependentAt(t);
    for (int i = 0; i < coefCount && i < static_cast<int>(x.size()); ++i) {
        double* cell = coefficients[static_cast<std::size_t>(i)].cell();
        const double b = *cell;
        double termSquares = 0.0;
        for (const auto& run : sampleRuns)
            for (int t = run.first; t <= run.second; ++t)
                termSquares += (b * x[static_cast<std::size_t>(i)].at(t)) *
                               (b * x[static_cast<std::size_t>(i)].at(t));
        if (!isNA(termSquares) && termSquares <= ExactFitShare * dependentSquares) *cell = 0.0;
    }
    if (TriangularMatrix* v = coefCovariance()) {
        const int k = v->columnCount();
        for (int c = 0; c < k; ++c)
            for (int r = c; r < k; ++r)
                *v->cellAddress(c, r) = 0.0;
    }
    equation->estimates->addMessage(vstring("Exact fit: the residuals are zero to rounding"));
}

// ---------------------------------------------------------------------------
// Residuals and statistics

double EqHandler::residualAt(int t) {
    if (!variables.empty()) {
        // Linear: the dependent part minus the regressors times the
        // coefficients (extended precision after a refinement). The ARMA
        // and ARCH variance coefficients that follow have no column.
        const int k = std::min(coefCount, static_cast<int>(variables.size()) - 1);
        if (extendedResiduals) {
            long double e = variables[0].at(t);
            for (int j = 0; j < k; ++j)
                e -= static_cast<long double>(*coefficients[static_cast<std::size_t>(j)].cell()) *
                     variables[static_cast<std::size_t>(j) + 1].at(t);
            return static_cast<double>(e);
        }
        double e = variables[0].at(t);
        for (int j = 0; j < k; ++j)
            e -= *coefficients[static_cast<std::size_t>(j)].cell() *
                 variables[static_cast<std::size_t>(j) + 1].at(t);
        return e;
    }
    const double y = evaluateAt(*dependentCode, t);
    const double f = evaluateAt(*residualCode, t);
    return isNA(y) || isNA(f) ? NA : y - f;
}

double EqHandler::dependentAt(int t) {
    if (isListSpec && !variables.empty()) return variables[0].at(t);
    return evaluateAt(*dependentCode, t);
}

namespace {

using ResidualForm = EqHandler::ResidualForm;

// The residuals at observations from..to into out (indexed by observation):
// column 0 of the variables minus columns 1.. times b, or, FromBase, the
// values out holds minus the columns times b. Each residual depends on its
// own observation alone.
void linearResidualsOver(const std::vector<DataColumn>& variables, const std::vector<double>& b,
                         ResidualForm form, int from, int to, double* out) {
    const int k = static_cast<int>(b.size());
    if (form == ResidualForm::Extended) {
        for (int t = from; t <= to; ++t) {
            long double e = variables[0].at(t);
            for (int j = 0; j < k; ++j)
                e -= static_cast<long double>(b[static_cast<std::size_t>(j)]) *
                     variables[static_cast<std::size_t>(j) + 1].at(t);
            out[t] = static_cast<double>(e);
        }
        return;
    }
    // In stretches that stay in the cache while every column is taken off.
    for (int start = from; start <= to; start += ResidualRows) {
        const int length = std::min(ResidualRows, to - start + 1);
        double* e = out + start;
        if (form == ResidualForm::Plain) {
            const double* y = variables[0].base + variables[0].shift + start;
            for (int i = 0; i < length; ++i)
                e[i] = y[i];
        }
        for (int j = 0; j < k; ++j) {
            const DataColumn& x = variables[static_cast<std::size_t>(j) + 1];
            const double bj = b[static_cast<std::size_t>(j)];
            if (form == ResidualForm::FromBase && bj == 0.0) continue;
            if (x.constant) {
                for (int i = 0; i < length; ++i)
                    e[i] -= bj;
                continue;
            }
            const double* v = x.base + x.shift + start;
            for (int i = 0; i < length; ++i)
                e[i] -= bj * v[i];
        }
    }
}

} // namespace

EqHandler::ResidualForm EqHandler::linearResidualForm(const double* out,
                                                      std::vector<double>& b) const {
    b.clear();
    for (int j = 0; j < coefCount; ++j)
        b.push_back(*coefficients[static_cast<std::size_t>(j)].cell());
    if (baseResidualsStored && residuals != nullptr && out == residuals->values()) {
        // The series holds the residuals of the base solution: take off the
        // regressors times the (exactly formed) difference to the final one.
        for (int j = 0; j < coefCount; ++j)
            b[static_cast<std::size_t>(j)] -= baseCoefficients[static_cast<std::size_t>(j)];
        return ResidualForm::FromBase;
    }
    return extendedResiduals ? ResidualForm::Extended : ResidualForm::Plain;
}

void EqHandler::linearResiduals(double* out) {
    std::vector<double> b;
    const ResidualForm form = linearResidualForm(out, b);
    const PassChunks chunks = chunksOf(sampleRuns);
    forEachChunk(chunks, [&](std::size_t chunk) {
        forEachRunWithin(sampleRuns, chunks.begin(chunk), chunks.end(chunk), [&](int lo, int hi) {
            linearResidualsOver(variables, b, form, lo, hi, out);
        });
    });
    if (form == ResidualForm::FromBase) baseResidualsStored = false;
}

EqHandler::ResidualSums EqHandler::linearResidualPass(series* resid, const DataColumn* w) {
    ResidualSums total;
    double* values = resid->values();
    const int n = resid->observationCount();
    // NA around the sample (the pass writes every observation of it).
    int next = 0;
    for (const auto& run : sampleRuns) {
        std::fill(values + next, values + std::min(run.first, n), NA);
        next = std::max(next, run.second + 1);
    }
    if (next < n) std::fill(values + next, values + n, NA);
    std::vector<double> b;
    const ResidualForm form = linearResidualForm(values, b);
    const double* y = variables[0].base + variables[0].shift;
    const int pairsFrom = estimationSample->first + 1;
    const PassChunks chunks = chunksOf(sampleRuns);
    // The dependent's sums of the correction pass, when it formed them.
    std::vector<ResidualSums> dependentSums;
    if (form == ResidualForm::FromBase && w == nullptr &&
        dependentChunkSums.size() == chunks.count())
        dependentSums = std::move(dependentChunkSums);
    dependentChunkSums.clear();
    struct Part {
        ResidualSums sums;
        // The chunk's first observation pairs with the one before it (in the
        // chunk before), which is summed when the chunks are folded.
        bool joins = false;
    };
    std::vector<Part> partial(chunks.count());
    forEachChunk(chunks, [&](std::size_t chunk) {
        const int begin = chunks.begin(chunk);
        const int end = chunks.end(chunk);
        Part part;
        ResidualSums& s = part.sums;
        forEachRunWithin(sampleRuns, begin, end, [&](int lo, int hi) {
            linearResidualsOver(variables, b, form, lo, hi, values);
            for (int t = lo; t <= hi; ++t) {
                if (w != nullptr) values[t] *= w->raw(t);
                s.ssr += values[t] * values[t];
            }
        });
        // The dependent (times the weight): its sum, then its squares about
        // the chunk's mean and its plain squares.
        auto forEachDependent = [&](auto&& use) {
            forEachRunWithin(sampleRuns, begin, end, [&](int lo, int hi) {
                if (w == nullptr) {
                    for (int t = lo; t <= hi; ++t)
                        use(y[t]);
                    return;
                }
                for (int t = lo; t <= hi; ++t)
                    use(y[t] * w->at(t));
            });
        };
        if (!dependentSums.empty()) {
            const ResidualSums& held = dependentSums[chunk];
            s.sum = held.sum;
            s.count = held.count;
            s.tss = held.tss;
            s.squares = held.squares;
        } else {
            forEachDependent([&s](double v) {
                s.sum += v;
                ++s.count;
            });
        }
        if (dependentSums.empty() && s.count > 0) {
            const double mean = s.sum / s.count;
            forEachDependent([&s, mean](double v) { s.tss += (v - mean) * (v - mean); });
            forEachDependent([&s](double v) { s.squares += v * v; });
        }
        // Durbin-Watson pairs whose earlier residual exists.
        forEachRunWithin(sampleRuns, begin, end, [&](int lo, int hi) {
            for (int t = std::max(lo, pairsFrom); t <= hi; ++t) {
                if (t == begin) {
                    part.joins = true;
                    continue;
                }
                if (isNA(values[t - 1])) continue;
                const double d = values[t] - values[t - 1];
                s.dw += d * d;
                ++s.pairs;
            }
        });
        partial[chunk] = part;
    });
    // Folded in chunk order; the squares about the mean by the pairwise
    // update of the two parts' squares about their own means.
    for (std::size_t chunk = 0; chunk < partial.size(); ++chunk) {
        const ResidualSums& s = partial[chunk].sums;
        total.ssr += s.ssr;
        if (total.count == 0) {
            total.tss = s.tss;
        } else if (s.count > 0) {
            const double delta = s.sum / s.count - total.sum / total.count;
            const double weight = static_cast<double>(total.count) * s.count /
                                  (static_cast<double>(total.count) + s.count);
            total.tss += s.tss + delta * delta * weight;
        }
        total.sum += s.sum;
        total.count += s.count;
        total.squares += s.squares;
        if (partial[chunk].joins) {
            const int t = chunks.begin(chunk);
            if (!isNA(values[t - 1])) {
                const double d = values[t] - values[t - 1];
                total.dw += d * d;
                ++total.pairs;
            }
        }
        total.dw += s.dw;
        total.pairs += s.pairs;
    }
    if (form == ResidualForm::FromBase) baseResidualsStored = false;
    return total;
}

double EqHandler::residualSumOfSquaresInto(series* resid, const DataColumn* w) {
    if (errorPending() || resid == nullptr) return NA;
    const sample& over = *estimationSample;
    double* values = resid->values();
    const int n = resid->observationCount();
    if (over.last >= n) {
        raiseError(err::InternalError);
        return NA;
    }
    if (!variables.empty()) {
        linearResiduals(values);
        double sum = 0.0;
        for (const auto& run : sampleRuns) {
            for (int t = run.first; t <= run.second; ++t) {
                if (w != nullptr) values[t] *= w->raw(t);
                sum += values[t] * values[t];
            }
        }
        return sum;
    }
    dependentCode->bindData();
    residualCode->bindData();
    double sum = 0.0;
    for (int t = over.first; t <= over.last && t < n; ++t) {
        if (!over.isIncluded(t)) continue;
        double e = residualAt(t);
        if (w != nullptr && !isNA(e)) e *= w->at(t);
        values[t] = e;
        sum = isNA(e) || isNA(sum) ? NA : sum + e * e;
    }
    return sum;
}

double EqHandler::fillResiduals(series* resid, const DataColumn* w) {
    if (errorPending() || resid == nullptr) return NA;
    if (familyCode == MethodCode::Arch) return archResiduals(resid);
    double* values = resid->values();
    const int n = resid->observationCount();
    if (arma != nullptr) {
        // With ARMA terms the residuals are the innovations: the structural
        // residuals through the AR and MA filters, unweighted (the sum
        // returned is weighted under weights).
        if (estimationSample == nullptr || estimationSample->last >= n) {
            raiseError(err::InternalError);
            return NA;
        }
        const std::size_t length = static_cast<std::size_t>(n);
        std::vector<double> e(length, NA), u(length, NA), filtered(length, NA);
        const double ssr = armaResiduals(e.data(), u.data(), filtered.data());
        if (errorPending()) return NA;
        const sample& over = *estimationSample;
        std::fill(values, values + n, NA);
        for (int t = over.first; t <= over.last; ++t)
            if (over.isIncluded(t)) values[t] = e[static_cast<std::size_t>(t)];
        return ssr;
    }
    if (baseResidualsStored && resid == residuals) {
        // The sample's cells hold the base residuals: NA only around them.
        int next = 0;
        for (const auto& run : sampleRuns) {
            std::fill(values + next, values + std::min(run.first, n), NA);
            next = std::max(next, run.second + 1);
        }
        if (next < n) std::fill(values + next, values + n, NA);
    } else {
        std::fill(values, values + n, NA);
    }
    return residualSumOfSquaresInto(resid, w);
}

double EqHandler::secondStageSSR(series* resid, const DataColumn* w) {
    if (instrumentFit.empty() || resid == nullptr) return 0.0;
    const sample& over = *estimationSample;
    const double* e = resid->values();
    double sum = 0.0;
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        const double wt = w != nullptr ? w->at(t) : 1.0;
        double v = e[t];
        if (w != nullptr && wt > 0) v /= wt;
        for (int j = 1; j <= structuralCoefCount && j < static_cast<int>(instrumentFit.size()) &&
                        j < static_cast<int>(variables.size());
             ++j)
            v += (variables[static_cast<std::size_t>(j)].at(t) -
                  instrumentFit[static_cast<std::size_t>(j)].at(t)) *
                 *coefficients[static_cast<std::size_t>(j) - 1].cell();
        v *= wt;
        sum += v * v;
    }
    return sum;
}

void EqHandler::summaryStatistics(summary_stat& s, series* resid, const DataColumn* w,
                                  double givenSSR) {
    if (errorPending()) return;
    const bool unweighted = w != (hasWeights ? &weightSeries : nullptr);
    const sample& over = *estimationSample;
    const int k = coefCount;
    const int n = obsCount;
    const int df = n - k;
    // A linear list fit forms its residuals and the sums below in one pass.
    const bool onePass = givenSSR == 0.0 && isListSpec && !variables.empty() && resid != nullptr;
    ResidualSums sums;
    double ssr = givenSSR;
    if (onePass) {
        if (over.last >= resid->observationCount()) {
            raiseError(err::InternalError);
            return;
        }
        sums = linearResidualPass(resid, w);
        ssr = sums.ssr;
    } else if (givenSSR == 0.0) {
        ssr = fillResiduals(resid, w);
    }
    if (errorPending()) return;
    s.setValue(Stat::CoefficientCount, k);
    s.setValue(Stat::Observations, n);
    s.setValue(Stat::Ssr, ssr);
    if (df != 0 && !isNA(ssr)) s.setValue(Stat::StdError, std::sqrt(ssr / df));

    // The dependent variable (times the weight) over the sample.
    if (dependentCode != nullptr) dependentCode->bindData();
    // A list's dependent column is read in place (the sample's observations
    // lie in its data).
    const double* direct =
        isListSpec && !variables.empty() ? variables[0].base + variables[0].shift : nullptr;
    auto forEachDependent = [&](auto&& use) {
        for (const auto& run : sampleRuns) {
            if (direct != nullptr && w == nullptr) {
                for (int t = run.first; t <= run.second; ++t)
                    use(direct[t]);
                continue;
            }
            for (int t = run.first; t <= run.second; ++t)
                use((direct != nullptr ? direct[t] : dependentAt(t)) *
                    (w != nullptr ? w->at(t) : 1.0));
        }
    };
    double sum = sums.sum;
    if (!onePass) forEachDependent([&sum](double v) { sum += v; });
    const double mean = n > 0 ? sum / n : NA;
    double tss = sums.tss;
    if (!onePass) forEachDependent([&tss, mean](double v) { tss += (v - mean) * (v - mean); });
    const double sd = n > 1 ? std::sqrt(tss / (n - 1)) : NA;
    s.setValue(Stat::MeanDep, mean);
    s.setValue(Stat::SdDep, sd);
    // A sum of squared residuals that is rounding against the dependent's
    // spread (its size when it does not vary) is an exact fit: SSR 0.
    if (!isNA(ssr) && ssr > 0 && !isNA(tss)) {
        double squares = sums.squares;
        if (!onePass) forEachDependent([&squares](double v) { squares += v * v; });
        const double scale = tss > ExactFitShare * squares ? tss : squares;
        if (ssr <= ExactFitShare * scale) {
            ssr = 0.0;
            s.setValue(Stat::Ssr, 0.0);
            if (df != 0) s.setValue(Stat::StdError, 0.0);
        }
    }
    if (!isNA(tss) && tss > 0 && !isNA(ssr)) {
        s.setValue(Stat::R2, 1 - ssr / tss);
        if (df != 0 && !isNA(sd) && sd > 0)
            s.setValue(Stat::AdjustedR2, 1 - (ssr / df) / (sd * sd));
    }

    // The restricted sum of squares of the F test: a list with a constant.
    double restricted = NA;
    bool hasConstant = false;
    for (std::size_t i = 1; i < listTerms.size(); ++i)
        hasConstant = hasConstant || std::string(listTerms[i].text()) == "C" ||
                      std::string(listTerms[i].text()) == "c";
    if (!unweighted && k >= 2 && isListSpec && hasConstant) {
        if (w == nullptr) {
            restricted = tss;
        } else {
            double sw2y = 0.0, sw2 = 0.0;
            for (int t = over.first; t <= over.last; ++t) {
                if (!over.isIncluded(t)) continue;
                const double wt = w->at(t);
                sw2y += wt * wt * dependentAt(t);
                sw2 += wt * wt;
            }
            const double c = sw2y / sw2;
            restricted = 0.0;
            for (int t = over.first; t <= over.last; ++t) {
                if (!over.isIncluded(t)) continue;
                const double wt = w->at(t);
                const double d = wt * dependentAt(t) - c * wt;
                restricted += d * d;
            }
        }
    }
    if (isNA(ssr) || !(ssr > 0)) return;

    // Durbin-Watson over pairs whose earlier residual exists.
    double dw = sums.dw;
    int pairs = 1 + sums.pairs;
    if (!onePass) {
        const double* e = resid->values();
        for (const auto& run : sampleRuns) {
            for (int t = std::max(run.first, over.first + 1); t <= run.second; ++t) {
                if (isNA(e[t - 1])) continue;
                const double d = e[t] - e[t - 1];
                dw += d * d;
                ++pairs;
            }
        }
    }
    if (dw != 0.0) s.setValue(Stat::DurbinWatson, n * dw / (pairs * ssr));
    if (unweighted) return;

    double fSsr = ssr;
    // GMM has none; nor has TSLS of an explicit equation with AR terms.
    if (familyCode == MethodCode::Gmm ||
        (familyCode == MethodCode::TwoStage && isExpression && arma != nullptr))
        fSsr = NA;
    else if (familyCode == MethodCode::TwoStage)
        fSsr = secondStageSSR(resid, w);
    s.setValue(Stat::FTestSsr, fSsr);
    if (!isNA(restricted) && !isNA(fSsr) && df != 0) {
        const double f = (restricted - fSsr) * df / ((k - 1) * ssr);
        if (!isNA(f) && f > 0) {
            s.setValue(Stat::FStatistic, f);
            s.setValue(Stat::FProbability, fDistUpperTail(f, k - 1, df));
        }
    }
    if (ssr > 1e-22 && familyCode == MethodCode::LeastSquares) {
        const double pi = 3.14159265358979323846;
        const double logL = -(n / 2.0) * (1 + std::log(2 * pi) + std::log(ssr / n));
        s.setValue(Stat::LogLikelihood, logL);
        s.setValue(Stat::Akaike, (-2 * logL + 2 * k) / n);
        s.setValue(Stat::Schwarz, (k * std::log(static_cast<double>(n)) - 2 * logL) / n);
    }
}

void EqHandler::computeFitStatistics() {
    if (errorPending()) return;
    EqEstimates& results = *equation->estimates;
    sample& over = *estimationSample;
    vstring header[3];
    const int trimmed = over.makeOutputHeader(header);
    for (int i = 0; i < 3; ++i)
        results.messages[i] = header[i];
    results.sampleText = over.text;
    over.text = equation->sampleText;
    summaryStatistics(*results.statistics, residuals, hasWeights ? &weightSeries : nullptr,
                      presetSSR);
    results.statistics->setValue(Stat::DroppedAtEnds, trimmed);
    results.statistics->setValue(Stat::ExcludedInside, over.excludedCount);
    if (hasWeights && !errorPending()) {
        delete results.unweightedStatistics;
        results.unweightedStatistics = new summary_stat();
        // ARMA residuals are the innovations already in the series: their
        // own sum of squares (a list's linear pass would form others).
        double unweightedSSR = 0.0;
        if (arma != nullptr) {
            const double* e = residuals->values();
            for (int t = over.first; t <= over.last; ++t)
                if (over.isIncluded(t)) unweightedSSR += e[t] * e[t];
            if (!(unweightedSSR > 0)) unweightedSSR = 1e-300;
        }
        summaryStatistics(*results.unweightedStatistics, residuals, nullptr, unweightedSSR);
        results.unweightedStatistics->setValue(Stat::DroppedAtEnds, trimmed);
        results.unweightedStatistics->setValue(Stat::ExcludedInside, over.excludedCount);
    }
}

// ---------------------------------------------------------------------------
// Covariances

void EqHandler::finishCovariance(int robust) {
    if (errorPending()) return;
    if (robust && hasOptionWord("H")) {
        whiteCovariance();
    } else if (robust && hasOptionWord("N")) {
        neweyWestCovariance();
    } else if (TriangularMatrix* v = coefCovariance()) {
        const double se = equation->estimates->statistics->value(Stat::StdError);
        const double s2 = isNA(se) ? NA : se * se;
        const int k = v->columnCount();
        for (int c = 0; c < k; ++c)
            for (int r = c; r < k; ++r)
                *v->cellAddress(c, r) *= s2;
    }
}

void EqHandler::whiteCovariance() {
    if (errorPending() || regressorData == nullptr) return;
    const std::vector<DataColumn>& x = *regressorData;
    const int k = coefCount;
    const sample& over = *estimationSample;
    const double* e = residuals->values();
    std::vector<double> s(static_cast<std::size_t>(k) * k, 0.0);
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        double u = e[t];
        if (hasWeights) {
            const double wt = weightSeries.at(t);
            u *= wt * wt;
        }
        const double u2 = u * u;
        for (int p = 0; p < k; ++p) {
            const double xp = x[static_cast<std::size_t>(p) + 1].at(t) * u2;
            for (int q = p; q < k; ++q)
                s[static_cast<std::size_t>(q) * k + p] +=
                    xp * x[static_cast<std::size_t>(q) + 1].at(t);
        }
    }
    sandwichCovariance(s);
    equation->estimates->addMessage(
        vstring("White Heteroskedasticity-Consistent Standard Errors & Covariance"));
}

int neweyWestLag(int n) {
    return static_cast<int>(std::floor(4.0 * std::pow(n / 100.0, 2.0 / 9.0)));
}

void EqHandler::neweyWestCovariance() {
    if (errorPending() || regressorData == nullptr) return;
    const std::vector<DataColumn>& x = *regressorData;
    const int k = coefCount;
    const sample& over = *estimationSample;
    const double* e = residuals->values();
    const int lags = neweyWestLag(obsCount);
    std::vector<double> s(static_cast<std::size_t>(k) * k, 0.0);
    for (int i = 0; i <= lags; ++i) {
        const double factor = 1.0 - static_cast<double>(i) / (lags + 1);
        for (int t = over.first + i; t <= over.last; ++t) {
            if (!over.isIncluded(t) || !over.isIncluded(t - i)) continue;
            const double u = e[t] * e[t - i] * factor;
            for (int p = 0; p < k; ++p) {
                const double xpt = x[static_cast<std::size_t>(p) + 1].at(t);
                const double xpl = x[static_cast<std::size_t>(p) + 1].at(t - i);
                for (int q = p; q < k; ++q) {
                    const double xqt = x[static_cast<std::size_t>(q) + 1].at(t);
                    const double xql = x[static_cast<std::size_t>(q) + 1].at(t - i);
                    double v = xpt * xql;
                    if (i > 0) v += xpl * xqt;
                    s[static_cast<std::size_t>(q) * k + p] += u * v;
                }
            }
        }
    }
    sandwichCovariance(s);
    std::string message =
        "Newey-West HAC Standard Errors & Covariance (lag truncation=" + std::to_string(lags) + ")";
    equation->estimates->addMessage(vstring(message.c_str()));
}

void EqHandler::sandwichCovariance(const std::vector<double>& upper) {
    TriangularMatrix* v = coefCovariance();
    if (errorPending() || v == nullptr) return;
    const int k = coefCount;
    auto sAt = [&](int i, int j) {
        return i <= j ? upper[static_cast<std::size_t>(j) * k + i]
                      : upper[static_cast<std::size_t>(i) * k + j];
    };
    std::vector<double> a(static_cast<std::size_t>(k) * k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            a[static_cast<std::size_t>(j) * k + i] = *v->cellAddress(j, i);
    // as = A S, then V = (A S) A.
    std::vector<double> as(static_cast<std::size_t>(k) * k, 0.0);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            double sum = 0.0;
            for (int l = 0; l < k; ++l)
                sum += a[static_cast<std::size_t>(l) * k + i] * sAt(l, j);
            as[static_cast<std::size_t>(j) * k + i] = sum;
        }
    const double scale = k < obsCount ? static_cast<double>(obsCount) / (obsCount - k) : 1.0;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j <= i; ++j) {
            double sum = 0.0;
            for (int l = 0; l < k; ++l)
                sum += as[static_cast<std::size_t>(l) * k + i] *
                       a[static_cast<std::size_t>(j) * k + l];
            *v->cellAddress(j, i) = sum * scale;
        }
}

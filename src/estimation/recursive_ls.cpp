// recursive_ls.cpp - recursive least squares: options, dialog, the recursion and its series.

#include "estimation/recursive_ls.h"

#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "core/views.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "numeric/matrix.h"
#include "platform/lane_dot.h"
#include "platform/worker_pool.h"
#include "ui/ui.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

RecursiveGraphBuilder graphBuilder = nullptr;

// The pivot tolerance of the first window's Cholesky factor.
constexpr double WindowTolerance = 1e-11;

std::string upperWord(const char* text) {
    return upperCased(text);
}

// The text in the case the "Dialog LowerCase" setting chooses.
vstring inDialogCase(const std::string& text) {
    return vstring((dialogLowerCase ? lowerCased(text) : text).c_str());
}

// The rank-one step of the recursion on P = (X'X)^-1, kept whole in rows of
// `width` doubles (a multiple of 4, zeros past k; x likewise zero past k):
// c = P x, f = 1 / (1 + x'c)
// and P -= f c c'. Each element of c sums its row's products (P is
// symmetric) over even and odd columns apart, then adds the two; the update
// subtracts f (c_i c_j) from both (i, j) and (j, i), the same rounded value,
// so P stays exactly symmetric. V is a vector of L doubles; every lane does
// the scalar IEEE operations, so each width gives the same bits.
template <typename V, int L>
inline double rankOneStep(double* pm, int k, int width, const double* x, double* c) {
    for (int ib = 0; ib < width; ib += L) {
        V even = {}, odd = {};
        const double* column = pm + ib;
        int j = 0;
        for (; j + 2 <= k; j += 2) {
            V a, b;
            std::memcpy(&a, column + std::size_t(j) * width, sizeof a);
            std::memcpy(&b, column + std::size_t(j + 1) * width, sizeof b);
            even += a * x[j];
            odd += b * x[j + 1];
        }
        if (j < k) {
            V a;
            std::memcpy(&a, column + std::size_t(j) * width, sizeof a);
            even += a * x[j];
        }
        const V sum = even + odd;
        std::memcpy(c + ib, &sum, sizeof sum);
    }
    // q = x'c in four partial sums by column modulo 4 (x and c are zero past
    // k), added as (s0 + s1) + (s2 + s3) whatever the lane count.
    constexpr int PerBlock = 4 / L;
    V partial[PerBlock] = {};
    for (int ib = 0; ib < width; ib += 4)
        for (int v = 0; v < PerBlock; ++v) {
            V a, b;
            std::memcpy(&a, x + ib + v * L, sizeof a);
            std::memcpy(&b, c + ib + v * L, sizeof b);
            partial[v] += a * b;
        }
    double sums[4];
    std::memcpy(sums, partial, sizeof sums);
    const double q = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    const double f = 1.0 / (1.0 + q);
    for (int i = 0; i < k; ++i) {
        double* pi = pm + std::size_t(i) * width;
        const double ci = c[i];
        for (int jb = 0; jb < width; jb += L) {
            V row, cj;
            std::memcpy(&row, pi + jb, sizeof row);
            std::memcpy(&cj, c + jb, sizeof cj);
            row -= f * (ci * cj);
            std::memcpy(pi + jb, &row, sizeof row);
        }
    }
    return f;
}

// The recursion over n rows in residual mode, with the arithmetic of
// rankOneStep and of the prediction error observation for observation: for
// each row (y, then x zero-padded to W L doubles; rows `stride` apart) the
// gain f and the error e = y - x'b go to gains and errors, and b (W L
// doubles, zero past k) and P (rows of W L doubles) are updated. c = P x
// stays in registers, and the next row's P x is summed, over even and odd
// rows apart as rankOneStep sums it, while each row of P is updated.
// Always inlined: the four-lane instances take the AVX target of their caller.
template <typename V, int L, int W>
__attribute__((always_inline)) inline void residualBlock(double* pm, int k, const double* rows, int stride, int n, double* b,
                          double* gains, double* errors) {
    constexpr int Width = W * L;
    constexpr int PerBlock = 4 / L;
    V c[W];
    {
        const double* x = rows + 1;
        V even[W] = {}, odd[W] = {};
        for (int j = 0; j < k; ++j) {
            const double* pj = pm + std::size_t(j) * Width;
            V(&sum)[W] = (j & 1) ? odd : even;
            for (int w = 0; w < W; ++w) {
                V a;
                std::memcpy(&a, pj + w * L, sizeof a);
                sum[w] += a * x[j];
            }
        }
        for (int w = 0; w < W; ++w)
            c[w] = even[w] + odd[w];
    }
    for (int i = 0; i < n; ++i) {
        const double* row = rows + std::size_t(i) * stride;
        const double* x = row + 1;
        // q = x'c by column modulo 4, added as (s0 + s1) + (s2 + s3).
        V partial[PerBlock] = {};
#pragma GCC unroll 8
        for (int w = 0; w < W; ++w) {
            V a;
            std::memcpy(&a, x + w * L, sizeof a);
            partial[w % PerBlock] += a * c[w];
        }
        double sums[4];
        std::memcpy(sums, partial, sizeof sums);
        const double q = (sums[0] + sums[1]) + (sums[2] + sums[3]);
        const double f = 1.0 / (1.0 + q);
        // e = y - x'b in four partial sums (columns modulo 4).
        const double e = row[0] - laneDotByModulo(x, b, k);
        gains[i] = f;
        errors[i] = e;
        const double ef = e * f;
#pragma GCC unroll 8
        for (int w = 0; w < W; ++w) {
            V bw;
            std::memcpy(&bw, b + w * L, sizeof bw);
            bw += ef * c[w];
            std::memcpy(b + w * L, &bw, sizeof bw);
        }
        // P -= f c c', and the next row's P x.
        double cs[Width];
        std::memcpy(cs, c, sizeof cs);
        const bool more = i + 1 < n;
        const double* next = more ? rows + std::size_t(i + 1) * stride + 1 : x;
        V even[W] = {}, odd[W] = {};
        const auto update = [&](int r, V(&sum)[W]) __attribute__((always_inline)) {
            double* pr = pm + std::size_t(r) * Width;
            const double ci = cs[r];
            const double xr = next[r];
#pragma GCC unroll 8
            for (int w = 0; w < W; ++w) {
                V a;
                std::memcpy(&a, pr + w * L, sizeof a);
                a -= f * (ci * c[w]);
                std::memcpy(pr + w * L, &a, sizeof a);
                sum[w] += a * xr;
            }
        };
        int r = 0;
        for (; r + 2 <= k; r += 2) {
            update(r, even);
            update(r + 1, odd);
        }
        if (r < k) update(r, even);
#pragma GCC unroll 8
        for (int w = 0; w < W; ++w)
            c[w] = even[w] + odd[w];
    }
}

using BlockFunction = void (*)(double*, int, const double*, int, int, double*, double*, double*);

using StepFunction = double (*)(double*, int, int, const double*, double*);

using TwoDoubles = double __attribute__((vector_size(2 * sizeof(double))));

inline TwoDoubles loadPair(const double* p) {
    TwoDoubles v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void storePair(double* p, TwoDoubles v) {
    std::memcpy(p, &v, sizeof v);
}
// The square roots of both lanes, correctly rounded as std::sqrt is.
inline TwoDoubles sqrtPair(TwoDoubles v) {
#if defined(__GNUC__) && defined(__x86_64__)
    return __builtin_ia32_sqrtpd(v);
#else
    return TwoDoubles{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}
double stepTwoWide(double* pm, int k, int width, const double* x, double* c) {
    return rankOneStep<TwoDoubles, 2>(pm, k, width, x, c);
}

#if defined(__GNUC__) && defined(__x86_64__)
using FourDoubles = double __attribute__((vector_size(4 * sizeof(double))));
// Four lanes where the processor has them; multiplications and
// subtractions stay separate (no fused multiply-add), as in the two-lane form.
__attribute__((target("avx"))) double stepFourWide(double* pm, int k, int width, const double* x,
                                                   double* c) {
    return rankOneStep<FourDoubles, 4>(pm, k, width, x, c);
}
#endif

template <int W>
void blockTwoWide(double* pm, int k, const double* rows, int stride, int n, double* b,
                  double* gains, double* errors) {
    residualBlock<TwoDoubles, 2, W>(pm, k, rows, stride, n, b, gains, errors);
}

#if defined(__GNUC__) && defined(__x86_64__)
template <int W>
__attribute__((target("avx"))) void blockFourWide(double* pm, int k, const double* rows,
                                                  int stride, int n, double* b, double* gains,
                                                  double* errors) {
    residualBlock<FourDoubles, 4, W>(pm, k, rows, stride, n, b, gains, errors);
}
#endif

// The block recursion for rows of `width` doubles, or null where the
// recursion goes observation by observation.
BlockFunction chooseBlock(int width) {
    if (width != 4 && width != 8 && width != 12 && width != 16) return nullptr;
    const std::size_t groups = static_cast<std::size_t>(width / 4);
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx");
    static constexpr BlockFunction fourWide[] = {blockFourWide<1>, blockFourWide<2>,
                                                 blockFourWide<3>, blockFourWide<4>};
    if (wide) return fourWide[groups - 1];
#endif
    static constexpr BlockFunction twoWide[] = {blockTwoWide<2>, blockTwoWide<4>, blockTwoWide<6>,
                                                blockTwoWide<8>};
    return twoWide[groups - 1];
}

StepFunction chooseStep() {
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide) return stepFourWide;
#endif
    return stepTwoWide;
}

// Included observations whose rows the recursion loads at a time.
constexpr int RowBlock = 64;
// Bytes of rows loaded at a time, and rows a worker loads at a time.
constexpr int ChunkBytes = 4 << 20;
constexpr std::size_t LoadGrain = 4096;

// The value of a regressor column at an observation the sample kept.
inline double columnValue(const DataColumn& c, int t) {
    return c.constant ? 1.0 : c.raw(t);
}

} // namespace

char RLSOptions::graphLetter() const {
    if (residuals) return 'R';
    if (cusum) return 'Q';
    if (cusumSquares) return 'V';
    if (oneStep) return 'O';
    if (nStep) return 'N';
    if (coefficients) return 'C';
    return 0;
}

RLSDialog::RLSDialog(RLSOptions& record) : ResourceDialog(ui::NoWindow, "RLS"), record_(record) {
    title = "Recursive Estimation";
}

int RLSDialog::execute() {
    setupWindow();
    const int answer = ui::current().runDialog(resource().text());
    // Exactly one graph switch: the first one set wins, none is the first.
    const char letter = record_.graphLetter();
    record_.residuals = letter == 'R' || letter == 0;
    record_.cusum = letter == 'Q';
    record_.cusumSquares = letter == 'V';
    record_.oneStep = letter == 'O';
    record_.nStep = letter == 'N';
    record_.coefficients = letter == 'C';
    if (record_.displayList.length() >= RlsDisplayListLimit)
        record_.displayList = vstring(
            std::string(record_.displayList.text()).substr(0, RlsDisplayListLimit - 1).c_str());
    return answer;
}

void installRecursiveGraphBuilder(RecursiveGraphBuilder builder) {
    graphBuilder = builder;
}

int recursiveCoefficientSkip(int n, int k) {
    const int d = n - k;
    if (d <= 1) return 0;
    const int m = static_cast<int>(0.2 * std::sqrt(static_cast<double>(d)) + 0.05 * d + 2.0);
    return std::max(0, std::min({m, 2 * k + m / 4, 100, d - 1}));
}

// ---------------------------------------------------------------------------
// The equation's entry

nobject* Equation::recursiveLeastSquares(const vstring* options, const vstring& coefficientText) {
    if (errorPending()) return nullptr;
    newEstimator(1, 0, 1);
    nobject* view = nullptr;
    if (!errorPending() && handler != nullptr)
        view = handler->recursiveEstimates(options, coefficientText);
    releaseHandler();
    return view;
}

nobject* EqHandler::recursiveEstimates(const vstring* options, const vstring& coefficientText) {
    if (errorPending() || equation == nullptr) return nullptr;
    if (familyCode != MethodCode::LeastSquares || !isLinear || arma != nullptr ||
        armaCount > 0) {
        raiseError(err::RecursiveEstimatesOlsOnly);
        return nullptr;
    }
    // The coefficient names the equation estimated, as many as it has.
    std::vector<std::string> names = blankSeparatedWords(
        equation->coefficientNames != nullptr ? equation->coefficientNames->text() : "");
    const double estimatedCount =
        equation->estimates != nullptr && equation->estimates->statistics != nullptr
            ? equation->estimates->statistics->value(Stat::CoefficientCount)
            : NA;
    if (!isNA(estimatedCount) && estimatedCount >= 0 &&
        names.size() > static_cast<std::size_t>(estimatedCount))
        names.resize(static_cast<std::size_t>(estimatedCount));
    auto allNames = [&names] {
        std::string text;
        for (const std::string& n : names)
            text += n + " ";
        return text;
    };

    RLSOptions o;
    const std::string first = options != nullptr ? upperWord(options[0].text()) : std::string();
    if (first.size() == 1 && std::string("RQVONC").find(first[0]) != std::string::npos) {
        switch (first[0]) {
        case 'R': o.residuals = 1; break;
        case 'Q': o.cusum = 1; break;
        case 'V': o.cusumSquares = 1; break;
        case 'O': o.oneStep = 1; break;
        case 'N': o.nStep = 1; break;
        default:
            o.coefficients = 1;
            o.displayList = inDialogCase(coefficientText.empty() ? allNames()
                                                                 : std::string(coefficientText.text()));
            break;
        }
    }
    if (options != nullptr && upperWord(options[1].text()) == "S") o.save = 1;
    if (o.graphLetter() == 0) {
        if (!isInteractiveMenuCall()) {
            raiseError(err::IncompleteCommandInBatch);
            return nullptr;
        }
        o = RLSOptions();
        o.residuals = 1;
        o.displayList = inDialogCase(allNames());
        if (runModalDialog(new RLSDialog(o), false) != ui::IdOk) return nullptr;
        if (errorPending()) return nullptr;
    }
    const bool coefficientMode = o.coefficients != 0;
    const int k = coefCount;

    // The output group: unnamed series, or the named ones in the workfile.
    auto group = std::make_unique<series_list>(30);
    if (!o.save) {
        group->addEmptySeries(coefficientMode ? 2 * k : 2);
    } else if (!coefficientMode) {
        group->addSeries(vstring("R_RES"), 0);
        if (!errorPending()) group->addSeries(vstring("R_RESSE"), 0);
    } else {
        for (int i = 1; i <= k && !errorPending(); ++i) {
            group->addSeries(vstring(("R_C" + std::to_string(i)).c_str()), 0);
            if (!errorPending()) group->addSeries(vstring(("R_C" + std::to_string(i) + "SE").c_str()), 0);
        }
    }
    if (errorPending()) return nullptr;

    double lastStdError = NA;
    computeRecursive(*group, coefficientMode ? 1 : 0, lastStdError);
    if (errorPending()) return nullptr;

    sample& over = *estimationSample;
    if (coefficientMode) {
        const int skip = recursiveCoefficientSkip(over.includedCount + recursiveWindowCount, k);
        // The start moves forward by skip included observations when more
        // than five observations remain after it.
        int start = over.first;
        for (int seen = 0, t = over.first; t <= over.last; ++t) {
            if (!over.isIncluded(t)) continue;
            if (seen == skip) {
                start = t;
                break;
            }
            ++seen;
        }
        if (over.last - start > 5)
            for (int t = over.first; t < start; ++t)
                over.flags()[t] = 0;
    }
    // The text follows the trimmed start, so the graphs span only it.
    over.recount();
    over.makeOutputHeader(nullptr);
    over.recount();

    RecursiveGraphRequest request;
    request.output = group.get();
    request.range = &over;
    request.letter = o.graphLetter();
    if (coefficientMode) {
        for (const std::string& word : blankSeparatedWords(upperCased(o.displayList.text())))
            for (std::size_t i = 0; i < names.size() && static_cast<int>(i) < k; ++i)
                if (upperWord(names[i].c_str()) == word) {
                    request.coefficients.push_back(static_cast<int>(i));
                    request.names.push_back(word);
                    break;
                }
    }
    if (const summary_stat* stats = equation->estimates ? equation->estimates->statistics : nullptr) {
        request.ssr = stats->value(Stat::Ssr);
        request.observations = stats->value(Stat::Observations);
        request.coefficientCount = stats->value(Stat::CoefficientCount);
    }
    nobject* view = nullptr;
    if (!coefficientMode || !request.coefficients.empty()) {
        if (graphBuilder == nullptr)
            raiseError(err::NotYetImplemented);
        else
            view = graphBuilder(request);
    }
    if (errorPending()) {
        delete view;
        return nullptr;
    }
    if (o.save) {
        refreshWorkfileWindow();
        if (!programRunning()) {
            group.release()->show(0, 1);
        }
    }
    return view;
}

void EqHandler::computeRecursive(series_list& output, int coefficientMode, double& s) {
    s = NA;
    if (errorPending()) return;
    // The regressors of the list, or of a linear explicit equation at zero
    // coefficients (its dependent part in column 0); the user's coefficient
    // values are put back afterwards.
    std::vector<double> saved;
    for (const EqCoefficient& c : coefficients)
        saved.push_back(c.cell() != nullptr ? *c.cell() : NA);
    auto restore = [&] {
        for (std::size_t i = 0; i < coefficients.size() && i < saved.size(); ++i)
            if (double* cell = coefficients[i].cell()) *cell = saved[i];
    };
    zeroCoefficients();
    prepareEstimation();
    restore();
    if (errorPending() || estimationSample == nullptr) return;
    const std::vector<DataColumn>& x = regressorsOrInstruments(false);
    const int k = coefCount;
    if (static_cast<int>(x.size()) < k + 1 || k <= 0) {
        raiseErrorIfNone(err::InternalError);
        return;
    }
    const DataColumn* weight = hasWeights ? &weightSeries : nullptr;
    sample& over = *estimationSample;
    std::vector<double*> out;
    for (int i = 0; i < output.count(); ++i) {
        auto* member = dynamic_cast<series*>(output.memberAt(i));
        out.push_back(member != nullptr ? member->values() : nullptr);
    }
    const int wanted = coefficientMode ? 2 * k : 2;
    if (static_cast<int>(out.size()) < wanted) {
        raiseError(err::InternalError);
        return;
    }

    // One row of the regression: y then x, times the weight.
    std::vector<double> row(static_cast<std::size_t>(k) + 1);
    auto loadRow = [&](int t) {
        const double wt = weight != nullptr ? weight->at(t) : 1.0;
        for (int j = 0; j <= k; ++j)
            row[std::size_t(j)] = wt * columnValue(x[std::size_t(j)], t);
    };

    // The first window: the cross products of (y, X) grow one included
    // observation at a time; from k observations on they are factored
    // until the factor exists.
    const int n1 = k + 1;
    std::vector<double> moments(static_cast<std::size_t>(n1) * n1, 0.0); // lower triangle used
    TriangularMatrix factor(n1);
    if (errorPending()) return;
    int count = 0;
    int windowEnd = -1;
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        loadRow(t);
        for (int i = 0; i < n1; ++i)
            for (int j = 0; j <= i; ++j)
                moments[std::size_t(i) * n1 + std::size_t(j)] += row[std::size_t(i)] * row[std::size_t(j)];
        if (++count < k) continue;
        for (int i = 0; i < n1; ++i)
            for (int j = 0; j <= i; ++j)
                *factor.cellAddress(j, i) = moments[std::size_t(i) * n1 + std::size_t(j)];
        clearError();
        if (factor.choleskyFactor(1, WindowTolerance) < 0) {
            windowEnd = t;
            break;
        }
        if (pendingErrorCode() != err::NearSingularMatrix) return;
    }
    if (windowEnd < 0) {
        raiseErrorIfNone(err::NearSingularMatrix);
        return;
    }
    clearError();
    recursiveWindowCount = count;

    // b: the window's least-squares coefficients; P = (X'X)^-1.
    Vector solution(k);
    if (errorPending()) return;
    factor.choleskySolve(solution, nullptr);
    TriangularMatrix inverse(k);
    if (errorPending()) return;
    factor.choleskyInverse(inverse, 1);
    if (errorPending()) return;
    std::vector<double> b(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i)
        b[std::size_t(i)] = solution.elements()[i];
    std::vector<double> p(static_cast<std::size_t>(k) * k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            p[std::size_t(i) * k + std::size_t(j)] = *inverse.cellAddress(std::min(i, j), std::max(i, j));
    double ssr = 0.0;
    if (count > k) {
        for (int t = over.first; t <= windowEnd; ++t) {
            if (!over.isIncluded(t)) continue;
            loadRow(t);
            double e = row[0];
            for (int j = 0; j < k; ++j)
                e -= row[std::size_t(j) + 1] * b[std::size_t(j)];
            ssr += e * e;
        }
    }

    // The recursion over the rest of the sample. The gain P_t x = f P x is
    // the new P times x (so one product per observation serves both); see
    // rankOneStep.
    const int width = (k + 3) / 4 * 4;
    std::vector<double> pw(static_cast<std::size_t>(width) * width, 0.0);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            pw[std::size_t(i) * width + std::size_t(j)] = p[std::size_t(i) * k + std::size_t(j)];
    std::vector<double> c(static_cast<std::size_t>(width), 0.0);
    for (int t = over.first; t <= windowEnd; ++t)
        over.flags()[t] = 0;
    over.recount();
    const StepFunction step = chooseStep();
    // The rows of a chunk of included observations (about 4 MiB) are loaded
    // on the worker pool, column after column, into rows of `stride`
    // doubles: y, then x zero-padded to `width`; the recursion then takes
    // them RowBlock rows at a time.
    const int stride = width + 1;
    const int chunkRows = std::max(RowBlock, (ChunkBytes / 8 / stride) / RowBlock * RowBlock);
    // Only the padding past x is cleared; the load writes the rest.
    std::unique_ptr<double[]> rowBuffer(new double[static_cast<std::size_t>(chunkRows) * stride]);
    double* const rows = rowBuffer.get();
    for (int i = 0; i < chunkRows; ++i)
        std::fill(rows + std::size_t(i) * stride + k + 1, rows + std::size_t(i + 1) * stride, 0.0);
    std::vector<int> at(static_cast<std::size_t>(chunkRows));
    // A block's gains, prediction errors, residuals, running sums of squares,
    // degrees of freedom and standard errors, with room for an odd row's pair.
    std::vector<double> gains(RowBlock + 1), errors(RowBlock + 1), residuals(RowBlock + 1),
        sums(RowBlock + 1), freedom(RowBlock + 1), errorsOfBlock(RowBlock + 1);
    std::vector<const double*> columns(static_cast<std::size_t>(k) + 1, nullptr);
    for (int j = 0; j <= k; ++j)
        if (!x[std::size_t(j)].constant) columns[std::size_t(j)] = x[std::size_t(j)].base + x[std::size_t(j)].shift;
    const BlockFunction blockStep = chooseBlock(width);
    b.resize(static_cast<std::size_t>(width), 0.0);
    double* bv = b.data();
    const double* cv = c.data();
    // Whether the rest of the sample is one run of observations from its first.
    const bool oneRun =
        over.includedCount > 0 && over.includedCount == over.last - over.first + 1;
    int t = oneRun ? std::max(windowEnd + 1, over.first) : windowEnd + 1;
    int pumped = t;
    while (t <= over.last) {
        // The window's messages every 65,536 observations.
        if (t - pumped >= 0x10000) {
            pumped = t;
            if (pumpMessages() != 0) return;
        }
        // The next chunk: up to chunkRows included observations.
        int chunk = 0;
        if (oneRun) {
            // One run of observations: the next chunkRows of them.
            chunk = std::min(chunkRows, over.last - t + 1);
            for (int i = 0; i < chunk; ++i)
                at[std::size_t(i)] = t + i;
            t += chunk;
        } else {
            for (; t <= over.last && chunk < chunkRows; ++t)
                if (over.isIncluded(t)) at[std::size_t(chunk++)] = t;
        }
        platform::parallelFor(std::size_t(chunk), LoadGrain, [&](std::size_t begin, std::size_t end) {
            for (int j = 0; j <= k; ++j) {
                double* into = rows + j;
                const double* v = columns[std::size_t(j)];
                for (std::size_t i = begin; i < end; ++i) {
                    const int obs = at[i];
                    const double wt = weight != nullptr ? weight->at(obs) : 1.0;
                    into[i * std::size_t(stride)] = wt * (v != nullptr ? v[obs] : 1.0);
                }
            }
        });
        for (int from = 0; from < chunk; from += RowBlock) {
            const int n = std::min(RowBlock, chunk - from);
            const double* block = rows + std::size_t(from) * stride;
            const int* blockAt = at.data() + from;
            // The recursion of the block; in residual mode the gains and
            // the prediction errors are kept and the residuals and their
            // standard errors formed after it, so the recursion's own
            // division does not wait behind their square roots.
            if (blockStep != nullptr && !coefficientMode)
                blockStep(pw.data(), k, block, stride, n, bv, gains.data(), errors.data());
            for (int i = 0; i < n && (blockStep == nullptr || coefficientMode); ++i) {
                const double* rowi = block + std::size_t(i) * stride;
                const double* xt = rowi + 1;
                const double f = step(pw.data(), k, width, xt, c.data());
                // e = y - x'b in four partial sums (columns modulo 4).
                const double e = rowi[0] - laneDotByModulo(xt, bv, k);
                for (int j = 0; j < k; ++j)
                    bv[j] += e * f * cv[j];
                if (!coefficientMode) {
                    gains[std::size_t(i)] = f;
                    errors[std::size_t(i)] = e;
                    continue;
                }
                const double w = std::sqrt(f) * e;
                ++count;
                ssr += w * w;
                s = std::sqrt(ssr / (count - k));
                const int obs = blockAt[i];
                for (int j = 0; j < k; ++j) {
                    out[std::size_t(2 * j)][obs] = bv[j];
                    out[std::size_t(2 * j + 1)][obs] =
                        s * std::sqrt(pw[std::size_t(j) * width + std::size_t(j)]);
                }
            }
            if (coefficientMode) continue;
            // w = sqrt(f) e and s = sqrt(S / (count - k)) two rows at a
            // time (each lane the scalar operation, so the same bits); only
            // the running sum of squares S goes row by row. An odd last row
            // is paired with a harmless one.
            if (n % 2 != 0) {
                gains[std::size_t(n)] = 1.0;
                errors[std::size_t(n)] = 0.0;
            }
            for (int i = 0; i < n; i += 2)
                storePair(residuals.data() + i, sqrtPair(loadPair(gains.data() + i)) *
                                                    loadPair(errors.data() + i));
            // In locals: the sum's chain of additions stays in a register.
            double running = ssr;
            for (int i = 0; i < n; ++i) {
                const double w = residuals[std::size_t(i)];
                running += w * w;
                sums[std::size_t(i)] = running;
                freedom[std::size_t(i)] = static_cast<double>(count + 1 + i - k);
            }
            ssr = running;
            count += n;
            if (n % 2 != 0) {
                sums[std::size_t(n)] = 1.0;
                freedom[std::size_t(n)] = 1.0;
            }
            for (int i = 0; i < n; i += 2)
                storePair(errorsOfBlock.data() + i,
                          sqrtPair(loadPair(sums.data() + i) / loadPair(freedom.data() + i)));
            double* const residualsOut = out[0];
            double* const errorsOut = out[1];
            for (int i = 0; i < n; ++i) {
                const int obs = blockAt[i];
                residualsOut[obs] = residuals[std::size_t(i)];
                errorsOut[obs] = errorsOfBlock[std::size_t(i)];
            }
            s = errorsOfBlock[std::size_t(n - 1)];
        }
    }
}

// var_estimation.cpp - the LS, EST and EC procedures, the specification and the least squares.
//
// The handler's data road (`buildVarData`) expands the endogenous and
// exogenous lists, checks the lag pairs (each pair must start above the
// previous pair's last lag), lays out the k regressors of every equation
// (each series at each listed lag, variable by variable, then the exogenous
// terms) and builds the estimation sample without the observations where
// a regressor or a dependent variable is missing.
//
// Least squares: the rows [X Y] of the sample are folded, block by block,
// into one Householder triangular factor R (platform/linalg), never forming
// X'X. The leading k x k block R11 serves all n equations: the coefficients
// are R11^-1 R12 and (X'X)^-1 is R11^-1 R11^-T. A regressor whose share
// |r_jj|^2 / ||x_j||^2 is below 1e-16 is explained by the regressors before
// it: error 15 (the length of x_j is read from column j of R, which the
// rotations keep). One pass over the sample then sums y and y^2 and forms
// each block's residuals Y - X B and their cross products; nothing of size
// T x n is kept.
#include "var/var.h"
#include "var/var_data.h"
#include "var/var_spec_sheet.h"
#include "var/var_handler.h"

#include "core/dates.h"
#include "core/engine_clock.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "numeric/matrix.h"
#include "platform/linalg.h"
#include "var/lag_text.h"
#include "var/var_johansen_spec.h"
#include "core/na.h"
#include "core/text_object.h"
#include "core/text_utils.h"
#include "estimation/estimation_lists.h"
#include "estimation/estimation_options.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace {

constexpr int FoldRows = 1024;
// Columns per block reflector of the fold. A VAR folds some 20 to 30
// columns; reflectors of 8 leave most of the work to matrix products
// instead of the column-by-column updates that one reflector over all
// columns would do (a VAR(4) of 5 series folds about a quarter faster).
constexpr int FoldReflectorColumns = 8;
constexpr double SingularShare = 1e-16;

bool isSignedDigits(const vstring& word) {
    const char* p = word.text();
    if (*p == '+' || *p == '-') ++p;
    if (*p == '\0') return false;
    for (; *p != '\0'; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    return true;
}

std::string lagSuffix(int lag) {
    if (lag == 0) return "";
    return "(" + std::to_string(lag) + ")";
}

// The label of a list member at an extra lag: the series name with the
// total lag, or the member's text followed by the lag when it has no name.
std::string laggedLabel(const var_list& list, int i, int extra) {
    const nobject* item = list.memberAt(i);
    const int lag = list.memberLag(i) - extra;
    std::string base;
    if (item != nullptr && item->isNamed()) {
        base = item->nameText();
    } else {
        base = list.memberName(i).text();
        if (extra == 0) return base;
        return base + lagSuffix(-extra);
    }
    return base + lagSuffix(lag);
}

VarColumn columnOf(const var_list& list, int i, int extra) {
    VarColumn c;
    const auto* s = dynamic_cast<const series*>(list.memberAt(i));
    if (s == nullptr) {
        raiseError(err::InvalidEndogenousSpecification);
        return c;
    }
    c.base = s->values();
    c.length = s->observationCount();
    c.shift = list.memberLag(i) - extra;
    return c;
}

// Parses the lag text by the VAR's rule: "0" first means none; else pairs
// that increase strictly.
bool varLagPairs(const vstring& text, std::vector<int>& lags) {
    const std::vector<std::string> words = blankWords(text.text());
    lags.clear();
    if (words.empty()) {
        raiseError(err::IllegalLagSpecification);
        return false;
    }
    if (words[0] == "0") {
        parseLagIntervals(text, lags); // "0 5" is refused there
        return !errorPending();
    }
    if (words.size() % 2 != 0) {
        raiseError(err::IllegalLagSpecification);
        return false;
    }
    long previous = 0;
    bool firstPair = true;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const long first = vstring(words[i].c_str()).toLong();
        const long last = vstring(words[i + 1].c_str()).toLong();
        if ((!firstPair && first <= previous) || last < first || first < 1 || last > 10000) {
            raiseError(err::IllegalLagSpecification);
            return false;
        }
        for (long l = first; l <= last; ++l)
            lags.push_back(static_cast<int>(l));
        previous = last;
        firstPair = false;
    }
    return true;
}

bool buildEstimationSample(VAR& owner, VarData& data);

} // namespace

bool buildVecData(VAR& owner, VarData& data, bool writeBack);

// ---------------------------------------------------------------------------
// The data road

void copySpecification(const VAR& v, VAR& scratch) {
    scratch.varType = v.varType;
    scratch.endogenousText = v.endogenousText;
    scratch.exogenousText = v.exogenousText;
    scratch.sampleText = v.sampleText;
    scratch.lagText = v.lagText;
    scratch.cointRank = v.cointRank;
    scratch.trendCase = v.trendCase;
    if (v.varType == 1 && v.normalizedRelations != nullptr)
        scratch.normalizedRelations =
            std::make_unique<Matrix>(static_cast<const nobject&>(*v.normalizedRelations));
}

bool buildVarData(VAR& owner, VarData& data, bool writeBack) {
    if (errorPending()) return false;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return false;
    }
    data.endogenous = std::make_unique<series_list>(VarEndogenousLimit);
    data.exogenous = std::make_unique<series_list>(VarEndogenousLimit);
    data.endogenous->addNames(owner.endogenousText, 0, 1, 1, 0, 0);
    if (errorPending()) return false;
    const int n = data.endogenous->count();
    if (n == 0) {
        raiseError(err::VarNeedsEndogenous);
        return false;
    }
    if (n > VarEndogenousLimit) {
        raiseError(err::TooManyVarEndogenous);
        return false;
    }
    std::vector<std::string> exogenousWords;
    for (const std::string& w : blankWords(owner.exogenousText.text())) {
        std::string upper(w);
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (upper == "C") {
            exogenousWords.push_back("C");
        } else {
            const int before = data.exogenous->count();
            data.exogenous->addNames(vstring(w.c_str()), 0, 1, 1, 0, 0);
            if (errorPending()) return false;
            for (int i = before; i < data.exogenous->count(); ++i)
                exogenousWords.push_back(std::string("#") + std::to_string(i));
        }
    }
    if (!varLagPairs(owner.lagText, data.lags)) return false;
    owner.equationCount = n;
    owner.lagCount = static_cast<int>(data.lags.size());
    owner.maxLag = data.lags.empty() ? 0 : data.lags.back();

    if (writeBack) {
        vstring names(data.endogenous->namesText(1, 0));
        trimTextBlanks(names);
        owner.endogenousText = names;
        for (vstring& text : owner.impulseTexts)
            text = names;
    }

    data.regressors.clear();
    data.regressorNames.clear();
    data.dependents.clear();
    data.dependentNames.clear();
    if (owner.varType == 1) return buildVecData(owner, data, writeBack);
    for (int i = 0; i < n && !errorPending(); ++i) {
        for (int lag : data.lags) {
            data.regressors.push_back(columnOf(*data.endogenous, i, lag));
            data.regressorNames.push_back(laggedLabel(*data.endogenous, i, lag));
        }
        data.dependents.push_back(columnOf(*data.endogenous, i, 0));
        data.dependentNames.push_back(laggedLabel(*data.endogenous, i, 0));
    }
    for (const std::string& w : exogenousWords) {
        if (w == "C") {
            VarColumn c;
            c.constant = true;
            data.regressors.push_back(c);
            data.regressorNames.push_back("C");
        } else {
            const int i = std::stoi(w.substr(1));
            data.regressors.push_back(columnOf(*data.exogenous, i, 0));
            data.regressorNames.push_back(laggedLabel(*data.exogenous, i, 0));
        }
    }
    if (errorPending()) return false;
    owner.regressorCount = static_cast<int>(data.regressors.size());

    return buildEstimationSample(owner, data);
}

namespace {

// The sample text less the observations where a regressor or a dependent
// variable (a difference: both of its terms) is missing.
bool buildEstimationSample(VAR& owner, VarData& data) {
    workfile* wf = currentWorkfile();
    data.estSample = std::make_unique<sample>(wf->observationCount(), wf->dateBase());
    if (errorPending()) return false;
    data.estSample->setFromText(owner.sampleText, 0);
    if (errorPending()) return false;
    SampleDataList list;
    std::vector<std::pair<const double*, int>> seen;
    auto add = [&](const VarColumn& c, int shift) {
        for (const auto& s : seen)
            if (s.first == c.base && s.second == shift) return;
        seen.emplace_back(c.base, shift);
        SampleDataMember member;
        member.data = c.base;
        // The missing-value check reads each column at its own lag.
        member.dataShift = shift;
        member.length = c.length;
        member.offset = shift;
        member.source = c.base;
        list.members.push_back(member);
    };
    for (const std::vector<VarColumn>* group : {&data.regressors, &data.dependents}) {
        for (const VarColumn& c : *group) {
            if (c.constant || c.trend) continue;
            add(c, c.shift);
            if (c.difference) add(c, c.shift - 1);
        }
    }
    data.estSample->excludeNA(list, nullptr, 0, 0, 9999);
    if (errorPending()) return false;
    owner.observationCount = data.estSample->includedCount;
    return true;
}

std::string seriesLabel(const var_list& list, int i, int lag, int difference) {
    const auto* s = dynamic_cast<const series*>(list.memberAt(i));
    if (s == nullptr) return list.memberName(i).text();
    return s->displayNameWith(lag, difference, 0).text();
}

VecCointegrationFunction installedVecStage = nullptr;

} // namespace

void installVecCointegrationStage(VecCointegrationFunction stage) {
    installedVecStage = stage;
}

// The VEC's columns: the differences D(y) on the left; the lagged levels
// y(-1) and the deterministic terms of the relations (the trend in cases D
// and E, then C but in case A); the lagged differences by series and lag,
// C (cases C, D, E), the trend (case E) and the exogenous series (never C:
// the trend case governs the constant) on the right. The r relations are
// put in front of the short-run regressors afterwards.
bool VARhandler::setupVecRegressors() {
    if (errorPending()) return false;
    data.regressors.clear();
    data.regressorNames.clear();
    data.dependents.clear();
    data.dependentNames.clear();
    data.levels.clear();
    data.levelNames.clear();
    data.relationValues.clear();
    const series_list& endogenous = *data.endogenous;
    const int n = endogenous.count();
    for (int i = 0; i < n && !errorPending(); ++i) {
        const int m = endogenous.memberLag(i);
        VarColumn d = columnOf(endogenous, i, 0);
        d.difference = true;
        data.dependents.push_back(d);
        data.dependentNames.push_back(seriesLabel(endogenous, i, m, 1));
        data.levels.push_back(columnOf(endogenous, i, 1));
        data.levelNames.push_back(seriesLabel(endogenous, i, m - 1, 0));
        for (int lag : data.lags) {
            if (errorPending()) break;
            VarColumn x = d;
            x.shift = m - lag;
            data.regressors.push_back(x);
            data.regressorNames.push_back(seriesLabel(endogenous, i, m - lag, 1));
        }
    }
    if (errorPending()) return false;
    const int code = owner.trendCase;
    VarColumn constant;
    constant.constant = true;
    VarColumn trend;
    trend.trend = true;
    std::string trendName;
    if (code == 1 || code == 2) {
        const basedate* base = activeDateBase();
        if (base == nullptr) {
            raiseError(err::NoWorkfile);
            return false;
        }
        trendName = std::string("@TREND(") + base->formatObs(0, 1, 0, dayFirstSetting()).text() + ")";
    }
    if (code <= 2) {
        data.regressors.push_back(constant);
        data.regressorNames.push_back("C");
    }
    if (code == 1 || code == 2) {
        if (code == 2) {
            data.regressors.push_back(trend);
            data.regressorNames.push_back(trendName);
        }
        data.levels.push_back(trend);
        data.levelNames.push_back(trendName);
    }
    if (code != 3) {
        data.levels.push_back(constant);
        data.levelNames.push_back("C");
    }
    // The exogenous list less C, which the data road keeps out of it.
    for (int i = 0; i < data.exogenous->count() && !errorPending(); ++i) {
        data.regressors.push_back(columnOf(*data.exogenous, i, 0));
        data.regressorNames.push_back(laggedLabel(*data.exogenous, i, 0));
    }
    if (errorPending()) return false;
    equationCount = n;
    regressorCount = static_cast<int>(data.regressors.size());
    levelTermCount = n + ((code == 1 || code == 4) ? 1 : 0);
    owner.equationCount = n;
    owner.regressorCount = regressorCount;
    return buildEstimationSample(owner, data);
}

bool buildVecData(VAR& owner, VarData& data, bool writeBack) {
    const int n = data.endogenous->count();
    const int r = owner.cointRank;
    if (r < 0 || r >= n) {
        raiseError(err::InvalidCointegratingCount);
        return false;
    }
    VARhandler handler(owner, data);
    if (writeBack && r > 0) {
        if (installedVecStage == nullptr) {
            raiseError(err::NotYetImplemented);
            return false;
        }
        // The stage runs the handler's Johansen analysis, which sets up
        // the groups and the sample, and stores its results on the VAR.
        if (!installedVecStage(owner, handler)) return false;
        owner.equationCount = n;
        owner.observationCount = data.estSample->includedCount;
    } else if (!handler.setupVecRegressors()) {
        return false;
    }

    // The relations over the sample, as the first r regressors.
    if (r > 0) {
        const Matrix* relations = owner.normalizedRelations.get();
        const int q = int(data.levels.size());
        if (relations == nullptr || relations->rowCount() != q || relations->columnCount() < r) {
            raiseErrorArgs(err::EstimatesNotValid, vstring("VEC"), vstring());
            return false;
        }
        workfile* wf = currentWorkfile();
        const sample& over = *data.estSample;
        data.relationValues.assign(std::size_t(r),
                                   std::vector<double>(std::size_t(wf->observationCount()), NA));
        for (int c = 0; c < r; ++c) {
            std::vector<double>& values = data.relationValues[std::size_t(c)];
            for (int t = std::max(0, over.first); t <= over.last && t < int(values.size()); ++t) {
                if (!over.isIncluded(t)) continue;
                double z = 0;
                for (int l = 0; l < q; ++l)
                    z += *relations->cellAddress(c, l) * data.levels[std::size_t(l)].at(t);
                values[std::size_t(t)] = z;
            }
        }
        std::vector<VarColumn> front;
        std::vector<std::string> frontNames;
        for (int c = 0; c < r; ++c) {
            VarColumn z;
            z.base = data.relationValues[std::size_t(c)].data();
            z.length = int(data.relationValues[std::size_t(c)].size());
            front.push_back(z);
            frontNames.push_back("CointEq" + std::to_string(c + 1));
        }
        data.regressors.insert(data.regressors.begin(), front.begin(), front.end());
        data.regressorNames.insert(data.regressorNames.begin(), frontNames.begin(),
                                   frontNames.end());
    }
    owner.regressorCount = static_cast<int>(data.regressors.size());
    owner.cointVariableNames = joinedWithBlanks(data.levelNames).c_str();
    return true;
}

std::vector<std::pair<int, int>> VarData::runs() const { return includedRuns(*estSample); }

void gatherVarColumns(const std::vector<VarColumn>& columns, int t0, int count, double* into,
                      int ld) {
    for (std::size_t j = 0; j < columns.size(); ++j, into += ld) {
        const VarColumn& c = columns[j];
        if (c.constant) {
            std::fill(into, into + count, 1.0);
        } else if (c.trend) {
            for (int i = 0; i < count; ++i)
                into[i] = double(t0 + i);
        } else if (c.difference) {
            const double* v = c.base + c.shift + t0;
            for (int i = 0; i < count; ++i)
                into[i] = v[i] - v[i - 1];
        } else {
            const double* v = c.base + c.shift + t0;
            std::copy(v, v + count, into);
        }
    }
}

// ---------------------------------------------------------------------------
// Least squares

namespace {

// Copies rows t0 .. t0 + count - 1 of the columns into the block (column
// j at block + j * FoldRows + at).
void gatherRows(const std::vector<VarColumn>& columns, int t0, int count, double* block, int at,
                int firstColumn) {
    gatherVarColumns(columns, t0, count, block + std::size_t(firstColumn) * FoldRows + at,
                     FoldRows);
}

template <class Use> void forEachBlock(const std::vector<std::pair<int, int>>& runs, Use&& use) {
    for (const auto& run : runs)
        for (int t = run.first; t <= run.second; t += FoldRows)
            use(t, std::min(FoldRows, run.second - t + 1));
}

} // namespace

void estimateVarByOLS(VAR& owner, VarData& data) {
    if (errorPending()) return;
    const int n = static_cast<int>(data.dependents.size());
    const int k = static_cast<int>(data.regressors.size());
    const int T = data.estSample->includedCount;
    if (T <= k) {
        const std::string detail =
            "to estimate " + std::to_string(k) + " coefficients per equation in VAR.";
        raiseErrorArgs(err::InsufficientObservations, vstring(), vstring(detail.c_str()));
        return;
    }
    const int p = k + n;
    const std::vector<std::pair<int, int>> runs = data.runs();
    std::vector<double> r(static_cast<std::size_t>(p) * p, 0.0);
    std::vector<double> block(static_cast<std::size_t>(FoldRows) * p);
    int rows = 0;
    auto flush = [&]() {
        if (rows == 0) return;
        linalg::qrFoldRows(p, rows, r.data(), p, block.data(), FoldRows, FoldReflectorColumns);
        rows = 0;
    };
    for (const auto& run : runs) {
        for (int t = run.first; t <= run.second;) {
            const int count = std::min(FoldRows - rows, run.second - t + 1);
            gatherRows(data.regressors, t, count, block.data(), rows, 0);
            gatherRows(data.dependents, t, count, block.data(), rows, k);
            rows += count;
            t += count;
            if (rows == FoldRows) flush();
        }
    }
    flush();
    // The rotations keep each column's length: ||x_j||^2 is the sum of the
    // squares of column j of R.
    for (int j = 0; j < k; ++j) {
        double norm = 0.0;
        for (int i = 0; i <= j; ++i) {
            const double v = r[static_cast<std::size_t>(j) * p + i];
            norm += v * v;
        }
        const double d = r[static_cast<std::size_t>(j) * p + j];
        if (!(norm > 0) || d * d < SingularShare * norm) {
            raiseError(err::NearSingularMatrix);
            return;
        }
    }
    // R11^-1 (k x k, column-major) and the coefficients R11^-1 R12.
    std::vector<double> rinv(static_cast<std::size_t>(k) * k, 0.0);
    for (int c = 0; c < k; ++c)
        for (int i = 0; i <= c; ++i)
            rinv[static_cast<std::size_t>(c) * k + i] = r[static_cast<std::size_t>(c) * p + i];
    if (linalg::upperTriangularInverse(k, rinv.data(), k) != 0) {
        raiseError(err::NearSingularMatrix);
        return;
    }
    auto coefficients = std::make_unique<Matrix>(n, k);
    auto standardErrors = std::make_unique<Matrix>(n, k);
    auto sums = std::make_unique<Matrix>(n, 3);
    auto covariance = std::make_unique<TriangularMatrix>(n);
    auto inverse = std::make_unique<TriangularMatrix>(k);
    if (errorPending()) return;
    std::vector<double> b(static_cast<std::size_t>(k) * n, 0.0); // b[e * k + j]
    for (int e = 0; e < n; ++e) {
        std::vector<double> qty(static_cast<std::size_t>(k));
        for (int i = 0; i < k; ++i)
            qty[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(k + e) * p + i];
        linalg::upperTriangularSolve(false, k, r.data(), p, qty.data());
        for (int j = 0; j < k; ++j) {
            b[static_cast<std::size_t>(e) * k + j] = qty[static_cast<std::size_t>(j)];
            *coefficients->cellAddress(e, j) = qty[static_cast<std::size_t>(j)];
        }
    }
    // (X'X)^-1 = R11^-1 R11^-T; cell (a, b) = sum over c >= max(a, b).
    for (int a = 0; a < k; ++a)
        for (int c2 = 0; c2 <= a; ++c2) {
            double s = 0.0;
            for (int c = a; c < k; ++c)
                s += rinv[static_cast<std::size_t>(c) * k + a] *
                     rinv[static_cast<std::size_t>(c) * k + c2];
            *inverse->cellAddress(c2, a) = s;
        }

    // One pass: sums of y and y^2, then the residuals E = Y - X B of the
    // block in place of Y and their cross products E'E.
    std::vector<double> s0(n, 0.0), s1(n, 0.0), ssr(n, 0.0);
    std::vector<double> cross(static_cast<std::size_t>(n) * n, 0.0);
    forEachBlock(runs, [&](int t0, int count) {
        gatherRows(data.regressors, t0, count, block.data(), 0, 0);
        gatherRows(data.dependents, t0, count, block.data(), 0, k);
        double* y = block.data() + static_cast<std::size_t>(k) * FoldRows;
        for (int e = 0; e < n; ++e) {
            const double* v = y + static_cast<std::size_t>(e) * FoldRows;
            double a0 = 0.0, a1 = 0.0;
            for (int i = 0; i < count; ++i) {
                a0 += v[i];
                a1 += v[i] * v[i];
            }
            s0[e] += a0;
            s1[e] += a1;
        }
        linalg::gemm(false, false, count, n, k, -1.0, block.data(), FoldRows, b.data(), k, 1.0, y,
                     FoldRows);
        linalg::syrk(true, n, count, 1.0, y, FoldRows, 1.0, cross.data(), n);
    });
    // syrk fills the lower triangle: cell (f, e) with f >= e at e * n + f.
    for (int e = 0; e < n; ++e)
        ssr[e] = cross[static_cast<std::size_t>(e) * n + e];
    const double df = T - k;
    for (int e = 0; e < n; ++e) {
        *sums->cellAddress(e, 0) = s0[e];
        *sums->cellAddress(e, 1) = s1[e];
        *sums->cellAddress(e, 2) = ssr[e];
        for (int f = e; f < n; ++f)
            *covariance->cellAddress(e, f) = cross[static_cast<std::size_t>(e) * n + f] / df;
        const double s2 = ssr[e] > 0 ? ssr[e] / df : 0.0;
        for (int j = 0; j < k; ++j)
            *standardErrors->cellAddress(e, j) = std::sqrt(*inverse->cellAddress(j, j) * s2);
    }
    owner.observationCount = T;
    owner.coefficients = std::move(coefficients);
    owner.standardErrors = std::move(standardErrors);
    owner.equationSums = std::move(sums);
    owner.residualCovariance = std::move(covariance);
    owner.inverseMoments = std::move(inverse);
    owner.estimationTimeStamp = static_cast<std::int32_t>(engineTimeSeconds());
    vstring header[3];
    data.estSample->makeOutputHeader(header);
    for (int i = 0; i < 3; ++i)
        owner.headerLines[i] = header[i];
    owner.headerLineCount = 3;
    owner.endogenousNames = joinedWithBlanks(data.dependentNames).c_str();
    owner.regressorNames = joinedWithBlanks(data.regressorNames).c_str();
}

// ---------------------------------------------------------------------------
// The specification

std::vector<int> VAR::expandLagList() const {
    std::vector<int> lags;
    const std::vector<std::string> words = blankWords(lagText.text());
    for (std::size_t i = 0; i + 1 < words.size() && static_cast<int>(lags.size()) < lagCount;
         i += 2) {
        const long first = vstring(words[i].c_str()).toLong();
        const long last = vstring(words[i + 1].c_str()).toLong();
        for (long l = first; l <= last && static_cast<int>(lags.size()) < lagCount; ++l)
            lags.push_back(static_cast<int>(l));
    }
    return lags;
}

void VAR::setSpecification(const vstring& endogenous, const vstring& lags, int type,
                           const vstring* exogenous, int trend, int rank, const vstring* sampleGiven) {
    endogenousText = endogenous;
    varType = type;
    lagText = lags;
    if (exogenous != nullptr)
        exogenousText = *exogenous;
    else
        exogenousText.clear();
    if (sampleGiven != nullptr) {
        sampleText = *sampleGiven;
    } else {
        sampleText.clear();
        if (workfile* wf = currentWorkfile())
            if (const sample* s = wf->currentSample()) sampleText = s->text;
    }
    trendCase = trend;
    cointRank = rank;
    for (vstring& text : impulseTexts)
        text = endogenous;
    if (type == 1 && johansenSpec != nullptr) {
        johansenSpec->trendCase = trendCase;
        johansenSpec->exogenousText = exogenousText;
        johansenSpec->lagText = lagText;
        johansenSpec->cointRank = cointRank;
    }
    if (blankWords(endogenous.text()).size() > static_cast<std::size_t>(VarEndogenousLimit))
        raiseError(err::TooManyVarEndogenous);
}

void VAR::estimate() {
    if (errorPending()) return;
    clearResults();
    VarData data;
    if (buildVarData(*this, data, true)) estimateVarByOLS(*this, data);
    // The adjustment coefficients and their standard errors are those of
    // the cointegration estimate (restricted or normalized).
    if (!errorPending() && varType == 1 && restrictedMatrices[0] != nullptr &&
        restrictedMatrices[1] != nullptr && coefficients != nullptr && standardErrors != nullptr) {
        const int r = std::min({cointRank, restrictedMatrices[0]->columnCount(), regressorCount});
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < equationCount && j < restrictedMatrices[0]->rowCount(); ++j) {
                *coefficients->cellAddress(j, i) = *restrictedMatrices[0]->cellAddress(i, j);
                *standardErrors->cellAddress(j, i) = *restrictedMatrices[1]->cellAddress(i, j);
            }
    }
    if (!errorPending()) estimated = 1;
}

int VAR::specifyAndEstimate(int type, const vstring& arguments, const vstring* options) {
    if (errorPending()) return 0;
    // "?" asks for the sheet, which a program cannot show: the VAR stays
    // as it was.
    const bool asked = options != nullptr && std::string(options[0].text()) == "?";
    if (asked && programRunning()) {
        raiseError(err::IncompleteCommandInBatch);
        return 0;
    }
    std::vector<vstring> words;
    int position = 0;
    for (;;) {
        vstring word = member_list_detail::nextListWord(arguments, position);
        if (errorPending()) return 0;
        if (word.empty()) break;
        words.push_back(word);
    }
    std::size_t i = 0;
    std::vector<std::string> lagWords;
    while (i < words.size() && isSignedDigits(words[i])) {
        if (i + 1 >= words.size() || !isSignedDigits(words[i + 1])) {
            raiseError(err::IllegalLagSpecification);
            return 0;
        }
        lagWords.push_back(words[i].text());
        lagWords.push_back(words[i + 1].text());
        i += 2;
    }
    // Without lags the specification sheet asks; a program cannot.
    bool useSheet = false;
    if (lagWords.empty()) {
        if (programRunning()) {
            raiseError(err::IllegalLagSpecification);
            return 0;
        }
        useSheet = true;
    }
    std::vector<std::string> endogenous;
    for (; i < words.size(); ++i) {
        if (std::string(words[i].text()) == "@") break;
        endogenous.push_back(words[i].text());
    }
    std::string exogenous = "C";
    const std::string all(arguments.text());
    const std::size_t at = all.find("@ ");
    if (at != std::string::npos) {
        vstring rest(all.substr(at + 1).c_str());
        trimTextBlanks(rest);
        exogenous = rest.text();
    } else if (!all.empty() && all.find_last_not_of(' ') != std::string::npos &&
               all[all.find_last_not_of(' ')] == '@') {
        // A closing "@" with nothing after it: no exogenous terms.
        exogenous.clear();
    }
    if (asked) useSheet = true;
    if (!useSheet) {
        // A list that does not expand, or expands to nothing, is shown in
        // the sheet when there is one and no program runs; otherwise the
        // error stands.
        if (varSpecSheetInstalled() && !programRunning()) {
            series_list probe(VarEndogenousLimit);
            probe.addNames(vstring(joinedWithBlanks(endogenous).c_str()), 0, 1, 1, 0, 0);
            if (!errorPending() && probe.count() == 0) raiseError(err::VarNeedsEndogenous);
            if (errorPending()) {
                reportError();
                useSheet = true;
            }
        }
    }
    if (useSheet) return specifyBySheet(type, joinedWithBlanks(endogenous), exogenous);
    int trend = 0, rank = 1;
    JohansenSpec vecSpec(this);
    if (johansenSpec != nullptr) vecSpec = *johansenSpec;
    parseVecOptions(type == 1, trend, rank, options, vecSpec);
    if (errorPending()) return 0;
    {
        series_list probe(VarEndogenousLimit);
        probe.addNames(vstring(joinedWithBlanks(endogenous).c_str()), 0, 1, 1, 0, 0);
        if (errorPending()) return 0;
        if (probe.count() == 0) {
            raiseError(err::VarNeedsEndogenous);
            return 0;
        }
        if (type == 1 && rank >= probe.count()) {
            raiseError(err::InvalidCointegratingCount);
            return 0;
        }
    }
    VAR backup;
    moveStateTo(backup);
    std::unique_ptr<JohansenSpec> savedSpec;
    if (johansenSpec != nullptr) savedSpec = std::make_unique<JohansenSpec>(*johansenSpec);
    if (type == 1) johansenSpec = std::make_unique<JohansenSpec>(vecSpec);
    const vstring exogenousText(exogenous.c_str());
    setSpecification(vstring(joinedWithBlanks(endogenous).c_str()), vstring(joinedWithBlanks(lagWords).c_str()),
                     type, &exogenousText, type == 1 ? trend : 0, type == 1 ? rank : 1, nullptr);
    if (!errorPending()) estimate();
    if (errorPending()) {
        const PendingError saved = pendingError;
        clearError();
        backup.moveStateTo(*this);
        johansenSpec = std::move(savedSpec);
        pendingError = saved;
        return 0;
    }
    setCurrentView(1);
    markModified();
    return 1;
}

int VAR::specifyBySheet(int type, const std::string& endogenous, const std::string& exogenous) {
    if (errorPending()) return 0;
    if (!varSpecSheetInstalled() || programRunning()) {
        raiseError(err::NotYetImplemented);
        return 0;
    }
    VAR backup;
    moveStateTo(backup);
    std::unique_ptr<JohansenSpec> savedSpec;
    if (johansenSpec != nullptr) savedSpec = std::make_unique<JohansenSpec>(*johansenSpec);
    std::unique_ptr<TextObject> savedRestrictions;
    if (cointRestrictionText != nullptr) {
        savedRestrictions = std::make_unique<TextObject>();
        savedRestrictions->windowOwned = 0;
        savedRestrictions->setText(cointRestrictionText->text(), cointRestrictionText->textLength());
    }
    varType = type;
    if (!endogenous.empty()) endogenousText = endogenous.c_str();
    if (!exogenous.empty()) exogenousText = exogenous.c_str();
    const int stored = runSpecificationDialog();
    if (stored != 0 && !errorPending()) estimate();
    if (stored == 0 || errorPending()) {
        // Cancelled or failed: the VAR is as it was before the command.
        const PendingError saved = pendingError;
        clearError();
        backup.moveStateTo(*this);
        johansenSpec = std::move(savedSpec);
        cointRestrictionText = std::move(savedRestrictions);
        pendingError = saved;
        return 0;
    }
    setCurrentView(1);
    markModified();
    return 1;
}

void VAR::parseVecOptions(bool isVec, int& trend, int& rank, const vstring* options,
                          JohansenSpec& spec) const {
    if (errorPending() || !isVec) return;
    for (int i = 0; options != nullptr && i < 20; ++i) {
        const std::string o(options[i].text());
        if (o.empty()) continue;
        if (o == "A") trend = 3;
        else if (o == "B") trend = 4;
        else if (o == "D") trend = 1;
        else if (o == "E") trend = 2;
        else if (isNumberText(o.c_str())) {
            const double v = vstring(o.c_str()).toDouble();
            rank = isNA(v) || !(std::fabs(v) < 1e9) ? 0 : static_cast<int>(v);
        } else if (o == "RESTRICT") {
            if (cointRestrictionText != nullptr) spec.restrict = 1;
        } else {
            const std::size_t eq = o.find('=');
            if (eq == std::string::npos) continue;
            vstring key(o.substr(0, eq).c_str()), value(o.substr(eq + 1).c_str());
            trimTextBlanks(key);
            trimTextBlanks(value);
            const std::string k(key.text());
            if (k == "MAXITER" || k == "M") spec.maxIterations = static_cast<int>(value.toLong());
            else if (k == "CVG" || k == "C") spec.convergence = value.toDouble();
        }
    }
    if (trend > 4 || trend < 0) trend = 0;
    if (spec.maxIterations < 1) spec.maxIterations = defaultIterationLimit();
    if (spec.maxIterations > JohansenMaxIterationsCap) spec.maxIterations = JohansenMaxIterationsCap;
    if (isNA(spec.convergence) || !(spec.convergence > 0)) spec.convergence = defaultConvergence();
    spec.trendCase = trend;
    spec.cointRank = rank;
    if (rank < 1) raiseError(err::InvalidCointegratingCount);
}

// The residuals (and, when asked, the regressors) of the estimated system
// over its estimation sample, recomputed from the data road: the residual
// views and tests take them from here.
bool VAR::residualColumns(std::vector<std::vector<double>>& out, int& first, int& last,
                          std::unique_ptr<sample>* over,
                          std::vector<std::vector<double>>* regressors) {
    if (errorPending()) return false;
    if (!estimated || coefficients == nullptr) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return false;
    }
    VAR scratch;
    // The data road rewrites counts; work on a copy of the specification.
    copySpecification(*this, scratch);
    VarData data;
    if (!buildVarData(scratch, data, false)) return false;
    const int n = int(data.dependents.size());
    const int k = int(data.regressors.size());
    if (n != equationCount || k != regressorCount) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return false;
    }
    const sample& used = *data.estSample;
    first = used.first;
    last = used.last;
    out.assign(std::size_t(n), std::vector<double>(std::size_t(std::max(0, last - first + 1)), NA));
    for (int t = first; t <= last; ++t) {
        if (!used.isIncluded(t)) continue;
        for (int e = 0; e < n; ++e) {
            double r = data.dependents[std::size_t(e)].at(t);
            for (int j = 0; j < k; ++j)
                r -= *coefficients->cellAddress(e, j) * data.regressors[std::size_t(j)].at(t);
            out[std::size_t(e)][std::size_t(t - first)] = r;
        }
    }
    if (regressors != nullptr) {
        regressors->assign(std::size_t(k),
                           std::vector<double>(std::size_t(std::max(0, last - first + 1)), NA));
        for (int t = first; t <= last; ++t)
            if (used.isIncluded(t))
                for (int j = 0; j < k; ++j)
                    (*regressors)[std::size_t(j)][std::size_t(t - first)] =
                        data.regressors[std::size_t(j)].at(t);
    }
    if (over != nullptr) {
        over->reset(new sample(used));
        if (errorPending()) {
            over->reset();
            return false;
        }
    }
    return true;
}

// johansen.cpp - the Johansen run: settings, COINT options, data layout, eigen problem, statistics.
//
// The options follow the COINT words: a trend letter A to E (F or S for
// the five-case summary), an integer m for the lagged differences 1 .. m
// (0 for none, negative ignored), R or RESTRICT, MAXITER= (M=), CVG= (C=)
// and SAVE=. Lag pairs written before "@ " in the argument text replace
// the lags, series after it the exogenous list.
//
// The moments come from one pass over the sample that folds the rows
// [X | D | L] into a Householder triangle (platform/linalg). The short-run
// block X must be of full rank to the tolerance 1e-11 (error 15), and so
// must the level block after X is partialled out. The eigen problem goes
// to the solver that the VAR handler's analysis uses too
// (solveJohansenEigen, var/var_handler.h).
#include "coint/johansen.h"
#include "coint/coint_test_sheet.h"

#include "var/johansen_linear.h"
#include "numeric/dense_kernels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "core/sample.h"
#include "core/session.h"
#include "estimation/estimation_options.h"
#include "numeric/matrix.h"
#include "platform/linalg.h"
#include "var/lag_text.h"
#include "var/var.h"
#include "var/var_handler.h"
#include "var/var_johansen_spec.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

constexpr double SingularShare = 1e-11;
constexpr int FoldRows = 1024;
const double LogTwoPi = std::log(6.283185307179586);

// Trace 5%, trace 1%, maximum eigenvalue 5%, maximum eigenvalue 1%; rows by
// trend code 0 .. 4 (C, D, E, A, B), columns i = 0 .. 10.
const float CriticalValues[4][5][11] = {
    {{3.76f, 15.41f, 29.68f, 47.21f, 68.52f, 94.15f, 124.24f, 156.00f, 192.89f, 233.13f, 277.71f},
     {12.25f, 25.32f, 42.44f, 62.99f, 87.31f, 114.90f, 146.76f, 182.82f, 222.21f, 263.42f, 310.81f},
     {3.74f, 18.17f, 34.55f, 54.64f, 77.74f, 104.94f, 136.61f, 170.80f, 208.97f, 250.84f, 295.99f},
     {3.84f, 12.53f, 24.31f, 39.89f, 59.46f, 82.49f, 109.99f, 141.20f, 175.77f, 212.67f, 255.27f},
     {9.24f, 19.96f, 34.91f, 53.12f, 76.07f, 102.14f, 131.70f, 165.58f, 202.92f, 244.15f, 291.40f}},
    {{6.65f, 20.04f, 35.65f, 54.46f, 76.07f, 103.18f, 133.57f, 168.36f, 204.95f, 247.18f, 293.44f},
     {16.26f, 30.45f, 48.45f, 70.05f, 96.58f, 124.75f, 158.49f, 196.08f, 234.41f, 279.07f, 327.45f},
     {6.40f, 23.46f, 40.49f, 61.24f, 85.78f, 114.36f, 146.99f, 182.51f, 222.46f, 263.94f, 312.58f},
     {6.51f, 16.31f, 29.75f, 45.58f, 66.52f, 90.45f, 119.80f, 152.32f, 187.31f, 226.40f, 269.81f},
     {12.97f, 24.60f, 41.07f, 60.16f, 84.45f, 111.01f, 143.09f, 177.20f, 215.74f, 257.68f, 307.64f}},
    {{3.76f, 14.07f, 20.97f, 27.07f, 33.46f, 39.37f, 45.28f, 51.42f, 57.12f, 62.81f, 68.83f},
     {12.25f, 18.96f, 25.54f, 31.46f, 37.52f, 43.97f, 49.42f, 55.50f, 61.29f, 66.23f, 72.72f},
     {3.74f, 16.87f, 23.78f, 30.33f, 36.41f, 42.48f, 48.45f, 54.25f, 60.29f, 66.10f, 71.68f},
     {3.84f, 11.44f, 17.89f, 23.80f, 30.04f, 36.36f, 41.51f, 47.99f, 53.69f, 59.06f, 65.30f},
     {9.24f, 15.67f, 22.00f, 28.14f, 34.40f, 40.30f, 46.45f, 52.00f, 57.42f, 63.57f, 69.74f}},
    {{6.65f, 18.63f, 25.52f, 32.24f, 38.77f, 45.10f, 51.57f, 57.69f, 62.80f, 69.09f, 75.95f},
     {16.26f, 23.65f, 30.34f, 36.65f, 42.36f, 49.51f, 54.71f, 62.46f, 67.88f, 73.73f, 79.23f},
     {6.40f, 21.47f, 28.83f, 35.68f, 41.58f, 48.17f, 54.48f, 60.81f, 66.91f, 72.96f, 78.51f},
     {6.51f, 15.69f, 22.99f, 28.82f, 35.17f, 41.00f, 47.15f, 53.90f, 59.78f, 65.21f, 72.36f},
     {12.97f, 20.20f, 26.81f, 33.24f, 39.79f, 46.82f, 51.91f, 57.95f, 63.71f, 69.94f, 76.63f}}};

} // namespace

bool isIntegerWord(const std::string& w) {
    std::size_t i = (!w.empty() && (w[0] == '+' || w[0] == '-')) ? 1 : 0;
    if (i >= w.size()) return false;
    for (; i < w.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(w[i]))) return false;
    return true;
}

std::string exogenousWithoutConstant(const std::string& text) {
    std::string out;
    for (const std::string& w : blankWords(text.c_str())) {
        const std::string u = upperCased(w);
        if (u == "C") continue;
        if (!out.empty()) out += ' ';
        out += u;
    }
    return out;
}

float johansenCriticalValue(int trendCode, int i, int level, int statistic) {
    if (trendCode < 0 || trendCode >= 5 || i < 0 || i >= 11 || (level != 5 && level != 1))
        return static_cast<float>(NA);
    const int table = (statistic == 1 ? 0 : 2) + (level == 1 ? 1 : 0);
    return CriticalValues[table][trendCode][i];
}

const char* johansenTrendText(int trendCode) {
    switch (trendCode) {
    case TrendA: return "No deterministic trend";
    case TrendB: return "No deterministic trend (restricted constant)";
    case TrendC: return "Linear deterministic trend";
    case TrendD: return "Linear deterministic trend (restricted)";
    case TrendE: return "Quadratic deterministic trend";
    default: return "";
    }
}

// ---------------------------------------------------------------------------
// Settings and options

Johansen::Johansen(VAR* owner, int allowed) : var(owner), restrictionsAllowed(allowed) {
    maxIterations = defaultIterationLimit();
    convergence = defaultConvergence();
    if (var != nullptr) {
        trendCase = var->trendCase;
        endogenousText = var->endogenousText;
        exogenousText = var->exogenousText;
        lagText = var->lagText;
        cointRank = var->cointRank;
    }
}

Johansen::~Johansen() = default;

void Johansen::loadSpec(const JohansenSpec& spec) {
    static_cast<JohansenSettings&>(*this) = spec;
}

void Johansen::storeSpec(JohansenSpec& spec) {
    static_cast<JohansenSettings&>(spec) = *this;
    if (var == nullptr) return;
    if (trendCase == TrendSummary) {
        // The summary makes no relations of its own, and the relations of
        // an earlier test belong to that test's trend case: kept beside the
        // summary's settings they would be read with the wrong level terms.
        var->normalizedRelations.reset();
        return;
    }
    const int n = seriesCount, p = levelCount;
    // Unrestricted: the first n eigenvectors; restricted: the relations of
    // the last rank estimated.
    const std::vector<double>& source = restrict != 0 ? beta : eigenvectors;
    if (source.empty() || p < 1) return;
    const int c = std::min(n, int(source.size()) / p);
    auto relations = std::make_unique<Matrix>(c, p);
    if (errorPending()) return;
    for (int j = 0; j < c; ++j)
        for (int i = 0; i < p; ++i)
            *relations->cellAddress(j, i) = source[std::size_t(j) * p + i];
    var->normalizedRelations = std::move(relations);
}

int Johansen::parseOptions(const vstring& arguments, const vstring* options) {
    if (errorPending()) return 0;
    saveName.clear();
    int supplied = 0;
    if (options != nullptr && !options[0].empty()) {
        supplied = parseRestrictOptions(arguments, options);
        if (errorPending()) return 0;
    }
    if (!supplied) {
        if (!isInteractiveMenuCall()) {
            raiseErrorArgs(err::MessageInArgument,
                           vstring("COINT command requires trend specification option."),
                           vstring());
            return 0;
        }
        // For the user at a window the sheet asks; Cancel ends the test
        // silently and changes nothing.
        if (var == nullptr) return 0;
        auto record = std::make_unique<CointTestTransfer>();
        if (!fillDialogRecord(*record, var->cointRestrictionText.get())) return 0;
        if (runCointTestSheet(*record, restrictionsAllowed, *var) != ui::IdOk) {
            if (!errorPending()) raiseError(err::SilentStop);
            return 0;
        }
        readDialogRecord(*record);
        if (errorPending()) return 0;
        validateOptions();
    }
    return 1;
}

int Johansen::parseRestrictOptions(const vstring& arguments, const vstring* options) {
    if (errorPending()) return 0;
    int supplied = 0;
    restrict = 0;
    for (int i = 0; options != nullptr && i < 20; ++i) {
        const std::string o(options[i].text());
        if (o.empty()) continue;
        static const struct {
            const char* word;
            int code;
        } trends[] = {{"A", TrendA}, {"B", TrendB}, {"C", TrendC}, {"D", TrendD},
                      {"E", TrendE}, {"F", TrendSummary}, {"S", TrendSummary}};
        bool matched = false;
        for (const auto& t : trends)
            if (o == t.word) {
                trendCase = t.code;
                supplied = 1;
                matched = true;
            }
        if (matched) continue;
        if (o == "R" || o == "RESTRICT") {
            restrict = 1;
            continue;
        }
        if (isIntegerWord(o)) {
            const long m = vstring(o.c_str()).toLong();
            if (m == 0) lagText = "0 0";
            else if (m > 0) lagText = ("1 " + std::to_string(m)).c_str();
            continue;
        }
        const std::size_t eq = o.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trimmedText(o.substr(0, eq));
        const std::string value = trimmedText(o.substr(eq + 1));
        if (key == "MAXITER" || key == "M") {
            maxIterations = static_cast<int>(vstring(value.c_str()).toLong());
        } else if (key == "CVG" || key == "C") {
            convergence = vstring(value.c_str()).toDouble();
        } else if (key == "SAVE") {
            saveName = value.c_str();
        }
    }
    const std::string text(arguments.text());
    std::string before = text;
    const std::size_t at = text.find("@ ");
    if (at != std::string::npos) {
        exogenousText = text.substr(at + 1).c_str();
        before = text.substr(0, at);
    }
    const std::vector<std::string> words = blankWords(before.c_str());
    if (!words.empty() && isIntegerWord(words[0])) lagText = before.c_str();
    if (blankWords(lagText.text()).empty()) {
        lagText = var != nullptr ? var->lagText : vstring("1 1");
        supplied = 0;
    }
    if (supplied) validateOptions();
    return supplied;
}

int Johansen::validateOptions() {
    exogenousText = exogenousWithoutConstant(exogenousText.text()).c_str();
    if (trendCase < 0 || trendCase > 5) trendCase = 0;
    if (maxIterations <= 0) maxIterations = defaultIterationLimit();
    // The stored settings keep the limit in 16 bits.
    if (maxIterations > JohansenMaxIterationsCap) maxIterations = JohansenMaxIterationsCap;
    if (isNA(convergence) || !(convergence >= 0)) convergence = defaultConvergence();
    if (restrictionsAllowed == 0) restrict = 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Data

void Johansen::prepareData() {
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr || var == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    endogenous = std::make_unique<series_list>(VarEndogenousLimit);
    endogenous->addNames(endogenousText, 0, 1, 1, 0, 0);
    if (errorPending()) return;
    std::vector<int> lags;
    parseLagIntervals(lagText, lags);
    if (errorPending()) return;
    const int n = endogenous->count();
    if (n == 0) {
        raiseError(err::VarNeedsEndogenous);
        return;
    }
    diffColumns.clear();
    levelColumns.clear();
    shortRunColumns.clear();
    std::vector<JohansenColumn> lagged;
    for (int i = 0; i < n; ++i) {
        const auto* s = dynamic_cast<const series*>(endogenous->memberAt(i));
        if (s == nullptr) {
            raiseError(err::InvalidEndogenousSpecification);
            return;
        }
        const int m = endogenous->memberLag(i);
        JohansenColumn d;
        d.kind = JohansenColumn::Difference;
        d.base = s->values();
        d.length = s->observationCount();
        d.shift = m;
        d.name = s->displayNameWith(m, 1, 0).text();
        JohansenColumn level = d;
        level.kind = JohansenColumn::Level;
        level.shift = m - 1;
        // A lagged level shows with its lag raised by one: y(-1) as y.
        level.name = s->displayNameWith(m, 0, 0).text();
        diffColumns.push_back(d);
        levelColumns.push_back(level);
        for (int L : lags) {
            JohansenColumn x = d;
            x.shift = m - L;
            x.name = s->displayNameWith(m - L, 1, 0).text();
            shortRunColumns.push_back(x);
        }
    }
    JohansenColumn constant;
    constant.name = "C";
    JohansenColumn trend;
    trend.kind = JohansenColumn::Trend;
    if (trendCase == TrendD || trendCase == TrendE) {
        const basedate* base = activeDateBase();
        vstring name("@TREND(");
        if (base != nullptr) name.append(base->formatObs(0, 1, 0, dayFirstSetting()));
        name.appendChar(')');
        trend.name = vstring(lagDiffTermText(name, 1, 0, 0)).text();
    }
    if (trendCase <= TrendE) shortRunColumns.push_back(constant);
    if (trendCase == TrendD || trendCase == TrendE) {
        levelColumns.push_back(trend);
        if (trendCase == TrendE) shortRunColumns.push_back(trend);
    }
    if (trendCase != TrendA) levelColumns.push_back(constant);
    exogenousText = exogenousWithoutConstant(exogenousText.text()).c_str();
    exogenous = std::make_unique<series_list>(VarEndogenousLimit);
    if (!exogenousText.empty()) {
        exogenous->addNames(exogenousText, 0, 1, 1, 0, 0);
        if (errorPending()) return;
        for (int i = 0; i < exogenous->count(); ++i) {
            const auto* s = dynamic_cast<const series*>(exogenous->memberAt(i));
            if (s == nullptr) {
                raiseError(err::InvalidEndogenousSpecification);
                return;
            }
            JohansenColumn x;
            x.kind = JohansenColumn::Level;
            x.base = s->values();
            x.length = s->observationCount();
            x.shift = exogenous->memberLag(i);
            x.name = s->displayNameWith(x.shift, 0, 0).text();
            shortRunColumns.push_back(x);
        }
    }
    seriesCount = n;
    levelCount = n + ((trendCase == TrendB || trendCase == TrendD) ? 1 : 0);
    regressorsPerEquation = int(shortRunColumns.size()) + cointRank;

    testSample = std::make_unique<sample>(wf->observationCount(), wf->dateBase());
    if (errorPending()) return;
    testSample->setFromText(var->sampleText, 0);
    if (errorPending()) return;
    SampleDataList list;
    // Each series at each offset once: the lagged differences share most
    // of their offsets.
    std::vector<std::pair<const double*, int>> seen;
    auto add = [&](const JohansenColumn& c, int shift) {
        for (const auto& s : seen)
            if (s.first == c.base && s.second == shift) return;
        seen.emplace_back(c.base, shift);
        SampleDataMember member;
        member.data = c.base;
        member.length = c.length;
        member.offset = shift;
        member.source = c.base;
        list.members.push_back(member);
    };
    for (const std::vector<JohansenColumn>* group : {&shortRunColumns, &diffColumns})
        for (const JohansenColumn& c : *group) {
            if (c.kind == JohansenColumn::Level) add(c, c.shift);
            if (c.kind == JohansenColumn::Difference) {
                add(c, c.shift);
                add(c, c.shift - 1);
            }
        }
    testSample->excludeNA(list, nullptr, 0, 0, 9999);
    if (errorPending()) return;
    observationCount = testSample->includedCount;
}

// ---------------------------------------------------------------------------
// The eigen problem

void Johansen::solveEigenproblem() {
    if (errorPending()) return;
    const int n = seriesCount, p = levelCount, T = observationCount;
    const int lagTerms = var != nullptr ? var->lagCount : 0;
    if (T < (lagTerms + 2) * n + 3 || T < 1) {
        raiseError(err::InsufficientObservations);
        return;
    }
    const int b = int(shortRunColumns.size());
    const int q = b + n + p;
    std::vector<const JohansenColumn*> columns;
    for (const JohansenColumn& c : shortRunColumns)
        columns.push_back(&c);
    for (const JohansenColumn& c : diffColumns)
        columns.push_back(&c);
    for (int i = 0; i < p; ++i)
        columns.push_back(&levelColumns[std::size_t(i)]);

    // Fold the rows [X | D | L] of the sample into R (q x q upper).
    std::vector<double> r(std::size_t(q) * q, 0.0);
    std::vector<double> block(std::size_t(FoldRows) * q);
    std::vector<double> norms(std::size_t(q), 0.0);
    int rows = 0;
    auto flush = [&]() {
        if (rows == 0) return;
        for (int j = 0; j < q; ++j) {
            const double* c = block.data() + std::size_t(j) * FoldRows;
            double s = 0;
            for (int i = 0; i < rows; ++i)
                s += c[i] * c[i];
            norms[std::size_t(j)] += s;
        }
        linalg::qrFoldRows(q, rows, r.data(), q, block.data(), FoldRows);
        rows = 0;
    };
    // Runs of included observations, gathered column by column in blocks.
    const sample& over = *testSample;
    int t = over.first;
    while (t <= over.last) {
        while (t <= over.last && !over.isIncluded(t))
            ++t;
        int end = t;
        while (end <= over.last && over.isIncluded(end) && end - t < FoldRows - rows)
            ++end;
        const int count = end - t;
        if (count <= 0) break;
        for (int j = 0; j < q; ++j) {
            const JohansenColumn& c = *columns[std::size_t(j)];
            double* into = block.data() + std::size_t(j) * FoldRows + rows;
            switch (c.kind) {
            case JohansenColumn::Level: {
                const double* v = c.base + c.shift + t;
                std::copy(v, v + count, into);
                break;
            }
            case JohansenColumn::Difference: {
                const double* v = c.base + c.shift + t;
                for (int i = 0; i < count; ++i)
                    into[i] = v[i] - v[i - 1];
                break;
            }
            case JohansenColumn::Constant:
                std::fill(into, into + count, 1.0);
                break;
            default:
                for (int i = 0; i < count; ++i)
                    into[i] = double(t + i);
                break;
            }
        }
        rows += count;
        t = end;
        if (rows == FoldRows) flush();
    }
    flush();
    auto R = [&](int i, int j) -> double& { return r[std::size_t(j) * q + i]; };
    for (int j = 0; j < b; ++j) {
        const double norm = norms[std::size_t(j)];
        if (!(norm > 0) || R(j, j) * R(j, j) < SingularShare * norm) {
            raiseError(err::NearSingularMatrix);
            return;
        }
    }
    // Residual moments: the trailing block of R gives Y'MY = R22'R22.
    const int m = n + p;
    std::vector<double> s(std::size_t(m) * m, 0.0);
    for (int c1 = 0; c1 < m; ++c1)
        for (int c2 = 0; c2 <= c1; ++c2) {
            double v = 0;
            for (int i = b; i <= b + c2; ++i)
                v += R(i, b + c1) * R(i, b + c2);
            s[std::size_t(c1) * m + c2] = s[std::size_t(c2) * m + c1] = v / T;
        }
    s00.assign(std::size_t(n) * n, 0.0);
    s11.assign(std::size_t(p) * p, 0.0);
    s01.assign(std::size_t(n) * p, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            s00[std::size_t(j) * n + i] = s[std::size_t(j) * m + i];
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j)
            s11[std::size_t(j) * p + i] = s[std::size_t(n + j) * m + n + i];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < p; ++j)
            s01[std::size_t(j) * n + i] = s[std::size_t(n + j) * m + i];

    JohansenEigenSystem system;
    if (!solveJohansenEigen(s00, s01, s11, n, p, system)) return;
    eigenvalues = std::move(system.eigenvalues);
    eigenvectors = std::move(system.vectors);
    s01Eigenvectors = std::move(system.s01Vectors);
    logDetS00 = system.logDetS00;
}

void Johansen::computeStatistics(std::vector<double>& z) const {
    const int n = seriesCount;
    const double T = observationCount;
    z.assign(std::size_t(3) * (n + 1), NA);
    auto Z = [&](int i, int c) -> double& { return z[std::size_t(c) * (n + 1) + i]; };
    Z(n, 2) = -0.5 * T * (n + n * LogTwoPi + logDetS00);
    for (int i = n - 1; i >= 0; --i) {
        const int j = n - 1 - i;
        Z(i, 0) = -T * std::log(1 - eigenvalues[std::size_t(j)]);
        Z(i, 2) = 0.5 * Z(i, 0) + Z(i + 1, 2);
        double sum = 0;
        for (int m = 0; m <= i; ++m)
            sum += std::log(1 - eigenvalues[std::size_t(n - 1 - m)]);
        Z(i, 1) = -T * sum;
    }
}

int Johansen::indicatedRank(const std::vector<double>& z, int level, int statistic) const {
    const int n = seriesCount;
    for (int j = 0; j < n; ++j) {
        const int i = n - 1 - j;
        const float c = johansenCriticalValue(trendCase, i, level, statistic);
        const double s = z[std::size_t(statistic == 1 ? 1 : 0) * (n + 1) + i];
        if (isNA(double(c)) || !(s >= double(c))) return j;
    }
    return n;
}

// ---------------------------------------------------------------------------
// The normalized estimate of one rank

bool Johansen::estimateNormalized(int rank) {
    if (errorPending()) return false;
    const int n = seriesCount, p = levelCount, r = rank;
    // beta = V_r (top r x r block of V_r)^-1: the identity on top.
    std::vector<double> top(std::size_t(r) * r);
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < r; ++i)
            top[std::size_t(j) * r + i] = eigenvectors[std::size_t(j) * p + i];
    std::vector<double> topInverse;
    if (!dense::luInvertBySolves(top, r, topInverse, dense::conditionAboveRounding)) {
        raiseError(err::NearSingularMatrix);
        return false;
    }
    std::vector<double> Vr(eigenvectors.begin(), eigenvectors.begin() + std::ptrdiff_t(p) * r);
    beta = jl::multiply(Vr, p, r, topInverse, r);
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < r; ++i)
            beta[std::size_t(j) * p + i] = i == j ? 1.0 : 0.0;
    // alpha = S01 beta (beta' S11 beta)^-1, Omega = S00 - alpha beta' S10.
    const std::vector<double> s11b = jl::multiply(s11, p, p, beta, r);      // p x r
    const std::vector<double> bs11b = jl::multiply(jl::transpose(beta, p, r), r, p, s11b, r);
    std::vector<double> bs11bInverse;
    if (!dense::choleskyInvert(bs11b, r, jl::SymmetricInverseShare, bs11bInverse)) {
        raiseError(err::NearSingularMatrix);
        return false;
    }
    const std::vector<double> s01b = jl::multiply(s01, n, p, beta, r);      // n x r
    alpha = jl::multiply(s01b, n, r, bs11bInverse, r);
    omega = s00;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double v = 0;
            for (int k = 0; k < r; ++k)
                v += alpha[std::size_t(k) * n + i] * s01b[std::size_t(k) * n + j];
            omega[std::size_t(j) * n + i] -= v;
        }
    std::vector<double> omegaInverse;
    if (!dense::choleskyInvert(omega, n, jl::SymmetricInverseShare, omegaInverse)) {
        raiseError(err::NearSingularMatrix);
        return false;
    }
    logDetOmega = jl::logDetSymmetric(omega, n);
    // Standard errors: V(beta) = [(alpha' Omega^-1 alpha) (x) S11_22]^-1 / (T - k) on the
    // free rows, V(alpha) = (Omega^-1 (x) beta' S11 beta)^-1 / (T - k).
    const double dof = double(observationCount) - regressorsPerEquation;
    const std::vector<double> oa = jl::multiply(omegaInverse, n, n, alpha, r);      // n x r
    const std::vector<double> aoa = jl::multiply(jl::transpose(alpha, n, r), r, n, oa, r);
    std::vector<double> aoaInverse;
    const int f = p - r;
    std::vector<double> s1122(std::size_t(f) * f), s1122Inverse;
    for (int j = 0; j < f; ++j)
        for (int i = 0; i < f; ++i)
            s1122[std::size_t(j) * f + i] = s11[std::size_t(r + j) * p + r + i];
    if (!dense::choleskyInvert(aoa, r, jl::SymmetricInverseShare, aoaInverse) ||
        (f > 0 && !dense::choleskyInvert(s1122, f, jl::SymmetricInverseShare, s1122Inverse))) {
        raiseError(err::NearSingularMatrix);
        return false;
    }
    auto root = [](double v) { return v >= 0 && !isNA(v) ? std::sqrt(v) : NA; };
    betaSE.assign(std::size_t(p) * r, 0.0);
    for (int c = 0; c < r; ++c)
        for (int j = r; j < p; ++j)
            betaSE[std::size_t(c) * p + j] =
                root(aoaInverse[std::size_t(c) * r + c] *
                     s1122Inverse[std::size_t(j - r) * f + (j - r)] / dof);
    alphaSE.assign(std::size_t(n) * r, 0.0);
    for (int c = 0; c < r; ++c)
        for (int l = 0; l < n; ++l)
            alphaSE[std::size_t(c) * n + l] =
                root(omega[std::size_t(l) * n + l] * bs11bInverse[std::size_t(c) * r + c] / dof);
    return true;
}

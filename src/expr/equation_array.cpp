// equation_array.cpp - the equation list: upkeep, evaluation over a sample, coefficients,
// targets, the dependency graph, the Jacobian and its blocks.
//
// The Jacobian is analysed once: each equation's residual text (left minus
// right) goes to the symbolic layer with the list of targets; a derivative
// the layer gives is kept as a cell (numbers always, formulas only for
// analytic derivatives), and every other cell stays unset and is computed by
// central differences of the residual form at each evaluation, so the
// evaluation costs only the formula cells and the numeric cells.
#include "expr/equation_array.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample_runs.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "expr/expression_compiler.h"
#include "expr/mod_series.h"
#include "expr/stack_evaluator.h"
#include "expr/symbolic_services.h"
#include "expr/update_matrix.h"
#include "numeric/matrix.h"
#include "platform/worker_pool.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <vector>
#include <string>

namespace sym = platform::symbolic;

namespace {

std::string textOf(const vstring& v) {
    return std::string(v.text(), static_cast<std::size_t>(v.length()));
}

std::string trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    return s.substr(a, b - a);
}

// Where the "@ " that starts an equation's tail clause is (outside double
// quotes); npos when there is none.
std::size_t findAtTail(const std::string& text) {
    bool quoted = false;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!quoted && text[i] == '@' && text[i + 1] == ' ') return i;
    }
    return std::string::npos;
}

// The quoted text of a formula as the error messages show it: at most
// `limit` characters, with " . . ." inside the quotes when cut (`dots`).
std::string quotedText(const vstring& text, std::size_t limit, bool dots) {
    const std::string s = textOf(text);
    std::string out = "\"" + s.substr(0, limit);
    if (dots && s.size() > limit) out += " . . .";
    return out + "\"";
}

// The member of the equation's series list that reads the object at the lag; -1 when none.
int memberOf(const RPNequation& eq, const nobject* object, int lag) {
    for (std::size_t i = 0; i < eq.seriesList.size(); ++i)
        if (eq.seriesList[i].object == object && eq.seriesList[i].lag == lag)
            return static_cast<int>(i);
    return -1;
}

// True when the code reads series member 0.
bool readsFirstMember(const RPNequation& eq) {
    if (eq.usesFirstSeries != 0) return true;
    const int end = eq.endIndex();
    for (int i = 5; i < end; i += operationWords(eq.code[static_cast<std::size_t>(i)]))
        if (eq.code[static_cast<std::size_t>(i)] == op::Series &&
            eq.code[static_cast<std::size_t>(i) + 1] == 0)
            return true;
    return false;
}

// Whole-sample statistics are computed when an equation is compiled; an
// equation that holds some is compiled again, so they follow the data.
void refreshStatistics(RPNequation& eq) {
    if (errorPending() || eq.statistics.empty()) return;
    const int rangeCheck = eq.outOfRangeNA;
    const vstring text = eq.text;
    parseAndCompile(eq, text, eq.compileFlags);
    eq.outOfRangeNA = rangeCheck;
}

void ensureResidualForm(RPNequation& eq) {
    if (eq.residual == nullptr && !errorPending()) compileResidualForm(eq);
}

} // namespace

bool SparseGraph::hasEdge(int i, int j) const {
    return std::find(edges_.begin(), edges_.end(), std::make_pair(i, j)) != edges_.end();
}

void removeIntAt(List<int>& list, int k) {
    if (k < 0 || k >= list.count) {
        raiseError(err::InternalError);
        return;
    }
    for (int i = k; i + 1 < list.count; ++i)
        list[i] = list[i + 1];
    --list.count;
}

void splitEquationText(const vstring& given, vstring& left, vstring& right, vstring& bracket,
                       vstring& tail) {
    left.clear();
    right.clear();
    bracket.clear();
    tail.clear();
    if (errorPending()) return;
    std::string text = textOf(given);
    if (const auto at = text.find("@ "); at != std::string::npos) {
        tail = trimmed(text.substr(at + 2)).c_str();
        text.erase(at);
    }
    const std::size_t eq = findAssignment(text);
    std::string rhs = eq == std::string::npos ? text : text.substr(eq + 1);
    if (eq != std::string::npos) left = trimmed(text.substr(0, eq)).c_str();
    rhs = trimmed(rhs);
    const auto open = rhs.find('[');
    const auto close = rhs.find(']');
    if (open == std::string::npos && close == std::string::npos) {
        right = rhs.c_str();
        return;
    }
    if (open == std::string::npos || close == std::string::npos || close < open ||
        rhs.find('[', open + 1) != std::string::npos ||
        rhs.find(']', close + 1) != std::string::npos) {
        raiseError(err::UnmatchedBrackets);
        return;
    }
    if (close + 1 != rhs.size()) {
        raiseError(err::IllegalBracketSyntax);
        return;
    }
    std::string before = trimmed(rhs.substr(0, open));
    // The term is joined to the right side by a trailing comma or plus.
    if (!before.empty() && (before.back() == ',' || before.back() == '+'))
        before = trimmed(before.substr(0, before.size() - 1));
    right = before.c_str();
    bracket = trimmed(rhs.substr(open + 1, close - open - 1)).c_str();
}

// ---------------------------------------------------------------------------
// List upkeep

RPNArray::RPNArray() {
    equations_.reserve(30);
}

RPNArray::~RPNArray() {
    clear();
}

void RPNArray::clear() {
    for (RPNequation* eq : equations_)
        delete eq;
    resetWork();
}

void RPNArray::resetWork() {
    equations_.clear();
    delete targets_;
    targets_ = nullptr;
    dropJacobian();
    delete gradient_;
    gradient_ = nullptr;
}

void RPNArray::dropJacobian() {
    delete jacobian_;
    jacobian_ = nullptr;
}

void RPNArray::setOwnerFromModel(nobject*) {
    // A model's variable table is the solver's: solving is outside this system.
    raiseErrorArgs(err::OutsideThisSystem, vstring("Solving models"), vstring());
}

void RPNArray::addEquation(const vstring& given, int flags) {
    if (errorPending() || pumpMessages() != 0 || given.empty()) return;
    std::string text = upperCased(textOf(given));
    const vstring upper(text.c_str());
    // The clause after "@ " (a model's merge clause, say) stays with the
    // equation as its tail; the compiler reads the text before it.
    std::string tail;
    if (const auto at = findAtTail(text); at != std::string::npos) {
        tail = trimmed(text.substr(at + 2));
        text = trimmed(text.substr(0, at));
    }
    auto appendContext = [&] {
        vstring& second = pendingError.argument2;
        second.appendText(" in ");
        second.appendText(quotedText(upper, 80, false).c_str());
    };
    if ((flags & CompileFlag::ImplicitLeftSide) == 0 && findAssignment(text) == std::string::npos) {
        raiseError(err::SyntaxError);
        appendContext();
        return;
    }
    if (owner_ != nullptr) {
        // The variable tables of models and systems are the solver's.
        raiseErrorArgs(err::OutsideThisSystem, vstring("Solving models"), vstring());
        appendContext();
        return;
    }
    auto* eq = new RPNequation;
    parseAndCompile(*eq, vstring(text.c_str()), flags);
    if (errorPending()) {
        appendContext();
        delete eq;
        return;
    }
    eq->atTail = vstring(tail.c_str());
    equations_.push_back(eq);
}

void RPNArray::removeLast() {
    if (equations_.empty()) return;
    delete equations_.back();
    equations_.pop_back();
}

void RPNArray::swapEquations(int a, int b) {
    if (errorPending() || a < 0 || b < 0 || a >= count() || b >= count()) return;
    std::swap(equations_[static_cast<std::size_t>(a)], equations_[static_cast<std::size_t>(b)]);
}

void RPNArray::copyFrom(const RPNArray& other) {
    if (errorPending() || &other == this) return;
    clear();
    for (const RPNequation* eq : other.equations_) {
        auto* copy = new RPNequation(*eq);
        // The residual form is the copy's own, not shared with the original.
        if (eq->residual != nullptr) copy->residual = std::make_shared<RPNequation>(*eq->residual);
        equations_.push_back(copy);
    }
}

void RPNArray::setRangeCheck(int value) {
    for (RPNequation* eq : equations_) {
        eq->outOfRangeNA = value;
        if (eq->residual != nullptr) eq->residual->outOfRangeNA = value;
    }
}

// ---------------------------------------------------------------------------
// Preparation and evaluation

void RPNArray::bindAll() {
    for (RPNequation* eq : equations_) {
        if (errorPending()) return;
        eq->bindData();
    }
}

void RPNArray::compileResidualForms() {
    bool compiled = true;
    while (compiled && !errorPending()) {
        compiled = false;
        for (RPNequation* eq : equations_) {
            if (errorPending()) return;
            if (eq->residual == nullptr && findAssignment(textOf(eq->text)) != std::string::npos) {
                compileResidualForm(*eq);
                compiled = true;
                continue;
            }
            if (!compiled) eq->residualForm().bindData();
        }
    }
}

void RPNArray::prepareArmaTerms(const sample&, int) {}

void RPNArray::resetArmaTerms() {}

void RPNArray::storeIntoTarget(RPNequation& eq, int obs, double value) {
    if (eq.targetData == nullptr) {
        raiseError(err::InternalError); // every equation evaluated here must have a target
        return;
    }
    if (eq.targetKind == 1) {
        if (obs >= 0 && obs < eq.observationCount) eq.targetData[obs] = value;
    } else {
        *eq.targetData = value;
    }
}

void RPNArray::evaluateAllAt(int obs) {
    for (RPNequation* eq : equations_) {
        if (errorPending()) return;
        const double v = evaluateAt(*eq, obs);
        if (errorPending()) return;
        storeIntoTarget(*eq, obs, v);
    }
}

namespace {

// Calls f(t) at every included observation of the sample in order, within
// the workfile's observations; stops when an error is pending.
template <class F> void forEachIncluded(const sample& over, F f) {
    const SampleSpan span = sampleSpan(over);
    if (span.flags == nullptr || span.included == 0) return;
    const std::int64_t last =
        std::min<std::int64_t>({span.last, span.count - 1, activeObservationCount() - 1});
    for (std::int64_t t = std::max<std::int64_t>(span.first, 0); t <= last; ++t) {
        if (span.flags[t] == 0) continue;
        f(static_cast<int>(t));
        if (errorPending()) return;
    }
}


// True when evaluating the equations one after another over a block of
// observations gives what evaluating them all at one observation after
// another gives. Every equation must be a pure function of its operands
// with a series target, and the order of the two walks must not show: at
// observation t an equation sees the targets of the equations before it as
// computed up to t, and the targets of itself and the equations after it as
// computed before t. The block walk agrees when those are read at t or
// earlier for an equation before, and at t or later for itself or one after.
bool blockOrderAgrees(std::span<RPNequation* const> equations) {
    for (const RPNequation* eq : equations)
        if (eq->targetKind != 1 || eq->targetData == nullptr || eq->needsObservationOrder() ||
            !evaluatesOnAnyThread(*eq))
            return false;
    for (std::size_t j = 0; j < equations.size(); ++j) {
        const RPNequation& reader = *equations[j];
        for (std::size_t m = 0; m < reader.seriesData.size(); ++m)
            for (std::size_t i = 0; i < equations.size(); ++i) {
                if (reader.seriesData[m] != equations[i]->targetData) continue;
                const int lag = reader.seriesLag[m];
                if (i < j ? lag > 0 : lag < 0) return false;
            }
    }
    return true;
}

// True when no equation reads the target of any equation at another
// observation: every observation is then computed from its own values
// alone, and blocks may run on any thread in any order.
bool targetsReadOnlyAtTheirObservation(std::span<RPNequation* const> equations) {
    for (const RPNequation* reader : equations)
        for (std::size_t m = 0; m < reader->seriesData.size(); ++m)
            for (const RPNequation* writer : equations)
                if (reader->seriesData[m] == writer->targetData && reader->seriesLag[m] != 0)
                    return false;
    return true;
}

// Evaluates every equation over one block, each over the whole block before
// the next, after keeping the targets' old values at saved + e * stride for
// equation e. A block in which some observation fails is put back as it was;
// answers true then.
bool evaluateBlockOfAll(std::span<RPNequation* const> equations, std::int64_t t, int count,
                        double* saved, std::size_t stride) {
    double values[EvaluationBlockSize];
    std::uint16_t errors[EvaluationBlockSize];
    const std::size_t k = equations.size();
    for (std::size_t e = 0; e < k; ++e)
        std::copy_n(equations[e]->targetData + t, count, saved + e * stride);
    for (std::size_t e = 0; e < k; ++e) {
        // An equation that does not read its own target writes the block
        // straight into it; one that does reads the old values while the
        // block is computed, so it goes through a column of its own.
        RPNequation& eq = *equations[e];
        const bool direct = !eq.readsTarget();
        double* out = direct ? eq.targetData + t : values;
        if (evaluateBlock(eq, static_cast<int>(t), count, out, errors)) {
            for (std::size_t r = 0; r <= e; ++r)
                std::copy_n(saved + r * stride, count, equations[r]->targetData + t);
            return true;
        }
        if (!direct) std::copy_n(values, count, eq.targetData + t);
    }
    return false;
}

// Observations a thread takes at a time, and how many of them make one
// window: the old values of a window's targets are kept until the window is
// done, so that a failure can put them back.
constexpr std::int64_t BlockGrain = 4 * EvaluationBlockSize;
constexpr std::int64_t WindowSize = 16 * BlockGrain;

} // namespace

// Walks the included observations of from .. to - 1 one at a time, every
// equation at each, and stops at the first failure.
void RPNArray::walkObservations(std::span<RPNequation* const> equations, const SampleSpan& span,
                                std::int64_t from, std::int64_t to) {
    forEachRun(span, from, to, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t t = b; t < e; ++t)
            for (RPNequation* eq : equations) {
                const double v = evaluateAt(*eq, static_cast<int>(t));
                if (errorPending()) return false;
                storeIntoTarget(*eq, static_cast<int>(t), v);
            }
        return true;
    });
}

// Evaluates the equations over the included observations block by block,
// each equation over the whole block before the next, when that gives the
// values of the observation-by-observation walk (see blockOrderAgrees);
// false, with nothing done, when it would not. Where each observation stands
// alone, the blocks of a window run on the worker pool. A block or window in
// which some observation fails is put back as it was and walked again
// observation by observation, so the values stored and the error raised are
// those of that walk, which stops at the first failure.
bool RPNArray::evaluateInBlocks(std::span<RPNequation* const> equations, const sample& over) {
    if (equations.empty() || !blockOrderAgrees(equations)) return false;
    const SampleSpan span = sampleSpan(over);
    if (span.flags == nullptr || span.included == 0) return true;
    std::int64_t end = std::min<std::int64_t>(span.count, activeObservationCount());
    const std::int64_t last = std::min<std::int64_t>(span.last, end - 1);
    for (const RPNequation* eq : equations)
        end = std::min<std::int64_t>(end, eq->observationCount);
    if (last >= end) return false; // observations past a target's end: the plain walk
    const std::int64_t first = std::max<std::int64_t>(span.first, 0);
    const std::size_t k = equations.size();
    if (targetsReadOnlyAtTheirObservation(equations) && last + 1 - first > BlockGrain) {
        // Each equation's old values of a window, WindowSize apart; the
        // buffer is written before it is read, so it is not cleared.
        const auto saved = std::make_unique_for_overwrite<double[]>(k * static_cast<std::size_t>(WindowSize));
        for (std::int64_t w = first; w <= last; w += WindowSize) {
            const std::int64_t wEnd = std::min<std::int64_t>(w + WindowSize, last + 1);
            const std::size_t size = static_cast<std::size_t>(wEnd - w);
            const std::size_t chunks = platform::chunkCount(size, BlockGrain);
            // Each chunk notes how far it wrote and whether it stopped on a failure.
            std::vector<std::int64_t> written(chunks);
            std::vector<char> failed(chunks, 0);
            platform::parallelFor(size, BlockGrain, [&](std::size_t b, std::size_t e) {
                const std::size_t c = b / static_cast<std::size_t>(BlockGrain);
                written[c] = w + static_cast<std::int64_t>(b);
                forEachRun(span, w + static_cast<std::int64_t>(b), w + static_cast<std::int64_t>(e),
                           [&](std::int64_t from, std::int64_t to) {
                               for (std::int64_t t = from; t < to; t += EvaluationBlockSize) {
                                   const int count = static_cast<int>(
                                       std::min<std::int64_t>(EvaluationBlockSize, to - t));
                                   if (evaluateBlockOfAll(equations, t, count, saved.get() + (t - w),
                                                          static_cast<std::size_t>(WindowSize))) {
                                       failed[c] = 1;
                                       return false;
                                   }
                                   written[c] = t + count;
                               }
                               return true;
                           });
            });
            if (std::find(failed.begin(), failed.end(), 1) == failed.end()) continue;
            for (std::size_t c = 0; c < chunks; ++c)
                forEachRun(span, w + static_cast<std::int64_t>(c) * BlockGrain, written[c],
                           [&](std::int64_t from, std::int64_t to) {
                               for (std::size_t e = 0; e < k; ++e)
                                   std::copy_n(saved.get() + e * static_cast<std::size_t>(WindowSize) + (from - w),
                                               to - from, equations[e]->targetData + from);
                               return true;
                           });
            walkObservations(equations, span, w, wEnd);
            if (errorPending()) return true;
        }
        return true;
    }
    std::vector<double> saved(k * EvaluationBlockSize);
    forEachRun(span, first, last + 1, [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t t = from; t < to; t += EvaluationBlockSize) {
            const int count = static_cast<int>(std::min<std::int64_t>(EvaluationBlockSize, to - t));
            if (!evaluateBlockOfAll(equations, t, count, saved.data(), EvaluationBlockSize)) continue;
            walkObservations(equations, span, t, t + count);
            if (errorPending()) return false;
        }
        return true;
    });
    return true;
}

void RPNArray::evaluateEquationOverSample(int k, const sample& over) {
    if (errorPending() || k < 0 || k >= count()) return;
    RPNequation& eq = *equationAt(k);
    if (eq.targetKind == 0) return;
    refreshStatistics(eq);
    if (errorPending()) return;
    eq.bindData();
    RPNequation* one[] = {&eq};
    if (!evaluateInBlocks(one, over))
        forEachIncluded(over, [&](int t) {
            const double v = evaluateAt(eq, t);
            if (!errorPending()) storeIntoTarget(eq, t, v);
        });
    if (nobject* target = eq.targetObject()) target->markModified();
}

void RPNArray::evaluateOverSample(const sample& over, int byEquation) {
    if (byEquation != 0) {
        for (int k = 0; k < count(); ++k)
            evaluateEquationOverSample(k, over);
        return;
    }
    if (errorPending()) return;
    for (RPNequation* eq : equations_)
        refreshStatistics(*eq);
    bindAll();
    if (!evaluateInBlocks(equations_, over)) forEachIncluded(over, [&](int t) { evaluateAllAt(t); });
    for (RPNequation* eq : equations_)
        if (nobject* target = eq->targetObject()) target->markModified();
}

// Compiled equations carry no ARMA terms in this build, so every mode gives
// the ordinary coefficients only.
coef_list* RPNArray::coefficientList(int) {
    if (errorPending() || equations_.empty()) return nullptr;
    auto* list = new coef_list(30);
    for (const RPNequation* eq : equations_)
        for (const CoefMember& m : eq->coefList) {
            if (errorPending()) break;
            if (m.object == nullptr) continue;
            vstring name(m.object->name());
            name.appendChar('(');
            name.appendText(std::to_string(m.index + 1).c_str());
            name.appendChar(')');
            list->addEntry(name, 0, 0, AtListEnd, 1, 0);
        }
    if (errorPending()) {
        delete list;
        return nullptr;
    }
    return list;
}

const std::vector<SeriesMember>* RPNArray::equationSeries(int k, int residual) {
    if (errorPending() || k < 0 || k >= count()) return nullptr;
    RPNequation& eq = *equationAt(k);
    if (residual == 0) return &eq.seriesList;
    ensureResidualForm(eq);
    if (errorPending()) return nullptr;
    return &eq.residualForm().seriesList;
}

// ---------------------------------------------------------------------------
// Targets and the dependency graph

namespace {

vstring memberLabel(const SeriesMember& m) {
    vstring label(m.name);
    if (m.lag != 0) {
        label.appendChar('(');
        label.appendText(std::to_string(m.lag).c_str());
        label.appendChar(')');
    }
    return label;
}

} // namespace

void RPNArray::addTargetsTo(series_list& list, int flag) {
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    const nobject* defaultSeries = wf != nullptr ? wf->findObject("RESID", 0, false) : nullptr;
    for (const RPNequation* eq : equations_) {
        if (errorPending()) return;
        const auto& members = eq->seriesList;
        std::size_t at = 0;
        if (members.size() > 1 && members[0].object == defaultSeries) at = 1;
        if (at >= members.size()) continue;
        nobject* chosen = members[at].object;
        const int lag = members[at].lag;
        vstring label = memberLabel(members[at]);
        auto* formulaSeries = dynamic_cast<series*>(chosen);
        if (chosen != nullptr && chosen->isUnnamedDependent() != 0) {
            // A series defined by a formula stands for the first series of
            // that formula, or, without one, the equation's next member.
            RPNequation formula;
            if (formulaSeries != nullptr) parseAndCompile(formula, formulaSeries->formulaText(), 0);
            if (errorPending()) return;
            if (!formula.seriesList.empty()) {
                chosen = formula.seriesList[0].object;
                label = memberLabel({chosen, lag, formula.seriesList[0].name});
            } else if (at + 1 < members.size()) {
                chosen = members[at + 1].object;
                label = memberLabel(members[at + 1]);
            }
        }
        if (chosen == nullptr) continue;
        list.addMember(chosen, lag, flag, AtListEnd, 1, &label);
    }
}

series_list* RPNArray::makeTargetList(int flag) {
    if (errorPending()) return nullptr;
    auto* list = new series_list(30);
    addTargetsTo(*list, flag);
    if (errorPending()) {
        delete list;
        return nullptr;
    }
    return list;
}

void RPNArray::ensureTargetList() {
    if (errorPending() || targets_ != nullptr) return;
    targets_ = makeTargetList(0);
    if (targets_ != nullptr && targets_->count() != count())
        raiseError(err::InvalidEndogenousSpecification);
}

void RPNArray::buildDependencyGraph(SparseGraph& graph) {
    ensureTargetList();
    if (errorPending() || targets_ == nullptr) return;
    graph.source = this;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        if (pumpMessages() != 0) return;
        const RPNequation& eq = *equationAt(i);
        for (int j = 0; j < n; ++j) {
            const bool edge =
                j == i ? readsFirstMember(eq)
                       : memberOf(eq, targets_->memberAt(j), targets_->memberLag(j)) >= 0;
            if (edge) graph.addEdge(i, j);
        }
    }
    if (n < 2) return;
    // The first equation whose target an earlier equation already has.
    std::map<const nobject*, int> firstWith;
    for (int i = 0; i < n; ++i) {
        const nobject* target = targets_->memberAt(i);
        const auto [found, isNew] = firstWith.emplace(target, i);
        if (isNew) continue;
        std::string name = target != nullptr ? textOf(target->name()) : std::string();
        if (name.size() >= 5 && upperCased(name.substr(0, 5)) == "TEMP_") name = name.substr(5);
        const std::string where = ".  Duplicates are in equations " +
                                  std::to_string(found->second + 1) + " and " +
                                  std::to_string(i + 1);
        if (name.empty())
            raiseErrorTexts(err::EquationCountMismatch, "", where.c_str());
        else
            raiseErrorTexts(err::DependentInSeveralEquations, name.c_str(), where.c_str());
        return;
    }
}

// ---------------------------------------------------------------------------
// The Jacobian

void RPNArray::buildJacobian(int analytic) {
    ensureTargetList();
    if (errorPending()) return;
    dropJacobian();
    const int n = count();
    jacobian_ = new UpdateMatrix(owner_);
    jacobian_->resize(n, n);
    if (errorPending()) return;
    MathSymTable table(1);
    std::string names = "{";
    for (int j = 0; j < n; ++j)
        names += (j > 0 ? ", " : "") + textOf(targets_->memberName(j));
    names += "}";
    MathExpr targetsList(table, names);
    if (targetsList.isError()) {
        raiseErrorTexts(err::SyntaxError, "", ("in " + names).c_str());
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (pumpMessages() != 0) break;
        if (errorPending()) return;
        const std::string status = "Analyzing Jacobian derivs for Eq: " + std::to_string(i + 1) +
                                   " of " + std::to_string(n);
        setStatusLineText(status.c_str());
        // The rows of equations in recursive blocks stay unset: those
        // blocks are solved in order, without the Jacobian.
        if (const ModSeries* v = equationAt(i)->modelVariable; v != nullptr && v->inRecursiveBlock != 0)
            continue;
        vstring left, right, bracket, tail;
        splitEquationText(equationAt(i)->symbolicText(), left, right, bracket, tail);
        if (errorPending()) break;
        // Without "=" the equation is its own residual form.
        const std::string residual =
            left.empty() ? textOf(right) : textOf(left) + "- (" + textOf(right) + ")";
        MathExpr e(table, residual);
        if (e.isError()) continue;
        MathExpr d(sym::mathexpr_deriv(e.get(), targetsList.get()));
        if (d.isError()) continue;
        int j = 0;
        sym::mathexpr* child = sym::mathexpr_first_child(d.get());
        if (child == nullptr && n == 1) child = sym::mathexpr_clone(d.get());
        while (child != nullptr && j < n && !errorPending()) {
            MathExpr cell(sym::mathexpr_clone(child));
            if (analytic != 0 || sym::mathexpr_is_numeric(cell.get()))
                jacobian_->setCellExpression(cell, i, j, 0);
            ++j;
            if (sym::mathexpr_next_child(&child) == 0) break;
        }
        sym::mathexpr_destroy(child);
    }
    if (pendingErrorCode() != 0 && pendingErrorCode() != err::UserBreak) return;
    clearStatusLine();
    checkJacobianRandom();
    jacobianNumeric_ = jacobian_->allCellsSet() ? 0 : 1;
}

void RPNArray::evaluateJacobianCoefTerms() {
    if (errorPending() || jacobian_ == nullptr) return;
    jacobian_->evaluateCoefTerms();
}

void RPNArray::numericCells(const List<int>* block, int obs, double relStep, double minStep,
                            int singlePass) {
    compileResidualForms();
    if (errorPending()) return;
    const int n = block != nullptr ? block->count : count();
    auto index = [&](int a) { return block != nullptr ? block->at(a) : a; };
    Matrix& values = jacobian_->values;
    for (int a = 0; a < n; ++a) {
        if (block == nullptr && pumpMessages() != 0) return;
        const int r = index(a);
        RPNequation& residual = equationAt(r)->residualForm();
        for (int b = 0; b < n; ++b) {
            const int c = index(b);
            if (jacobian_->cellKind(r, c) != KindNoValue) continue;
            const int member = memberOf(residual, targets_->memberAt(c), targets_->memberLag(c));
            double d = 0;
            if (member >= 0)
                d = residual.numericDerivativeByVariable(member, obs, relStep, minStep,
                                                         singlePass != 0);
            *values.cellAddress(c, r) = d;
            if (!errorPending() && !isNA(d)) continue;
            const std::string text = "\n  " + quotedText(residual.text, 64, true);
            if (errorPending()) {
                pendingError.argument2 = ("in evaluating " + text).c_str();
            } else {
                const std::string why =
                    "of variable " + textOf(targets_->memberName(c)) + " in equation " + text;
                raiseErrorTexts(err::CannotComputeDerivative, "", why.c_str());
            }
            return;
        }
    }
}

void RPNArray::evaluateJacobianAt(int obs, double relStep, double minStep, int singlePass) {
    if (errorPending()) return;
    if (jacobian_ == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    jacobian_->evaluateAt(obs);
    if (jacobianNumeric_ != 0) numericCells(nullptr, obs, relStep, minStep, singlePass);
}

bool RPNArray::checkJacobianColumns() const {
    if (jacobian_ == nullptr) return false;
    for (int i = 0; i < jacobian_->rows(); ++i)
        for (int j = 0; j < jacobian_->cols(); ++j) {
            const int kind = jacobian_->cellKind(i, j);
            if (kind != KindConstant && kind != KindCoefficients) return false;
        }
    return true;
}

double RPNArray::jacobianAbsDeterminant() const {
    if (errorPending() || jacobian_ == nullptr) return NA;
    const double d = jacobian_->values.determinant();
    if (errorPending() || isNA(d)) return NA;
    return std::fabs(d);
}

const Matrix* RPNArray::jacobianValues() const {
    return jacobian_ != nullptr ? &jacobian_->values : nullptr;
}

void RPNArray::checkJacobianRandom() const {
    if (errorPending() || jacobian_ == nullptr || !jacobian_->hasRandom()) return;
    raiseErrorTexts(err::RandomGeneratorsNotAllowed, "", "in system or model specification");
}

// ---------------------------------------------------------------------------
// Blocks

void RPNArray::ensureJacobian(const List<int>& block, int analytic) {
    if (errorPending()) return;
    if (jacobian_ == nullptr) buildJacobian(analytic);
    if (errorPending() || jacobian_ == nullptr) return;
    blockNumeric_ = jacobian_->allCellsSetIn(block, block) ? 0 : 1;
}

void RPNArray::evaluateJacobianCoefTermsIn(const List<int>& block) {
    if (errorPending() || jacobian_ == nullptr) return;
    jacobian_->evaluateCoefTermsIn(block, block);
}

void RPNArray::prepareBlock(const List<int>& block, int analytic) {
    if (errorPending() || block.count == 0) return;
    delete gradient_;
    gradient_ = new Vector(block.count);
    ensureJacobian(block, analytic);
    evaluateJacobianCoefTermsIn(block);
}

void RPNArray::evaluateJacobianBlockAt(const List<int>& block, int obs, double relStep,
                                       double minStep, int singlePass) {
    if (errorPending()) return;
    if (jacobian_ == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    jacobian_->evaluateAtIn(obs, block, block);
    if (blockNumeric_ != 0) numericCells(&block, obs, relStep, minStep, singlePass);
}

void RPNArray::copyJacobianBlock(Matrix& target, const List<int>& block) const {
    if (errorPending() || jacobian_ == nullptr) return;
    for (int a = 0; a < block.count; ++a)
        for (int b = 0; b < block.count; ++b)
            *target.cellAddress(b, a) = jacobian_->value(block.at(a), block.at(b));
}

double RPNArray::blockSumOfSquares(int obs, const List<int>& block) {
    double sum = 0;
    for (int a = 0; a < block.count; ++a) {
        RPNequation& eq = *equationAt(block.at(a));
        ensureResidualForm(eq);
        RPNequation& residual = eq.residualForm();
        residual.bindData();
        const double f = evaluateAt(residual, obs);
        sum += f * f;
    }
    return sum;
}

double RPNArray::residualsAtValues(int obs, const List<int>& block, const double* values) {
    for (int a = 0; a < block.count; ++a) {
        RPNequation& eq = *equationAt(block.at(a));
        eq.bindData();
        if (eq.targetData == nullptr) continue;
        if (eq.targetKind == 1) {
            if (obs >= 0 && obs < eq.observationCount) eq.targetData[obs] = values[a];
        } else {
            *eq.targetData = values[a];
        }
    }
    return blockSumOfSquares(obs, block);
}

void RPNArray::blockGradientAt(const List<int>& block, int obs, double relStep, double minStep,
                               int singlePass) {
    evaluateJacobianBlockAt(block, obs, relStep, minStep, singlePass);
    compileResidualForms();
    if (errorPending() || gradient_ == nullptr) return;
    double* g = gradient_->elements();
    for (int b = 0; b < gradient_->length(); ++b)
        g[b] = 0;
    for (int a = 0; a < block.count && a < gradient_->length(); ++a) {
        RPNequation& residual = equationAt(block.at(a))->residualForm();
        const double f = evaluateAt(residual, obs);
        if (errorPending()) return;
        for (int b = 0; b < block.count && b < gradient_->length(); ++b)
            g[b] += 2 * f * jacobian_->value(block.at(a), block.at(b));
    }
}

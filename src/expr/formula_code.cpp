// formula_code.cpp - formula series' formulas as compiled programs.
//
// The operand table is the program's series list: each operand is a series
// object read with a lag, named as the formula writes it. Evaluation binds
// the data again every time, since the series' blocks move when the
// workfile's range changes; the range is computed in column blocks through
// the same evaluator as series assignment (on every core when its operations
// are pure), so a formula series holds exactly what GENR would compute from
// the same formula.
#include "expr/formula_code.h"

#include "core/dependency.h"
#include "core/engine_services.h"
#include "core/pending_error.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "expr/stack_evaluator.h"
#include "platform/worker_pool.h"
#include "workfile/formula_series.h"
#include "workfile/series.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

class CompiledFormula final : public FormulaCode {
  public:
    int operandCount() const override { return static_cast<int>(eq.seriesList.size()); }
    nobject* operandObject(int i) const override { return eq.seriesList[at(i)].object; }
    void setOperandObject(int i, nobject* object) override { eq.seriesList[at(i)].object = object; }
    vstring operandText(int i) const override {
        const SeriesMember& m = eq.seriesList[at(i)];
        vstring out(m.name);
        if (m.lag != 0) {
            char number[16];
            std::snprintf(number, sizeof number, "(%d)", m.lag);
            out.appendText(number);
        }
        return out;
    }
    void setOperandText(int i, const vstring& text) override {
        eq.seriesList[at(i)].name = nameWithoutLag(text);
    }
    int operandLag(int i) const override { return eq.seriesList[at(i)].lag; }

    vstring text() const override { return eq.text; }
    void setText(const vstring& text) override { eq.text.assign(text); }
    int smallestLag() const override {
        int lowest = 0;
        for (const SeriesMember& m : eq.seriesList)
            lowest = std::min(lowest, m.lag);
        return lowest;
    }
    int largestLead() const override {
        int highest = 0;
        for (const SeriesMember& m : eq.seriesList)
            highest = std::max(highest, m.lag);
        return highest;
    }

    bool readsWholeSeries() const override { return !eq.statistics.empty(); }

    void evaluateRange(double* values, int first, int last) override {
        if (values == nullptr || first > last) return;
        GlobalErrorHolder hold;
        refreshStatistics();
        eq.bindData();
        // Blocks of a pure program that does not read the values it writes
        // run on every core, in chunks of a fixed size.
        const bool anyThread =
            evaluatesOnAnyThread(eq) &&
            std::find(eq.seriesData.begin(), eq.seriesData.end(), values) == eq.seriesData.end();
        const std::size_t size = static_cast<std::size_t>(last - first) + 1;
        const std::size_t grain = anyThread ? 4 * EvaluationBlockSize : size;
        platform::parallelFor(size, grain, [&](std::size_t begin, std::size_t end) {
            std::uint16_t errors[EvaluationBlockSize];
            for (std::size_t t = begin; t < end; t += EvaluationBlockSize) {
                const int count =
                    static_cast<int>(std::min<std::size_t>(EvaluationBlockSize, end - t));
                const int obs = first + static_cast<int>(t);
                evaluateBlock(eq, obs, count, values + obs, errors);
            }
        });
        clearError();
    }
    double evaluateOne(int obs) override {
        GlobalErrorHolder hold;
        eq.bindData();
        const double value = evaluateAt(eq, obs);
        clearError();
        return value;
    }

    int collectDependencies(objectList& list, int flag, int includePlaceholders) const override {
        const int before = list.count;
        collectOperandDependencies(*this, list, flag, includePlaceholders);
        if (flag == 0)
            for (const CoefMember& c : eq.coefList)
                if (c.object != nullptr && !errorPending())
                    c.object->collectDependencies(list, flag, includePlaceholders);
        return list.count > before ? 1 : 0;
    }

    RPNequation eq;

  private:
    static std::size_t at(int i) { return static_cast<std::size_t>(i); }
    // Statistics of whole series are computed when the formula is compiled:
    // compiling it again makes them follow the data. A formula that no
    // longer compiles keeps the statistics it had.
    void refreshStatistics() {
        if (eq.statistics.empty()) return;
        RPNequation fresh;
        parseAndCompile(fresh, eq.text, 0);
        if (errorPending()) {
            clearError();
            return;
        }
        eq = std::move(fresh);
    }
};

} // namespace

FormulaCode* compileFormulaCode(const vstring& text, int /*propagate*/) {
    if (errorPending()) return nullptr;
    // Names a formula reads must be series of the workfile: a name that is
    // not would become an automatic series of its own only through the
    // registered databases' search, which is off while there are no
    // databases, so propagation finds nothing more to make.
    auto* made = new CompiledFormula;
    parseAndCompile(made->eq, text, 0);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

void installFormulaCodeService() {
    expressionServices().compileFormula = compileFormulaCode;
}

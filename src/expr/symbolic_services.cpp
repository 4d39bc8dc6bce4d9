// symbolic_services.cpp - symbol tables over the workfile, text derivatives, symbol lists.
//
// Every handle the layer returns is owned by a MathExpr here, so no path
// leaks one. A derivative text is accepted only when the layer's result is
// an expression with a value (class 2 to 5): NA (a function it cannot
// differentiate) or an error means "no analytic derivative".
#include "expr/symbolic_services.h"

#include "core/na.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "expr/stack_evaluator.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>

namespace sym = platform::symbolic;

int symbolClassOf(const std::string& upperCaseName, int flag) {
    const int unknown = flag == 1 ? sym::ClassSeries : sym::ClassUndefined;
    if (upperCaseName == "@YEAR" || upperCaseName == "@MONTH" || upperCaseName == "@QUARTER" ||
        upperCaseName == "@DAY")
        return sym::ClassSeries;
    if (upperCaseName.empty() || upperCaseName[0] == '@') return unknown;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return unknown;
    // A lookup that fails must leave no error behind: the layer only asks.
    const nobject* found = wf->findObject(upperCaseName.c_str(), 0, false);
    return found != nullptr ? found->typeCode() : unknown;
}

int symbolClassOrUndefined(const std::string& name) {
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return symbolClassOf(upper, 0);
}

MathSymTable::MathSymTable(int flag)
    : table_(sym::mathsymtable_create(
          [flag](const std::string& name) {
              if (flag == 0) return symbolClassOrUndefined(name);
              std::string upper = name;
              for (char& c : upper)
                  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
              return symbolClassOf(upper, flag);
          },
          flag)) {}

void MathSymTable::declare(const std::string& name, int symbolClass) {
    sym::mathsymtable_add(table_, name, symbolClass);
}

MathSymTable::~MathSymTable() {
    sym::mathsymtable_destroy(table_);
}

MathExpr::MathExpr(const MathSymTable& table, const std::string& text)
    : e_(sym::mathexpr_create(table.get(), text)) {}

MathExpr& MathExpr::operator=(MathExpr&& other) noexcept {
    if (this != &other) {
        sym::mathexpr_destroy(e_);
        e_ = other.e_;
        other.e_ = nullptr;
    }
    return *this;
}

std::string MathExpr::text() const {
    if (e_ == nullptr) return {};
    const vstring& t = mathExprToString(e_, sym::mathexpr_write_text);
    return std::string(t.text(), static_cast<std::size_t>(t.length()));
}

std::string rightSideText(const vstring& equationText) {
    std::string text(equationText.text(), static_cast<std::size_t>(equationText.length()));
    if (const auto quote = text.find('\''); quote != std::string::npos) text.erase(quote);
    if (const auto tail = text.find("@ "); tail != std::string::npos) text.erase(tail);
    const std::size_t at = findAssignment(text);
    if (at != std::string::npos) text.erase(0, at + 1);
    return text;
}

namespace {

bool sameNameIgnoringCase(const vstring& a, const std::string& b) {
    const std::string s(a.text(), static_cast<std::size_t>(a.length()));
    return s.size() == b.size() && std::equal(s.begin(), s.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

TextDerivative fromExpression(const MathExpr& d) {
    TextDerivative result;
    if (d.isError()) return result;
    const int kind = sym::mathexpr_get_priority(d.get());
    if (kind < sym::PriorityConstant) return result;
    result.text = d.text();
    if (result.text.empty()) return result;
    result.available = true;
    result.kind = kind;
    return result;
}

} // namespace

TextDerivative derivativeText(const vstring& formula, const std::string& by) {
    if (errorPending()) return {};
    MathSymTable table(0);
    MathExpr e(table, rightSideText(formula));
    MathExpr x(table, by);
    if (e.isError() || x.isError() || !sym::mathexpr_is_symbol(x.get())) return {};
    MathExpr d(sym::mathexpr_deriv(e.get(), x.get()));
    if (!d.isError()) sym::mathexpr_evaluate(d.get(), 3);
    return fromExpression(d);
}

std::vector<TextDerivative> derivativeTexts(const vstring& formula,
                                            const std::vector<std::string>& names) {
    std::vector<TextDerivative> result(names.size());
    if (errorPending() || names.empty()) return result;
    std::string braces = "{";
    for (std::size_t i = 0; i < names.size(); ++i)
        braces += (i > 0 ? ", " : "") + names[i];
    braces += "}";
    MathSymTable table(0);
    MathExpr list(table, braces);
    if (list.isError()) {
        raiseErrorIfNone(err::SyntaxError);
        return result;
    }
    MathExpr e(table, rightSideText(formula));
    if (e.isError()) return result;
    MathExpr d(sym::mathexpr_deriv(e.get(), list.get()));
    if (d.isError() || sym::mathexpr_get_children(d.get()) != static_cast<int>(names.size()))
        return result;
    sym::mathexpr* child = sym::mathexpr_first_child(d.get());
    for (std::size_t i = 0; child != nullptr && i < names.size(); ++i) {
        MathExpr element(sym::mathexpr_clone(child));
        sym::mathexpr_evaluate(element.get(), 3);
        result[i] = fromExpression(element);
        if (sym::mathexpr_next_child(&child) == 0) break;
    }
    sym::mathexpr_destroy(child);
    return result;
}

double derivativeAt(const vstring& formula, const std::string& by, int obs) {
    if (errorPending()) return NA;
    const TextDerivative d = derivativeText(formula, by);
    if (d.available) {
        RPNequation derivative;
        parseAndCompile(derivative, vstring(d.text.c_str()), 0);
        if (!errorPending()) {
            derivative.bindData();
            return evaluateAt(derivative, obs);
        }
        // A derivative the compiler has no function for (say @DIGAMMA): no error was
        // pending on entry, so this one is ours to drop; the numeric path follows.
        clearError();
    }
    // No analytic derivative: the central difference of the compiled right side.
    RPNequation eq;
    parseAndCompile(eq, vstring(rightSideText(formula).c_str()), 0);
    if (errorPending()) return NA;
    constexpr double RelativeStep = 1e-5, MinimumStep = 1e-9;
    std::string upper = by;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (symbolClassOf(upper.substr(0, upper.find('(')), 0) == sym::ClassCoefficient)
        return eq.numericDerivative(vstring(upper.c_str()), obs, RelativeStep, MinimumStep, false);
    // A series symbol, with its optional lag: the member that reads it.
    std::string base = upper.substr(0, upper.find('('));
    int lag = 0;
    if (const auto open = upper.find('('); open != std::string::npos) {
        try {
            lag = std::stoi(upper.substr(open + 1));
        } catch (...) {
            return NA;
        }
    }
    for (std::size_t i = 0; i < eq.seriesList.size(); ++i)
        if (eq.seriesList[i].lag == lag && sameNameIgnoringCase(eq.seriesList[i].name, base))
            return eq.numericDerivativeByVariable(static_cast<int>(i), obs, RelativeStep,
                                                  MinimumStep, false);
    return 0.0; // the formula does not read the symbol
}

vstring RPNequation::symbolsOfClass(int typeCode) const {
    if (errorPending()) return vstring();
    MathSymTable table(0);
    // The whole text: both sides name objects.
    std::string whole(text.text(), static_cast<std::size_t>(text.length()));
    if (const auto quote = whole.find('\''); quote != std::string::npos) whole.erase(quote);
    if (const auto tail = whole.find("@ "); tail != std::string::npos) whole.erase(tail);
    std::string joined;
    const std::size_t at = findAssignment(whole);
    std::vector<std::string> sides;
    if (at == std::string::npos) {
        sides.push_back(whole);
    } else {
        sides.push_back(whole.substr(0, at));
        sides.push_back(whole.substr(at + 1));
    }
    MathExpr all(sym::mathexpr_create(table.get(), "{}"));
    for (const std::string& side : sides) {
        MathExpr parsed(table, side);
        if (parsed.isError()) continue;
        MathExpr symbols(sym::mathexpr_symlist(parsed.get(), 31));
        all = MathExpr(sym::mathexpr_join(all.get(), symbols.get()));
    }
    MathExpr distinct(sym::mathexpr_distinct(all.get()));
    MathExpr sorted(sym::mathexpr_sort(distinct.get()));
    std::vector<std::string> names;
    sym::mathexpr* child = sym::mathexpr_first_child(sorted.get());
    while (child != nullptr) {
        std::string name = sym::mathexpr_text(child);
        name = name.substr(0, name.find('('));
        if (symbolClassOf(name, 0) == typeCode &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        if (sym::mathexpr_next_child(&child) == 0) break;
    }
    sym::mathexpr_destroy(child);
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " ") + name;
    return vstring(joined.c_str());
}

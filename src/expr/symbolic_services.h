// symbolic_services.h - the engine's use of the symbolic algebra layer: symbol
// tables over the active workfile, text derivatives and symbol lists.
//
// Formula texts are parsed by platform/symbolic with a table whose names are
// classified by the active workfile (a coefficient vector, a series, another
// object's type code, or unknown). The analytic derivative of a formula by a
// coefficient element ("C(2)") or a series ("X", "X(-1)") is simplified and
// printed back as a text the expression compiler reads, so that it can be
// compiled and evaluated like any other formula. Where the layer cannot
// differentiate (a function without an analytic derivative, a text it does
// not parse), no text is given and `derivativeAt` falls back to the central
// difference of the compiled formula.
#pragma once

#include "core/vstring.h"
#include "platform/symbolic.h"

#include <string>
#include <vector>

class RPNequation;

// The owners of a table and an expression handle; destruction frees them.
class MathSymTable {
  public:
    // The table classifies names by the active workfile. Flag 1 makes unknown
    // names and "@" names series (class 44), flag 0 unknown (45).
    explicit MathSymTable(int flag = 0);
    ~MathSymTable();
    MathSymTable(const MathSymTable&) = delete;
    MathSymTable& operator=(const MathSymTable&) = delete;
    platform::symbolic::mathsymtable* get() const { return table_; }
    // Declares a name with a class; it takes precedence over the workfile's
    // answer (a state of a state space model is a series to the analysis).
    void declare(const std::string& name, int symbolClass);

  private:
    platform::symbolic::mathsymtable* table_;
};

class MathExpr {
  public:
    explicit MathExpr(platform::symbolic::mathexpr* e = nullptr) : e_(e) {}
    MathExpr(const MathSymTable& table, const std::string& text);
    ~MathExpr() { platform::symbolic::mathexpr_destroy(e_); }
    MathExpr(MathExpr&& other) noexcept : e_(other.e_) { other.e_ = nullptr; }
    MathExpr& operator=(MathExpr&& other) noexcept;
    MathExpr(const MathExpr&) = delete;
    MathExpr& operator=(const MathExpr&) = delete;
    platform::symbolic::mathexpr* get() const { return e_; }
    bool isError() const { return e_ == nullptr || platform::symbolic::mathexpr_is_error(e_); }
    // The text the compiler reads (core mathExprToString through the
    // layer's writer).
    std::string text() const;

  private:
    platform::symbolic::mathexpr* e_;
};

// The class the workfile-name resolver gives an upper-case name.
int symbolClassOf(const std::string& upperCaseName, int flag);
// The class of the workfile object of that name (read without regard to
// case): 43 a coefficient vector, 44 a series, another object's type code,
// 45 when there is none; @YEAR, @MONTH, @QUARTER and @DAY are series. The
// class callback of the tables made with flag 0.
int symbolClassOrUndefined(const std::string& name);

// The right side of an equation text: the text after its top-level "=",
// without the comment and the " @ " tail; the whole text without "=".
std::string rightSideText(const vstring& equationText);

// A text derivative: `text` is empty and `available` false when the layer
// could not give one; `kind` is the layer's class of the derivative
// (2 constant, 3 coefficients only, 4 varies without coefficients, 5 varies
// with coefficients, 0 none).
struct TextDerivative {
    bool available = false;
    int kind = 0;
    std::string text;
};

// The derivative of the right side of the formula by one symbol.
TextDerivative derivativeText(const vstring& formula, const std::string& by);
// The derivatives by each of the names, in order (one brace list handed to
// the layer, as estimation asks for them).
std::vector<TextDerivative> derivativeTexts(const vstring& formula,
                                            const std::vector<std::string>& names);

// The value at obs of the derivative of the formula's right side by `by`:
// the analytic derivative recompiled and evaluated when the layer gives one,
// else the equation's numeric derivative (Richardson-refined, relative step
// 1e-5, minimum step 1e-9). NA with the error pending on failure.
double derivativeAt(const vstring& formula, const std::string& by, int obs);

// symbolic_test.cpp - the symbolic layer: texts read and printed back,
// simplification, derivatives checked against central differences, linear
// coefficients, symbol lists, list operations and bad input.
#include "platform/symbolic.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform::symbolic;

namespace {

// Names of the test "workfile": C is a coefficient vector, S a scalar,
// M a matrix, X Y Z and the S1 S2 states series; the rest unknown.
int testClass(const std::string& name) {
    if (name == "C") return ClassCoefficient;
    if (name == "S") return ClassScalar;
    if (name == "M") return 41;
    if (name == "X" || name == "Y" || name == "Z" || name == "S1" || name == "S2")
        return ClassSeries;
    return ClassUndefined;
}

struct TableDeleter {
    void operator()(mathsymtable* t) const { mathsymtable_destroy(t); }
};
struct ExprDeleter {
    void operator()(mathexpr* e) const { mathexpr_destroy(e); }
};
using Table = std::unique_ptr<mathsymtable, TableDeleter>;
using Expr = std::unique_ptr<mathexpr, ExprDeleter>;

class Symbolic : public testing::Test {
  protected:
    Table table{mathsymtable_create(testClass, 0)};

    Expr parse(const std::string& text) { return Expr(mathexpr_create(table.get(), text)); }
    std::string printed(const std::string& text) { return mathexpr_text(parse(text).get()); }
    std::string simplified(const std::string& text) {
        Expr e = parse(text);
        mathexpr_evaluate(e.get(), 3);
        return mathexpr_text(e.get());
    }
    std::string derivative(const std::string& text, const std::string& by) {
        Expr e = parse(text), x = parse(by);
        Expr d(mathexpr_deriv(e.get(), x.get()));
        return mathexpr_text(d.get());
    }
};

// A small evaluator of the compiler's syntax, kept apart from the layer:
// + - * / ^ with the compiler's precedence (^ from the left, -A^B = -(A^B)),
// comparisons, the functions the derivative tests use, and symbols looked up
// by their text (X, X(-1), C(2)).
class Evaluator {
  public:
    Evaluator(const std::string& text, const std::map<std::string, double>& values)
        : s_(text), values_(values) {}

    double run() {
        const double v = comparison();
        skip();
        if (p_ != s_.size()) throw std::runtime_error("trailing text in " + s_);
        return v;
    }

  private:
    void skip() {
        while (p_ < s_.size() && s_[p_] == ' ')
            ++p_;
    }
    bool take(char c) {
        skip();
        if (p_ < s_.size() && s_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    double comparison() {
        double a = additive();
        for (;;) {
            if (take('>')) {
                a = a > additive() ? 1 : 0;
            } else if (take('<')) {
                a = a < additive() ? 1 : 0;
            } else {
                return a;
            }
        }
    }
    double additive() {
        double a = multiplicative();
        for (;;) {
            if (take('+')) {
                a += multiplicative();
            } else if (take('-')) {
                a -= multiplicative();
            } else {
                return a;
            }
        }
    }
    double multiplicative() {
        double a = unary();
        for (;;) {
            if (take('*')) {
                a *= unary();
            } else if (take('/')) {
                a /= unary();
            } else {
                return a;
            }
        }
    }
    double unary() {
        if (take('-')) return -unary();
        if (take('+')) return unary();
        double a = primary();
        while (take('^')) {
            skip();
            const bool sign = p_ < s_.size() && (s_[p_] == '-' || s_[p_] == '+');
            a = std::pow(a, sign ? unary() : primary());
        }
        return a;
    }
    double primary() {
        skip();
        if (take('(')) {
            const double v = comparison();
            if (!take(')')) throw std::runtime_error("no ) in " + s_);
            return v;
        }
        const std::size_t start = p_;
        if (p_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[p_])) || s_[p_] == '.')) {
            std::size_t used = 0;
            const double v = std::stod(s_.substr(p_), &used);
            p_ += used;
            return v;
        }
        while (p_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '@' || s_[p_] == '_'))
            ++p_;
        const std::string name = s_.substr(start, p_ - start);
        if (name.empty()) throw std::runtime_error("no operand in " + s_);
        skip();
        if (p_ < s_.size() && s_[p_] == '(' && isFunction(name)) {
            ++p_;
            std::vector<double> args{comparison()};
            while (take(','))
                args.push_back(comparison());
            if (!take(')')) throw std::runtime_error("no ) in " + s_);
            return apply(name, args);
        }
        std::string key = name;
        if (p_ < s_.size() && s_[p_] == '(') {
            const std::size_t close = s_.find(')', p_);
            key += s_.substr(p_, close + 1 - p_);
            p_ = close + 1;
        }
        auto it = values_.find(key);
        if (it == values_.end()) throw std::runtime_error("no value for " + key);
        return it->second;
    }
    static bool isFunction(const std::string& n) {
        static const char* names[] = {"LOG",  "EXP",     "SQR",       "ABS",      "SIN",
                                      "COS",  "@TAN",    "@ATAN",     "@ASIN",    "@ACOS",
                                      "@INV", "@LOG10",  "@CNORM",    "@DNORM",   "@LOGIT",
                                      "@ERF", "@RECODE", "@GAMMALOG", "@DIGAMMA", "@LOGX"};
        for (const char* f : names)
            if (n == f) return true;
        return false;
    }
    static double apply(const std::string& f, const std::vector<double>& a) {
        const double x = a[0];
        if (f == "LOG") return std::log(x);
        if (f == "EXP") return std::exp(x);
        if (f == "SQR") return std::sqrt(x);
        if (f == "ABS") return std::fabs(x);
        if (f == "SIN") return std::sin(x);
        if (f == "COS") return std::cos(x);
        if (f == "@TAN") return std::tan(x);
        if (f == "@ATAN") return std::atan(x);
        if (f == "@ASIN") return std::asin(x);
        if (f == "@ACOS") return std::acos(x);
        if (f == "@INV") return 1 / x;
        if (f == "@LOG10") return std::log10(x);
        if (f == "@CNORM") return 0.5 * std::erfc(-x / std::sqrt(2.0));
        if (f == "@DNORM") return std::exp(-x * x / 2) / std::sqrt(2 * M_PI);
        if (f == "@LOGIT") return 1 / (1 + std::exp(-x));
        if (f == "@ERF") return std::erf(x);
        if (f == "@RECODE") return x != 0 ? a[1] : a[2];
        if (f == "@GAMMALOG") return std::lgamma(x);
        if (f == "@LOGX") return std::log(x) / std::log(a[1]);
        if (f == "@DIGAMMA") { // by a central difference of lgamma, good to ~1e-9
            const double h = 1e-5;
            return (std::lgamma(x + h) - std::lgamma(x - h)) / (2 * h);
        }
        throw std::runtime_error("unknown function " + f);
    }

    std::string s_;
    const std::map<std::string, double>& values_;
    std::size_t p_ = 0;
};

double evaluate(const std::string& text, const std::map<std::string, double>& values) {
    return Evaluator(text, values).run();
}

// ---------------------------------------------------------------------------

TEST_F(Symbolic, TextsReadAndPrintBack) {
    const struct {
        const char* text;
        const char* printed;
    } cases[] = {
        {"x+y*z", "X+Y*Z"},
        {"(X+Y)*Z", "(X+Y)*Z"},
        {"X-(Y-Z)", "X-(Y-Z)"},
        {"X+(Y+Z)", "X+(Y+Z)"},
        {"(X+Y)+Z", "X+Y+Z"},
        {"X-Y-Z", "X-Y-Z"},
        {"X/Y*Z", "X/Y*Z"},
        {"X/(Y*Z)", "X/(Y*Z)"},
        {"-X^2", "-X^2"},
        {"(-X)^2", "(-X)^2"},
        {"2^3^2", "(2^3)^2"},
        {"2^(3^2)", "2^(3^2)"},
        {"X^-Y", "X^(-Y)"},
        {"-X*Y", "-X*Y"},
        {"X*-Y", "X*(-Y)"},
        {"x(-1) + c(2)", "X(-1)+C(2)"},
        {"X(0)+Y(+2)", "X+Y(2)"},
        {"M(2, 3)*S", "M(2, 3)*S"},
        {"log(x)*exp(y)/sqr(z)", "LOG(X)*EXP(Y)/SQR(Z)"},
        {"@sqrt(abs(sin(x)+cos(y)))", "@SQRT(ABS(SIN(X)+COS(Y)))"},
        {"@LOG(X)", "LOG(X)"},
        {"@cnorm(x) + @movav(x, 3)", "@CNORM(X)+@MOVAV(X,3)"},
        {"@MEAN(X, \"1990 2000\")", "@MEAN(X,\"1990 2000\")"},
        {"@TREND(1990:1)+@YEAR+@SEAS(2)", "@TREND(1990:1)+@YEAR+@SEAS(2)"},
        {"rnd*nrnd", "RND*NRND"},
        {"1D-3 + 1E+3 + 1e-3", "0.001+1000+0.001"},
        {"0.1 + 1e21 + 123456.789", "0.1+1E+21+123456.789"},
        {"X>=1 AND Y<>2 OR Z", "X>=1 AND Y<>2 OR Z"},
        {"X => 1", "X>=1"},
        {"X > = 1", "X>=1"},
        {"X =< 1", "X<=1"},
        {"X >< 1", "X<>1"},
        {"A OR (B AND C)", "A OR (B AND C)"},
        {"(X>1)+1", "(X>1)+1"},
        {"-(X+Y)", "-(X+Y)"},
        {"NA", "NA"},
        {"X*2 'a comment", "X*2"},
        {"{a, b(-1), c(2)}", "{A, B(-1), C(2)}"},
        {"{ }", "{}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printed(c.text), c.printed) << c.text;
        // The printed text reads back as itself.
        EXPECT_EQ(printed(c.printed), c.printed) << c.text;
    }
}

// A term text "+(" left ")*(" right ")" keeps its leading sign, so texts
// appended to "0" make a sum (the symbolic matrix product relies on it).
TEST_F(Symbolic, TermTextsKeepTheirLeadingSign) {
    std::string running = "0";
    const char* cells[][2] = {{"A", "B"}, {"-1", "C(2)"}, {"X+1", "Y"}};
    for (const auto& cell : cells) {
        const std::string term = printed(std::string("+(") + cell[0] + ")*(" + cell[1] + ")");
        ASSERT_EQ(term[0], '+') << term;
        running += term;
    }
    EXPECT_EQ(running, "0+A*B+(-1)*C(2)+(X+1)*Y");
    EXPECT_EQ(simplified(running), "A*B-C(2)+(X+1)*Y");
}

TEST_F(Symbolic, NumbersPrintSoTheyReadBackExactly) {
    const double values[] = {0.1,
                             1.0 / 3,
                             2.0 / 3,
                             1e-300,
                             5e-324,
                             1.7976931348623157e308,
                             123456789.123456789,
                             6.02214076e23,
                             0.30000000000000004};
    for (double v : values) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", v);
        Expr e = parse(text);
        ASSERT_TRUE(mathexpr_is_number(e.get())) << text;
        const std::string again = mathexpr_text(e.get());
        Expr back = parse(again);
        EXPECT_EQ(mathexpr_as_number(back.get()), v) << text << " printed " << again;
    }
}

TEST_F(Symbolic, NumbersIgnoreADecimalCommaLocale) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"};
    const char* found = nullptr;
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name) == nullptr) continue;
        if (std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            found = name;
            break;
        }
    }
    if (!found) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(printed("1.5*X+0.25"), "1.5*X+0.25");
    EXPECT_EQ(simplified("0.5+0.25"), "0.75");
    std::setlocale(LC_ALL, "C");
}

TEST_F(Symbolic, Simplification) {
    const struct {
        const char* text;
        const char* simplified;
    } cases[] = {
        {"X*0", "0"},
        {"0*X+Y", "Y"},
        {"X*1", "X"},
        {"1*X/1", "X"},
        {"X^1", "X"},
        {"X^0", "1"},
        {"1^X", "1"},
        {"X+0", "X"},
        {"0-X", "-X"},
        {"--X", "X"},
        {"X-(-Y)", "X+Y"},
        {"X+(-2)*Y", "X-2*Y"},
        {"X*(-2)", "-2*X"},
        {"2*(3*X)", "6*X"},
        {"X/2/2", "0.25*X"},
        {"X-X", "0"},
        {"X*Y/X", "Y"},
        {"0/X", "0"},
        {"-(X-Y)", "-X+Y"},
        {"1+2*3", "7"},
        {"-2^2", "-4"},
        {"2^3^2", "64"},
        {"0.1+0.2", "0.30000000000000004"},
        {"LOG(1)+SQR(4)+ABS(-3)", "5"},
        {"2>1", "1"},
        {"1>2 OR 3<4", "1"},
        {"C(1)+0*C(2)*X^C(3)", "C(1)"},
        // Nothing is folded into an error, an infinity or a NaN.
        {"1/0", "1/0"},
        {"LOG(0)", "LOG(0)"},
        {"SQR(-1)", "SQR(-1)"},
        {"1E308*10", "1E+308*10"},
        {"(-8)^0.5", "(-8)^0.5"},
        {"NA+1", "NA+1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(simplified(c.text), c.simplified) << c.text;
}

TEST_F(Symbolic, DerivativesOfTheNonlinearRegression) {
    const std::string f = "C(1)+C(2)*X^C(3)";
    EXPECT_EQ(derivative(f, "C(1)"), "1");
    EXPECT_EQ(derivative(f, "C(2)"), "X^C(3)");
    EXPECT_EQ(derivative(f, "C(3)"), "C(2)*X^C(3)*LOG(X)");
    EXPECT_EQ(derivative(f, "X"), "C(2)*C(3)*X^(C(3)-1)");
    EXPECT_EQ(derivative(f, "Y"), "0");
    EXPECT_EQ(derivative(f, "{C(1), C(2), C(3)}"), "{1, X^C(3), C(2)*X^C(3)*LOG(X)}");
}

// Each derivative text is evaluated and compared with a central difference
// of the formula at a few points.
TEST_F(Symbolic, DerivativesAgreeWithCentralDifferences) {
    using Point = std::map<std::string, double>;
    const Point p1{{"X", 1.7},    {"Y", 0.6},    {"X(-1)", 1.2},
                   {"C(1)", 0.8}, {"C(2)", 1.3}, {"C(3)", 0.45}};
    const Point p2{{"X", 0.35},    {"Y", 2.5},    {"X(-1)", -0.7},
                   {"C(1)", -1.1}, {"C(2)", 0.2}, {"C(3)", 1.9}};
    const Point p3{{"X", 4.2},    {"Y", 1.1},     {"X(-1)", 3.3},
                   {"C(1)", 2.4}, {"C(2)", -0.6}, {"C(3)", -0.3}};
    const struct {
        const char* formula;
        const char* by;
    } cases[] = {
        {"C(1)+C(2)*X^C(3)", "C(1)"},
        {"C(1)+C(2)*X^C(3)", "C(2)"},
        {"C(1)+C(2)*X^C(3)", "C(3)"},
        {"C(1)+C(2)*X^C(3)", "X"},
        {"X*Y/(1+X^2)", "X"},
        {"LOG(C(2)*X+3)", "C(2)"},
        {"EXP(-C(1)*X^2)", "C(1)"},
        {"EXP(-C(1)*X^2)", "X"},
        {"X^Y", "X"},
        {"X^Y", "Y"},
        {"X^X", "X"},
        {"SQR(1+X^2)*SIN(X)", "X"},
        {"COS(LOG(X))/X", "X"},
        {"@CNORM(C(1)*X)", "C(1)"},
        {"C(1)/(1+EXP(-C(2)*(X-C(3))))", "C(2)"},
        {"C(1)/(1+EXP(-C(2)*(X-C(3))))", "C(3)"},
        {"ABS(X-3)*X", "X"},
        {"@ATAN(X/2)+@LOG10(X)-@INV(X)", "X"},
        {"(X+1)^(-2)-1/X^3", "X"},
        {"@LOGIT(C(1)+C(2)*X)", "C(2)"},
        {"@TAN(X/4)*@DNORM(X)", "X"},
        {"@ERF(X/3)+@GAMMALOG(X+1)", "X"},
        {"@LOGX(X+1, Y+1)", "Y"},
        {"@RECODE(X>1, X^2, 2*X)", "X"},
        {"X(-1)*X+X(-1)^2", "X"},
        {"SQR(EXP(SIN(X)/Y))", "Y"},
    };
    for (const auto& c : cases) {
        const std::string d = derivative(c.formula, c.by);
        ASSERT_NE(d, "NA") << c.formula;
        // The derivative text reads back as itself.
        EXPECT_EQ(printed(d), d) << c.formula;
        for (const Point* p : {&p1, &p2, &p3}) {
            Point at = *p;
            const std::string by = mathexpr_text(parse(c.by).get());
            const double v = at.at(by);
            const double h = 1e-5 * std::max(1.0, std::fabs(v));
            at[by] = v + h;
            const double up = evaluate(mathexpr_text(parse(c.formula).get()), at);
            at[by] = v - h;
            const double down = evaluate(mathexpr_text(parse(c.formula).get()), at);
            at[by] = v;
            const double numeric = (up - down) / (2 * h);
            if (!std::isfinite(numeric)) continue; // outside the formula's domain
            const double analytic = evaluate(d, at);
            EXPECT_NEAR(analytic, numeric, 1e-6 * std::max(1.0, std::fabs(numeric)))
                << c.formula << " by " << c.by << ": " << d << " at " << by << "=" << v;
        }
    }
}

TEST_F(Symbolic, FunctionsWithoutARuleHaveNoAnalyticDerivative) {
    EXPECT_EQ(derivative("@QNORM(C(1)*X)", "C(1)"), "NA");
    EXPECT_EQ(derivative("@QNORM(C(1)*X)", "C(2)"), "0");
    EXPECT_EQ(derivative("C(1)*@MEAN(X)", "C(1)"), "@MEAN(X)");
    EXPECT_EQ(derivative("D(X*C(1))", "C(1)"), "NA");
    Expr e = parse("@QNORM(C(1)*X)"), x = parse("C(1)");
    Expr d(mathexpr_deriv(e.get(), x.get()));
    EXPECT_FALSE(mathexpr_is_error(d.get()));
    EXPECT_EQ(mathexpr_get_priority(d.get()), PriorityNoValue);
    // Comparisons and rounding are flat almost everywhere.
    EXPECT_EQ(derivative("(X>1)*3+@FLOOR(X)", "X"), "0");
    // Random draws are not functions of the symbol.
    EXPECT_EQ(derivative("RND*C(1)", "C(1)"), "RND");
}

TEST_F(Symbolic, DerivativeErrors) {
    EXPECT_EQ(derivative("X", "X+1"), "Not a symbol: X+1");
    EXPECT_EQ(derivative("{X, Y}", "{X}"), "Cannot differentiate a list by a list");
    EXPECT_EQ(derivative("{X*Y, X^2}", "X"), "{Y, 2*X}");
    Expr bad = parse("X+");
    Expr x = parse("X");
    Expr d(mathexpr_deriv(bad.get(), x.get()));
    EXPECT_TRUE(mathexpr_is_error(d.get()));
}

TEST_F(Symbolic, LinearityAndLinearCoefficients) {
    mathsymtable_add(table.get(), "@e1", ClassScalar);
    mathsymtable_add(table.get(), "@E2", ClassScalar);
    mathsymtable_add(table.get(), "@U2", ClassScalar);
    const struct {
        const char* formula;
        const char* list;
        bool linear;
        const char* coefficients; // when linear
    } cases[] = {
        {"C(1)+C(2)*X", "{C(1), C(2)}", true, "{0, 1, X}"},
        {"C(1)*C(2)", "{C(1), C(2)}", false, ""},
        {"C(1)*C(2)", "{C(1)}", true, "{0, C(2)}"},
        {"@E2-(C(2)*@E1+C(3)*@U2)", "{@E1, @E2, @U2}", true, "{0, -C(2), 1, -C(3)}"},
        {"2*X+3*Y-4", "{X, Y}", true, "{-4, 2, 3}"},
        {"X/4+Y/Z", "{X, Y}", true, "{0, 0.25, 1/Z}"},
        {"S1(-1)*0.5+S2(-1)+C(1)*Y", "{S1(-1), S2(-1)}", true, "{C(1)*Y, 0.5, 1}"},
        {"S1*X", "{S1(-1)}", true, "{S1*X, 0}"},
        {"X^1+3", "X", true, "{3, 1}"},
        {"(X+Y)*C(1)", "{X, Y}", true, "{0, C(1), C(1)}"},
        {"X^2", "X", false, ""},
        {"Y/X", "X", false, ""},
        {"LOG(X)", "X", false, ""},
        {"ABS(X)", "X", false, ""},
        {"(X>0)*Y", "X", false, ""},
        {"X*Y", "{X, Y}", false, ""},
        {"LOG(Y)*X", "X", true, "{0, LOG(Y)}"},
    };
    for (const auto& c : cases) {
        Expr e = parse(c.formula), l = parse(c.list);
        EXPECT_EQ(mathexpr_is_linear(e.get(), l.get()) != 0, c.linear) << c.formula;
        Expr k(mathexpr_lincoefs(e.get(), l.get()));
        if (c.linear) {
            EXPECT_EQ(mathexpr_text(k.get()), c.coefficients) << c.formula;
        } else {
            EXPECT_TRUE(mathexpr_is_error(k.get())) << c.formula;
        }
    }
}

TEST_F(Symbolic, ClassesOfExpressions) {
    const struct {
        const char* text;
        int priority;
        bool number, numeric, symbol;
    } cases[] = {
        {"1+2", PriorityConstant, false, true, false},
        {"2.5", PriorityConstant, true, true, false},
        {"S*2+M(1,2)", PriorityConstant, false, false, false},
        {"C(1)*2", PriorityCoefficient, false, false, false},
        {"X+1", PriorityVarying, false, false, false},
        {"W", PriorityVarying, false, false, true},
        {"@YEAR", PriorityVarying, false, false, true},
        {"C(1)*X", PriorityVaryingCoef, false, false, false},
        {"RND*C(1)", PriorityRandom, false, false, false},
        {"@RNORM", PriorityRandom, false, false, false},
        {"NA", PriorityNoValue, false, true, false},
        {"C(3)", PriorityCoefficient, false, false, true},
        {"X(-1)", PriorityVarying, false, false, true},
        {"X+", PriorityNoValue, false, false, false},
    };
    for (const auto& c : cases) {
        Expr e = parse(c.text);
        EXPECT_EQ(mathexpr_get_priority(e.get()), c.priority) << c.text;
        EXPECT_EQ(mathexpr_is_number(e.get()) != 0, c.number) << c.text;
        EXPECT_EQ(mathexpr_is_numeric(e.get()) != 0, c.numeric) << c.text;
        EXPECT_EQ(mathexpr_is_symbol(e.get()) != 0, c.symbol) << c.text;
    }
    Expr e = parse("1+2*LOG(EXP(1))");
    EXPECT_TRUE(std::isnan(mathexpr_as_number(e.get())));
    mathexpr_evaluate(e.get(), 3);
    EXPECT_EQ(mathexpr_as_number(e.get()), 3.0);
}

TEST_F(Symbolic, TablesClassifyNames) {
    // Without a callback, the flag decides what an unknown name is.
    Table series(mathsymtable_create(nullptr, 1));
    Table unknown(mathsymtable_create(nullptr, 0));
    mathsymtable_add(unknown.get(), "c", ClassCoefficient);
    Expr a(mathexpr_create(series.get(), "W*C(1)"));
    Expr b(mathexpr_create(unknown.get(), "W*C(1)"));
    Expr ca(mathexpr_symlist(a.get(), SymbolsSeries));
    Expr cb(mathexpr_symlist(b.get(), SymbolsCoefficient | SymbolsUndefined));
    EXPECT_EQ(mathexpr_text(ca.get()), "{W, C(1)}");
    EXPECT_EQ(mathexpr_text(cb.get()), "{W, C(1)}");
    EXPECT_EQ(mathexpr_get_priority(b.get()), PriorityVaryingCoef);
    // A lag of 0 is the series itself; an index of 0 of a coefficient stays.
    Expr lag0(mathexpr_create(unknown.get(), "W(0)+C(0)"));
    EXPECT_EQ(mathexpr_text(lag0.get()), "W+C(0)");
}

TEST_F(Symbolic, SymbolLists) {
    mathsymtable_add(table.get(), "@E1", ClassScalar);
    Expr e = parse("C(1)+C(2)*X^C(3)+LOG(Y(-1))+X+C(2)");
    const struct {
        int mode;
        const char* symbols;
    } cases[] = {
        {31, "{C(1), C(2), X, C(3), Y(-1)}"},
        {SymbolsCoefficient, "{C(1), C(2), C(3)}"},
        {SymbolsSeries, "{X, Y(-1)}"},
    };
    for (const auto& c : cases) {
        Expr l(mathexpr_symlist(e.get(), c.mode));
        EXPECT_EQ(mathexpr_text(l.get()), c.symbols) << c.mode;
    }
    Expr refuse = parse("C(1)*@E1+S*M(1,1)+W+X");
    Expr l(mathexpr_symlist(refuse.get(), 21));
    EXPECT_EQ(mathexpr_text(l.get()), "{W, X}");
    Expr none = parse("1+2");
    Expr empty(mathexpr_symlist(none.get(), 31));
    EXPECT_EQ(mathexpr_text(empty.get()), "{}");
    EXPECT_EQ(mathexpr_get_children(empty.get()), 0);
}

TEST_F(Symbolic, DistinctAndSort) {
    Expr l = parse("{B, A, B(-1), A, C(10), C(2), B}");
    Expr d(mathexpr_distinct(l.get()));
    EXPECT_EQ(mathexpr_text(d.get()), "{B, A, B(-1), C(10), C(2)}");
    Expr s(mathexpr_sort(l.get()));
    EXPECT_EQ(mathexpr_text(s.get()), "{A, A, B(-1), B, B, C(2), C(10)}");
    // Names and the same names lagged sort to the same positions, also when a
    // name holds a character that sorts before "(".
    Expr names = parse("{XA, X$, X, X_1}");
    Expr lagged = parse("{XA(-1), X$(-1), X(-1), X_1(-1)}");
    Expr sn(mathexpr_sort(names.get())), sl(mathexpr_sort(lagged.get()));
    EXPECT_EQ(mathexpr_text(sn.get()), "{X, X$, XA, X_1}");
    EXPECT_EQ(mathexpr_text(sl.get()), "{X(-1), X$(-1), XA(-1), X_1(-1)}");
    // A parsed signal list with a repeat is told by its distinct count.
    Expr signals = parse("{Y, Z, Y}");
    Expr ds(mathexpr_distinct(signals.get()));
    EXPECT_EQ(mathexpr_get_children(ds.get()), 2);
}

TEST_F(Symbolic, SetOperations) {
    Expr ab = parse("{A, B}"), bc = parse("{B, C}"), abc = parse("{A, B, C(1)}");
    Expr cad = parse("{C(1), A, E}"), one = parse("X(-1)");
    const struct {
        mathexpr* (*op)(const mathexpr*, const mathexpr*);
        const mathexpr* a;
        const mathexpr* b;
        const char* result;
    } cases[] = {
        {mathexpr_join, ab.get(), bc.get(), "{A, B, B, C}"},
        {mathexpr_join, ab.get(), one.get(), "{A, B, X(-1)}"},
        {mathexpr_complement, abc.get(), bc.get(), "{A, C(1)}"},
        {mathexpr_complement, abc.get(), abc.get(), "{}"},
        {mathexpr_intersection, abc.get(), cad.get(), "{A, C(1)}"},
        {mathexpr_intersection, ab.get(), bc.get(), "{B}"},
        {mathexpr_intersection, ab.get(), one.get(), "{}"},
    };
    for (const auto& c : cases) {
        Expr r(c.op(c.a, c.b));
        EXPECT_EQ(mathexpr_text(r.get()), c.result);
    }
    Expr bad = parse("{A,");
    Expr r(mathexpr_join(ab.get(), bad.get()));
    EXPECT_TRUE(mathexpr_is_error(r.get()));
}

TEST_F(Symbolic, CloneAssignAndWalk) {
    Expr original = parse("{A, B(-1), C(2)}");
    Expr copy(mathexpr_clone(original.get()));
    original.reset();
    EXPECT_EQ(mathexpr_text(copy.get()), "{A, B(-1), C(2)}");

    std::vector<std::string> seen;
    mathexpr* child = mathexpr_first_child(copy.get());
    for (int more = child != nullptr; more; more = mathexpr_next_child(&child)) {
        seen.push_back(mathexpr_text(child));
        EXPECT_TRUE(mathexpr_is_symbol(child));
    }
    EXPECT_EQ(child, nullptr);
    mathexpr_destroy(child);
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B(-1)", "C(2)"}));
    EXPECT_EQ(mathexpr_get_children(copy.get()), 3);
    Expr empty = parse("{}");
    EXPECT_EQ(mathexpr_first_child(empty.get()), nullptr);
    Expr single = parse("X");
    EXPECT_EQ(mathexpr_first_child(single.get()), nullptr);

    // A walk stopped early leaves a handle the caller destroys.
    Expr stopped(mathexpr_first_child(copy.get()));
    EXPECT_EQ(mathexpr_text(stopped.get()), "A");

    Expr target = parse("Z");
    mathexpr_assign(target.get(), copy.get());
    copy.reset();
    EXPECT_EQ(mathexpr_text(target.get()), "{A, B(-1), C(2)}");
}

TEST_F(Symbolic, ConstancyAndOffsetRanges) {
    Expr states = parse("{A, B}");
    Expr b = parse("B"), c = parse("C");
    EXPECT_FALSE(mathexpr_is_constant(states.get(), b.get()));
    EXPECT_TRUE(mathexpr_is_constant(states.get(), c.get()));
    Expr lagged = parse("X(-1)+1"), x = parse("X");
    EXPECT_TRUE(mathexpr_is_constant(lagged.get(), x.get()));

    Expr e = parse("X(-2)+X(1)*Y+C(3)+C(7)");
    const struct {
        const char* list;
        int found, lowest, highest;
    } cases[] = {
        {"{X}", 1, -2, 1},   {"{Y, X(-1)}", 1, -2, 1}, {"{Y}", 1, 0, 0},
        {"{C(1)}", 1, 3, 7}, {"{Z}", 0, 99, 99},
    };
    for (const auto& k : cases) {
        Expr l = parse(k.list);
        int lo = 99, hi = 99;
        EXPECT_EQ(mathexpr_irange1d(e.get(), l.get(), &lo, &hi), k.found) << k.list;
        EXPECT_EQ(lo, k.lowest) << k.list;
        EXPECT_EQ(hi, k.highest) << k.list;
    }
    Expr self = parse("S1(-1)");
    int lo = 0, hi = 0;
    EXPECT_TRUE(mathexpr_irange1d(self.get(), self.get(), &lo, &hi));
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, -1);
}

TEST_F(Symbolic, TextIntoABufferReportsItsLength) {
    Expr e = parse("X+Y*2");
    char buffer[4];
    int needed = 0;
    EXPECT_EQ(mathexpr_as_text(e.get(), buffer, sizeof buffer, &needed, 1), 5);
    EXPECT_EQ(needed, 5);
    EXPECT_STREQ(buffer, "X+Y");
    char room[16];
    EXPECT_EQ(mathexpr_write_text(e.get(), room, sizeof room), 5);
    EXPECT_STREQ(room, "X+Y*2");
}

TEST_F(Symbolic, BadInputGivesAnErrorExpression) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "Empty expression"},
        {"   ", "Empty expression"},
        {"(X+1", "Unmatched parenthesis"},
        {"X+1)", "Unmatched parenthesis"},
        {"LOG(X", "Unmatched parenthesis"},
        {"X(-1", "Unmatched parenthesis"},
        {"X+", "Syntax error: unexpected end of expression"},
        {"*X", "Syntax error"},
        {"X Y", "Syntax error"},
        {"AND X", "Syntax error: misplaced AND"},
        {"LOG()", "Wrong number of arguments for LOG"},
        {"LOG(X,Y)", "Wrong number of arguments for LOG"},
        {"LOG", "Missing arguments for LOG"},
        {"X()", "Missing index for X"},
        {"X==1", "Invalid comparison operator"},
        {"{A, B", "Unmatched brace"},
        {"{A, {B}}", "A list cannot be part of an expression"},
        {"X+{A}", "A list cannot be part of an expression"},
        {"1E999", "Number out of range: 1E999"},
        {"X[AR(1)=0.5]", "Bracket terms are not part of an expression"},
        {"\"text\"", "A quoted text is only a function argument"},
        {"@MEAN(X, \"open", "Unmatched quote"},
        {"X\x01", "Invalid character in expression: \x01"},
        {std::string(100000, 'X'), "Expression text too long"},
        {std::string(5000, '(') + "X" + std::string(5000, ')'), "Expression nested too deeply"},
        {std::string(10000, '-') + "X", "Expression nested too deeply"},
    };
    for (const auto& c : cases) {
        Expr e = parse(c.text);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(mathexpr_is_error(e.get())) << c.text.substr(0, 40);
        EXPECT_EQ(mathexpr_text(e.get()), c.message) << c.text.substr(0, 40);
        EXPECT_EQ(mathexpr_get_priority(e.get()), PriorityNoValue);
    }
}

TEST_F(Symbolic, SizeLimits) {
    // 10,000 terms is past the operand limit; 29 nested parentheses, a few
    // thousand terms and a long chain of powers within it are fine.
    std::string terms = "X";
    for (int i = 1; i < 10000; ++i)
        terms += "+X";
    EXPECT_EQ(printed(terms), "Expression too large");
    std::string many = "C(1)*X";
    for (int i = 2; i <= 2000; ++i)
        many += "+C(" + std::to_string(i) + ")";
    Expr e = parse(many), c = parse("C(1)");
    ASSERT_FALSE(mathexpr_is_error(e.get()));
    Expr d(mathexpr_deriv(e.get(), c.get()));
    EXPECT_EQ(mathexpr_text(d.get()), "X");
    const std::string nested = std::string(29, '(') + "X" + std::string(29, ')');
    EXPECT_EQ(printed(nested), "X");
    std::string powers = "X";
    for (int i = 0; i < 150; ++i)
        powers += "^1";
    EXPECT_EQ(simplified(powers), "X");
    std::string tooMany = "X";
    for (int i = 0; i < 300; ++i)
        tooMany += "^1";
    EXPECT_EQ(printed(tooMany), "Expression nested too deeply");
}

// Texts of random bytes from the expression alphabet never crash the layer.
TEST_F(Symbolic, RandomTextsNeverCrash) {
    const std::string alphabet = "XYC(1)-+*/^,{}<>=\" @LOG.5E";
    std::mt19937 random(20240601);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 24);
        for (int k = 0; k < length; ++k)
            text += alphabet[random() % alphabet.size()];
        Expr e = parse(text);
        ASSERT_NE(e, nullptr);
        if (mathexpr_is_error(e.get())) continue;
        const std::string t = mathexpr_text(e.get());
        EXPECT_EQ(printed(t), t) << text;
        Expr x = parse("X");
        Expr d(mathexpr_deriv(e.get(), x.get()));
        mathexpr_evaluate(e.get(), 3);
        EXPECT_FALSE(mathexpr_text(d.get()).empty());
    }
}

} // namespace

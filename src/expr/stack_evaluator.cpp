// stack_evaluator.cpp - the one-observation and the column evaluators of compiled programs.
//
// The operation lists below name, for each operation code the evaluator
// knows, the element function of expr/element_ops.h that computes it; both
// evaluators are generated from them, so adding an operation adds it to
// both. The column evaluator keeps one column of EvaluationBlockSize
// doubles per stack slot, made on first use and kept for the program's
// life: a series operand whose lagged block lies inside the range is read in
// place (no copy), a constant is one number standing for the whole column.
#include "expr/stack_evaluator.h"

#include "core/dates.h"
#include "core/pending_error.h"
#include "expr/element_ops.h"
#include "workfile/series.h"

#include <algorithm>
#include <memory>
#include <vector>

#define QUARIX_UNARY_OPERATIONS(X)                                                                 \
    X(op::Negate, Negate)                                                                          \
    X(op::Log, Log)                                                                                \
    X(op::Sqr, Sqr)                                                                                \
    X(op::Abs, Abs)                                                                                \
    X(op::Exp, Exp)                                                                                \
    X(op::Sin, Sin)                                                                                \
    X(op::Cos, Cos)                                                                                \
    X(op::Asin, Asin)                                                                              \
    X(op::Acos, Acos)                                                                              \
    X(op::Tan, Tan)                                                                                \
    X(op::Atan, Atan)                                                                              \
    X(op::Floor, Floor)                                                                            \
    X(op::Ceil, Ceil)                                                                              \
    X(op::Ceiling, Ceil)                                                                           \
    X(op::Round, Round)                                                                            \
    X(op::Logit, Logit)                                                                            \
    X(op::Clogistic, Logit)                                                                        \
    X(op::Inv, Inv)                                                                                \
    X(op::Cnorm, Cnorm)                                                                            \
    X(op::Dnorm, Dnorm)                                                                            \
    X(op::Dlogistic, Dlogistic)                                                                    \
    X(op::Qlogistic, Qlogistic)                                                                    \
    X(op::Fact, Fact)                                                                              \
    X(op::FactLog, FactLog)                                                                        \
    X(op::Gamma, Gamma)                                                                            \
    X(op::GammaLog, GammaLog)                                                                      \
    X(op::Erf, Erf)                                                                                \
    X(op::Erfc, Erfc)                                                                              \
    X(op::Log10, Log10)

#define QUARIX_BINARY_OPERATIONS(X)                                                                \
    X(op::Add, Add)                                                                                \
    X(op::Subtract, Subtract)                                                                      \
    X(op::ReverseSubtract, ReverseSubtract)                                                        \
    X(op::Multiply, Multiply)                                                                      \
    X(op::Divide, Divide)                                                                          \
    X(op::ReverseDivide, ReverseDivide)                                                            \
    X(op::Power, Power)                                                                            \
    X(op::ReversePower, ReversePower)                                                              \
    X(op::ReverseLog, ReverseLog)                                                                  \
    X(op::And, And)                                                                                \
    X(op::Or, Or)                                                                                  \
    X(op::Equal, Equal)                                                                            \
    X(op::Greater, Greater)                                                                        \
    X(op::Less, Less)                                                                              \
    X(op::GreaterEqual, GreaterEqual)                                                              \
    X(op::LessEqual, LessEqual)                                                                    \
    X(op::NotEqual, NotEqual)                                                                      \
    X(op::Binomial, Binomial)                                                                      \
    X(op::BinomialLog, BinomialLog)                                                                \
    X(op::Beta, Beta)                                                                              \
    X(op::BetaLog, BetaLog)                                                                        \
    X(op::Nan, Nan)                                                                                \
    X(op::Modulus, Modulus)                                                                        \
    X(op::Mod, Modulus)                                                                            \
    X(op::Logx, Logx)

namespace {

double stack[MaxStackValues + 1];

// The calendar value of an observation for @YEAR, @QUARTER, @MONTH, @DAY.
double calendarValue(std::int32_t code, int obs) {
    const basedate* base = activeDateBase();
    if (base == nullptr) return NA;
    const CalendarDate d = base->dateOfObs(obs);
    switch (code) {
    case op::Year:
        return d.year;
    case op::Quarter:
        return base->frequency >= FreqMonthly && base->frequency != FreqSemiannual
                   ? std::floor((d.period - 1) / 3.0 + 1)
                   : d.period;
    case op::Month:
        return d.period;
    default:
        return d.day;
    }
}

double seasonalValue(int period, int obs) {
    const basedate* base = activeDateBase();
    if (base == nullptr) return 0.0;
    return base->dateOfObs(obs).period == period ? 1.0 : 0.0;
}

double seriesValue(const RPNequation& eq, int member, int obs) {
    const double* data = eq.seriesData[static_cast<std::size_t>(member)];
    const std::int64_t t =
        static_cast<std::int64_t>(obs) + eq.seriesLag[static_cast<std::size_t>(member)];
    if (data == nullptr || t < 0 || t >= eq.observationCount) return NA;
    return data[t];
}

} // namespace

void raiseEvaluationError(int code) {
    if (code == err::InvalidArgument)
        raiseErrorTexts(code, "", "for base of logarithm");
    else
        raiseError(code);
}

double evaluateAt(RPNequation& eq, int obs) {
    if (errorPending()) return NA;
    int sp = 0;
    stack[0] = 0.0;
    int e = 0;
    const std::int32_t* ip = eq.program();
    for (;;) {
        const std::int32_t code = *ip;
        if (code == op::End) break;
        switch (code) {
        case op::Series:
            stack[++sp] = seriesValue(eq, ip[1], obs);
            break;
        case op::Constant:
            stack[++sp] = RPNequation::constantAt(ip);
            break;
        case op::Coefficient: {
            const double* c = eq.coefData[static_cast<std::size_t>(ip[1])];
            stack[++sp] = c != nullptr ? *c : NA;
            break;
        }
        case op::Statistic:
            stack[++sp] = eq.statistics[static_cast<std::size_t>(ip[1])];
            break;
        case op::Trend:
            stack[++sp] = static_cast<double>(obs) + ip[1];
            break;
        case op::Seasonal:
            stack[++sp] = seasonalValue(ip[1], obs);
            break;
        case op::Year:
        case op::Quarter:
        case op::Month:
        case op::Day:
            stack[++sp] = calendarValue(code, obs + ip[1]);
            break;
        case op::MakeNA:
            stack[sp] = NA;
            break;
#define QUARIX_UNARY_CASE(c, name)                                                                 \
    case c:                                                                                        \
        stack[sp] = elem::name::f(stack[sp], e);                                                   \
        break;
            QUARIX_UNARY_OPERATIONS(QUARIX_UNARY_CASE)
#undef QUARIX_UNARY_CASE
#define QUARIX_BINARY_CASE(c, name)                                                                \
    case c:                                                                                        \
        stack[sp - 1] = elem::name::f(stack[sp - 1], stack[sp], e);                                \
        --sp;                                                                                      \
        break;
            QUARIX_BINARY_OPERATIONS(QUARIX_BINARY_CASE)
#undef QUARIX_BINARY_CASE
        case op::Recode:
            stack[sp - 2] = elem::recode(stack[sp - 2], stack[sp - 1], stack[sp]);
            sp -= 2;
            break;
        default:
            raiseError(InternalError);
            return NA;
        }
        if (e != 0) {
            raiseEvaluationError(e);
            return NA;
        }
        ip += operationWords(code);
    }
    const double v = elem::finish(stack[sp], e);
    if (e != 0) {
        raiseEvaluationError(e);
        return NA;
    }
    return v;
}

// ---------------------------------------------------------------------------
// The column evaluator

namespace {

// One stack slot of the column evaluator: a column, or a constant that
// stands for every observation of the block.
struct Slot {
    const double* values = nullptr;
    double constant = 0.0;
    bool isConstant = true;
};

struct ColumnStack {
    std::vector<std::unique_ptr<double[]>> columns;
    Slot slots[MaxStackValues + 1];
    double* column(int depth) {
        while (static_cast<int>(columns.size()) <= depth)
            columns.push_back(std::make_unique<double[]>(EvaluationBlockSize));
        return columns[static_cast<std::size_t>(depth)].get();
    }
};
ColumnStack columnStack;

struct Block {
    int count;
    std::uint16_t* errors;
    bool failed = false;
    void mark(int i, int e) {
        if (errors[i] == 0) errors[i] = static_cast<std::uint16_t>(e);
        failed = true;
    }
    void markAll(int e) {
        for (int i = 0; i < count; ++i)
            mark(i, e);
    }
};

struct ColumnRead {
    const double* p;
    double operator[](int i) const { return p[i]; }
};
struct ConstantRead {
    double c;
    double operator[](int) const { return c; }
};

template <class F, class A, class B> void binaryLoop(A a, B b, double* out, Block& block) {
    // One pass: the output column may be an input column (operations run
    // in place), so a failure is noted as it happens. For operations that
    // never fail the test folds away and the loop vectorises.
    const int n = block.count;
    for (int i = 0; i < n; ++i) {
        int e = 0;
        out[i] = F::f(a[i], b[i], e);
        if (e != 0) block.mark(i, e);
    }
}

template <class F> void binary(Slot& a, const Slot& b, double* out, Block& block) {
    if (a.isConstant && b.isConstant) {
        int e = 0;
        a.constant = F::f(a.constant, b.constant, e);
        if (e != 0) block.markAll(e);
        return;
    }
    if (a.isConstant)
        binaryLoop<F>(ConstantRead{a.constant}, ColumnRead{b.values}, out, block);
    else if (b.isConstant)
        binaryLoop<F>(ColumnRead{a.values}, ConstantRead{b.constant}, out, block);
    else
        binaryLoop<F>(ColumnRead{a.values}, ColumnRead{b.values}, out, block);
    a.values = out;
    a.isConstant = false;
}

template <class F> void unary(Slot& x, double* out, Block& block) {
    if (x.isConstant) {
        int e = 0;
        x.constant = F::f(x.constant, e);
        if (e != 0) block.markAll(e);
        return;
    }
    const int n = block.count;
    const double* in = x.values;
    for (int i = 0; i < n; ++i) {
        int e = 0;
        out[i] = F::f(in[i], e);
        if (e != 0) block.mark(i, e);
    }
    x.values = out;
}

// A column made one observation at a time (calendar values, trend).
template <class G> void generated(Slot& s, double* out, int first, int n, G g) {
    for (int i = 0; i < n; ++i)
        out[i] = g(first + i);
    s.values = out;
    s.isConstant = false;
}

} // namespace

bool evaluateBlock(RPNequation& eq, int first, int count, double* out, std::uint16_t* errors) {
    Block block{count, errors};
    std::fill(errors, errors + count, std::uint16_t{0});
    Slot* slots = columnStack.slots;
    int sp = 0;
    slots[0] = Slot{};
    const std::int32_t* ip = eq.program();
    for (;;) {
        const std::int32_t code = *ip;
        if (code == op::End) break;
        switch (code) {
        case op::Series: {
            Slot& s = slots[++sp];
            s.isConstant = false;
            const std::size_t m = static_cast<std::size_t>(ip[1]);
            const double* data = eq.seriesData[m];
            const std::int64_t t0 = static_cast<std::int64_t>(first) + eq.seriesLag[m];
            if (data != nullptr && t0 >= 0 && t0 + count <= eq.observationCount) {
                s.values = data + t0;
            } else {
                double* col = columnStack.column(sp);
                for (int i = 0; i < count; ++i)
                    col[i] = seriesValue(eq, ip[1], first + i);
                s.values = col;
            }
            break;
        }
        case op::Constant:
            slots[++sp] = Slot{nullptr, RPNequation::constantAt(ip), true};
            break;
        case op::Coefficient: {
            const double* c = eq.coefData[static_cast<std::size_t>(ip[1])];
            slots[++sp] = Slot{nullptr, c != nullptr ? *c : NA, true};
            break;
        }
        case op::Statistic:
            slots[++sp] = Slot{nullptr, eq.statistics[static_cast<std::size_t>(ip[1])], true};
            break;
        case op::Trend: {
            const int k = ip[1];
            ++sp;
            generated(slots[sp], columnStack.column(sp), first, count,
                      [k](int obs) { return static_cast<double>(obs) + k; });
            break;
        }
        case op::Seasonal: {
            const int k = ip[1];
            ++sp;
            generated(slots[sp], columnStack.column(sp), first, count,
                      [k](int obs) { return seasonalValue(k, obs); });
            break;
        }
        case op::Year:
        case op::Quarter:
        case op::Month:
        case op::Day: {
            const int k = ip[1];
            ++sp;
            generated(slots[sp], columnStack.column(sp), first, count,
                      [k, code](int obs) { return calendarValue(code, obs + k); });
            break;
        }
        case op::MakeNA:
            slots[sp] = Slot{nullptr, NA, true};
            break;
#define QUARIX_UNARY_CASE(c, name)                                                                 \
    case c:                                                                                        \
        unary<elem::name>(slots[sp], columnStack.column(sp), block);                               \
        break;
            QUARIX_UNARY_OPERATIONS(QUARIX_UNARY_CASE)
#undef QUARIX_UNARY_CASE
#define QUARIX_BINARY_CASE(c, name)                                                                \
    case c:                                                                                        \
        binary<elem::name>(slots[sp - 1], slots[sp], columnStack.column(sp - 1), block);           \
        --sp;                                                                                      \
        break;
            QUARIX_BINARY_OPERATIONS(QUARIX_BINARY_CASE)
#undef QUARIX_BINARY_CASE
        case op::Recode: {
            Slot& c = slots[sp - 2];
            const Slot& a = slots[sp - 1];
            const Slot& b = slots[sp];
            double* col = columnStack.column(sp - 2);
            for (int i = 0; i < count; ++i) {
                const double cv = c.isConstant ? c.constant : c.values[i];
                const double av = a.isConstant ? a.constant : a.values[i];
                const double bv = b.isConstant ? b.constant : b.values[i];
                col[i] = elem::recode(cv, av, bv);
            }
            c.values = col;
            c.isConstant = false;
            sp -= 2;
            break;
        }
        default:
            block.markAll(InternalError);
            std::fill(out, out + count, NA);
            return true;
        }
        ip += operationWords(code);
    }
    const Slot& top = slots[sp];
    for (int i = 0; i < count; ++i) {
        int e = 0;
        out[i] = elem::finish(top.isConstant ? top.constant : top.values[i], e);
        if (e != 0) block.mark(i, e);
    }
    if (block.failed)
        for (int i = 0; i < count; ++i)
            if (errors[i] != 0) out[i] = NA;
    return block.failed;
}

// stack_evaluator.cpp - the one-observation and the column evaluators of compiled programs.
//
// The operation lists below name, for each operation code the evaluator
// knows, the element function of expr/element_ops.h that computes it; both
// evaluators are generated from them, so adding an operation adds it to
// both. The column evaluator keeps one column of EvaluationBlockSize
// doubles per stack slot and thread, made on first use and kept for the
// thread's life: a series operand whose lagged block lies inside the range
// is read in place (no copy), a constant is one number standing for the
// whole column.
// The common operations (the four arithmetic ones, division, the square,
// comparisons, AND, OR, LOG, SQR, EXP, @INV and the last step) run over a
// column two observations at a time and leave only the rare chunk that holds
// an NA, a zero divisor or a value outside the domain to the element
// function (see "Lanes" below). A product by a constant, a square, ABS and
// negation make no pass of their own: the addition, subtraction or
// multiplication that reads them computes them as it goes (see "Deferred
// operations").
#include "expr/stack_evaluator.h"

#include "core/dates.h"
#include "core/pending_error.h"
#include "expr/element_ops.h"
#include "expr/library_ops.h"
#include "expr/mod_series.h"
#include "numeric/random.h"
#include "workfile/series.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

// The operations of expr/element_ops.h (pure functions of their operands)
// and those of expr/library_ops.h (the numerical library, which reports
// its failures through the pending error and draws random numbers).

#define QUARIX_UNARY_ELEMENT_OPERATIONS(X)                                                         \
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
    X(op::Inv, Inv)                                                                                \
    X(op::Log10, Log10)

#define QUARIX_UNARY_LIBRARY_OPERATIONS(X)                                                         \
    X(op::Logit, Logit)                                                                            \
    X(op::Clogistic, Logit)                                                                        \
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
    X(op::Qnorm, Qnorm)                                                                            \
    X(op::Cextreme, Cextreme)                                                                      \
    X(op::Dextreme, Dextreme)                                                                      \
    X(op::Qextreme, Qextreme)                                                                      \
    X(op::Cloglog, Qextreme)                                                                       \
    X(op::Claplace, Claplace)                                                                      \
    X(op::Dlaplace, Dlaplace)                                                                      \
    X(op::Qlaplace, Qlaplace)                                                                      \
    X(op::GammaDer, GammaDer)                                                                      \
    X(op::Digamma, Digamma)                                                                        \
    X(op::Trigamma, Trigamma)

// The draws of one parameter.
#define QUARIX_UNARY_DRAW_OPERATIONS(X)                                                            \
    X(op::Rtdist, Rtdist)                                                                          \
    X(op::Rexp, Rexp)                                                                              \
    X(op::Rchisq, Rchisq)                                                                          \
    X(op::Rged, Rged)                                                                              \
    X(op::Rpoisson, Rpoisson)

#define QUARIX_UNARY_OPERATIONS(X)                                                                 \
    QUARIX_UNARY_ELEMENT_OPERATIONS(X) QUARIX_UNARY_LIBRARY_OPERATIONS(X)

#define QUARIX_BINARY_ELEMENT_OPERATIONS(X)                                                        \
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
    X(op::Nan, Nan)                                                                                \
    X(op::Modulus, Modulus)                                                                        \
    X(op::Mod, Modulus)                                                                            \
    X(op::Logx, Logx)

#define QUARIX_BINARY_LIBRARY_OPERATIONS(X)                                                        \
    X(op::Binomial, Binomial)                                                                      \
    X(op::BinomialLog, BinomialLog)                                                                \
    X(op::Beta, Beta)                                                                              \
    X(op::BetaLog, BetaLog)                                                                        \
    X(op::Tdist, Tdist)                                                                            \
    X(op::Dtdist, Dtdist)                                                                          \
    X(op::Ctdist, Ctdist)                                                                          \
    X(op::Qtdist, Qtdist)                                                                          \
    X(op::Chisq, Chisq)                                                                            \
    X(op::Cchisq, Cchisq)                                                                          \
    X(op::Dchisq, Dchisq)                                                                          \
    X(op::Qchisq, Qchisq)                                                                          \
    X(op::GammaInc, GammaInc)                                                                      \
    X(op::GammaIncInv, GammaIncInv)                                                                \
    X(op::Cexp, Cexp)                                                                              \
    X(op::Dexp, Dexp)                                                                              \
    X(op::Qexp, Qexp)                                                                              \
    X(op::Cged, Cged)                                                                              \
    X(op::Dged, Dged)                                                                              \
    X(op::Qged, Qged)                                                                              \
    X(op::Dlogged, Dlogged)                                                                        \
    X(op::Cpoisson, Cpoisson)                                                                      \
    X(op::Dpoisson, Dpoisson)                                                                      \
    X(op::Qpoisson, Qpoisson)

// The draws of two parameters.
#define QUARIX_BINARY_DRAW_OPERATIONS(X)                                                           \
    X(op::Rfdist, Rfdist)                                                                          \
    X(op::Rbeta, Rbeta)                                                                            \
    X(op::Rgamma, Rgamma)                                                                          \
    X(op::Rweib, Rweib)                                                                            \
    X(op::Rbinom, Rbinom)                                                                          \
    X(op::Rnegbin, Rnegbin)                                                                        \
    X(op::Rlognorm, Rlognorm)                                                                      \
    X(op::Rcauchy, Rcauchy)                                                                        \
    X(op::Rpareto, Rpareto)                                                                        \
    X(op::Runif, Runif)

#define QUARIX_BINARY_OPERATIONS(X)                                                                \
    QUARIX_BINARY_ELEMENT_OPERATIONS(X) QUARIX_BINARY_LIBRARY_OPERATIONS(X)

#define QUARIX_TERNARY_ELEMENT_OPERATIONS(X) X(op::Recode, Recode)

#define QUARIX_TERNARY_LIBRARY_OPERATIONS(X)                                                       \
    X(op::Fdist, Fdist)                                                                            \
    X(op::Dfdist, Dfdist)                                                                          \
    X(op::Cfdist, Cfdist)                                                                          \
    X(op::Qfdist, Qfdist)                                                                          \
    X(op::Cweib, Cweib)                                                                            \
    X(op::Dweib, Dweib)                                                                            \
    X(op::Qweib, Qweib)                                                                            \
    X(op::Clognorm, Clognorm)                                                                      \
    X(op::Dlognorm, Dlognorm)                                                                      \
    X(op::Qlognorm, Qlognorm)                                                                      \
    X(op::BetaInc, BetaInc)                                                                        \
    X(op::BetaIncInv, BetaIncInv)                                                                  \
    X(op::Dbeta, Dbeta)                                                                            \
    X(op::Cbeta, Cbeta)                                                                            \
    X(op::Qbeta, Qbeta)                                                                            \
    X(op::Dgamma, Dgamma)                                                                          \
    X(op::Cgamma, Cgamma)                                                                          \
    X(op::Qgamma, Qgamma)                                                                          \
    X(op::Dunif, Dunif)                                                                            \
    X(op::Cunif, Cunif)                                                                            \
    X(op::Qunif, Qunif)                                                                            \
    X(op::Cpareto, Cpareto)                                                                        \
    X(op::Dpareto, Dpareto)                                                                        \
    X(op::Qpareto, Qpareto)                                                                        \
    X(op::Cbinom, Cbinom)                                                                          \
    X(op::Dbinom, Dbinom)                                                                          \
    X(op::Qbinom, Qbinom)                                                                          \
    X(op::Cnegbin, Cnegbin)                                                                        \
    X(op::Dnegbin, Dnegbin)                                                                        \
    X(op::Qnegbin, Qnegbin)                                                                        \
    X(op::BetaDer, BetaDer)                                                                        \
    X(op::BetaLogDer, BetaLogDer)                                                                  \
    X(op::GammaIncDer, GammaIncDer)

#define QUARIX_TERNARY_OPERATIONS(X)                                                               \
    QUARIX_TERNARY_ELEMENT_OPERATIONS(X) QUARIX_TERNARY_LIBRARY_OPERATIONS(X)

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
    case op::Weekday:
        // Monday 1 to Sunday 7; a week's observation is dated by its first day.
        return weekdayOfDayNumber(civilDayNumber(d.year, d.period, d.day)) + 1;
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

// A draw of the equation: a new value, kept in lastDraw, while drawRandom is
// set; lastDraw again while it is clear.
template <class G> double drawFor(RPNequation& eq, G draw) {
    if (eq.drawRandom != 0) eq.lastDraw = draw();
    return eq.lastDraw;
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
        case op::Param:
            stack[++sp] = eq.ownParam(ip[1]);
            break;
        case op::Statistic:
            stack[++sp] = eq.statistics[static_cast<std::size_t>(ip[1])];
            break;
        case op::Trend:
            stack[++sp] = static_cast<double>(obs) + ip[1];
            break;
        case op::Bracket:
            stack[++sp] = eq.armaTerms ? eq.armaTerms->historyValue(obs) : 0.0;
            break;
        case op::Rnd:
            stack[++sp] = drawFor(eq, [] { return uniformDraw(); });
            break;
        case op::Nrnd:
            stack[++sp] = drawFor(eq, [] { return drawStandardNormal(); });
            break;
        case op::Subexpression:
            stack[++sp] = subexpressionSlots.values[ip[1]];
            break;
        case op::Store:
            subexpressionSlots.values[ip[1]] = stack[sp--];
            break;
        case op::Rextreme:
            stack[++sp] = drawFor(eq, [] { return extremeValueDraw(); });
            break;
        case op::Rlogistic:
            stack[++sp] = drawFor(eq, [] { return logisticDraw(); });
            break;
        case op::Rlaplace:
            stack[++sp] = drawFor(eq, [] { return laplaceDraw(); });
            break;
        case op::Seasonal:
            stack[++sp] = seasonalValue(ip[1], obs);
            break;
        case op::Year:
        case op::Quarter:
        case op::Month:
        case op::Day:
        case op::Weekday:
            stack[++sp] = calendarValue(code, obs + ip[1]);
            break;
        case op::MakeNA:
            stack[sp] = NA;
            break;
        case op::AddFactor1:
        case op::SubFactor1:
        case op::AddFactor2:
        case op::SubFactor2:
            stack[sp] = applyAddFactor(eq, code, stack[sp], obs);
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
#define QUARIX_TERNARY_CASE(c, name)                                                               \
    case c:                                                                                        \
        stack[sp - 2] = elem::name::f(stack[sp - 2], stack[sp - 1], stack[sp], e);                 \
        sp -= 2;                                                                                   \
        break;
            QUARIX_TERNARY_OPERATIONS(QUARIX_TERNARY_CASE)
#undef QUARIX_TERNARY_CASE
            // A parameterised draw takes its arguments off the stack, also
            // when it gives lastDraw again.
#define QUARIX_UNARY_DRAW_CASE(c, name)                                                            \
    case c: {                                                                                      \
        const double x = stack[sp];                                                                \
        stack[sp] = drawFor(eq, [x, &e] { return elem::name::f(x, e); });                          \
        break;                                                                                     \
    }
            QUARIX_UNARY_DRAW_OPERATIONS(QUARIX_UNARY_DRAW_CASE)
#undef QUARIX_UNARY_DRAW_CASE
#define QUARIX_BINARY_DRAW_CASE(c, name)                                                           \
    case c: {                                                                                      \
        const double a = stack[sp - 1], b = stack[sp];                                             \
        stack[sp - 1] = drawFor(eq, [a, b, &e] { return elem::name::f(a, b, e); });                \
        --sp;                                                                                      \
        break;                                                                                     \
    }
            QUARIX_BINARY_DRAW_OPERATIONS(QUARIX_BINARY_DRAW_CASE)
#undef QUARIX_BINARY_DRAW_CASE
        case op::BetaIncDer:
            stack[sp - 3] =
                elem::BetaIncDer::f(stack[sp - 3], stack[sp - 2], stack[sp - 1], stack[sp], e);
            sp -= 3;
            break;
        default:
            raiseError(err::InternalError);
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
//
// A slot may also hold a deferred operation (see "Deferred operations"
// below): its value at observation i is then g(values[i]) for the
// operation g, computed by whichever operation reads the slot.
enum class Deferred : std::uint8_t { None, ScaleRight, ScaleLeft, Square, Abs, Negate };
struct Slot {
    const double* values = nullptr;
    double constant = 0.0;
    bool isConstant = true;
    Deferred deferred = Deferred::None;
    // The values are a series' data read in place, not a stack column: a
    // later operation never writes them.
    bool inPlace = false;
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
// Each thread has its own columns, so blocks of one program can be evaluated
// on several threads at once.
thread_local ColumnStack columnStack;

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

// ---- Lanes
//
// The common operations run over a block Lanes observations at a time
// through the compiler's vector types: each lane is the same IEEE operation
// the one-observation path does, so it gives the same bits. An operation
// that can fail or that treats NA specially also tests its lanes for the
// cases it leaves to the element function (an NA operand, a zero divisor, a
// value outside the function's domain); a chunk with any such lane is
// computed one observation at a time through the element function, which
// applies the NA and error rules. So the test runs once per chunk, not per
// observation, and on clean data it is never true. An infinity counts as NA
// in the element functions (isNA tests the exponent field, the NA mask), so
// it goes to the element function too.

constexpr int Lanes = 2;
using Vec = double __attribute__((vector_size(Lanes * sizeof(double))));
using Mask = long long __attribute__((vector_size(Lanes * sizeof(double))));
static_assert(Lanes == 2, "anyLane and broadcast spell out two lanes");

constexpr long long SignClear = 0x7FFFFFFFFFFFFFFFLL;
constexpr long long OneBits = 0x3FF0000000000000LL; // the bits of 1.0
constexpr double Largest = 1.7976931348623157e308;  // the largest finite double

inline Vec load(const double* p) {
    Vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(double* p, const Vec& v) {
    std::memcpy(p, &v, sizeof v);
}
inline Vec broadcast(double c) {
    return Vec{c, c};
}
inline bool anyLane(const Mask& m) {
    return (m[0] | m[1]) != 0;
}
inline Vec absLanes(const Vec& v) {
    return (Vec)((Mask)v & SignClear);
}
// The lanes holding NA: a NaN or an infinity (not a finite magnitude).
inline Mask naLanes(const Vec& v) {
    return ~(absLanes(v) <= Largest);
}
// 1.0 where the mask is set, else 0.0.
inline Vec truthLanes(const Mask& m) {
    return (Vec)(m & OneBits);
}

// How an operation reads an operand: value i through operator[], Lanes
// values through lanes(i). A reader that is Checked names the lanes it
// leaves to operator[] (exact).
struct ColumnRead {
    static constexpr bool Checked = false;
    const double* p;
    double operator[](int i) const { return p[i]; }
    Vec lanes(int i) const { return load(p + i); }
    Mask exact(int) const { return Mask{}; }
};
struct ConstantRead {
    static constexpr bool Checked = false;
    double c;
    Vec v;
    explicit ConstantRead(double value) : c(value), v(broadcast(value)) {}
    double operator[](int) const { return c; }
    Vec lanes(int) const { return v; }
    Mask exact(int) const { return Mask{}; }
};

// ---- Deferred operations
//
// A multiplication of a column by a constant, a column squared (x ^ 2), ABS
// and negation never fail, so the column evaluator need not compute them in
// a pass of their own: the slot keeps the operation (Deferred) and the
// operation that reads the slot next applies it to each value as it reads
// it (DeferredRead). Addition, subtraction and multiplication read deferred
// operands so; every other operation first computes the deferred column
// (settle). Each value is the same IEEE operation on the same operands as
// the pass would have made, in the same order (the build targets no fused
// multiply-add, so a product is rounded before it is added), and the
// square's NA lanes go through the element function as SquareKernel sends
// them; because none of these operations fails, when the value is made
// does not change which error an observation reports first.
template <Deferred D> struct DeferredRead {
    static constexpr bool Checked = D == Deferred::Square;
    const double* p;
    double c;
    Vec v;
    DeferredRead(const double* values, double constant)
        : p(values), c(constant), v(broadcast(constant)) {}
    double operator[](int i) const {
        const double x = p[i];
        if constexpr (D == Deferred::ScaleRight) return x * c;
        if constexpr (D == Deferred::ScaleLeft) return c * x;
        if constexpr (D == Deferred::Square) return elem::power(x, 2.0);
        if constexpr (D == Deferred::Abs) return std::fabs(x);
        if constexpr (D == Deferred::Negate) return -x;
    }
    Vec lanes(int i) const {
        const Vec x = load(p + i);
        if constexpr (D == Deferred::ScaleRight) return x * v;
        if constexpr (D == Deferred::ScaleLeft) return v * x;
        if constexpr (D == Deferred::Square) return x * x;
        if constexpr (D == Deferred::Abs) return absLanes(x);
        if constexpr (D == Deferred::Negate) return -x;
    }
    Mask exact(int i) const {
        if constexpr (D == Deferred::Square) return naLanes(load(p + i));
        return Mask{};
    }
};

// Calls g with the reader of a slot.
template <class G> void withReader(const Slot& s, G g) {
    if (s.isConstant) {
        g(ConstantRead(s.constant));
        return;
    }
    switch (s.deferred) {
    case Deferred::None:
        g(ColumnRead{s.values});
        break;
    case Deferred::ScaleRight:
        g(DeferredRead<Deferred::ScaleRight>(s.values, s.constant));
        break;
    case Deferred::ScaleLeft:
        g(DeferredRead<Deferred::ScaleLeft>(s.values, s.constant));
        break;
    case Deferred::Square:
        g(DeferredRead<Deferred::Square>(s.values, s.constant));
        break;
    case Deferred::Abs:
        g(DeferredRead<Deferred::Abs>(s.values, s.constant));
        break;
    case Deferred::Negate:
        g(DeferredRead<Deferred::Negate>(s.values, s.constant));
        break;
    }
}

template <class R> constexpr bool IsDeferredRead = false;
template <Deferred D> constexpr bool IsDeferredRead<DeferredRead<D>> = true;

// The lane kernel of an operation: Exists when there is one; Checked when
// it names lanes for the element function (exact) before it computes.
template <class F> struct BinaryKernel {
    static constexpr bool Exists = false;
    static constexpr bool Checked = false;
    static Mask exact(Vec, Vec) { return Mask{}; }
    static Vec lanes(Vec a, Vec) { return a; }
};
struct PureBinary {
    static constexpr bool Exists = true;
    static constexpr bool Checked = false;
    static Mask exact(Vec, Vec) { return Mask{}; }
};
struct NAChecked {
    static constexpr bool Exists = true;
    static constexpr bool Checked = true;
    static Mask exact(Vec a, Vec b) { return naLanes(a) | naLanes(b); }
};
template <> struct BinaryKernel<elem::Add> : PureBinary {
    static Vec lanes(Vec a, Vec b) { return a + b; }
};
template <> struct BinaryKernel<elem::Subtract> : PureBinary {
    static Vec lanes(Vec a, Vec b) { return a - b; }
};
template <> struct BinaryKernel<elem::ReverseSubtract> : PureBinary {
    static Vec lanes(Vec a, Vec b) { return b - a; }
};
template <> struct BinaryKernel<elem::Multiply> : PureBinary {
    static Vec lanes(Vec a, Vec b) { return a * b; }
};
template <> struct BinaryKernel<elem::Divide> : NAChecked {
    static Mask exact(Vec a, Vec b) { return NAChecked::exact(a, b) | (b == Vec{}); }
    static Vec lanes(Vec a, Vec b) { return a / b; }
};
template <> struct BinaryKernel<elem::ReverseDivide> : NAChecked {
    static Mask exact(Vec a, Vec b) { return NAChecked::exact(a, b) | (a == Vec{}); }
    static Vec lanes(Vec a, Vec b) { return b / a; }
};
template <> struct BinaryKernel<elem::Greater> : NAChecked {
    static Vec lanes(Vec a, Vec b) { return truthLanes(a > b); }
};
template <> struct BinaryKernel<elem::Less> : NAChecked {
    static Vec lanes(Vec a, Vec b) { return truthLanes(a < b); }
};
template <> struct BinaryKernel<elem::GreaterEqual> : NAChecked {
    static Vec lanes(Vec a, Vec b) { return truthLanes(a >= b); }
};
template <> struct BinaryKernel<elem::LessEqual> : NAChecked {
    static Vec lanes(Vec a, Vec b) { return truthLanes(a <= b); }
};
template <> struct BinaryKernel<elem::Equal> : NAChecked {
    static Vec lanes(Vec a, Vec b) { return truthLanes(a == b); }
};
template <> struct BinaryKernel<elem::NotEqual> : NAChecked {
    static Vec lanes(Vec a, Vec b) { return truthLanes(a != b); }
};
template <> struct BinaryKernel<elem::And> : NAChecked {
    static Vec lanes(Vec a, Vec b) { return truthLanes((a != Vec{}) & (b != Vec{})); }
};
template <> struct BinaryKernel<elem::Or> : NAChecked {
    static Vec lanes(Vec a, Vec b) { return truthLanes((a != Vec{}) | (b != Vec{})); }
};
// x ^ 2 with the exponent a constant: x * x, as the element function does.
struct SquareKernel : NAChecked {
    static Mask exact(Vec a, Vec) { return naLanes(a); }
    static Vec lanes(Vec a, Vec) { return a * a; }
};

template <class F> struct UnaryKernel {
    static constexpr bool Exists = false;
    static constexpr bool Checked = false;
    static Mask exact(Vec) { return Mask{}; }
    static Vec lanes(Vec x) { return x; }
};
struct PureUnary {
    static constexpr bool Exists = true;
    static constexpr bool Checked = false;
    static Mask exact(Vec) { return Mask{}; }
};
struct CheckedUnary {
    static constexpr bool Exists = true;
    static constexpr bool Checked = true;
};
template <class G> Vec eachLane(Vec x, G g) {
    for (int l = 0; l < Lanes; ++l)
        x[l] = g(x[l]);
    return x;
}
template <> struct UnaryKernel<elem::Negate> : PureUnary {
    static Vec lanes(Vec x) { return -x; }
};
template <> struct UnaryKernel<elem::Abs> : PureUnary {
    static Vec lanes(Vec x) { return absLanes(x); }
};
template <> struct UnaryKernel<elem::Log> : CheckedUnary {
    static Mask exact(Vec x) { return ~((x > Vec{}) & (x <= broadcast(Largest))); }
    static Vec lanes(Vec x) {
        return eachLane(x, [](double v) { return std::log(v); });
    }
};
template <> struct UnaryKernel<elem::Sqr> : CheckedUnary {
    static Mask exact(Vec x) { return ~((x >= Vec{}) & (x <= broadcast(Largest))); }
    static Vec lanes(Vec x) {
        return eachLane(x, [](double v) { return std::sqrt(v); });
    }
};
template <> struct UnaryKernel<elem::Exp> : CheckedUnary {
    static Mask exact(Vec x) { return ~((x >= broadcast(-Largest)) & (x <= broadcast(350.0))); }
    static Vec lanes(Vec x) {
        return eachLane(x, [](double v) { return std::exp(v); });
    }
};
template <> struct UnaryKernel<elem::Inv> : CheckedUnary {
    static Mask exact(Vec x) { return naLanes(x) | (x == Vec{}); }
    static Vec lanes(Vec x) { return broadcast(1.0) / x; }
};

// Observations from .. to - 1 through the element function. Each
// observation reads its operands before its result is written, so the
// output may be an operand column.
template <class F, class A, class B>
void binaryExact(const A& a, const B& b, double* out, Block& block, int from, int to) {
    for (int i = from; i < to; ++i) {
        int e = 0;
        out[i] = F::f(a[i], b[i], e);
        if (e != 0) block.mark(i, e);
    }
}

template <class F, class K, class A, class B>
void binaryLoop(const A& a, const B& b, double* out, Block& block) {
    const int n = block.count;
    int i = 0;
    if constexpr (K::Exists) {
        for (; i + Lanes <= n; i += Lanes) {
            if constexpr (A::Checked || B::Checked) {
                if (anyLane(a.exact(i) | b.exact(i))) {
                    binaryExact<F>(a, b, out, block, i, i + Lanes);
                    continue;
                }
            }
            const Vec x = a.lanes(i), y = b.lanes(i);
            if constexpr (K::Checked) {
                if (anyLane(K::exact(x, y))) {
                    binaryExact<F>(a, b, out, block, i, i + Lanes);
                    continue;
                }
            }
            store(out + i, K::lanes(x, y));
        }
    }
    binaryExact<F>(a, b, out, block, i, n);
}

template <class F, class K = BinaryKernel<F>>
void binary(Slot& a, const Slot& b, double* out, Block& block) {
    if (a.isConstant && b.isConstant) {
        int e = 0;
        a.constant = F::f(a.constant, b.constant, e);
        if (e != 0) block.markAll(e);
        return;
    }
    if (a.isConstant)
        binaryLoop<F, K>(ConstantRead(a.constant), ColumnRead{b.values}, out, block);
    else if (b.isConstant)
        binaryLoop<F, K>(ColumnRead{a.values}, ConstantRead(b.constant), out, block);
    else
        binaryLoop<F, K>(ColumnRead{a.values}, ColumnRead{b.values}, out, block);
    a.values = out;
    a.isConstant = false;
    a.inPlace = false;
}

// A slot's result now in a column of its own.
void columnResult(Slot& s, const double* column) {
    s.values = column;
    s.isConstant = false;
    s.deferred = Deferred::None;
    s.inPlace = false;
}

// Computes a slot's deferred operation into the slot's own column.
void settle(Slot& s, double* column, int n) {
    if (s.isConstant || s.deferred == Deferred::None) return;
    withReader(s, [&](const auto& r) {
        using R = std::decay_t<decltype(r)>;
        if constexpr (IsDeferredRead<R>) {
            int i = 0;
            for (; i + Lanes <= n; i += Lanes) {
                if constexpr (R::Checked) {
                    if (anyLane(r.exact(i))) {
                        for (int j = i; j < i + Lanes; ++j)
                            column[j] = r[j];
                        continue;
                    }
                }
                store(column + i, r.lanes(i));
            }
            for (; i < n; ++i)
                column[i] = r[i];
        }
    });
    columnResult(s, column);
}

// Addition, subtraction and multiplication, reading deferred operands as
// they go (one of them at most; a second is computed first).
template <class F> void fusedBinary(Slot& a, Slot& b, double* out, double* bColumn, Block& block) {
    if (a.isConstant && b.isConstant) {
        binary<F>(a, b, out, block);
        return;
    }
    if (a.deferred != Deferred::None && b.deferred != Deferred::None)
        settle(b, bColumn, block.count);
    withReader(a, [&](const auto& ra) {
        withReader(b, [&](const auto& rb) {
            using RA = std::decay_t<decltype(ra)>;
            using RB = std::decay_t<decltype(rb)>;
            if constexpr (!(IsDeferredRead<RA> && IsDeferredRead<RB>))
                binaryLoop<F, BinaryKernel<F>>(ra, rb, out, block);
        });
    });
    columnResult(a, out);
}

// The operation of a binary code in the column evaluator: the operands are
// the slots at depths sp - 1 (a) and sp (b), the result replaces a.
template <class F> void columnBinary(Slot& a, Slot& b, ColumnStack& columns, int sp, Block& block) {
    settle(a, columns.column(sp - 1), block.count);
    settle(b, columns.column(sp), block.count);
    binary<F>(a, b, columns.column(sp - 1), block);
}
template <>
void columnBinary<elem::Add>(Slot& a, Slot& b, ColumnStack& columns, int sp, Block& block) {
    fusedBinary<elem::Add>(a, b, columns.column(sp - 1), columns.column(sp), block);
}
template <>
void columnBinary<elem::Subtract>(Slot& a, Slot& b, ColumnStack& columns, int sp, Block& block) {
    fusedBinary<elem::Subtract>(a, b, columns.column(sp - 1), columns.column(sp), block);
}
// A column times a constant is deferred. The product may keep the deeper
// operand's values (its own column, or a series); it keeps the other
// operand's only when they are a series', as the next operation on the
// stack may write that operand's column.
template <>
void columnBinary<elem::Multiply>(Slot& a, Slot& b, ColumnStack& columns, int sp, Block& block) {
    if (!a.isConstant && a.deferred == Deferred::None && b.isConstant) {
        a.deferred = Deferred::ScaleRight;
        a.constant = b.constant;
        return;
    }
    if (a.isConstant && !b.isConstant && b.deferred == Deferred::None && b.inPlace) {
        const double c = a.constant;
        a = b;
        a.deferred = Deferred::ScaleLeft;
        a.constant = c;
        return;
    }
    fusedBinary<elem::Multiply>(a, b, columns.column(sp - 1), columns.column(sp), block);
}
// A column raised to a constant power: to 0 every observation is 1 (NA
// included), to 2 it is the square (deferred); other powers go through the
// element function.
template <>
void columnBinary<elem::Power>(Slot& a, Slot& b, ColumnStack& columns, int sp, Block& block) {
    if (!a.isConstant && b.isConstant && b.constant == 0.0) {
        a = Slot{nullptr, 1.0, true};
        return;
    }
    settle(a, columns.column(sp - 1), block.count);
    settle(b, columns.column(sp), block.count);
    if (!a.isConstant && b.isConstant && b.constant == 2.0)
        a.deferred = Deferred::Square;
    else
        binary<elem::Power>(a, b, columns.column(sp - 1), block);
}

// A function of three arguments, one observation at a time; the result
// replaces the deepest argument's slot.
template <class F> void ternary(Slot& a, const Slot& b, const Slot& c, double* out, Block& block) {
    if (a.isConstant && b.isConstant && c.isConstant) {
        int e = 0;
        a.constant = F::f(a.constant, b.constant, c.constant, e);
        if (e != 0) block.markAll(e);
        return;
    }
    for (int i = 0; i < block.count; ++i) {
        int e = 0;
        out[i] =
            F::f(a.isConstant ? a.constant : a.values[i], b.isConstant ? b.constant : b.values[i],
                 c.isConstant ? c.constant : c.values[i], e);
        if (e != 0) block.mark(i, e);
    }
    columnResult(a, out);
}

template <class F> void unary(Slot& x, double* out, Block& block) {
    using K = UnaryKernel<F>;
    if (x.isConstant) {
        int e = 0;
        x.constant = F::f(x.constant, e);
        if (e != 0) block.markAll(e);
        return;
    }
    const int n = block.count;
    const double* in = x.values;
    int i = 0;
    if constexpr (K::Exists) {
        for (; i + Lanes <= n; i += Lanes) {
            const Vec v = load(in + i);
            if constexpr (K::Checked) {
                if (anyLane(K::exact(v))) {
                    for (int j = i; j < i + Lanes; ++j) {
                        int e = 0;
                        out[j] = F::f(in[j], e);
                        if (e != 0) block.mark(j, e);
                    }
                    continue;
                }
            }
            store(out + i, K::lanes(v));
        }
    }
    for (; i < n; ++i) {
        int e = 0;
        out[i] = F::f(in[i], e);
        if (e != 0) block.mark(i, e);
    }
    columnResult(x, out);
}

// The operation of a unary code in the column evaluator; ABS and negation
// of a column are deferred.
template <class F> void columnUnary(Slot& x, double* out, Block& block) {
    settle(x, out, block.count);
    unary<F>(x, out, block);
}
template <class F, Deferred D> void deferredUnary(Slot& x, double* out, Block& block) {
    settle(x, out, block.count);
    if (x.isConstant)
        unary<F>(x, out, block);
    else
        x.deferred = D;
}
template <> void columnUnary<elem::Abs>(Slot& x, double* out, Block& block) {
    deferredUnary<elem::Abs, Deferred::Abs>(x, out, block);
}
template <> void columnUnary<elem::Negate>(Slot& x, double* out, Block& block) {
    deferredUnary<elem::Negate, Deferred::Negate>(x, out, block);
}

// The last step over the block: values of a clean magnitude pass, tiny
// ones become 0; NA, infinities and huge values go through elem::finish.
template <class R> void finishLoop(const R& in, double* out, Block& block) {
    const int n = block.count;
    auto exact = [&](int from, int to) {
        for (int j = from; j < to; ++j) {
            int e = 0;
            out[j] = elem::finish(in[j], e);
            if (e != 0) block.mark(j, e);
        }
    };
    int i = 0;
    for (; i + Lanes <= n; i += Lanes) {
        if constexpr (R::Checked) {
            if (anyLane(in.exact(i))) {
                exact(i, i + Lanes);
                continue;
            }
        }
        const Vec v = in.lanes(i);
        const Vec m = absLanes(v);
        if (anyLane(~(m <= broadcast(1e150)))) {
            exact(i, i + Lanes);
            continue;
        }
        store(out + i, (Vec)((Mask)v & ~(m < broadcast(1e-150))));
    }
    exact(i, n);
}

void finishBlock(const Slot& top, double* out, Block& block) {
    const int n = block.count;
    if (top.isConstant) {
        int e = 0;
        const double v = elem::finish(top.constant, e);
        if (e != 0) block.markAll(e);
        std::fill(out, out + n, v);
        return;
    }
    withReader(top, [&](const auto& r) {
        using R = std::decay_t<decltype(r)>;
        if constexpr (!std::is_same_v<R, ConstantRead>) finishLoop(r, out, block);
    });
}

// Computes the deferred operations of the slots at depths from .. to.
void settleAll(Slot* slots, ColumnStack& columns, int from, int to, int n) {
    for (int d = from; d <= to; ++d)
        settle(slots[d], columns.column(d), n);
}

// Asks the processor to fetch the operand's next block while this one is
// computed: a block's passes run over columns in the first-level cache,
// and without this the first pass over each series would wait for memory.
void prefetchNextBlock(const double* data, std::int64_t from, std::int64_t end) {
    constexpr int LineDoubles = 64 / sizeof(double);
    const std::int64_t to = std::min<std::int64_t>(from + EvaluationBlockSize, end);
    for (std::int64_t t = from; t < to; t += LineDoubles)
        __builtin_prefetch(data + t);
}

// A column made one observation at a time (calendar values, trend).
template <class G> void generated(Slot& s, double* out, int first, int n, G g) {
    for (int i = 0; i < n; ++i)
        out[i] = g(first + i);
    columnResult(s, out);
}

// Runs the operations from ip to op::End over the block on this thread's
// column stack, whose slots up to depth sp hold the operands already there;
// the depth at the end, or -1 after a code the column evaluator does not
// know (every observation is then marked failed).
int runColumnOperations(RPNequation& eq, const std::int32_t* ip, int first, int sp, Block& block) {
    const int count = block.count;
    ColumnStack& columns = columnStack; // this thread's
    Slot* slots = columns.slots;
    for (;;) {
        const std::int32_t code = *ip;
        if (code == op::End) break;
        switch (code) {
        case op::Series: {
            Slot& s = slots[++sp];
            const std::size_t m = static_cast<std::size_t>(ip[1]);
            const double* data = eq.seriesData[m];
            const std::int64_t t0 = static_cast<std::int64_t>(first) + eq.seriesLag[m];
            if (data != nullptr && t0 >= 0 && t0 + count <= eq.observationCount) {
                columnResult(s, data + t0);
                s.inPlace = true;
                prefetchNextBlock(data, t0 + count, eq.observationCount);
            } else {
                double* col = columns.column(sp);
                for (int i = 0; i < count; ++i)
                    col[i] = seriesValue(eq, ip[1], first + i);
                columnResult(s, col);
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
        case op::Param:
            slots[++sp] = Slot{nullptr, eq.ownParam(ip[1]), true};
            break;
        case op::Statistic:
            slots[++sp] = Slot{nullptr, eq.statistics[static_cast<std::size_t>(ip[1])], true};
            break;
        case op::Trend: {
            const int k = ip[1];
            ++sp;
            generated(slots[sp], columns.column(sp), first, count,
                      [k](int obs) { return static_cast<double>(obs) + k; });
            break;
        }
        case op::Rnd:
        case op::Nrnd:
            ++sp;
            if (eq.presetDraws != nullptr) {
                columnResult(slots[sp], eq.presetDraws + (first - eq.presetFirst));
                slots[sp].inPlace = true;
            } else if (code == op::Rnd) {
                generated(slots[sp], columns.column(sp), first, count,
                          [](int) { return uniformDraw(); });
            } else {
                generated(slots[sp], columns.column(sp), first, count,
                          [](int) { return drawStandardNormal(); });
            }
            break;
        case op::Seasonal: {
            const int k = ip[1];
            ++sp;
            generated(slots[sp], columns.column(sp), first, count,
                      [k](int obs) { return seasonalValue(k, obs); });
            break;
        }
        case op::Bracket: {
            const ARMAstruct* terms = eq.armaTerms.get();
            ++sp;
            generated(slots[sp], columns.column(sp), first, count, [terms](int obs) {
                return terms != nullptr ? terms->historyValue(obs) : 0.0;
            });
            break;
        }
        case op::Year:
        case op::Quarter:
        case op::Month:
        case op::Day:
        case op::Weekday: {
            const int k = ip[1];
            ++sp;
            generated(slots[sp], columns.column(sp), first, count,
                      [k, code](int obs) { return calendarValue(code, obs + k); });
            break;
        }
        case op::MakeNA:
            slots[sp] = Slot{nullptr, NA, true};
            break;
#define QUARIX_UNARY_CASE(c, name)                                                                 \
    case c:                                                                                        \
        columnUnary<elem::name>(slots[sp], columns.column(sp), block);                             \
        break;
            QUARIX_UNARY_OPERATIONS(QUARIX_UNARY_CASE)
            // A program that draws is evaluated one observation at a time
            // above; its codes keep their cases here all the same.
            QUARIX_UNARY_DRAW_OPERATIONS(QUARIX_UNARY_CASE)
#undef QUARIX_UNARY_CASE
#define QUARIX_BINARY_CASE(c, name)                                                                \
    case c:                                                                                        \
        columnBinary<elem::name>(slots[sp - 1], slots[sp], columns, sp, block);                    \
        --sp;                                                                                      \
        break;
            QUARIX_BINARY_OPERATIONS(QUARIX_BINARY_CASE)
            QUARIX_BINARY_DRAW_OPERATIONS(QUARIX_BINARY_CASE)
#undef QUARIX_BINARY_CASE
#define QUARIX_TERNARY_CASE(c, name)                                                               \
    case c:                                                                                        \
        settleAll(slots, columns, sp - 2, sp, count);                                              \
        ternary<elem::name>(slots[sp - 2], slots[sp - 1], slots[sp], columns.column(sp - 2),       \
                            block);                                                                \
        sp -= 2;                                                                                   \
        break;
            QUARIX_TERNARY_OPERATIONS(QUARIX_TERNARY_CASE)
#undef QUARIX_TERNARY_CASE
        case op::BetaIncDer: {
            settleAll(slots, columns, sp - 3, sp, count);
            Slot& x = slots[sp - 3];
            const Slot* rest[3] = {&slots[sp - 2], &slots[sp - 1], &slots[sp]};
            double* col = columns.column(sp - 3);
            auto value = [](const Slot& slot, int i) {
                return slot.isConstant ? slot.constant : slot.values[i];
            };
            for (int i = 0; i < count; ++i) {
                int e = 0;
                col[i] = elem::BetaIncDer::f(value(x, i), value(*rest[0], i), value(*rest[1], i),
                                             value(*rest[2], i), e);
                if (e != 0) block.mark(i, e);
            }
            columnResult(x, col);
            sp -= 3;
            break;
        }
        default:
            block.markAll(err::InternalError);
            return -1;
        }
        ip += operationWords(code);
    }
    return sp;
}

// The last step of a block whose operations ran to depth sp (-1: they
// stopped at an unknown code): the values into out, NA where an
// observation failed. True when any failed.
bool finishColumns(int sp, double* out, Block& block) {
    if (sp < 0) {
        std::fill(out, out + block.count, NA);
        return true;
    }
    finishBlock(columnStack.slots[sp], out, block);
    if (block.failed)
        for (int i = 0; i < block.count; ++i)
            if (block.errors[i] != 0) out[i] = NA;
    return block.failed;
}

} // namespace

bool evaluateBlock(RPNequation& eq, int first, int count, double* out, std::uint16_t* errors) {
    std::fill(errors, errors + count, std::uint16_t{0});
    if ((eq.needsObservationOrder() && eq.presetDraws == nullptr) || usesAddFactors(eq)) {
        // Draws and subexpressions follow the observations in order, and the
        // add factors read the model variable: one observation at a time.
        bool failed = false;
        for (int i = 0; i < count; ++i) {
            out[i] = evaluateAt(eq, first + i);
            if (errorPending()) {
                errors[i] = static_cast<std::uint16_t>(pendingErrorCode());
                clearError();
                out[i] = NA;
                failed = true;
            }
        }
        return failed;
    }
    Block block{count, errors};
    columnStack.slots[0] = Slot{};
    const int sp = runColumnOperations(eq, eq.program(), first, 0, block);
    return finishColumns(sp, out, block);
}

bool evaluatePrefixBlock(RPNequation& eq, int first, int count, std::uint16_t* errors,
                         HeldBlock& held) {
    std::fill(errors, errors + count, std::uint16_t{0});
    Block block{count, errors};
    Slot* slots = columnStack.slots;
    slots[0] = Slot{};
    const int sp = runColumnOperations(eq, eq.program(), first, 0, block);
    held.first = first;
    held.count = count;
    held.failed = block.failed;
    held.operands.clear();
    held.columns.clear();
    for (int d = 1; d <= sp; ++d) {
        const Slot& slot = slots[d];
        HeldBlock::Operand o;
        o.constant = slot.constant;
        o.isConstant = slot.isConstant;
        o.deferred = static_cast<std::uint8_t>(slot.deferred);
        if (!slot.isConstant && !slot.inPlace) {
            // A column of this thread's stack, which the next block reuses.
            o.column = static_cast<std::ptrdiff_t>(held.columns.size());
            held.columns.insert(held.columns.end(), slot.values, slot.values + count);
        } else {
            o.values = slot.values;
        }
        held.operands.push_back(o);
    }
    return block.failed;
}

bool resumeBlock(RPNequation& eq, int prefixEnd, const HeldBlock& held, double* out,
                 std::uint16_t* errors) {
    Block block{held.count, errors};
    block.failed = held.failed;
    Slot* slots = columnStack.slots;
    slots[0] = Slot{};
    int sp = 0;
    for (const HeldBlock::Operand& o : held.operands) {
        Slot& slot = slots[++sp];
        slot.values = o.column >= 0 ? held.columns.data() + o.column : o.values;
        slot.constant = o.constant;
        slot.isConstant = o.isConstant;
        slot.deferred = static_cast<Deferred>(o.deferred);
        // Kept columns, like a series' data, are never written by what follows.
        slot.inPlace = !o.isConstant;
    }
    sp = runColumnOperations(eq, eq.code.data() + prefixEnd, held.first, sp, block);
    return finishColumns(sp, out, block);
}

namespace {

// The operations that load an operand: they never fail.
bool isLoad(std::int32_t code) {
    switch (code) {
    case op::Series:
    case op::Constant:
    case op::Coefficient:
    case op::Param:
    case op::Statistic:
    case op::Trend:
    case op::Seasonal:
    case op::Year:
    case op::Quarter:
    case op::Month:
    case op::Day:
    case op::Weekday:
        return true;
    default:
        return false;
    }
}

// The operations that are pure functions of the observation's operands.
bool isPureOperation(std::int32_t code) {
    switch (code) {
    case op::Bracket:
    case op::MakeNA:
#define QUARIX_PURE_CASE(c, name) case c:
        QUARIX_UNARY_ELEMENT_OPERATIONS(QUARIX_PURE_CASE)
        QUARIX_BINARY_ELEMENT_OPERATIONS(QUARIX_PURE_CASE)
        QUARIX_TERNARY_ELEMENT_OPERATIONS(QUARIX_PURE_CASE)
#undef QUARIX_PURE_CASE
        return true;
    default:
        return isLoad(code);
    }
}

// The pure operations that never fail: loads, sums, differences, products,
// negation and ABS.
bool neverFails(std::int32_t code) {
    switch (code) {
    case op::Add:
    case op::Subtract:
    case op::ReverseSubtract:
    case op::Multiply:
    case op::Negate:
    case op::Abs:
        return true;
    default:
        return isLoad(code);
    }
}

} // namespace

bool evaluatesOnAnyThread(const RPNequation& eq) {
    if (eq.code.empty()) return false;
    const int end = eq.endIndex();
    for (int i = 5; i < end; i += operationWords(eq.code[static_cast<std::size_t>(i)])) {
        const std::int32_t c = eq.code[static_cast<std::size_t>(i)];
        if ((c == op::Rnd || c == op::Nrnd) && eq.presetDraws != nullptr) continue;
        if (!isPureOperation(c)) return false;
    }
    return true;
}

std::int32_t drawnAhead(const RPNequation& eq, int& failingPrefixEnd) {
    failingPrefixEnd = 0;
    if (eq.code.empty() || eq.drawRandom == 0 || eq.usesSubexpressions()) return 0;
    std::int32_t draw = 0;
    int drawAt = 0;
    bool mayFailBefore = false;
    const int end = eq.endIndex();
    for (int i = 5; i < end; i += operationWords(eq.code[static_cast<std::size_t>(i)])) {
        const std::int32_t c = eq.code[static_cast<std::size_t>(i)];
        if (c == op::Rnd || c == op::Nrnd) {
            if (draw != 0) return 0;
            draw = c;
            drawAt = i;
        } else if (!isPureOperation(c)) {
            // Another draw or a library function, whose failures the
            // columns report without their arguments.
            return 0;
        } else if (draw == 0 && !neverFails(c)) {
            mayFailBefore = true;
        }
    }
    if (draw != 0 && mayFailBefore) failingPrefixEnd = drawAt;
    return draw;
}

ProgramPrefix::ProgramPrefix(RPNequation& eq, int prefixEnd)
    : eq_(eq), at_(prefixEnd), kept_(eq.code[static_cast<std::size_t>(prefixEnd)]), keptDraws_(eq.presetDraws) {
    // The draws the program no longer reaches need no values, but a preset
    // pointer keeps its blocks on the column path.
    static const double noDraw = NA;
    eq_.code[static_cast<std::size_t>(at_)] = op::End;
    if (eq_.presetDraws == nullptr) eq_.presetDraws = &noDraw;
}

ProgramPrefix::~ProgramPrefix() {
    eq_.code[static_cast<std::size_t>(at_)] = kept_;
    eq_.presetDraws = keptDraws_;
}

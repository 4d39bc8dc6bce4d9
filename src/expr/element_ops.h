// element_ops.h - the value of each operation on one observation, with its NA and error rules.
//
// The one-observation evaluator and the column evaluator both compute every
// value through these functions, so the two paths give the same bits. A
// function returns the value and sets `e` to an error code when the
// operation fails (the value is then NA). The rules: arithmetic with NA is
// NA; a / b with either side NA is NA (NA / 0 too, silently), a number
// divided by 0 raises 66; a ^ 0 is 1 for any a, NA included; a negative a to
// a power that is no whole number raises 471; LOG of a value not above 0 raises 64;
// SQR of a negative value 67; EXP above 350 raises 60; order comparisons with
// NA are NA; "=" and "<>" treat NA as a value equal only to NA; AND with an
// NA is NA; OR is 1 when either side is a nonzero number.
#pragma once

#include "core/error_codes.h"
#include "core/na.h"

#include <cmath>

namespace elem {

inline double na() {
    return NA;
}
inline double truth(bool b) {
    return b ? 1.0 : 0.0;
}

// ---- binary ----
struct Add {
    static double f(double a, double b, int&) { return a + b; }
};
struct Subtract {
    static double f(double a, double b, int&) { return a - b; }
};
struct ReverseSubtract {
    static double f(double a, double b, int&) { return b - a; }
};
struct Multiply {
    static double f(double a, double b, int&) { return a * b; }
};
// NA / 0 is NA without an error; a number divided by 0 raises 66.
inline double divide(double a, double b, int& e) {
    if (isNA(b) || isNA(a)) return na();
    if (b == 0.0) {
        e = err::DivisionByZero;
        return na();
    }
    return a / b;
}
struct Divide {
    static double f(double a, double b, int& e) { return divide(a, b, e); }
};
struct ReverseDivide {
    static double f(double a, double b, int& e) { return divide(b, a, e); }
};
inline double power(double a, double b) {
    if (b == 0.0) return 1.0;
    if (isNA(a) || isNA(b)) return na();
    if (b == 2.0) return a * a;
    return std::pow(a, b);
}
// A negative base to a power that is no whole number has no real value:
// NA with error 471.
inline double checkedPower(double a, double b, int& e) {
    if (!isNA(a) && a < 0 && !isNA(b) && b != std::floor(b)) {
        e = err::NegativeToNonIntegerPower;
        return na();
    }
    return power(a, b);
}
struct Power {
    static double f(double a, double b, int& e) { return checkedPower(a, b, e); }
};
struct ReversePower {
    static double f(double a, double b, int& e) { return checkedPower(b, a, e); }
};
struct ReverseLog {
    static double f(double a, double b, int& e) {
        if (isNA(a) || isNA(b)) return na();
        if (!(a > 0) || !(b > 0)) {
            e = err::IllegalFunctionArgument;
            return na();
        }
        return std::log(a) / std::log(b);
    }
};
struct Logx {
    static double f(double a, double b, int& e) {
        if (isNA(a) || isNA(b)) return na();
        if (!(a > 0)) {
            e = err::LogOfNonPositive;
            return na();
        }
        if (!(b > 1)) {
            e = err::InvalidArgument;
            return na();
        }
        return std::log(a) / std::log(b);
    }
};
struct And {
    static double f(double a, double b, int&) {
        if (isNA(a) || isNA(b)) return na();
        return truth(a != 0.0 && b != 0.0);
    }
};
struct Or {
    static double f(double a, double b, int&) {
        const bool aTrue = !isNA(a) && a != 0.0;
        const bool bTrue = !isNA(b) && b != 0.0;
        if (aTrue || bTrue) return 1.0;
        if (isNA(a) || isNA(b)) return na();
        return 0.0;
    }
};
struct Equal {
    static double f(double a, double b, int&) {
        const bool an = isNA(a), bn = isNA(b);
        if (an || bn) return truth(an && bn);
        return truth(a == b);
    }
};
struct NotEqual {
    static double f(double a, double b, int&) {
        const bool an = isNA(a), bn = isNA(b);
        if (an || bn) return truth(!(an && bn));
        return truth(a != b);
    }
};
struct Greater {
    static double f(double a, double b, int&) { return isNA(a) || isNA(b) ? na() : truth(a > b); }
};
struct Less {
    static double f(double a, double b, int&) { return isNA(a) || isNA(b) ? na() : truth(a < b); }
};
struct GreaterEqual {
    static double f(double a, double b, int&) { return isNA(a) || isNA(b) ? na() : truth(a >= b); }
};
struct LessEqual {
    static double f(double a, double b, int&) { return isNA(a) || isNA(b) ? na() : truth(a <= b); }
};
struct Nan {
    static double f(double a, double b, int&) { return isNA(a) ? b : a; }
};
struct Modulus {
    static double f(double a, double b, int& e) {
        if (isNA(a) || isNA(b)) return na();
        if (b == 0.0) {
            e = err::DivisionByZero;
            return na();
        }
        return std::fmod(a, b);
    }
};

// ---- unary ----
struct Negate {
    static double f(double x, int&) { return -x; }
};
struct Abs {
    static double f(double x, int&) { return std::fabs(x); }
};
struct Log {
    static double f(double x, int& e) {
        if (isNA(x)) return na();
        if (!(x > 0)) {
            e = err::LogOfNonPositive;
            return na();
        }
        return std::log(x);
    }
};
struct Log10 {
    static double f(double x, int& e) {
        const double v = Log::f(x, e);
        return e != 0 || isNA(v) ? v : v / std::log(10.0);
    }
};
struct Sqr {
    static double f(double x, int& e) {
        if (isNA(x)) return na();
        if (x < 0) {
            e = err::SquareRootOfNegative;
            return na();
        }
        return std::sqrt(x);
    }
};
struct Exp {
    static double f(double x, int& e) {
        if (isNA(x)) return na();
        if (x > 350) {
            e = err::Overflow;
            return na();
        }
        return std::exp(x);
    }
};
// Functions without an error of their own: NA in, NA out; a value outside
// the function's domain gives NA.
inline double domain(double v) {
    return std::isnan(v) ? na() : v;
}
struct Sin {
    static double f(double x, int&) { return isNA(x) ? na() : std::sin(x); }
};
struct Cos {
    static double f(double x, int&) { return isNA(x) ? na() : std::cos(x); }
};
struct Tan {
    static double f(double x, int&) { return isNA(x) ? na() : std::tan(x); }
};
struct Asin {
    static double f(double x, int&) { return isNA(x) ? na() : domain(std::asin(x)); }
};
struct Acos {
    static double f(double x, int&) { return isNA(x) ? na() : domain(std::acos(x)); }
};
struct Atan {
    static double f(double x, int&) { return isNA(x) ? na() : std::atan(x); }
};
struct Floor {
    static double f(double x, int&) { return isNA(x) ? na() : std::floor(x); }
};
struct Ceil {
    static double f(double x, int&) { return isNA(x) ? na() : std::ceil(x); }
};
struct Round {
    static double f(double x, int&) {
        if (isNA(x)) return na();
        return x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
    }
};
struct Inv {
    static double f(double x, int& e) { return divide(1.0, x, e); }
};

// ---- three arguments ----
inline double recode(double c, double a, double b) {
    if (isNA(c)) return na();
    return c != 0.0 ? a : b;
}

// The last step of every evaluation: an NA result becomes the one NA
// pattern; a result above 1e150 in magnitude (an infinity included) raises
// 60; one below 1e-150 becomes exactly 0.
inline double finish(double v, int& e) {
    if (std::isinf(v)) {
        e = err::Overflow;
        return na();
    }
    if (isNA(v)) return na();
    const double m = std::fabs(v);
    if (m > 1e150) {
        e = err::Overflow;
        return na();
    }
    if (m < 1e-150) return 0.0;
    return v;
}

} // namespace elem

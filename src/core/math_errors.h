// math_errors.h - math-library failures and floating-point traps as errors.
//
// The engine computes with IEEE doubles and reads an overflow to infinity
// or a NaN as NA. Where a failure must be reported, the checked functions
// below stand in for the math library: they detect domain errors,
// singularities, overflow and underflow from the arguments and the result,
// and pass the failure to mathErrorHandler, which raises the engine's code
// (60 to 64, 66 to 68, 466, 471) unless an error is already pending. An NA
// argument gives NA without an error; an underflow gives 0 without an error.
// fpeSignalHandler maps a floating-point trap to a code the same way.
#pragma once

// What went wrong in a math function.
enum class MathErrorKind {
    Domain,      // argument outside the function's domain
    Singularity, // argument at a pole
    Overflow,    // result too large
    Underflow,   // result too small (not an error)
    TotalLoss,   // total loss of significance
    PartialLoss, // partial loss of significance
    StackFault,  // floating-point stack fault
};

// Sets result to NA, or to 0 for an underflow; raises the error of the
// failure unless an argument is NA or an error is pending. name is the math
// library's name of the function ("log", "sqrt", "pow", "asin", ...).
// Returns true: the failure has been handled.
bool mathErrorHandler(MathErrorKind kind, const char* name, double x, double y, double& result);
bool mathErrorHandlerLong(MathErrorKind kind, const char* name, long double x, long double y,
                          long double& result);

// Raises the error code of a failure of the named function with arguments x
// and y (see the table in math_errors.cpp).
void mathErrorCode(MathErrorKind kind, const char* name, double x, double y);

// Maps a floating-point trap (signal number and platform/fpe.h subcode) to
// a pending error, unless one is pending, and installs itself again.
void fpeSignalHandler(int signalNumber, int subcode);
// Installs fpeSignalHandler; start-up calls it before any computation.
void installFpeHandler();

// Math functions that report failures through mathErrorHandler.
double checkedLog(double x);
double checkedLog10(double x);
double checkedExp(double x);
double checkedSqrt(double x);
double checkedPow(double x, double y);
double checkedSin(double x);
double checkedCos(double x);
double checkedTan(double x);
double checkedAsin(double x);
double checkedAcos(double x);
double checkedAtan(double x);
double checkedSinh(double x);
double checkedCosh(double x);
double checkedTanh(double x);

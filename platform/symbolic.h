// symbolic.h - the symbolic algebra layer: expressions and lists of the
// engine's formula language as trees that can be simplified, differentiated,
// tested for linearity and printed back as text the expression compiler reads.
//
// Handles. A symbol table (`mathsymtable`) classifies names; an expression
// (`mathexpr`) is a parsed text, a list or the result of an operation. Every
// handle a call returns is new and belongs to the caller, who frees it with
// the matching destroy call (destroying null does nothing). An expression
// keeps no reference to the table it was parsed with.
//
// Text. The syntax is the engine's expression syntax: numbers (1, 2.5, 1E-3,
// 1D-3), NA, names with an optional integer in parentheses (X(-1) is a lag
// of series X, C(2) an element of coefficient vector C: the table decides
// which), other parenthesised name arguments kept as written (M(2,3),
// @TREND(1990:1)), + - * / ^ with unary minus and plus, the comparisons
// = > < >= <= <> and AND, OR, function calls (LOG, EXP, SQR, ABS, SIN, COS,
// RND, D, DLOG and the @-functions), quoted texts as function arguments,
// parentheses. Precedence, tightest first: ^ (left-associative, so A^B^C is
// (A^B)^C), unary minus (so -A^B is -(A^B)), * /, + -, comparisons, AND OR.
// A list is "{" elements separated by commas "}"; "{}" is the empty list.
// Names and function words are read without regard to letter case and kept
// in upper case. Numbers are read and printed locale-independently; a
// printed number reads back as the same double.
//
// Limits. A text longer than MaxTextLength, more than MaxNodes operands and
// operators, or nesting deeper than MaxDepth gives an error expression, as
// does any result of an operation that would pass MaxResultNodes: no input
// makes the layer recurse without bound.
//
// Classes. The table's callback receives an upper-case name and answers its
// class: 43 a coefficient vector, 44 a series, 45 unknown, or another object
// type code (35 scalar, 40 to 42 matrices, 38 group ...). Names declared with
// mathsymtable_add take precedence; without a callback, unknown names get
// 44 when the table's flag is 1 and 45 otherwise.
//
// Derivatives. A symbol is a name with its lag or index: X and X(-1) are
// different symbols. Functions without an analytic derivative here (the
// distributions, the lag macros, the statistics) differentiate to NA when
// they depend on the symbol, so callers fall back to numeric derivatives;
// comparisons and the rounding functions have derivative 0.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::symbolic {

constexpr int MaxTextLength = 65536;
constexpr int MaxNodes = 8192;
constexpr int MaxDepth = 200;
constexpr int MaxResultNodes = 1000000;

// Symbol classes the layer itself looks at.
constexpr int ClassScalar = 35;
constexpr int ClassGroup = 38;
constexpr int ClassCoefficient = 43;
constexpr int ClassSeries = 44;
constexpr int ClassUndefined = 45;

// Classes of an expression (mathexpr_get_priority).
constexpr int PriorityNoValue = 0;     // NA, or an error
constexpr int PriorityRandom = 1;      // draws random numbers
constexpr int PriorityConstant = 2;    // numbers and constant objects only
constexpr int PriorityCoefficient = 3; // coefficients and constants
constexpr int PriorityVarying = 4;     // varies with the observation, no coefficients
constexpr int PriorityVaryingCoef = 5; // varies with the observation, with coefficients

// Kinds of symbol that mathexpr_symlist selects; the mode is their sum
// (31 all, 2 coefficients only, 21 what is neither a coefficient nor a
// scalar or matrix object).
constexpr int SymbolsSeries = 1;      // class 44 and groups (38)
constexpr int SymbolsCoefficient = 2; // class 43
constexpr int SymbolsUndefined = 4;   // class 45
constexpr int SymbolsMatrix = 8;      // scalars and matrices (35, 40, 41, 42)
constexpr int SymbolsOther = 16;      // any other class

struct mathsymtable;
struct mathexpr;

using SymbolClassFunction = std::function<int(const std::string& upperCaseName)>;

mathsymtable* mathsymtable_create(SymbolClassFunction classOf, int flag);
void mathsymtable_destroy(mathsymtable* table);
// Declares a name (read without regard to case) with a class.
void mathsymtable_add(mathsymtable* table, std::string_view name, int symbolClass);

// Parses a text with a table (null: every name unknown). Always a handle; a
// text that does not parse gives an error expression whose text says why.
mathexpr* mathexpr_create(const mathsymtable* table, std::string_view text);
void mathexpr_destroy(mathexpr* e);
int mathexpr_is_error(const mathexpr* e);

// Simplifies in place: folds constants (never into an infinity, a NaN or a
// value outside a function's domain, which stay for the evaluator to
// report), drops 0 and 1 terms and factors, x^1, x^0, x*0, double signs.
// The mode is accepted for the engine's calls (3) and not otherwise read.
void mathexpr_evaluate(mathexpr* e, int mode);

int mathexpr_get_priority(const mathexpr* e);
// One number (not NA); its value (NaN when e is not one number).
int mathexpr_is_number(const mathexpr* e);
double mathexpr_as_number(const mathexpr* e);
// No symbol and no random draw (NA included); false for lists and errors.
int mathexpr_is_numeric(const mathexpr* e);
// A single symbol such as X, X(-1) or C(3).
int mathexpr_is_symbol(const mathexpr* e);
// e (an expression or a list) uses none of the symbols of x (a symbol, a
// list of symbols or any expression).
int mathexpr_is_constant(const mathexpr* e, const mathexpr* x);
// e is affine in the symbols of the list (or single symbol) x.
int mathexpr_is_linear(const mathexpr* e, const mathexpr* x);
// The list {rest, coefficient of x1, ..., coefficient of xn}: the part of e
// free of the symbols and their coefficients in list order. An error
// expression when e is not linear in them.
mathexpr* mathexpr_lincoefs(const mathexpr* e, const mathexpr* x);
// The simplified derivative of e by the symbol x; for a list x the list of
// derivatives by its elements in order; for a list e the list of the
// derivatives of its elements.
mathexpr* mathexpr_deriv(const mathexpr* e, const mathexpr* x);
// Nonzero when a symbol with the base name of an element of the list occurs
// in e; lowest and highest receive the smallest and largest lag, lead or
// index of those occurrences (0 without one). Unchanged when none occurs.
int mathexpr_irange1d(const mathexpr* e, const mathexpr* list, int* lowest, int* highest);

// The distinct symbols of e of the kinds in mode, in order of first
// occurrence, as a list.
mathexpr* mathexpr_symlist(const mathexpr* e, int mode);

// Lists. An expression that is not a list counts as a list of one element.
mathexpr* mathexpr_distinct(const mathexpr* list); // repeats dropped
// By name, then lag or index (so a sorted list of names and the same names
// with (-1) keep every name at the same position), then text.
mathexpr* mathexpr_sort(const mathexpr* list);
mathexpr* mathexpr_join(const mathexpr* a, const mathexpr* b);         // a then b
mathexpr* mathexpr_complement(const mathexpr* a, const mathexpr* b);   // of a, not in b
mathexpr* mathexpr_intersection(const mathexpr* a, const mathexpr* b); // of a, in b
mathexpr* mathexpr_clone(const mathexpr* e);
void mathexpr_assign(mathexpr* target, const mathexpr* source);
// The number of elements of a list; 0 for anything else.
int mathexpr_get_children(const mathexpr* list);
// A new handle on the first element (null for an empty list or a non-list).
// mathexpr_next_child moves it to the next element and answers 1; after the
// last it destroys the handle, sets it to null and answers 0.
mathexpr* mathexpr_first_child(const mathexpr* list);
int mathexpr_next_child(mathexpr** child);

// Writes the text into buffer (at most size bytes with the terminating NUL)
// and stores in needed, and returns, the length of the whole text; when it is
// not below size the text was cut and the caller asks again with more room.
// Form 1 is the compiler's text, the only form there is.
int mathexpr_as_text(const mathexpr* e, char* buffer, int size, int* needed, int form);
// The same with the signature of the engine's text writer (core text_utils).
int mathexpr_write_text(const void* e, char* buffer, int size);
std::string mathexpr_text(const mathexpr* e);

} // namespace platform::symbolic

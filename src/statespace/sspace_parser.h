// sspace_parser.h - the language of state space specifications: the line splitter, error
// terms, variance targets and name lists.
//
// A specification line is "@STATE name = right side", "@SIGNAL dependent =
// right side" (or the same without the keyword), "@EVAR VAR(e) = expr" or
// "@EVAR COV(e1, e2) = expr", "@ENAME name", "@MPRIOR vector" or "@VPRIOR
// matrix"; PARAM lines, the declaration words of other objects and comments
// are not part of the model. An equation's right side may end in "+ [ ... ]",
// its own error term (ENAME = name, VAR = variance), and in "@ " and a list.
#pragma once

#include "core/vstring.h"

#include <string>
#include <vector>

namespace sspace {

// Whether a line whose first word (upper case) is this word belongs to the
// model: false for the words of other statements and for a comment.
bool isSpecificationWord(const vstring& word);

// Splits an equation text into its left side (before the top-level "="),
// right side, bracketed error term and the list after "@ ". Errors 701
// (no "[" for a final "]") and 702 (an empty term, or a term not joined by
// "+"), with "in " and the upper-cased text in double quotes.
void splitEquationText(const vstring& text, vstring& lhs, vstring& rhs, vstring& term,
                       vstring& list);

// Reads an error term's comma-separated items into the error's name and its
// variance text; error 14 for a key that is neither a name nor a variance.
void parseErrorTerm(const vstring& term, vstring& name, vstring& variance);

// The words of the list (blank-separated) whose name, without a final
// parenthesised group, is an object of the class in the current workfile
// (TypeCoef, TypeSeries), each followed by one blank. The result grows as
// needed: a list of any length fits.
vstring filterNamesByClass(const vstring& list, int typeCode);

// The first word of a line: up to the first blank outside parentheses and
// double quotes.
vstring firstWord(const char* text, const char** rest);

// The text without leading and trailing blanks, in upper case.
std::string trimmedUpper(const char* text);
// A plain series name (a letter or underscore, then letters, digits and
// underscores), as opposed to an expression such as LOG(Y).
bool isPlainSeriesName(const std::string& s);

} // namespace sspace

// scalar_line.h - the compiled form of number assignments, run without walking the tree.
//
// An assignment line whose value is built only of number literals, names
// and cells (s(3), m(2,1)) joined by + - * / ^ is compiled, on its first
// run, into a flat list of steps kept with the line's tree (Node::compiled).
// Each later run resolves the names as the tree walk would find them (the
// number of a program variable, the object a name last found in the current
// workfile), computes the value on a stack of numbers with the arithmetic of
// the tree walk (the same function, so the same bits and the same errors),
// and hands the result to the same end of an assignment
// (completeAssignment), so the object, its stamps, the status line and any
// error come out as the tree walk makes them.
//
// Whenever a name does not resolve the simple way (a name not found yet, an
// operand that is no scalar, a variable that holds no number yet) the run
// gives up before anything has changed and the line's tree is walked
// instead. The steps read values only; the first error (a division by zero,
// an index out of range) ends the line just where the tree walk would raise
// it, the steps being taken in the tree walk's order (the right operand of
// an operator before the left one, a cell's indexes before its object).
#pragma once

#include "core/eval_value.h"

struct Node;
struct ScalarLine;

// Compiles the tree of an expression line when it has the form above; the
// form is kept in the tree's root. Nothing is kept for any other tree.
// Tried once per tree.
void compileScalarLine(Node* tree);

// True when the tree holds a compiled form (for tests).
bool hasScalarLine(const Node* tree);

// Runs the compiled form of the tree: true with the line's result (as
// evaluateNode would give it) when it ran, false when the tree has no
// compiled form or a name did not resolve the simple way; nothing has
// happened then, and the tree is to be walked.
bool runScalarLine(Node* tree, EvalValue& result);

// As runScalarLine, except that a whole scalar given a number is left
// unmarked and the status line alone: finishScalarLine then marks the
// object (and its workfile) modified and sets the status line as the last
// such run would have. A loop that runs the line many times over has the
// clock and the status line asked once instead of at every pass.
bool runScalarLineDeferred(Node* tree, EvalValue& result);
// What the last deferred run of the tree left undone; nothing when there is
// none.
void finishScalarLine(Node* tree);

// For a run of passes of a loop: resolves the names of the compiled form
// once, as runScalarLine would resolve them now (each operand's number, the
// object of each cell, the target: a whole scalar, or a matrix or series
// that nothing follows). False when one does not resolve that way; the line
// is then to be run with runScalarLineDeferred. What a bound line runs
// (numbers, cells and the arithmetic) adds, removes, renames or re-types no
// object and changes no workfile or page, so the names stay bound until
// something else runs; the caller binds again after that (after the
// messages are pumped, for instance).
bool bindScalarLine(Node* tree);
// Runs a bound line as runScalarLineDeferred runs it (a cell's value too
// is given without its modified mark, which finishScalarLine makes), with
// the names as bound and without a result. True when it ran (with an
// error pending when one was raised), false when a cell's indexes did not
// resolve the simple way: nothing has happened then, and the tree is to be
// walked.
bool runBoundScalarLine(Node* tree);

// Deletes a compiled form (the tree's root does, when it goes).
void deleteScalarLine(ScalarLine* line);

// Whether runScalarLine runs compiled forms (on from the start); off, it
// always answers false and every line walks its tree. Tests compare the two.
void setScalarLinesEnabled(bool enabled);

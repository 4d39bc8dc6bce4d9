// object_views.h - object lines (name.word(options) arguments) and the commands that show them.
//
// An object line names an object, a view or procedure word of its class with
// options, and the argument text: EQ1.LS Y C X, X.HIST, G1(2).LABEL TEXT.
// The interpreter takes it apart (`CommandInterpreter::splitObjectProc`),
// finds the object (`CommandInterpreter::findProcObject`: a workfile object,
// a member of a group, a formula series made from an expression, or a
// temporary group built from a list of names), turns the word into a code of
// the class (core/views.h `viewCode`) and runs it
// (`CommandInterpreter::runObjectProc`). The commands on top decide what
// happens to the result: DO finishes without a window unless the object has
// one, DO_ (a typed object line) shows views, SHOW shows, PRINT prints,
// FREEZE (FIX) keeps the view as a new object, OUTPUT redirects printing.
// The older view commands (WALD, HIST, COV, ...) rewrite their line into an
// object line on the default equation, a series or a temporary group.
//
// Module state: `defaultGroup` is the temporary group of the last group view
// command; the window that shows it owns it. `interactiveCallFlag` is up from
// the moment a procedure runs until its result is shown or finished.
#pragma once

#include "core/vstring.h"

class nobject;

// The temporary group made by the last group view command (COV, COR, ...),
// named "DefaultGroup" in the object lines those commands build; null when none.
extern nobject* defaultGroup;

// Modes of CommandInterpreter::runObjectProc.
constexpr int ObjectLinePlain = 0;  // DO, DO_
constexpr int ObjectLineShow = 1;   // SHOW
constexpr int ObjectLinePrint = 2;  // PRINT
constexpr int ObjectLineFreeze = 3; // FREEZE, FIX

// One object for one name; for several names a new group of their series
// and groups (created set), or the first object when all are of one kind
// (a series counting as a group). Null with an error pending, or null when
// the names give nothing.
nobject* objectsFromNameList(const vstring& text, int& created);

// Ends an object line whose result is not shown: a formula series made for
// the line that nothing holds any more is deleted (the object becomes null),
// otherwise the view number (when it lies in -8..99) becomes the object's
// current view; the discarded result, unless it is the object, is deleted.
void finishObjectResult(nobject*& object, nobject* discard, int viewNumber);

// The display-option byte after the letters of options[first..first+2]:
// "A" clears bit 0, "S" sets it; "L" clears bit 2, "N" sets it; "T" sets bit 3.
int applyDisplayLetters(int byte, const vstring* options, int first);

// The object line that the view commands build: target "." word "(" each
// non-empty option of the first nine followed by "," ") " rest.
vstring objectLineText(const char* target, const vstring& word, const vstring* options,
                       const vstring& rest);

// COINT's arguments: the names (tokens that are not whole numbers) and the
// extra text (the whole numbers, each followed by a blank, then everything
// from a lone "@" on).
void splitCointArguments(const vstring& text, vstring& names, vstring& extra);

// Installs the object views' hooks: procedures read the line as typed.
void installObjectViewHooks();

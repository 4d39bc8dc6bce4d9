// formula_code.h - the compiled formulas of formula series, for the workfile layer.
//
// A formula series (workfile/formula_series.h) keeps its formula through the
// `FormulaCode` interface; this layer implements it over an `RPNequation`
// compiled with flags 0 and installs the compiler as
// `expressionServices().compileFormula` (core/engine_services.h).
#pragma once

class FormulaCode;
class vstring;

// Installs the compiler of formula series; part of installExpressionServices.
void installFormulaCodeService();

// The compiled formula of the text (null with the error pending).
FormulaCode* compileFormulaCode(const vstring& text, int propagate);

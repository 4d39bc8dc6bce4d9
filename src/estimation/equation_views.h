// equation_views.h - the keyword table of an equation's views and procedures.
//
// The words of the table map to view numbers (below 100) and procedure
// codes (from 100): REPRESENTATIONS and SPEC 0, OUTPUT (RESULTS, STATS,
// DEFAULT) 1, the residual views 2, 3, 29 and 30, COEFCOV 4, the tests 7 to
// 17, the estimation words 101 to 126, the procedures from 150 (FORECAST,
// MAKERESID, UPDATECOEF ...). `Equation::makeView` builds a view by number
// and `Equation::runViewProc` runs a procedure or turns a word's code into
// the view to show (estimation/equation_views.cpp).
#pragma once

struct KeywordEntry;

// The table, ended by a row with no word and the code -1.
const KeywordEntry* equationKeywordTable();

// View numbers and procedure codes with a meaning of their own here.
namespace EqView {
constexpr int Representations = 0;
constexpr int Output = 1;
constexpr int ResidualTable = 2;
constexpr int ResidualGraph = 3;
constexpr int Covariance = 4;
constexpr int ResidualOnlyGraph = 29;
constexpr int StandardizedResidualGraph = 30;
constexpr int UpdateCoefficients = 33;
constexpr int Label = 80;
constexpr int Test = 99;
constexpr int MakeResiduals = 153;
constexpr int UpdateCoefficientsProc = 158;
} // namespace EqView

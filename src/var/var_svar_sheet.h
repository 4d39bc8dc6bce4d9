// var_svar_sheet.h - the "SVAR Options" sheet over `SVARTransfer`: its setup and what its
// controls show.
//
// The structural factorisation asks for its restrictions when it runs from
// the VAR window's menu without options. The sheet has two pages,
// "SVARrestrict" (the restrictions as text, or as pattern matrices of the
// short-run A e = B u form or of the long-run responses, beside a help
// text naming the residuals) and "SVARoptim" (sign normalisation,
// iterations, convergence and the starting values). The engine fills and
// reads the record (`SVARhandler::fillTransfer`, `readTransfer`); here the
// pattern choice the sheet opens with and which controls show.
#pragma once

#include "var/var_dialog_layout.h"

class VAR;
struct SVARTransfer;

namespace svarsheet {
constexpr int RestrictionText = 3301, HelpText = 3302, Text = 3303, Matrix = 3304,
              LongRun = 3305, ShortRun = 3306, AName = 3307, BName = 3308, LRName = 3309,
              PatternGroup = 3310, ALabel = 3322, BLabel = 3323, LRLabel = 3324,
              NormalizeSign = 3311, MaxIterations = 3313, Convergence = 3315, StartFixed = 3316,
              StartCurrent = 3314, StartUniform = 3317, StartNormal = 3318, FixedStart = 3321;
} // namespace svarsheet

// The sheet's opening choices for the restriction kind of the VAR's
// structural results (0 without any): the long-run pattern for kind 2,
// else the short-run one; kinds 1 and 2 open on the matrices, others on the
// text.
void svarSheetSetup(SVARTransfer& record, int kind);
// The text layout (the restriction text shown, the pattern controls
// hidden) or the matrix layout, whose long-run choice greys A and B and
// the short-run one LR.
VarDialogLayout svarSheetLayout(const SVARTransfer& record);

// The sheet as the window layer shows it: 1 for OK. Without one installed
// the menu's structural factorisation answers not available.
using SvarSheetFunction = int (*)(SVARTransfer& record, const VAR& var);
void installSvarSheet(SvarSheetFunction sheet);
int runSvarSheet(SVARTransfer& record, const VAR& var);

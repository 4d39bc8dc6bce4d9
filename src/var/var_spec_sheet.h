// var_spec_sheet.h - the "VAR Specification" sheet: its record, its page behaviour and the loop
// that runs it.
//
// The sheet has three pages over one record: "VARVECSpecPage" (Basics: the
// type, the lists, the lags and the sample), "CointSpecPage" (the trend
// case and the number of relations of a VEC) and "VARRestrictPage" (the
// VEC restrictions with the guide beside them). The window layer shows it
// (installVarSpecSheet); the engine decides what the controls show: the
// exogenous list loses "C" for a VEC and gets "C " in front for a VAR, the
// lag box is relabelled, and the pages that do not apply are greyed with
// their notice (`varSpecSheetLayout`).
#pragma once

#include "var/var_dialog_layout.h"

#include <cstdint>

class VAR;

// The record, field by field in the order of the pages' controls.
struct VarSpecRecord {
    std::int32_t unrestrictedVar = 0;      // 703
    std::int32_t vectorErrorCorrection = 0; // 704
    char endogenousText[1024] = {};         // 700
    char exogenousText[256] = {};           // 701
    char lagText[128] = {};                 // 705
    char sampleText[512] = {};              // 706
    std::int32_t trendA = 0, trendB = 0, trendC = 0, trendD = 0, trendE = 0; // 3159 .. 3163
    char rankText[6] = {};                  // 3164
    std::int32_t restrictFlag = 0;          // 3158
    char restrictionText[2400] = {};        // 3153
    char maxIterationsText[16] = {};        // 3154
    char convergenceText[16] = {};          // 3155
};

// Control ids of the sheet.
namespace varspec {
constexpr int Unrestricted = 703, Vec = 704, Endogenous = 700, Exogenous = 701, Lags = 705,
              Sample = 706, ExogenousNote = 709, LagLabel = 710;
constexpr int TrendFirst = 3159, TrendLast = 3163, Rank = 3164, RankLabel = 3165,
              RankGroup = 3183, CointNotice = 3190;
constexpr int Restrict = 3158, Restrictions = 3153, MaxIterations = 3154, Convergence = 3155,
              Guide = 3156, RestrictGroup = 3169, RestrictLabel = 3170, MaxIterationsLabel = 3171,
              ConvergenceLabel = 3172, OptimGroup = 3173;
} // namespace varspec

// The Basics page's step for the type the record shows: the exogenous list
// upper-cased without "C", with "C " in front for a VAR, in the dialog's
// letter case.
void varSpecSyncType(VarSpecRecord& record);
// The labels, notices, guide and greyed or hidden controls of the three
// pages for the record (the guide lists the record's endogenous words).
VarDialogLayout varSpecSheetLayout(const VarSpecRecord& record, const VAR& var);

// The sheet as the window layer shows it: the record in, what the user
// left in it out; 1 for OK. Without one installed the specification
// dialog answers not available.
using VarSpecSheetFunction = int (*)(VarSpecRecord& record, const VAR& var);
void installVarSpecSheet(VarSpecSheetFunction sheet);
bool varSpecSheetInstalled();

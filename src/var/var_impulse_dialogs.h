// var_impulse_dialogs.h - the "Impulse Responses" sheet and the "VAR Variance Decompositions"
// dialog: their records, what their controls show, and the steps that fill and read them.
//
// IMPULSE and DECOMP typed or chosen without their settings ask for them
// when they run for the user (`isInteractiveMenuCall`): the impulse sheet
// has two pages, "ImpRspDisplay" (the output form, standard errors, the
// impulses, responses and horizon) and "ImpRspImpulse" (the
// factorisation); the decomposition dialog is one form, "VDecomp". The
// view fills the record from a working copy of its settings, the window
// layer shows it, and after OK the record goes back into the copy; the
// VAR's own settings change only when the view then succeeds. Texts travel
// in the dialog's letter case.
//
// The structural choices are offered only when the VAR holds a converged
// structural factorisation. Choosing the structural factorisation turns the
// impulses field from series names into shock numbers, and a Cholesky
// choice back (`impulseFieldForFactor`). A VEC's sheet shows no standard
// error choices, only its notice.
#pragma once

#include "core/dialogs.h"
#include "var/var_dialog_layout.h"

#include <cstdint>
#include <string>
#include <vector>

class ImpRsp;
class VAR;

// The impulse sheet's record, in the order of its controls: the
// "ImpRspImpulse" page from `structural`, the "ImpRspDisplay" page from
// `seNone`.
struct ImpRspTransfer {
    std::int32_t structural = 0;      // 2119
    std::int32_t residualStdDev = 0;  // 2101
    std::int32_t residualUnit = 0;    // 2118
    std::int32_t generalized = 0;     // 2102
    std::int32_t user = 0;            // 2103
    char userMatrix[16] = {};         // 2104
    std::int32_t cholesky = 0;        // 2105
    std::int32_t choleskyNoDof = 0;   // 2123
    char ordering[256] = {};          // 2106
    std::int32_t seNone = 0;          // 2107
    std::int32_t seAnalytic = 0;      // 2108
    std::int32_t seMonteCarlo = 0;    // 2109
    char repetitions[8] = {};         // 2110
    std::int32_t table = 0;           // 2111
    std::int32_t multipleGraphs = 0;  // 2112
    std::int32_t combinedGraphs = 0;  // 2113
    char impulses[256] = {};          // 2114
    char responses[256] = {};         // 2115
    char periods[8] = {};             // 2100
    std::int32_t accumulated = 0;     // 2117
};

// The decomposition dialog's record, in the order of its controls.
struct VDecompTransfer {
    char periods[8] = {};             // 3101
    char ordering[256] = {};          // 3102
    std::int32_t cholesky = 0;        // 3113
    std::int32_t structural = 0;      // 3114
    std::int32_t seNone = 0;          // 3103
    std::int32_t seAnalytic = 0;      // 3104 (never shown)
    std::int32_t seMonteCarlo = 0;    // 3105
    char repetitions[8] = {};         // 3107
    std::int32_t table = 0;           // 3108
    std::int32_t multipleGraphs = 0;  // 3109
    std::int32_t combinedGraphs = 0;  // 3110
    char decompositionsOf[256] = {};  // 3112
};

namespace imprsp {
constexpr int Structural = 2119, ResidualStdDev = 2101, ResidualUnit = 2118, Generalized = 2102,
              User = 2103, UserMatrix = 2104, Cholesky = 2105, CholeskyNoDof = 2123,
              Ordering = 2106, SeNone = 2107, SeAnalytic = 2108, SeMonteCarlo = 2109,
              Repetitions = 2110, Table = 2111, MultipleGraphs = 2112, CombinedGraphs = 2113,
              Impulses = 2114, Responses = 2115, Periods = 2100, Accumulated = 2117,
              SeGroup = 2121, RepetitionsLabel = 2122, VecNotice = 2124;
} // namespace imprsp

namespace vdecomp {
constexpr int Periods = 3101, Ordering = 3102, Cholesky = 3113, Structural = 3114, SeNone = 3103,
              SeAnalytic = 3104, SeMonteCarlo = 3105, Repetitions = 3107, Table = 3108,
              MultipleGraphs = 3109, CombinedGraphs = 3110, DecompositionsOf = 3112,
              SeGroup = 2121, RepetitionsLabel = 2122;
} // namespace vdecomp

// True when the VAR holds structural results that converged: the
// structural choices are offered then.
bool structuralImpulsesOffered(const VAR& var);

// The records from settings (cleared first) and back into them. Reading
// sets the settings' `viewKind` (0 for the sheet, 1 for the dialog).
void fillImpulseTransfer(ImpRspTransfer& record, const ImpRsp& settings, const VAR& var);
void readImpulseTransfer(const ImpRspTransfer& record, ImpRsp& settings);
void fillDecompTransfer(VDecompTransfer& record, const ImpRsp& settings, const VAR& var);
void readDecompTransfer(const VDecompTransfer& record, ImpRsp& settings);

// The impulses field for the factorisation the record shows: series names
// turned into their 1-based positions among the first m names when the
// structural button is set (only when the first word is not a number;
// unmatched words are dropped), numbers 1 .. m turned into names otherwise
// (only when the first word is a number; other words are dropped).
void impulseFieldForFactor(ImpRspTransfer& record, const std::vector<std::string>& names);

// What the controls show for a record: texts of labels, greyed controls and
// hidden ones.
VarDialogLayout impulseSheetLayout(const ImpRspTransfer& record, const VAR& var);
VarDialogLayout decompDialogLayout(const VDecompTransfer& record, const VAR& var);

// The sheet as the window layer shows it: 1 for OK; the record holds what
// the pages show. Without one installed IMPULSE from a window answers not
// available.
using ImpulseSheetFunction = int (*)(ImpRspTransfer& record, const VAR& var,
                                     const std::vector<std::string>& names);
void installImpulseSheet(ImpulseSheetFunction sheet);
int runImpulseSheet(ImpRspTransfer& record, const VAR& var, const std::vector<std::string>& names);

// The decomposition dialog over the caller's record ("VDecomp").
class VDecompDialog : public ResourceDialog {
  public:
    VDecompDialog(VDecompTransfer& record, const VAR& var);
    int execute() override;
    VDecompTransfer& record() const { return record_; }
    const VAR& var() const { return var_; }

  private:
    VDecompTransfer& record_;
    const VAR& var_;
};

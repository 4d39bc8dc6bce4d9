// coint_test_sheet.h - the "Johansen Cointegration Test" sheet of a VAR: its record, the
// exchange with a test run, and what its restrictions page shows.
//
// COINT of a VAR chosen or typed without a trend case asks for its settings
// when it runs for the user: the page "CointExog" (the six trend cases, the
// exogenous series and the lag intervals) and, for a VAR object, the page
// "VARRestrictPage" (the restrictions on the cointegrating and adjustment
// coefficients with their guide, and the iteration settings). The run
// fills the record from its settings (`Johansen::fillDialogRecord`, a
// restriction text that does not fit its field refused) and reads it back
// after OK; Cancel changes nothing.
#pragma once

#include "var/var_dialog_layout.h"

#include <cstdint>

class Johansen;
class TextObject;
class VAR;

struct CointTestTransfer {
    std::int32_t trendA = 0, trendB = 0, trendC = 0, trendD = 0, trendE = 0; // 3159 .. 3163
    std::int32_t summary = 0;      // 3150
    char exogenousText[128] = {};  // 3151
    char lagText[128] = {};        // 3152
    std::int32_t restrictFlag = 0; // 3158
    char restrictionText[2400] = {}; // 3153
    char maxIterationsText[16] = {}; // 3154
    char convergenceText[16] = {};   // 3155
};

namespace cointsheet {
constexpr int TrendFirst = 3159, Summary = 3150, Exogenous = 3151, Lags = 3152, Restrict = 3158,
              Restrictions = 3153, MaxIterations = 3154, Convergence = 3155, Guide = 3156,
              OptimGroup = 3173, RestrictLabel = 3170, MaxIterationsLabel = 3171,
              ConvergenceLabel = 3172;
} // namespace cointsheet

// The restrictions page for the record: its guide for the VAR's series and
// the restriction controls greyed while the box is clear.
VarDialogLayout cointTestSheetLayout(const CointTestTransfer& record, const VAR& var);

// The sheet as the window layer shows it: 1 for OK; restrictionsAllowed 0
// shows the first page alone. Without one installed COINT from a window
// answers not available.
using CointTestSheetFunction = int (*)(CointTestTransfer& record, int restrictionsAllowed,
                                       const VAR& var);
void installCointTestSheet(CointTestSheetFunction sheet);
int runCointTestSheet(CointTestTransfer& record, int restrictionsAllowed, const VAR& var);

// edf_view.h - the EDFTEST view of a series: its options record, its table, its builder.
//
// The view reads its options (family, parameter texts, estimation options)
// into an `EdfTestOptions` record, lets the desktop's "EDF Test" sheet edit
// it when no program runs, builds the distribution with the parameters
// given (NA where a text is empty: estimated), hands the estimation options
// to the distribution as option strings (`storeEdfOptions`), runs the test
// and writes the table of statistics, messages, parameters and summary.
#pragma once

#include "core/vstring.h"

class basic_dist;
class Table;
struct edfTests;

// Family index (the order of the sheet's list) and family code (the order
// of the test pages and constructors).
namespace EdfFamily {
inline constexpr int Normal = 0, ChiSquare = 1, Exponential = 2, ExtremeMax = 3, ExtremeMin = 4,
                     Gamma = 5, Logistic = 6, Pareto = 7, Uniform = 8, Weibull = 9;
} // namespace EdfFamily
namespace EdfCode {
inline constexpr int Normal = 0, Exponential = 1, Logistic = 2, Uniform = 3, ExtremeMax = 4,
                     ExtremeMin = 5, ChiSquare = 6, Pareto = 7, Weibull = 8, Gamma = 9;
} // namespace EdfCode

struct EdfTestOptions {
    char p1[256] = {}, p2[256] = {}, p3[256] = {};
    int family = EdfFamily::Normal;
    char convergence[256] = {};
    char iterations[256] = {};
    int showSettings = 0;
    int marquardt = 1;
    int bhhh = 0;
    int computedStart = 1;
    int userStart = 0;
    int resultCode = 0;
    char* parameterText(int i) { return i == 0 ? p1 : i == 1 ? p2 : p3; }
};

void setEdfDefaults(EdfTestOptions& record);
void parseEdfOptions(EdfTestOptions& record, const vstring* options);
void storeEdfOptions(const EdfTestOptions& record, basic_dist& distribution);
int edfFamilyCode(const EdfTestOptions& record);
void setEdfFamily(EdfTestOptions& record, int code);
// The distribution of the record's family with the parameters given; null
// with the error pending.
basic_dist* makeEdfDistribution(const EdfTestOptions& record);
int writeEdfStatisticsTable(const edfTests& results, Table& table, int row);
const char* edfStatisticName(int index);
vstring edfProbabilityRangeText(const edfTests& results, int index);

// The desktop's "EDF Test" sheet: edits the record; answers 1 (OK), 2
// (Cancel) or 100 (the family changed: show it again). Installed by the
// desktop; without one the view runs on the record as the options left it.
using EdfDialogFunction = int (*)(EdfTestOptions& record);
void installEdfDialog(EdfDialogFunction dialog);

// Installs the EDFTEST builder (start-up, in layer order).
void installDistributionServices();

// bds.h - BDSTEST: the BDS test of independence of a series, with its epsilon methods, the two
// ways of counting the correlation integrals and the bootstrap probabilities.
//
// The counts work on the values and an index that sorts them: pairs
// within epsilon are found with forward-only pointers over the sorted
// values, and pairs of m-histories with bit rows (bit b of the row of
// observation s stands for observation s + 1 + b) ANDed word by word, a
// cache-sized tile of rows at a time. The full method counts at once; the
// rolling method bounds its tiles by its memory limit, shows its progress
// and stops on a user break. Both give the same counts.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

#include <cstdint>
#include <vector>

class nobject;
class series;
class Table;

constexpr int BdsTextSize = 256;

// The request and the transfer record of the "BDSSpec" dialog, in the
// order of its controls.
struct BDSOptions {
    int pairsFraction = 0;
    int standardDeviations = 0;
    int rangeFraction = 0;
    int fixedValue = 0;
    char epsilonValue[BdsTextSize] = {};
    char maxDimension[BdsTextSize] = {};
    int bootstrap = 0;
    char repetitions[BdsTextSize] = {};
};

namespace BdsMethod {
constexpr int PairsFraction = 2530;
constexpr int StandardDeviations = 2531;
constexpr int RangeFraction = 2532;
constexpr int FixedValue = 2533;
} // namespace BdsMethod

class BDSDialog : public RecordResourceDialog<BDSOptions> {
  public:
    explicit BDSDialog(BDSOptions& record);
    int execute() override;
    // Edit 2536 is on only while the bootstrap box is checked.
    static bool repetitionsEnabled(const BDSOptions& record) { return record.bootstrap != 0; }

};

// Defaults for n observations, then the options; a text longer than its
// field raises 998 and the field keeps its default.
void initBDSOptions(BDSOptions& record, int n, const vstring* options);
void readBDSOptions(const BDSOptions& record, int& method, double& epsilon, int& maxDimension,
                    int& repetitions);

double bdsEpsilon(const double* x, const int* sorted, int n, int method, double value);
double epsilonForPairFraction(const double* x, const int* sorted, int n, double fraction,
                              double tolerance, double* achieved);

// The counts: P, T and r (2M entries). 1 on success, 0 when stopped.
struct BdsCounts {
    double pairs = 0;   // P
    double triples = 0; // T
    std::vector<double> r;
};
int countCorrelationIntegrals(const double* x, const int* sorted, int n, int m, double epsilon,
                              BdsCounts& out, std::int64_t memoryLimit);
int countCorrelationIntegralsFull(const double* x, const int* sorted, int n, int m,
                                  double epsilon, BdsCounts& out);
int countCorrelationIntegralsRolling(const double* x, const int* sorted, int n, int m,
                                     double epsilon, BdsCounts& out,
                                     std::int64_t memoryLimit = 8388608);
// count bits of the source from the first bit on into the destination
// from bit 0; the unused high bits of the last word are cleared.
void copyBits(std::uint64_t* destination, const std::uint64_t* source, std::int64_t first,
              std::int64_t count);

// W for m = 2 .. M, then their standard errors, then their z-statistics.
void bdsStatistics(Table* table, int n, int m, double epsilon, const BdsCounts& counts,
                   const std::vector<double>* bootstrap, std::vector<double>& results);

nobject* bdsTestView(series& x, const vstring* options);
void installBdsViewBuilder();

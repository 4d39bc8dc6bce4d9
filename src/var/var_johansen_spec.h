// var_johansen_spec.h - the Johansen test settings a VAR keeps between runs (record 50).
//
// `JohansenSpec` holds the trend case, lags and iteration settings of the
// last successful COINT test of a VAR, or of a VEC's cointegration stage,
// with the restriction-test results that the VEC estimation writes. It is
// owned by the VAR and written as record 50, linked from record 36. The
// exogenous list and the SAVE= name belong to one run and are not stored;
// every integer is stored in 16 bits, so validation caps the iteration
// limit at 32767.
#pragma once

#include "core/object.h"
#include "core/vstring.h"

class VAR;
class diskBuffer;
class workIOFile;

constexpr int JohansenRecordSize = 58;
constexpr int JohansenMaxIterationsCap = 32767;

// The trend cases of Johansen computations and VECs: code 3 = A (none),
// 4 = B (restricted constant), 0 = C (unrestricted constant), 1 = D
// (restricted trend), 2 = E (unrestricted trend); 5 = the five-case summary.
enum JohansenTrend : int {
    TrendC = 0,
    TrendD = 1,
    TrendE = 2,
    TrendA = 3,
    TrendB = 4,
    TrendSummary = 5
};

// The settings of a Johansen run: the run (coint/johansen.h) works on them,
// and the VAR's stored cointegration settings keep them for the next run.
struct JohansenSettings {
    int trendCase = 0;
    vstring exogenousText;
    vstring lagText{"1 1"};
    vstring saveName;
    int restrict = 0;
    int maxIterations = 500;
    double convergence = 0.0001;
    int cointRank = 1;
};

class JohansenSpec : public object, public JohansenSettings {
  public:
    // The defaults; the lag text from the VAR, "1 1" without one.
    explicit JohansenSpec(const VAR* owner);
    // From record 50; error 51 for a damaged record.
    explicit JohansenSpec(diskBuffer& record);
    JohansenSpec(const JohansenSpec&) = default;
    JohansenSpec& operator=(const JohansenSpec&) = default;
    ~JohansenSpec() override = default;
    int save(workIOFile& file) override;

    int vecConverged = 0;
    int vecIdentified = 0;
    int vecIterations = 0;
    int vecDegrees = -1;
    double vecLRStatistic;
    double vecLogLikelihood;
};

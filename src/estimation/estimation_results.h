// estimation_results.h - the results of an estimation: summary statistics and EqEstimates.
//
// `summary_stat` holds the 20 standard statistics of an estimation (R-squared
// at 0, the mean of the dependent variable at 1, ... the excluded
// observations at 19; every value NA until set) followed by m extra values
// with labels, which the specification tests add. `EqEstimates` is the
// vector of the estimated coefficients (in the order of the equation's
// coefficient names) with what else an estimation leaves: the sample used,
// up to ten message lines (slots 0 to 2 the sample header, 3 to 9 the
// estimation's messages), the statistics, the coefficient covariance and
// the optional results of weighted, PDL, ARMA or binary estimations. The
// estimates own every object they point to except the equation.
//
// Both are stored as workfile records (classes 18 and 17,
// estimation/equation_record.cpp).
#pragma once

#include "core/vstring.h"
#include "numeric/matrix.h"

#include <cstdint>
#include <memory>
#include <vector>

class Equation;
class diskBuffer;
class workIOFile;

// Indexes of the standard statistics.
namespace Stat {
constexpr int R2 = 0;
constexpr int MeanDep = 1;
constexpr int AdjustedR2 = 2;
constexpr int SdDep = 3;
constexpr int StdError = 4;
constexpr int Akaike = 5;
constexpr int Ssr = 6;
constexpr int Schwarz = 7;
constexpr int LogLikelihood = 8;
constexpr int FStatistic = 9;
constexpr int DurbinWatson = 10;
constexpr int FProbability = 11;
constexpr int JStatistic = 12;
constexpr int ArchBackcast = 14;
constexpr int CoefficientCount = 15;
constexpr int Observations = 16;
constexpr int FTestSsr = 17;
constexpr int DroppedAtEnds = 18;
constexpr int ExcludedInside = 19;
} // namespace Stat

constexpr int StandardStatisticCount = 20;

class summary_stat : public object {
  public:
    explicit summary_stat(int extraCount = 0);
    summary_stat(const summary_stat&) = default;
    // Reads a class-18 record (null-free: on a damaged record the error is
    // pending and the statistics stay NA).
    summary_stat(diskBuffer& record, workIOFile& file);
    int save(workIOFile& file) override;

    int extraCount() const { return static_cast<int>(labels.size()); }
    double value(int i) const;
    void setValue(int i, double v);
    // m > 0: room for 20 + m values, the extras NA, m empty labels.
    void resizeExtra(int m);
    // Extra i (entry 20 + i) with its label; an index outside 0 to 20 sets
    // the silent stop code 999 instead.
    void setExtra(int i, double v, const vstring& label);

    std::vector<double> values;  // 20 + m
    std::vector<vstring> labels; // m
};

// A copy of the statistics; null (nothing made) when an error is pending.
summary_stat* copySummaryStat(const summary_stat* source);

constexpr int EstimationMessageSlots = 10;
constexpr int FirstEstimationMessage = 3;

class EqEstimates : public Vector {
  public:
    // A column vector of vectorSize cells, an empty sample text, no
    // messages (count 3), NA statistics, a zero k x k covariance, the
    // current time.
    EqEstimates(Equation* equation, int coefficientCount, int vectorSize);
    EqEstimates(const EqEstimates& other);
    // Reads a class-17 record.
    EqEstimates(diskBuffer& record, workIOFile& file);
    ~EqEstimates() override;
    EqEstimates& operator=(const EqEstimates&) = delete;

    int save(workIOFile& file) override;

    // Message count 3, messages emptied, every result deleted.
    void clear();
    // Into slot messageCount while it is below 10; later messages are dropped.
    void addMessage(const vstring& message);
    // Reads the current values of the coefficients named in the equation's
    // coefficient names into the vector.
    void takeCoefficientValues();

    Equation* equation = nullptr;
    std::uint32_t estimationTime = 0;
    vstring sampleText;
    int messageCount = FirstEstimationMessage;
    vstring messages[EstimationMessageSlots];
    summary_stat* statistics = nullptr;
    TriangularMatrix* covariance = nullptr;
    summary_stat* unweightedStatistics = nullptr;
    // The results of polynomial distributed lags and the auxiliary matrix
    // (inverted ARMA roots, or the binary models' frequency table).
    Matrix* pdlResults = nullptr;
    Matrix* auxiliaryMatrix = nullptr;

  private:
    void deleteResults();
};

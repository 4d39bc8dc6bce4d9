// bystat.h - the STATBY view: statistics of a series by classification; the TESTSTAT view:
// hypothesis tests on one series (hypothesis_test.cpp).
//
// `StatByOptions` is one request and the transfer record of the
// "ByGroupStats" dialog: texts stay text (the limits, the bin count and the
// quantile level are evaluated where they are used), flags are 0 or 1. The
// view categorises the current sample by the classifiers
// (`categorizeClassifiers`, stats/mesh.h), computes each chosen statistic per
// cell or per margin cell and writes it with the mesh layouts. The dialog
// itself lives behind ui/ and is installed with `installByStatDialog`.
#pragma once

#include "core/vstring.h"

#include <vector>

class nobject;
class series;
class sample;
struct MeshLayoutFormat;

// The quantile method chosen by Q= (letters C O V T B), one flag each.
struct QuantileMethodRecord {
    int cleveland = 1;
    int ordinary = 0;
    int vanDerWaerden = 0;
    int tukey = 0;
    int blom = 0;
};
void parseQuantileMethod(QuantileMethodRecord& record, const vstring* options);
// 0 Cleveland, 1 Ordinary, 2 Van der Waerden, 3 Blom, 4 Tukey.
int quantileMethodCode(const QuantileMethodRecord& record);
const char* quantileMethodName(const QuantileMethodRecord& record);

constexpr int StatByListSize = 2048;
constexpr int StatByNumberSize = 16;

struct StatByOptions {
    char classifiers[StatByListSize + 1] = {};
    int mean = 0, sum = 0, median = 0, maximum = 0, minimum = 0, stdDev = 0, quantile = 0;
    char quantileValue[StatByNumberSize + 1] = {};
    int skewness = 0, kurtosis = 0, naCount = 0, obsCount = 0;
    int keepNA = 0;
    int valueLimitApplies = 0;
    char valueLimit[StatByNumberSize + 1] = {};
    int averageLimitApplies = 0;
    char averageLimit[StatByNumberSize + 1] = {};
    char binCount[StatByNumberSize + 1] = {};
    int tableDisplay = 0, listDisplay = 0;
    int rowMargins = 0, columnMargins = 0, tableMargins = 0, subMargins = 0, sparseLabels = 0;
};

// Defaults, then the options. A classifier list or number text longer than
// its field raises error 998 with a message naming the field.
void initStatByOptions(StatByOptions& record, const vstring& classifiers, const vstring* options);
void parseClassificationOptions(StatByOptions& record, const vstring* options);
bool validateStatByOptions(StatByOptions& record);
int countStatByStatistics(const StatByOptions& record);
bool statByMarginsWanted(const StatByOptions& record);
void fillMeshLayoutFormat(const StatByOptions& record, MeshLayoutFormat& format);

// The view of the series over the sample (the current one when null).
nobject* statsByClassificationView(series& x, const vstring& classifiers, const vstring* options,
                                   const sample* range);

// The dialog: 1 for OK, anything else cancels. It edits both records.
using ByStatDialogFunction = int (*)(StatByOptions& record, QuantileMethodRecord& method);
void installByStatDialog(ByStatDialogFunction dialog);
void installStatsByClassificationViewBuilder();

// ---- TESTSTAT (hypothesis_test.cpp) ----

// Room of each text, the terminating zero included.
constexpr int HypothesisTextSize = 256;

// The request and the transfer record of the "TestStatistics" dialog, in
// the order of its edits 1497, 1501, 1499 and 1498.
struct HypothesisTestOptions {
    char mean[HypothesisTextSize] = {};
    char stdDev[HypothesisTextSize] = {};
    char variance[HypothesisTextSize] = {};
    char median[HypothesisTextSize] = {};
};

// Fills the record from the options (MEAN, MED or MEDIAN, VAR or VARIANCE,
// STD or STDDEV) and, when needed and allowed, the dialog; error 999 when
// it is cancelled, 80 when the request stays unusable. A value longer than
// 255 characters is refused with error 998.
void parseHypothesisTestOptions(HypothesisTestOptions& record, const vstring* options);
// Clears the wrong fields and says why on the status line.
bool validateHypothesisTestOptions(HypothesisTestOptions& record);

// The median tests of the values (no NA among them) against m0.
struct MedianTests {
    int total = 0;     // N: every value
    int differing = 0; // n: the values other than m0
    int positive = 0, negative = 0;
    double positiveRanks = 0, negativeRanks = 0;
    double signExact = 0, signExactProb = 0;
    double signNormal = 0, signNormalProb = 0;
    double wilcoxon = 0, wilcoxonProb = 0;
    double vanDerWaerden = 0, vanDerWaerdenProb = 0;
};
MedianTests medianTests(const std::vector<double>& values, double m0);
// The smaller tail of the chi-square ratio with n - 1 degrees of freedom.
double varianceRatioProbability(double ratio, int n);

nobject* hypothesisTestView(const series& x, const vstring* options);
using HypothesisTestDialogFunction = int (*)(HypothesisTestOptions& record);
void installHypothesisTestDialog(HypothesisTestDialogFunction dialog);
void installHypothesisTestViewBuilder();

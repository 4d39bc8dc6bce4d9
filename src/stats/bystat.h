// bystat.h - the STATBY view: statistics of a series by classification.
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
